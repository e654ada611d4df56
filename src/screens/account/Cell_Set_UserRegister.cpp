/*
 * Runs the sign-up form: four text fields in table rows, checked locally, sent to the account
 * server and followed at once by a login with the same account and password. Network calls run in
 * the background with copies of their input and a weak reference to the screen; their results are
 * applied on the main thread, and only if the screen still exists. The picture code and the time
 * stamp it was fetched with belong together, and the sign-up sends the stamp of the latest
 * picture. At the end the navigation stack is rebuilt, either back to where the login was started
 * or to a fresh login screen.
 */
#include "screens/account/Cell_Set_UserRegister.h"

#include "engine/config/Config.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UIWebPage.h"
#include "screens/widgets/NoticeDialogs.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/account/UserQJService.h"
#include "userdata/content/UserRegister.h"

using namespace pellox::ui;

namespace {

// Four rows take 4 * 42 = 168 of the table's 200 points; the check boxes start 205 below the
// content's top.
constexpr double kRegisterRowHeight = 42;
// Longest input for each field, by its index in m_fields: account 8, password 16, mail 60, picture
// code 5.
constexpr size_t kMost[4] = {8, 16, 60, 5};
// The account row's own cell: a smaller font, so that its hint fits beside the 生成 button.
constexpr double kAccountFontSize = 14;
constexpr int kTagAccountButton = 3;
constexpr int kTagAccountField = 4;

// Empty when the device's registration record cannot be read; the sign-up is then sent with an
// empty UUID.
std::string deviceUuid() {
    DeviceRegisterInfo info;
    return UserRegistEDB::Instance().EDB_getUserRegisterInfo(&info) ? std::string(info.uuid) : std::string();
}

}  // namespace

// Table and fields hold this screen as a plain pointer and are shared with the views, so each is
// unhooked here. They are null when viewDidLoad has not run.
Cell_Set_UserRegister::~Cell_Set_UserRegister() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    for (auto& field : m_fields)
        if (field) field->setDelegate(nullptr);
}

void Cell_Set_UserRegister::initMemberVal() {
    Cell_Set_UserBase::initMemberVal();
    // The order sets the rows: row i shows title i beside m_fields[i].
    m_arrTitles = {"峦汐号", "密码", "安全邮箱", "验证码"};
    m_marker = true;
    // Hidden while typed until the user asks to see it.
    m_bShowPassword = false;
    // viewDidLoad draws both check boxes from these flags, so they need their values before it
    // runs.
    m_bContinueEditUserMsg = false;
}

void Cell_Set_UserRegister::viewDidLoad() {
    Cell_Set_UserBase::viewDidLoad();
    const Rect content = contentFrame();
    const struct {
        int kind;
        const char* name;
        const char* placeholder;
        ReturnKeyType returnKey;
    } kFields[4] = {
        {1, "QJAccountTextField", "8位数字,第1位不能为0", ReturnKeyType::Next},
        {2, "QJPasswordTextField", "6-16个字符,区分大小写", ReturnKeyType::Next},
        {3, "QJMailTextField", "用于找回密码,建议填写", ReturnKeyType::Next},
        {0, "QJIdentityCodeField", "5位验证码", ReturnKeyType::Done},
    };
    // The table's index is the field's index everywhere else: in the cells, in the length limits
    // and in the Return key chain.
    for (int i = 0; i < 4; ++i) {
        auto field = textFieldWithType_placeholder(kFields[i].kind, kFields[i].placeholder);
        field->setName(kFields[i].name);
        field->setReturnKeyType(kFields[i].returnKey);
        field->setFont(Font::systemFont(16));
        field->setDelegate(this);
        m_fields[i] = field;
    }
    m_fields[0]->setTag(kTagAccountField);
    m_fields[0]->setFont(Font::systemFont(kAccountFontSize));
    // Field and check box both start from m_bShowPassword, so they agree from the beginning.
    m_fields[1]->setSecureTextEntry(!m_bShowPassword);

    // This button and the picture button get only a size here; the cells of rows 0 and 3 take them
    // as accessory views, so they are left out of the form list below.
    m_autoAccountBtn = std::make_shared<Button>(Rect(0, 0, 60, 30));
    m_autoAccountBtn->setName("autoGenerateQJAccountBtn");
    m_autoAccountBtn->setTag(kTagAccountButton);
    m_autoAccountBtn->setTitle_forState("生成", kControlStateNormal);
    setImages_forButton(*m_autoAccountBtn, "bule_1.png", "bule_1_push.png");
    m_autoAccountBtn->addTarget(ControlEvent::TouchUpInside, [this] { autoGenerateQJAccount(); });
    m_identifyBtn = std::make_shared<Button>(Rect(0, 0, 70, 35));
    m_identifyBtn->setName("identifyCodeBtn");
    m_identifyBtn->addTarget(ControlEvent::TouchUpInside, [this] { autoGenerateIndentifyCodeImage(); });

    // Created after the fields and accessory buttons, since the cells are built out of them.
    m_tableView = std::make_shared<TableView>(Rect(0, content.origin.y, content.size.width, 200),
                                              TableViewStyle::Grouped);
    m_tableView->setName("m_tableView");
    m_tableView->setRowHeight(kRegisterRowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->setBackgroundColor(m_tableView->backgroundColor());

    const double y = content.origin.y + 205;
    std::vector<std::shared_ptr<View>> form = {m_tableView};
    // Adds box and label to the form and returns just the box. For x = 20 the label starts at 48,
    // 6 points after the 22-point box, and ends at 158, clear of the second box at 170.
    auto checkBox = [&form](const char* name, const char* title, double x, double top, std::function<void()> action) {
        auto box = std::make_shared<Button>(Rect(x, top, 22, 22));
        box->setName(name);
        box->addTarget(ControlEvent::TouchUpInside, std::move(action));
        auto label = std::make_shared<Label>(Rect(x + 28, top, 110, 22));
        label->setFont(Font::systemFont(14));
        label->setText(title);
        form.insert(form.end(), {box, label});
        return box;
    };
    m_showPasswordBtn = checkBox("m_showPasswordBtn", "显示密码", 20, y, [this] { showPassword(); });
    m_finishMsgBtn = checkBox("m_finishMsgBtn", "完善个人资料", 170, y, [this] { continueFinishMsg(); });
    setBtnCheckImage_btn(m_bShowPassword, *m_showPasswordBtn);
    setBtnCheckImage_btn(m_bContinueEditUserMsg, *m_finishMsgBtn);
    m_finishBtn = std::make_shared<Button>(Rect(20, y + 35, content.size.width - 40, 40));
    m_finishBtn->setName("m_finishBtn");
    m_finishBtn->setTitle_forState("完成注册", kControlStateNormal);
    setImages_forButton(*m_finishBtn, "green_1.png", "green_1_push.png");
    m_finishBtn->addTarget(ControlEvent::TouchUpInside, [this] { registerFinish(); });
    auto terms = std::make_shared<Button>(Rect(20, y + 85, content.size.width - 40, 24));
    terms->setName("serviceItemBtn");
    terms->setTitle_forState("服务条款", kControlStateNormal);
    terms->setTitleColor_forState(Color{0.1f, 0.3f, 0.8f, 1}, kControlStateNormal);
    terms->addTarget(ControlEvent::TouchUpInside, [this] { dealServiceItem(); });
    form.insert(form.end(), {m_finishBtn, terms});
    putInForm(form, {m_showPasswordBtn, m_finishMsgBtn, m_finishBtn, terms});

    getIndentifyCodeImageFromServer();
}

void Cell_Set_UserRegister::fristInCell() {
    Cell_Set_UserBase::fristInCell();
    if (m_fields[1]) m_fields[1]->setSecureTextEntry(!m_bShowPassword);
}

// Editing ends before the base class is asked, so the keyboard closes even when the turn is
// refused.
bool Cell_Set_UserRegister::shouldAutorotateToInterfaceOrientation(int orientation) {
    view()->endEditing(true);
    return Cell_Set_UserBase::shouldAutorotateToInterfaceOrientation(orientation);
}

void Cell_Set_UserRegister::getIndentifyCodeImageFromServer() {
    // Only the member is emptied; the button keeps its old picture until showIdentifyImage sets
    // the next one.
    m_IndentifyImage = Image();
    // The weak reference lets the user leave during the fetch. It is locked on the main thread
    // only, so the worker never holds the last reference and cannot destroy the screen.
    std::weak_ptr<ViewController> weak = weak_from_this();
    runInBackground([weak] {
        // The same stamp goes into the request and back with the bytes; should two fetches
        // overlap, picture and stamp still come from the same one.
        const int32_t stamp = getTimeStamp();
        auto bytes = UserQJService::getIdentifyingCode_timestamp(std::string(kAccountPlatform), stamp);
        pellox::foundation::performOnMainThread([weak, bytes = std::move(bytes), stamp] {
            if (auto self = std::dynamic_pointer_cast<Cell_Set_UserRegister>(weak.lock()))
                self->showIdentifyImage(bytes, stamp);
        });
    });
}

// Missing bytes bring a toast and the refresh picture; bytes that decode to a null image bring the
// refresh picture alone. The stamp is replaced in either case.
void Cell_Set_UserRegister::showIdentifyImage(const std::optional<std::string>& bytes, int32_t stamp) {
    m_lTimeStamp = stamp;
    m_IndentifyImage = bytes ? Image::fromEncoded(*bytes) : Image();
    if (!bytes) showToast_gravity(kPictureFailedText, kBottomGravity);
    // A picture that cannot be shown invites a tap for another one.
    if (m_IndentifyImage.isNull()) m_IndentifyImage = imageNamed("userfreshenidentify.png");
    if (m_identifyBtn) m_identifyBtn->setImage_forState(m_IndentifyImage, kControlStateNormal);
}

void Cell_Set_UserRegister::autoGenerateIndentifyCodeImage() { getIndentifyCodeImageFromServer(); }

void Cell_Set_UserRegister::pictureCodeSpent() {
    // The server spends a code on any sign-up it answers: the next try needs a new picture,
    // and the code typed for the old one would only fail again.
    if (m_fields[3]) m_fields[3]->setText("");
    getIndentifyCodeImageFromServer();
}

// A proposal overwrites whatever was typed in the account field. No answer or an empty one leaves
// the field alone and shows a toast.
void Cell_Set_UserRegister::autoGenerateQJAccount() {
    std::weak_ptr<ViewController> weak = weak_from_this();
    runInBackground([weak] {
        const OptText account = UserQJService::autoGenerateQJAccount();
        pellox::foundation::performOnMainThread([weak, account] {
            auto self = std::dynamic_pointer_cast<Cell_Set_UserRegister>(weak.lock());
            if (!self) return;
            if (!account || account->empty()) {
                self->showToast_gravity(kNoProposalText, kTopGravity);
                return;
            }
            self->m_fields[0]->setText(*account);
        });
    });
}

// Only an early hint: it runs while the user goes on to the password and blocks nothing.
void Cell_Set_UserRegister::checkAccountName() {
    const std::string account = trimmed(m_fields[0]->textValue());
    std::weak_ptr<ViewController> weak = weak_from_this();
    runInBackground([weak, account] {
        RespondMsgInfo reply;
        const bool free = UserQJService::checkUserQJAccount_returnMsg(account, &reply);
        // Silent unless the server answered and said the number is taken; a failed check says
        // nothing about the number.
        if (reply.status() != RespondStatus::Success || free) return;
        pellox::foundation::performOnMainThread([weak] {
            if (auto self = std::dynamic_pointer_cast<Cell>(weak.lock())) self->showToast_gravity(kTakenText, kTopGravity);
        });
    });
}

void Cell_Set_UserRegister::dealServiceItem() {
    // The terms lie on the account server, whose address ends with "/".
    const char* server = UPF_Config_GetUserLandRegistHttpsIP();
    // Without a configured server the tap does nothing.
    if (server && *server) UIWebPage::openAddress(std::string(server) + "service-terms");
}

// Editing ends before the field changes between hidden and plain. The field's secure entry is the
// opposite of the flag: flag true, secure false.
void Cell_Set_UserRegister::showPassword() {
    m_bShowPassword = !m_bShowPassword;
    m_fields[1]->endEditing(true);
    m_fields[1]->setSecureTextEntry(!m_bShowPassword);
    setBtnCheckImage_btn(m_bShowPassword, *m_showPasswordBtn);
}

// Takes effect after a successful login, when returnCellAfterLogin decides whether to open the
// profile editor.
void Cell_Set_UserRegister::continueFinishMsg() {
    m_bContinueEditUserMsg = !m_bContinueEditUserMsg;
    setBtnCheckImage_btn(m_bContinueEditUserMsg, *m_finishMsgBtn);
}

// Checks the form, then signs up and logs in within one background task. The checks run in field
// order and stop at the first refusal, so the toast names one problem at a time. The mail may stay
// empty and is checked only when given.
void Cell_Set_UserRegister::userRegister() {
    view()->endEditing(true);
    const std::string account = trimmed(m_fields[0]->textValue());
    // Not trimmed, unlike the other three: spaces at either end are part of the password.
    const std::string password = m_fields[1]->textValue();
    const std::string mail = trimmed(m_fields[2]->textValue());
    const std::string code = trimmed(m_fields[3]->textValue());
    const char* refusal = refusalOfAccount_password(account, password);
    if (!refusal && !mail.empty() && !checkQJMail(mail)) refusal = "输入的邮箱格式不正确";
    if (!refusal && code.empty()) refusal = "请输入验证码";
    if (refusal) {
        showToast_gravity(refusal, kBottomGravity);
        return;
    }
    // Stays up through both server calls and is closed when their results reach the main thread.
    creatDialog_message_title_type(kRegisterDialogId, "", "正在注册,请稍候...", kDialogWait);
    UserRegisterInfo request;
    request.setPlatForm(std::string(kAccountPlatform));
    request.setQJAccount(account);
    request.setQJPassword(password);
    request.setQJMail(mail);
    // The stamp of the picture fetched last, which is the one the typed code was read from.
    request.setTimeStamp(std::to_string(m_lTimeStamp));
    request.setVerify(code);
    request.setUUID(deviceUuid());
    std::weak_ptr<ViewController> weak = weak_from_this();
    // Everything is captured by value, because the method returns before the task is done and the
    // fields may change meanwhile.
    runInBackground([weak, request, account, password] {
        RespondMsgInfo signedUp;
        UserQJService::userRegister_returnMsg(&request, &signedUp);
        separateServerFailure(signedUp);
        OauthInfo oauth;
        RespondMsgInfo login;
        // Without a successful sign-up no login is tried; its reply then stays as constructed and
        // is not looked at below.
        if (signedUp.status() == RespondStatus::Success)
            login = UserQJService::passwordLogin(account, password, &oauth);
        pellox::foundation::performOnMainThread([weak, signedUp, login, oauth, account] {
            auto self = std::dynamic_pointer_cast<Cell_Set_UserRegister>(weak.lock());
            if (!self) return;
            self->cancelDialog();
            if (signedUp.status() != RespondStatus::Success) {
                self->showToast_gravity(messageOf(signedUp), kBottomGravity);
                // With no answer from the server the picture and the typed code are kept for
                // another try; any other refusal has used them up.
                if (signedUp.status() != RespondStatus::NoAnswer) self->pictureCodeSpent();
            } else if (login.status() == RespondStatus::Success) {
                self->signedUpAndLoggedIn(account, oauth);
            } else {
                // The account exists by now, so repeating the sign-up would be wrong; the user is
                // taken to the login screen instead.
                self->retturnCellLoginUnSucess();
            }
        });
    });
}

// Makes the account the current user in memory, then stores the login, then leaves the screen. A
// store that refuses brings a notice but does not undo the login.
void Cell_Set_UserRegister::signedUpAndLoggedIn(const std::string& account, const OauthInfo& oauth) {
    LoginUserInfo& user = LoginUserInfo::Instance();
    user.setUserLogined(UserLoginState::Online);
    user.logIn(account, oauth.accessToken(), oauth.refreshToken());
    setDefaultLoginUerInfo();
    // Logged in, but the next start will not find the login: said now, not only at the start.
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    if (!store.keepLogin(oauth, account)) NoticeDialogs::Instance().show(store.refusedNotice());
    returnCellAfterLogin();
}

// Keeps the screens from the bottom up to the user centre, or up to the first login or sign-up
// screen if that comes earlier. [home, centre, login, sign-up] becomes [home, centre]; coming
// through the intro, [centre, favourites, sign-up] becomes [centre].
void Cell_Set_UserRegister::returnCellAfterLogin() {
    auto* nav = navigation();
    if (!nav) return;
    CellFactory& factory = CellFactory::Instance();
    Stack kept;
    for (const auto& screen : nav->viewControllers()) {
        if (factory.isKindOf(*screen, "Cell_Set_UserLogin") || factory.isKindOf(*screen, "Cell_Set_UserRegister"))
            break;
        kept.push_back(screen);
        if (factory.isKindOf(*screen, "Cell_Set_UserQJ")) break;
    }
    // The editor goes on top of the kept screens, so going back from it shows the same screen as
    // without it.
    if (m_bContinueEditUserMsg)
        if (auto edit = factory.makeCell("Cell_Set_UserInfoEdit")) kept.push_back(edit);
    replaceStack(std::move(kept));
}

// Ends on a new login screen without leaving an old one beneath. [centre, login, sign-up] loses
// the sign-up, is cut at the login and gets a fresh one: [centre, login]. With no login in the
// stack, [centre, favourites, sign-up] becomes [centre, favourites, login].
void Cell_Set_UserRegister::retturnCellLoginUnSucess() {
    auto* nav = navigation();
    if (!nav) return;
    CellFactory& factory = CellFactory::Instance();
    Stack kept = nav->viewControllers();
    // Takes off this page, which is expected on top; the stack must not be empty.
    kept.pop_back();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (!factory.isKindOf(*kept[i], "Cell_Set_UserLogin")) continue;
        kept.resize(i);
        break;
    }
    if (auto login = factory.makeCell("Cell_Set_UserLogin")) kept.push_back(login);
    replaceStack(std::move(kept));
}

int Cell_Set_UserRegister::tableView_numberOfRowsInSection(TableView&, int) {
    return static_cast<int>(m_arrTitles.size());
}

// Fields and buttons belong to the screen and are only placed in the cell, so typed text survives
// when a cell is built again. The row must be 0 to 3.
std::shared_ptr<TableViewCell> Cell_Set_UserRegister::tableView_cellForRowAtIndexPath(TableView&,
                                                                                    const IndexPath& path) {
    const auto row = static_cast<size_t>(path.row);
    auto cell = formCell(m_arrTitles[row], m_fields[row]);
    cell->setName(row == 0 ? "Cell_Set_UserRegist_Cell" : "");
    if (row == 0) cell->setAccessoryView(m_autoAccountBtn);
    if (row == 3) cell->setAccessoryView(m_identifyBtn);
    return cell;
}

// Dragging the table closes the keyboard.
void Cell_Set_UserRegister::scrollViewWillBeginDragging(ScrollView&) { view()->endEditing(true); }

bool Cell_Set_UserRegister::textField_shouldChangeCharactersInRange_replacementString(TextField& field,
                                                                                       TextRange range,
                                                                                       const std::string& replacement) {
    // The field is found by address and its index picks the limit; a field that is not one of the
    // four is not limited.
    for (size_t i = 0; i < 4; ++i)
        if (&field == m_fields[i].get()) return fitsLimit(field, range, replacement, kMost[i]);
    return true;
}

// Return moves down the form and submits from the last field. Leaving the account field this way
// also starts the check of the number; moving on by a tap does not.
bool Cell_Set_UserRegister::textFieldShouldReturn(TextField& field) {
    if (&field == m_fields[0].get()) {
        m_fields[1]->becomeFirstResponder();
        checkAccountName();
    } else if (&field == m_fields[1].get()) {
        m_fields[2]->becomeFirstResponder();
    } else if (&field == m_fields[2].get()) {
        m_fields[3]->becomeFirstResponder();
    } else if (&field == m_fields[3].get()) {
        userRegister();
    }
    return true;
}
