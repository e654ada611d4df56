/*
 * Holds what the account screens share: checks of typed text, the title bar and form building,
 * changes to the stack of screens, and the running of account calls. callAccountService() is the
 * centre: it makes the call in the background, sorts the reply, renews a refused token once and
 * repeats the call, then goes to the main thread with the result, the login screen or a notice.
 * The current user in LoginUserInfo and the records in UserServiceData are shared with that
 * background work, so an account can change while a call is under way.
 */
#include "screens/account/Cell_Set_UserBase.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "engine/net/UINetDeal.h"
#include "guide/area/AreaGuide.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/scroll/FormArea.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/Utf8.h"
#include "screens/framework/CellFactory.h"
#include "search/codetables/UICityCode.h"
#include "userdata/account/AccountWork.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJService.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/UserServiceData.h"

using namespace pellox::ui;

namespace {

constexpr double kBarHeight = 44;
constexpr double kFormTitleWidth = 80;
constexpr double kFieldEndMargin = 6;  // between a form's field and its cell's end
constexpr const char* kDefaultCity = "北京";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWord(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Digits only, `least` to `most` of them, the first one of `first`.
bool isNumber(const OptText& text, size_t least, size_t most, const char* first) {
    if (!text || text->size() < least || text->size() > most) return false;
    // The length test has to come first: with `least` above zero it keeps front() away from an
    // empty text.
    if (std::string_view(first).find(text->front()) == std::string_view::npos) return false;
    return std::all_of(text->begin(), text->end(), isDigit);
}

// Runs of word characters joined by single separators; `dots` counts the "." joints.
bool isWordRuns(std::string_view text, std::string_view separators, int* dots) {
    // True while the last character was a word character. A separator at the start or right after
    // another one therefore fails, and so does a text that is empty or ends in a separator: "a.b"
    // passes with one dot, "a..b" and "a." do not.
    bool inRun = false;
    for (const char c : text) {
        if (isWord(c)) {
            inRun = true;
        } else if (inRun && separators.find(c) != std::string_view::npos) {
            inRun = false;
            if (c == '.' && dots) ++*dots;
        } else {
            return false;
        }
    }
    return inRun;
}

}  // namespace

// Eight digits without a leading zero: 10000000 passes, 01234567 does not.
bool Cell_Set_UserBase::checkQJAccount(const OptText& text) { return isNumber(text, 8, 8, "123456789"); }

// Bytes of a multi-byte UTF-8 character fail whether char is signed or not, being either negative
// or above 0x7e.
bool Cell_Set_UserBase::checkQJPassword(const OptText& text) {
    // Printable ASCII other than the space; a line break anywhere refuses the text.
    return text && text->size() >= 6 && text->size() <= 16 &&
           std::all_of(text->begin(), text->end(), [](char c) { return c >= 0x21 && c <= 0x7e; });
}

// The text is split at its first "@"; a second one lands in the domain part, where it is no
// separator and fails. The dot count is read last, after the domain scan has filled it: a domain
// "b" leaves it 0 and is refused, "b.c" gives 1 and passes.
bool Cell_Set_UserBase::checkQJMail(const OptText& text) {
    if (!text) return false;
    const size_t at = text->find('@');
    if (at == std::string::npos) return false;
    const std::string_view whole(*text);
    int dots = 0;
    return isWordRuns(whole.substr(0, at), "-+.", nullptr) && isWordRuns(whole.substr(at + 1), "-.", &dots) &&
           dots > 0;
}

bool Cell_Set_UserBase::checkQQ(const OptText& text) { return isNumber(text, 5, 21, "123456789"); }

bool Cell_Set_UserBase::checkPhoneNumber(const OptText& text) { return isNumber(text, 11, 11, "1"); }

std::string Cell_Set_UserBase::trimmed(const std::string& text) { return trimmedBlanks(text); }

const char* Cell_Set_UserBase::refusalOfAccount_password(const std::string& account, const std::string& password) {
    if (account.empty()) return kNoAccountText;
    if (!checkQJAccount(account)) return kBadAccountText;
    // Tested before the format, so a password of blanks is reported as missing and not as
    // malformed.
    if (isBlankText(password)) return kNoPasswordText;
    if (!checkQJPassword(password)) return kBadPasswordText;
    return nullptr;
}

void Cell_Set_UserBase::setImages_forButton(Button& button, const std::string& normal, const std::string& pressed) {
    button.setBackgroundImage_forState(imageNamed(normal), kControlStateNormal);
    button.setBackgroundImage_forState(imageNamed(pressed), kControlStateHighlighted);
}

void Cell_Set_UserBase::setBtnCheckImage_btn(bool set, Button& button) {
    button.setBackgroundImage_forState(imageNamed(set ? "pitch-on.png" : "check-box.png"), kControlStateNormal);
}

int32_t Cell_Set_UserBase::getTimeStamp() {
    using namespace std::chrono;
    return static_cast<int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

std::string Cell_Set_UserBase::getDefaultCity() {
    stAreaInfo_t area;
    LocationService::GetAreaInf(&area);
    // A zero class code, a missing code table, a nonzero lookup result and an empty name all end
    // in kDefaultCity, so the caller gets a city to show in each case.
    if (area.iClassCode == 0) return kDefaultCity;
    UICityCode* codes = UICityCode::Instance();
    CityCodeRecord record;
    if (!codes || codes->getDataByCityCode_OutData(static_cast<uint32_t>(area.iClassCode), &record) != 0)
        return kDefaultCity;
    std::string name = codes->getUserCityNameInfo(record);
    return name.empty() ? kDefaultCity : name;
}

void Cell_Set_UserBase::setDefaultLoginUerInfo() {
    LoginUserInfo& user = LoginUserInfo::Instance();
    // The account must be set before this runs: 12345678 gives "峦汐12345678", no account gives the
    // bare prefix.
    user.setNickName("峦汐" + user.userAccount().value_or(""));
    user.setResidence(getDefaultCity());
    user.setSex("男");
    user.setBirthday("1980-01-01");
    user.setMobile("");
    user.setQq("");
    user.setWeiBo("");
}

int32_t Cell_Set_UserBase::refleshAccountTokenInfo_oauthInfo(const OptText& account, OauthInfo* oauth,
                                                             bool* toTell) {
    return UserQJService::refleshAccountTokenInfo_oauthInfo(account, oauth, toTell);
}

// The public account takes the place of the signed-in one, so userAccount() changes;
// callAccountService() compares accounts to notice such a logout during a call.
void Cell_Set_UserBase::logOutToPublic() {
    LoginUserInfo& user = LoginUserInfo::Instance();
    user.setUserLogined(UserLoginState::Nobody);
    user.setUserAccount(std::string(kPublicAccount));
}

std::string Cell_Set_UserBase::messageOf(const RespondMsgInfo& reply) {
    // Decided before the message is looked at, so text left in an unanswered reply is not shown.
    if (reply.status() == RespondStatus::NoAnswer) return kNetErrorMsg;
    return reply.msg() && !reply.msg()->empty() ? *reply.msg() : std::string(kUnknownErrorMsg);
}

// Turning the status into Other keeps messageOf() from blaming the network. Another request on the
// same thread would replace the remembered failure, so this has to follow its own call directly.
void Cell_Set_UserBase::separateServerFailure(RespondMsgInfo& reply) {
    // The network layer keeps why the thread's last request got no answer, nothing when one came.
    if (reply.status() == RespondStatus::NoAnswer && UINetDeal::lastHttpFailure().empty())
        reply.set(RespondStatus::Other, std::string(kUnknownErrorMsg));
}

// Missing values are written as empty texts, so nothing of the former profile stays behind. The
// account itself is not touched.
void Cell_Set_UserBase::takeProfile(const UserMsgInfo& profile) {
    LoginUserInfo& user = LoginUserInfo::Instance();
    user.setNickName(profile.nickName().value_or(""));
    user.setResidence(profile.residence().value_or(""));
    user.setSex(profile.sex().value_or(""));
    user.setBirthday(profile.birthday().value_or(""));
    user.setQq(profile.qq().value_or(""));
    user.setMobile(profile.mobile().value_or(""));
    user.setWeiBo(profile.weiBo().value_or(""));
}

void Cell_Set_UserBase::settleProfileUpload(const UserMsgInfo& profile, const RespondMsgInfo& reply, int32_t renewal) {
    const std::string account = profile.qjAccount().value_or("");
    UserServiceData& store = UserServiceData::Instance();
    if (reply.status() != RespondStatus::Success || renewal == RespondStatus::LoginAgain ||
        renewal == RespondStatus::ElsewhereIn) {
        // Both state changes in this method name Sending as the state they start from, so a record
        // that left it during the upload keeps its newer state.
        store.replaceUserAccountMangerInfoState(account, UserServiceState::Sending, UserServiceState::Changed);
        return;
    }
    takeProfile(profile);
    store.setUserAccountMangerInfo(profile);
    // A profile changed again during the upload stays marked as changed.
    store.replaceUserAccountMangerInfoState(account, UserServiceState::Sending, UserServiceState::InStep);
}

void Cell_Set_UserBase::runInBackground(std::function<void()> work) { accountwork::run(std::move(work)); }

int Cell_Set_UserBase::backgroundRunning() { return accountwork::running(); }

void Cell_Set_UserBase::callAccountService(std::function<void(RespondMsgInfo&)> call,
                                           std::function<void(const RespondMsgInfo&)> finish,
                                           std::function<void(const RespondMsgInfo&, int32_t)> after) {
    // Work can wait in the queue after the screen has closed; a weak reference does not keep the
    // screen alive for it. The screen must be owned by a shared_ptr for this to find it.
    std::weak_ptr<ViewController> weak = weak_from_this();
    runInBackground([weak, call = std::move(call), finish = std::move(finish), after = std::move(after)] {
        const OptText caller = LoginUserInfo::Instance().userAccount();
        RespondMsgInfo reply;
        // The call may run a second time below, so it must be repeatable and carry its own values
        // instead of reading the form.
        call(reply);
        separateServerFailure(reply);
        int32_t renewal = kNoRenewal;
        bool toTell = false;
        // Logged out meanwhile (a sync pass heard that the account was signed in elsewhere,
        // and told it): the refused token no longer speaks for the user, nor does its answer.
        const bool userGone =
            reply.status() == RespondStatus::RenewToken && LoginUserInfo::Instance().userAccount() != caller;
        if (reply.status() == RespondStatus::RenewToken && !userGone) {
            // Shared with any renewal in flight, which also puts the tokens into the user
            // (never over fresher ones a login put there meanwhile).
            OauthInfo renewed;
            // Kept for the comparison after the renewal: the logout happens only while this
            // account is still the current one, so a login to another account made meanwhile
            // survives.
            const OptText account = LoginUserInfo::Instance().userAccount();
            renewal = refleshAccountTokenInfo_oauthInfo(account, &renewed, &toTell);
            if (renewal == RespondStatus::Success) {
                // A fresh reply, so nothing of the refusal mixes with the second answer. There is
                // no third try: if the token is refused again, that reply goes on to `finish`.
                reply = RespondMsgInfo();
                call(reply);
                separateServerFailure(reply);
            }
            // Ended here, or a later sync pass would meet the spent token and tell it again.
            if (renewal == RespondStatus::LoginAgain && toTell &&
                LoginUserInfo::Instance().userAccount() == account)
                logOutToPublic();
        }
        // Placed before the returns below, so the bookkeeping is done even when `finish` will not
        // run. The screen is not checked here and may be gone, so `after` must not rely on it.
        if (after) after(reply, renewal);
        // Only these two results end the flow here. A renewal that failed in another way falls
        // through to `finish`, with the first reply still saying RenewToken.
        const bool refused = renewal == RespondStatus::LoginAgain || renewal == RespondStatus::ElsewhereIn;
        if (userGone || (refused && !toTell)) {
            // The caller that sent the refused renewal tells it; told twice, it reads as two events.
            pellox::foundation::performOnMainThread([weak] {
                if (auto self = std::dynamic_pointer_cast<Cell>(weak.lock())) self->cancelDialog();
            });
            return;
        }
        if (renewal == RespondStatus::LoginAgain) {
            pellox::foundation::performOnMainThread([weak] {
                auto self = std::dynamic_pointer_cast<Cell>(weak.lock());
                if (!self) return;
                self->cancelDialog();
                self->pushCellNamed_animated("Cell_Set_UserLogin", true);
            });
            return;
        }
        if (renewal == RespondStatus::ElsewhereIn) {
            showUserUnlineHintFor(weak);
            return;
        }
        // The reply is copied because this block runs after the background work has moved on.
        // Holding `self` keeps the screen alive while `finish` uses it; for a closed screen it is
        // skipped.
        pellox::foundation::performOnMainThread([weak, reply, finish] {
            if (auto self = weak.lock(); self && finish) finish(reply);
        });
    });
}

void Cell_Set_UserBase::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    m_bar = std::make_shared<NavigationBar>(Rect(0, 0, view()->bounds().size.width, kBarHeight));
    m_bar->setName("m_navigationBar");
    // barTitle() is supplied by the derived screen, so the bar is built here and not in a
    // constructor.
    m_barItem = std::make_shared<NavigationItem>(barTitle());
    m_bar->setItems_animated({m_barItem}, false);
    view()->addSubview(m_bar);
    m_returnBtn = std::make_shared<Button>(Rect(5, 7, 50, 30));
    m_returnBtn->setName("m_returnBtn");
    m_returnBtn->setTitle_forState("返回", kControlStateNormal);
    // dealReturn() is virtual: a screen that overrides it also decides what the back button does.
    m_returnBtn->addTarget(ControlEvent::TouchUpInside, [this] { dealReturn(); });
    view()->addSubview(m_returnBtn);
}

void Cell_Set_UserBase::dealReturn() { returnLastCell(true); }

void Cell_Set_UserBase::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Set_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    // With no notice showing, the pointer is null and matches no dialog, so answers to other
    // dialogs leave the progress dialog alone.
    if (&dialog == m_dialogUnline.get()) cancelDialog();
}

// A view of 320 by 480 leaves 320 by 436, starting at y 44.
Rect Cell_Set_UserBase::contentFrame() {
    const Rect bounds = view()->bounds();
    return Rect(0, kBarHeight, bounds.size.width, bounds.size.height - kBarHeight);
}

FormArea& Cell_Set_UserBase::formArea() {
    if (!m_formArea) {
        // The frame is taken from the view's size at the first call; later size changes are
        // followed through the resizing mask.
        m_formArea = std::make_shared<FormArea>(contentFrame());
        m_formArea->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
        view()->addSubview(m_formArea);
    }
    return *m_formArea;
}

void Cell_Set_UserBase::putInForm(const std::vector<std::shared_ptr<View>>& views,
                                  const std::vector<std::shared_ptr<View>>& actions) {
    FormArea& area = formArea();
    for (const auto& v : views) area.addFormView(v);
    // The actions are passed as a whole list on each call, so a call without them hands over an
    // empty one.
    area.setFormActions(actions);
}

std::shared_ptr<Button> Cell_Set_UserBase::addLargeButton(const Rect& frame, const char* name, const std::string& title,
                                                          const char* normal, const char* pressed,
                                                          std::function<void()> action) {
    auto button = std::make_shared<Button>(frame);
    button->setName(name);
    button->setTitle_forState(title, kControlStateNormal);
    setImages_forButton(*button, normal, pressed);
    button->addTarget(ControlEvent::TouchUpInside, std::move(action));
    // The button goes onto the screen's view; one that should move with the form has to be passed
    // to putInForm() as well.
    view()->addSubview(button);
    return button;
}

std::shared_ptr<Button> Cell_Set_UserBase::addBarButton(const char* name, const std::string& title,
                                                        std::function<void()> action) {
    // Mirrors the back button's margin of 5: in a view 320 wide it spans x 265 to 315.
    auto button = std::make_shared<Button>(Rect(view()->bounds().size.width - 55, 7, 50, 30));
    button->setName(name);
    button->setTitle_forState(title, kControlStateNormal);
    button->addTarget(ControlEvent::TouchUpInside, std::move(action));
    view()->addSubview(button);
    return button;
}

void Cell_Set_UserBase::replaceStack(Stack screens) {
    auto* nav = navigation();
    if (!nav || screens.empty()) return;
    // The new stack may leave this screen out, and the navigation could then drop the last
    // reference while this method is still running.
    auto keep = shared_from_this();
    nav->setViewControllers_animated(std::move(screens), true);
}

Cell::Stack Cell_Set_UserBase::stackThrough(const std::string& className) const {
    auto* nav = navigation();
    if (!nav) return {};
    Stack below = nav->viewControllers();
    // The top screen is dropped before the search, so a screen looking for its own class finds an
    // earlier one and not itself.
    if (!below.empty()) below.pop_back();
    for (size_t i = 0; i < below.size(); ++i) {
        if (!CellFactory::Instance().isKindOf(*below[i], className)) continue;
        // With A, B, C, D on the stack and B wanted, the result is A, B. If nothing matches, the
        // empty result makes replaceStack() do nothing.
        below.resize(i + 1);
        return below;
    }
    return {};
}

std::shared_ptr<TableViewCell> Cell_Set_UserBase::formCell(const std::string& title,
                                                           const std::shared_ptr<View>& input) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto label = std::make_shared<Label>(Rect(10, 8, kFormTitleWidth - 10, 25));
    label->setName("titleLabel");
    label->setFont(Font::systemFont(15));
    label->setText(title);
    cell->contentView()->addSubview(label);
    // Without an input the row shows its title alone.
    if (input) {
        // To the cell's end (the field follows the cell's width): the hints stay whole.
        const double width = cell->contentView()->bounds().size.width - kFormTitleWidth - kFieldEndMargin;
        // In a cell 320 wide the field gets 320 - 80 - 6 = 234 and ends at x 314.
        input->setFrame(Rect(kFormTitleWidth, 8, width, 25));
        cell->contentView()->addSubview(input);
    }
    return cell;
}
