// The account management with its forms against the reference server: the password
// change through a refused token, the safety mail, the forms' answers, the profile online
// and offline with its moves above the keyboard and its date panel, and the two ways out
// with what each leaves on the device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "AccountFormsCase.h"
#include "FormAboveKeyboard.h"
#include "engine/geo/SysFlags.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/TextField.h"
#include "screens/account/Cell_Set_UserRegister.h"
#include "screens/account/Cell_Set_RevisePassword.h"
#include "screens/account/Cell_Set_SafeInstall.h"
#include "screens/account/Cell_Set_UserFindPassword.h"
#include "screens/account/Cell_Set_UserInfoEdit.h"
#include "screens/account/Cell_Set_UserManger.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UILib_UIDef.h"
#include "ui/UiHarness.h"
#include "userdata/sync/UserServiceData.h"

namespace pellox::test {
namespace {

// A seed account of the server other than the one the cases log in with.
constexpr const char* kOtherSeedAccount = "20140002";

namespace fs = std::filesystem;

// Stands for the guidance screen, which turns: the account screens opened over it keep
// the orientation it left (they do not turn by themselves).
class TurningCell : public PlainCell<74> {
  public:
    // Without this mask the harness could not turn the bottom screen, and openTurned would give
    // back null for the landscape cases.
    int supportedUIRotate() override { return ui::kOrientationMaskAllButUpsideDown; }
};

class AccountManagementCase : public AccountFormsCase {
  protected:
    void SetUp() override {
        AccountFormsCase::SetUp();
        // Runs after the base set-up because that one ends by covering both names with plain
        // cells.
        registerAccountScreens();  // the real management and profile screens
    }
    void snap(const std::string& name) {
        // Pictures are written when the variable names a folder; otherwise the call does nothing,
        // so snapshots cost an ordinary run no files.
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
            fs::create_directories(dir);
            h->saveScreenshot(std::string(dir) + "/" + name + ".png");
        }
    }
    // False both when no view has the name and when the tap fails, so an ASSERT_TRUE around it
    // covers the two.
    bool tapNamed(const std::string& name) {
        ui::View* v = h->findByName(name);
        return v && h->tap(*v);
    }
    std::optional<std::string> keychainTokens() {
        // Opens the keychain on its folder directly instead of asking the account classes, so a
        // log-out is judged by what is really left there. An absent entry gives nullopt.
        return keychain::Keychain(UserQJEDBManger::Instance().keychainFolder()).get("pellox.oauth", kSeedAccount);
    }
    static int32_t profileState() { return UserServiceData::Instance().getUserAccountMangerInfoState(kSeedAccount); }
    // The screens of the classes over a turning screen turned to the orientation first.
    template <typename T>
    std::shared_ptr<T> openTurned(int orientation, const std::vector<std::string>& above) {
        auto bottom = CellBase::create<TurningCell>();
        navi_ = std::make_shared<UINavi>(bottom);
        h->start(navi_);
        // The turn comes before the pushes, while the turning screen is still on top; the screens
        // pushed later take over its orientation. Portrait needs no turn, and a refused one gives
        // null, which the callers assert on.
        if (orientation != ui::kOrientationPortrait && !h->rotateDevice(orientation)) return nullptr;
        for (const auto& name : above) bottom->pushCellNamed_animated(name, false);
        // The extra 50 ms carries the clock past the end of the transition instead of stopping
        // right on it.
        h->advance(ui::kNavigationTransitionMs + 50);
        // Null when the screen on top is of another class, for example because a push failed.
        return topAs<T>();
    }
};

TEST_F(AccountManagementCase, EveryScreenShowsItsControlsClearOfEachOther) {
    online();
    // Stored before the management opens; the mail comes first and the account second. The last
    // part of the test expects to find it in the form.
    UserServiceData::Instance().setUserAccountMangerSafeMail_account("old@example.com", kSeedAccount);
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    EXPECT_TRUE(controlsClear(*h));
    snap("account-management");
    auto manager = topAs<Cell_Set_UserManger>();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(kSeedAccount, manager->summary()[0]);
    // The three forms are pushed and popped one by one over the same management screen, so a
    // leftover of one would show up in the check of the next.
    for (const char* name : {"Cell_Set_UserInfoEdit", "Cell_Set_RevisePassword", "Cell_Set_UserFindPassword"}) {
        manager->pushCellNamed_animated(name, false);
        h->advance(ui::kNavigationTransitionMs + 50);
        EXPECT_TRUE(controlsClear(*h)) << name;
        snap(name);
        topAs<Cell>()->returnLastCell(false);
        h->advance(ui::kNavigationTransitionMs + 50);
    }
    // The mail form is opened by its row rather than pushed by name, so that it goes through the
    // management's own path, which offers the stored mail.
    ASSERT_TRUE(h->tapRow(*manager->tableView(), ui::IndexPath{1, 1}));
    h->advance(ui::kNavigationTransitionMs + 50);
    auto mail = topAs<Cell_Set_SafeInstall>();
    ASSERT_NE(nullptr, mail);
    EXPECT_EQ("old@example.com", mail->mailTextField()->textValue()) << "the stored mail offered for change";
    EXPECT_TRUE(controlsClear(*h));
}

// Each hint of the password forms and the sign-up reads whole in its field, and every field
// lies inside the screen, on both heights.
TEST_F(AccountManagementCase, EveryFormsHintsReadWholeInTheirFields) {
    online();
    const struct {
        const char* screen;
        std::vector<const char*> fields;
    } forms[] = {
        {"Cell_Set_RevisePassword", {"oldpasswordField", "newpasswordField"}},
        {"Cell_Set_SafeInstall", {"mailTextField", "passTextField"}},
        {"Cell_Set_UserRegister", {"QJAccountTextField", "QJPasswordTextField", "QJMailTextField", "QJIdentityCodeField"}},
    };
    // The ordinary height runs first and the tall one second; the switch is made once for the
    // group of forms that follows.
    for (const bool tall : {false, true}) {
        if (tall) useTallScreen();
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(form.screen) + (tall ? " on the tall screen" : ""));
            startUserCentre({form.screen});
            h->settle();
            const ui::Rect screen = h->window().bounds();
            for (const char* name : form.fields) {
                // The cast gives null for a missing view as well as for one that is not a text
                // field, so one assertion covers both.
                auto* field = dynamic_cast<ui::TextField*>(h->findByName(name));
                ASSERT_NE(nullptr, field) << name;
                // An empty hint has no width and would pass the comparison below without proving
                // anything.
                ASSERT_FALSE(field->placeholder().empty()) << name;
                // Measured against the rectangle the field leaves for text, which may be narrower
                // than its bounds.
                EXPECT_LE(field->font().sizeOfText(field->placeholder()).width,
                          field->textRectForBounds(field->bounds()).size.width)
                    << name << ": " << field->placeholder();
                // Converted to the window's coordinates, the ones in which the screen's bounds are
                // given.
                const ui::Rect shown = field->convertRect_toView(field->bounds(), nullptr);
                EXPECT_TRUE(shown.minX() >= 0 && shown.maxX() <= screen.maxX() && shown.minY() >= 0 &&
                            shown.maxY() <= screen.maxY())
                    << name;
            }
            EXPECT_TRUE(controlsClear(*h));
            snap(std::string("hints-") + form.screen + (tall ? "-tall" : ""));
            // The sign-up form may still have calls running; they are waited out before the next
            // form takes the stack over.
            ASSERT_TRUE(settled());
        }
    }
}

// --- the password change through a refused token ------------------------------------------------

struct PasswordCase {
    const char* name;
    nlohmann::json renewalFault;  // null: the renewal succeeds
    // How many requests the update service should get: two when the refused one is sent again
    // after the renewal, one when the renewal fails.
    size_t calls;
    const char* toast;
    const char* top;  // null: the notice of a sign-in elsewhere, the stack cut to the user centre
};

void PrintTo(const PasswordCase& c, std::ostream* out) { *out << c.name; }

// Joins the fixture to a parameter so that the three answers to the renewal run as separate tests,
// each from a fresh set-up.
class PasswordChangeTest : public AccountManagementCase, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordChangeTest, ARefusedTokenIsRenewedOnceAndItsRefusalHandled) {
    const PasswordCase& c = GetParam();
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger", "Cell_Set_RevisePassword"});
    auto form = topAs<Cell_Set_RevisePassword>();
    ASSERT_NE(nullptr, form);
    EXPECT_TRUE(form->newpasswordField()->isSecureTextEntry()) << "hidden while typed until asked";
    // The tap on the check button turns the hidden entry off, and the two checks around it show
    // the state before and after.
    ASSERT_TRUE(h->tap(*form->checkBtn()));
    EXPECT_FALSE(form->newpasswordField()->isSecureTextEntry());
    // The first save meets a refused token. In the "Renewed" case the second request succeeds, so
    // the fault is spent after one answer.
    ASSERT_TRUE(knob("users/update.json", {{"fault", "code"}, {"error_code", "21327"}, {"msg", "请重新授权"}}));
    // Set on the renewal service after the user is already online, so the log-in of the set-up is
    // not hit by it.
    if (!c.renewalFault.is_null()) {
        ASSERT_TRUE(knob("oauth2/access_token", c.renewalFault));
    }
    form->oldpasswordField()->setText(kSeedPassword);
    // The server's accounts last the whole run, whatever case comes next: the same password.
    form->newpasswordField()->setText(kSeedPassword);
    ASSERT_TRUE(tapNamed("savepasswordBtn"));
    // A sign-in elsewhere is told by an alert on the form instead of a toast, and it has to be
    // answered before the stack can be checked.
    if (!c.top) {
        ASSERT_TRUE(h->waitUntil([&] { return form->unlineAlert() && form->unlineAlert()->isVisible(); }, kWaitMs));
        ASSERT_TRUE(h->answer(0));
    }
    ASSERT_TRUE(h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs));
    h->settle();
    EXPECT_EQ(c.toast, toastText());
    ASSERT_TRUE(settled());
    // One renewal in all three cases: neither a renewed token nor a refused renewal may lead to
    // another attempt.
    EXPECT_EQ(1u, renewals());
    EXPECT_EQ(c.calls, receivedOn("/users/update.json").size());
    if (c.top) {
        EXPECT_EQ(c.top, top());
    } else {
        // The password form and the management are both gone, leaving the very user centre object
        // the test started with.
        EXPECT_EQ(navi_->viewControllers(), (Cell::Stack{centre}));
    }
}

// Traced for "Renewed": the save is refused, the token renewed and the save repeated, so two
// calls, the success toast and the form still on top. The other two stop after the first call and
// show no toast; one opens the log-in, the other cuts the stack.
const PasswordCase kPasswordCases[] = {
    {"Renewed", nullptr, 2, "修改成功", "Cell_Set_RevisePassword"},
    {"LogInAgain", {{"fault", "code"}, {"error_code", "21320"}, {"msg", "请重新登录"}}, 1, "", "Cell_Set_UserLogin"},
    {"SignedInElsewhere", {{"fault", "code"}, {"error_code", "21321"}, {"msg", "已在别处登录"}}, 1, "", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Answers, PasswordChangeTest, ::testing::ValuesIn(kPasswordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row fills a fresh form, submits it and reads the toast, with the server's log checked at
// the end for the whole table.
TEST_F(AccountManagementCase, FormsRefuseBadInputBeforeAnyRequest) {
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    struct Case {
        const char* screen;
        const char* first;
        const char* second;  // null: a one-field form
        const char* toast;
    };
    // Blank means more than the plain space: tabs and the ideographic space U+3000 count too. A
    // text with something in it but the wrong form, such as "abc" or "a b c d e", gets the message
    // about its format, not the one about emptiness.
    const Case cases[] = {
        {"Cell_Set_RevisePassword", "", "xiaoyu2015", "旧密码不能为空"},
        {"Cell_Set_RevisePassword", "      ", "xiaoyu2015", "旧密码不能为空"},  // blanks are no password
        {"Cell_Set_RevisePassword", "abc", "xiaoyu2015", "输入的旧密码格式不正确"},
        {"Cell_Set_RevisePassword", kSeedPassword, "", "新密码不能为空"},
        {"Cell_Set_RevisePassword", kSeedPassword, "\u3000\u3000\u3000", "新密码不能为空"},
        {"Cell_Set_RevisePassword", kSeedPassword, "a b c d e", "输入的新密码格式不正确"},
        {"Cell_Set_SafeInstall", "  ", kSeedPassword, "邮箱不能为空"},
        {"Cell_Set_SafeInstall", "\u3000\t\u3000", kSeedPassword, "邮箱不能为空"},
        {"Cell_Set_SafeInstall", "me@example", kSeedPassword, "输入的安全邮箱格式不正确"},
        {"Cell_Set_SafeInstall", "me@example.com", "", "密码不能为空"},
        {"Cell_Set_SafeInstall", "me@example.com", "        ", "密码不能为空"},
        {"Cell_Set_SafeInstall", "me@example.com", "short", "密码错误请重试！"},
        {"Cell_Set_UserFindPassword", " ", nullptr, "请输入峦汐号"},
        {"Cell_Set_UserFindPassword", "\u3000\u3000", nullptr, "请输入峦汐号"},
        {"Cell_Set_UserFindPassword", "01234567", nullptr, "输入的峦汐号格式不正确"},
    };
    for (const Case& c : cases) {
        centre->pushCellNamed_animated(c.screen, false);
        h->advance(ui::kNavigationTransitionMs + 50);
        auto form = topAs<Cell_Set_UserForm>();
        ASSERT_NE(nullptr, form) << c.screen;
        form->field(0)->setText(c.first);
        // A one-field form has no field 1, so it must not be asked for.
        if (c.second) form->field(1)->setText(c.second);
        form->submit();
        // Read straight after submit(), with no wait, because the check is made on the spot and no
        // call is started.
        EXPECT_EQ(c.toast, toastText()) << c.screen << " " << c.first;
        form->returnLastCell(false);
        h->advance(ui::kNavigationTransitionMs + 50);
    }
    // Together with the two empty request logs this shows that the refusals came from the device
    // itself.
    EXPECT_EQ(0, Cell_Set_UserBase::backgroundRunning());
    EXPECT_TRUE(receivedOn("/users/update.json").empty());
    EXPECT_TRUE(receivedOn("/account/findPwd").empty());
}

TEST_F(AccountManagementCase, EachFormsAnswerShowsItsTimeWhereItsScreenPutsIt) {
    struct Case {
        const char* screen;
        const char* first;
        const char* second;  // null: a one-field form
        const char* path;
        const char* toast;
        int32_t gravity;
    };
    const Case cases[] = {
        // Another account than the one logged in (20140001): the recovery must name the one typed.
        {"Cell_Set_UserFindPassword", kOtherSeedAccount, nullptr, "/account/findPwd", "密码已发送到安全邮箱",
         ToastGravityBottom},
        // The server's accounts last the whole run: the password is "changed" to itself.
        {"Cell_Set_RevisePassword", kSeedPassword, kSeedPassword, "/users/update.json", "修改成功",
         ToastGravityBottom},
        {"Cell_Set_SafeInstall", "me@example.com", kSeedPassword, "/users/update.json", "修改成功",
         ToastGravityCenter},
    };
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    for (const Case& c : cases) {
        centre->pushCellNamed_animated(c.screen, false);
        h->advance(ui::kNavigationTransitionMs + 50);
        auto form = topAs<Cell_Set_UserForm>();
        ASSERT_NE(nullptr, form) << c.screen;
        // Emptied first because a form may open with text in it, and typing would then add to that
        // text.
        form->field(0)->setText("");
        // The tap gives the field the focus. Typed text goes to the first responder, and type()
        // fails when there is none.
        ASSERT_TRUE(h->tap(*form->field(0)));
        ASSERT_TRUE(h->type(c.first));
        if (c.second) form->field(1)->setText(c.second);
        // The password and mail forms use the same service, so the count is compared with the one
        // before the submit, not with 1.
        const size_t before = receivedOn(c.path).size();
        form->submit();
        ASSERT_TRUE(h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs));
        h->settle();
        ASSERT_EQ(before + 1, receivedOn(c.path).size()) << c.screen;
        EXPECT_EQ(c.toast, toastText()) << c.screen;
        // Placement is part of the answer: the mail form shows its success in the centre, the
        // other two at the bottom, even though two of them share the same words.
        EXPECT_EQ(c.gravity, Toast::getToastObject()->theSettings().gravity) << c.screen;
        // Stops one millisecond short of the end, where the toast must still stand; the single
        // millisecond after it must take the toast away.
        h->advance(Cell_Set_UserForm::kAnswerToastMs - 1);
        EXPECT_EQ(c.toast, toastText()) << c.screen;
        h->advance(1);
        EXPECT_EQ("", toastText()) << c.screen << ": gone after 1.5 s";
        form->returnLastCell(false);
        h->advance(ui::kNavigationTransitionMs + 50);
    }
    // The recovery goes to the account typed, not to the one logged in.
    const auto found = receivedOn("/account/findPwd");
    // One request for the table's single recovery row; its form must name 20140002 although
    // another account is logged in.
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(kOtherSeedAccount, found[0]["form"].value("qjcode", ""));
    EXPECT_EQ("mobile", found[0]["form"].value("platform", ""));
}

TEST_F(AccountManagementCase, TheFindPasswordFormKeepsTheAccountAboveTheKeyboardInEitherOrientation) {
    // Both orientations run in one test, so the harness has to be built anew between them.
    for (int orientation : {ui::kOrientationPortrait, ui::kOrientationLandscapeRight}) {
        SCOPED_TRACE(orientation);
        auto form = openTurned<Cell_Set_UserFindPassword>(orientation, {"Cell_Set_UserFindPassword"});
        ASSERT_NE(nullptr, form);
        // The landscape keyboard leaves room for the field only.
        std::vector<const char*> controls;
        if (!ui::isLandscape(orientation)) controls.push_back("m_landBtn");
        // Assertions inside the helper return from the helper alone; this wrapper stops the test
        // when one of them fails.
        ASSERT_NO_FATAL_FAILURE(
            expectFormAboveKeyboard(*h, {"m_navigationBar", "m_returnBtn"}, {"accountTextField", controls}));
        // The navigation is let go before the harness it was started in. The new harness begins
        // upright again, with no turn left over from the round before.
        navi_.reset();
        h.reset();
        h.emplace();
    }
}

TEST_F(AccountManagementCase, ANewSafetyMailIsSentTrimmedAndOfferedNextTime) {
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    auto manager = topAs<Cell_Set_UserManger>();
    // Opens the mail form, the same method being used again below to see what the form offers the
    // second time.
    manager->setUserSafeMail();
    h->advance(ui::kNavigationTransitionMs + 50);
    auto form = topAs<Cell_Set_SafeInstall>();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ("", form->mailTextField()->textValue());
    // Blanks at both ends and mixed case: the first must go, the second must stay, as the sent
    // value shows.
    form->mailTextField()->setText("  XiaoYu@Example.COM ");
    form->passTextField()->setText(kSeedPassword);
    form->savemail();
    // Waits for the save and for what it hands to the main queue, so the request log and the
    // stored mail are complete.
    ASSERT_TRUE(settled());
    const auto sent = receivedOn("/users/update.json");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("XiaoYu@Example.COM", sent[0]["json"].value("safemail", ""));
    form->returnLastCell(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    manager->setUserSafeMail();
    h->advance(ui::kNavigationTransitionMs + 50);
    // The device keeps the trimmed mail as well, not the text as it was typed.
    EXPECT_EQ("XiaoYu@Example.COM", topAs<Cell_Set_SafeInstall>()->mailTextField()->textValue());
}

// --- the profile ---------------------------------------------------------------------------------

TEST_F(AccountManagementCase, AProfileSavedOnlineReachesTheServerAndIsInStep) {
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger", "Cell_Set_UserInfoEdit"});
    auto edit = topAs<Cell_Set_UserInfoEdit>();
    ASSERT_NE(nullptr, edit);
    // The blank inside the name has to survive: it reaches the server, the signed-in user and the
    // summary unchanged.
    edit->fieldOf(Cell_Set_UserInfoEdit::kNick)->setText("小 鱼");
    edit->fieldOf(Cell_Set_UserInfoEdit::kQQ)->setText("10001");
    ASSERT_TRUE(h->tapRow(*edit->tableView(), ui::IndexPath{0, 2}));
    // The two choices are inserted as rows 3 and 4 under the sex row, which moves the birthday
    // from row 3 to 3 + 2 = 5.
    ASSERT_TRUE(edit->sexChoicesOpen());
    EXPECT_EQ("生日", edit->titles()[5]);
    // Row 4 is the second choice, "女". Taking it closes the choices, so the rows below go back to
    // their old numbers.
    ASSERT_TRUE(h->tapRow(*edit->tableView(), ui::IndexPath{0, 4}));
    EXPECT_FALSE(edit->sexChoicesOpen());
    EXPECT_EQ("女", edit->content(Cell_Set_UserInfoEdit::kSex));
    h->advance(500);
    snap("profile-edit");
    ASSERT_TRUE(tapNamed("saveuserinfoBtn"));
    // The wait covers the upload, and settle() the toast it posts; settled() comes later because
    // it moves the clock on.
    ASSERT_TRUE(h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs));
    h->settle();
    EXPECT_EQ("修改成功", toastText());
    ASSERT_TRUE(settled());

    const auto sent = receivedOn("/users/update.json");
    ASSERT_EQ(1u, sent.size());
    const nlohmann::json& body = sent[0]["json"];
    EXPECT_EQ("base", body.value("infotype", ""));
    EXPECT_EQ("小 鱼", body.value("nickname", ""));
    EXPECT_EQ("女", body.value("sex", ""));
    EXPECT_EQ("10001", body.value("qq", ""));
    // Fields the user did not touch are sent along with the changed ones, so their names must be
    // present whatever they hold.
    for (const char* name : {"residence", "birthday", "mobile", "sina"}) EXPECT_TRUE(body.contains(name)) << name;
    EXPECT_EQ(UserServiceState::InStep, profileState());
    EXPECT_EQ("小 鱼", LoginUserInfo::Instance().nickName());
    edit->returnLastCell(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    // The management stayed below the edit all the while, so it shows the new name only by reading
    // it again when it returns to the top.
    EXPECT_EQ("小 鱼", topAs<Cell_Set_UserManger>()->summary()[1]) << "the summary read again on return";
}

// A long nickname: in the edit its text ends before the field's clear button; back on the
// account management its row keeps the label "昵称" and cuts the value, as the other rows do.
TEST_F(AccountManagementCase, ALongNicknameIsCutBesideItsLabelAndClearOfTheClearButton) {
    online();
    const std::string nick = "一个非常非常非常非常非常非常非常非常非常非常非常长的昵称";
    auto centre = startUserCentre({"Cell_Set_UserManger", "Cell_Set_UserInfoEdit"});
    auto edit = topAs<Cell_Set_UserInfoEdit>();
    ASSERT_NE(nullptr, edit);
    ui::TextField& field = *edit->fieldOf(Cell_Set_UserInfoEdit::kNick);
    field.setText(nick);
    h->settle();
    // At least 4 points lie between the end of the text's room and the clear button.
    EXPECT_LE(field.textRectForBounds(field.bounds()).maxX() + 4, field.clearButton()->frame().minX());
    ASSERT_TRUE(tapNamed("saveuserinfoBtn"));
    ASSERT_TRUE(h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs));
    h->settle();
    // The whole name is stored; what the rest of the test sees cut is its drawing alone.
    ASSERT_EQ(nick, LoginUserInfo::Instance().nickName());
    edit->returnLastCell(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    auto manager = topAs<Cell_Set_UserManger>();
    ASSERT_NE(nullptr, manager);
    ui::TableViewCell* row = manager->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(nullptr, row);
    // Forces the pending layout, since the frames compared below would otherwise be those of an
    // earlier pass.
    row->layoutIfNeeded();
    const ui::Label& label = *row->textLabel();
    const ui::Label& value = *row->detailTextLabel();
    EXPECT_EQ("昵称", label.textValue());
    EXPECT_EQ(nick, value.textValue());
    EXPECT_GE(label.frame().size.width, label.font().sizeOfText("昵称").width) << "the label whole";
    EXPECT_LT(value.frame().size.width, value.font().sizeOfText(nick).width) << "the value cut";
    // Compared with the end of the label's text, not of its frame, which may be wider than the
    // word.
    EXPECT_GE(value.frame().minX(), label.frame().minX() + label.font().sizeOfText("昵称").width);
    ASSERT_EQ(1u, value.lines().size());
    // The last bytes of the line are compared with "…", whose length is taken from the string
    // because the sign takes several bytes in UTF-8.
    EXPECT_EQ(value.lines()[0].substr(value.lines()[0].size() - std::string("…").size()), "…");
    h->advance(5000);  // the save's toast gone
    snap("account-management-long-nickname");
}

TEST_F(AccountManagementCase, AFailedProfileUploadStaysChangedForTheSync) {
    struct Case {
        const char* name;
        nlohmann::json fault;
        const char* toast;
    };
    // An answer with an error code shows the server's own words; a dropped connection brings no
    // words, so the form supplies its own.
    const Case cases[] = {
        {"Refused", {{"fault", "code"}, {"error_code", "21305"}, {"msg", "资料有误"}}, "资料有误"},
        {"NoAnswer", {{"fault", "drop"}}, "网络连接错误"},
    };
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger", "Cell_Set_UserInfoEdit"});
    auto edit = topAs<Cell_Set_UserInfoEdit>();
    ASSERT_NE(nullptr, edit);
    for (const Case& c : cases) {
        ASSERT_TRUE(knob("users/update.json", c.fault)) << c.name;
        // The row's name doubles as the nickname. It differs between the rounds, so the second
        // check cannot pass on what the first one stored.
        edit->fieldOf(Cell_Set_UserInfoEdit::kNick)->setText(c.name);
        edit->saveUserInfo();
        ASSERT_TRUE(h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs));
        h->settle();
        EXPECT_EQ(c.toast, toastText()) << c.name;
        // A failed upload goes back to Changed, whichever way it failed, which leaves the profile
        // waiting for a later sync.
        EXPECT_EQ(UserServiceState::Changed, profileState()) << c.name;
        EXPECT_EQ(c.name, LoginUserInfo::Instance().nickName()) << "kept on the device";
    }
}

TEST_F(AccountManagementCase, AProfileIsRefusedForBadFieldsAndKeptForLaterOffline) {
    // Signs in from stored data with a token not yet renewed, so the save below has to try the
    // network first.
    storedSignIn(UserLoginState::NotRenewed);
    // The renewal that tries to bring the user online finds no server.
    ASSERT_TRUE(knob("oauth2/access_token", {{"fault", "drop"}, {"count", 5}}));
    auto centre = startUserCentre({"Cell_Set_UserManger", "Cell_Set_UserInfoEdit"});
    auto edit = topAs<Cell_Set_UserInfoEdit>();
    ASSERT_NE(nullptr, edit);
    struct Case {
        const char* nick;
        const char* qq;
        const char* mobile;
        const char* toast;
    };
    // Blanks of several kinds are no nickname, a QQ number may not begin with 0, and "1380013800"
    // is one digit short of the eleven of a mobile number.
    const Case refused[] = {
        {"   ", "", "", "昵称不能为空"},
        {"\u3000 \u3000\t", "", "", "昵称不能为空"},
        {"小鱼", "01234", "", "QQ号格式不正确"},
        {"小鱼", "", "1380013800", "手机号格式不正确"},
    };
    // Taken once before the loop: a refused save must leave the state exactly as it was, whatever
    // it was.
    const int32_t before = profileState();
    for (const Case& c : refused) {
        edit->fieldOf(Cell_Set_UserInfoEdit::kNick)->setText(c.nick);
        edit->fieldOf(Cell_Set_UserInfoEdit::kQQ)->setText(c.qq);
        edit->fieldOf(Cell_Set_UserInfoEdit::kMobile)->setText(c.mobile);
        edit->saveUserInfo();
        EXPECT_EQ(c.toast, toastText());
        EXPECT_EQ(before, profileState()) << "nothing saved";
    }
    edit->fieldOf(Cell_Set_UserInfoEdit::kNick)->setText("小鱼");
    // Empty QQ and mobile fields are accepted; they are checked for their form when they hold
    // something.
    edit->fieldOf(Cell_Set_UserInfoEdit::kQQ)->setText("");
    edit->fieldOf(Cell_Set_UserInfoEdit::kMobile)->setText("");
    edit->saveUserInfo();
    EXPECT_EQ(Cell_Set_UserInfoEdit::kOfflineText, toastText());
    ASSERT_TRUE(settled());
    EXPECT_EQ(UserServiceState::Changed, profileState());
    EXPECT_EQ("小鱼", LoginUserInfo::Instance().nickName());
    // At least one, since the dropped renewal may be tried more than once.
    EXPECT_GE(renewals(), 1u) << "the login tried again";
    EXPECT_TRUE(receivedOn("/users/update.json").empty());
}

TEST_F(AccountManagementCase, AProfileKeptOfflineIsSentWhenTheAccountIsManaged) {
    online();
    // Puts the profile on the device as an offline edit would leave it: the data first, then the
    // mark that it has yet to be sent.
    UserMsgInfo kept;
    kept.setQjAccount(std::string(kSeedAccount));
    kept.setNickName(std::string("离线小鱼"));
    kept.setSex(std::string("女"));
    kept.setBirthday(std::string("1990-05-06"));
    ASSERT_TRUE(UserServiceData::Instance().setUserAccountMangerInfo(kept));
    ASSERT_TRUE(UserServiceData::Instance().setUserAccountMangerInfoState_state(kSeedAccount, UserServiceState::Changed));
    auto centre = startUserCentre({});
    // The account screens' queue takes one call at a time: held, the upload waits behind.
    std::promise<void> release;
    // The shared future makes the lambda copyable. If an assertion ends the test early, destroying
    // the promise makes the future ready as well, so the waiting call does not hang the queue.
    Cell_Set_UserBase::runInBackground([held = release.get_future().share()] { held.wait(); });

    ASSERT_TRUE(h->tapRow(*centre->tableView(), ui::IndexPath{0, 0}));
    h->advance(ui::kNavigationTransitionMs + 50);
    // The state changes when the upload is queued, not when it starts: the held call is still
    // ahead of it.
    EXPECT_EQ(UserServiceState::Sending, profileState()) << "marked as on its way";
    auto manager = topAs<Cell_Set_UserManger>();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ("离线小鱼", manager->summary()[1]) << "the management shows what the device holds at once";
    // Comes after the checks on the waiting state, which would depend on timing once the queue
    // moves.
    release.set_value();
    ASSERT_TRUE(h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs));
    h->settle();
    EXPECT_EQ("修改成功", toastText());
    const auto sent = receivedOn("/users/update.json");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("base", sent[0]["json"].value("infotype", ""));
    EXPECT_EQ("离线小鱼", sent[0]["json"].value("nickname", ""));
    EXPECT_EQ("1990-05-06", sent[0]["json"].value("birthday", ""));
    EXPECT_EQ(UserServiceState::InStep, profileState());

    // In step with the server: managing the account again sends nothing.
    manager->returnLastCell(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_TRUE(h->tapRow(*centre->tableView(), ui::IndexPath{0, 0}));
    ASSERT_TRUE(settled());
    // Still the single request of the first visit, because the state was InStep when the row was
    // tapped again.
    EXPECT_EQ(1u, receivedOn("/users/update.json").size());
    EXPECT_EQ(UserServiceState::InStep, profileState());
}

TEST_F(AccountManagementCase, TheProfileFormLimitsFieldsAndTakesDatesAndCities) {
    online();
    // Both are set before the edit opens, so that the form starts out with them.
    LoginUserInfo::Instance().setBirthday("1980-01-01");
    LoginUserInfo::Instance().setResidence("北京");
    auto centre = startUserCentre({"Cell_Set_UserManger", "Cell_Set_UserInfoEdit"});
    auto edit = topAs<Cell_Set_UserInfoEdit>();
    ASSERT_NE(nullptr, edit);

    ui::TextField& nick = *edit->fieldOf(Cell_Set_UserInfoEdit::kNick);
    std::string full;
    for (int i = 0; i < 30; ++i) full += "鱼";
    nick.setText(full);
    // The limit of 30 counts characters, not bytes, of which each "鱼" takes three in UTF-8.
    // Inserting at {30, 0} would make 31 and is refused, while removing the last one with {29, 1}
    // is allowed on a full field.
    EXPECT_FALSE(edit->textField_shouldChangeCharactersInRange_replacementString(nick, {30, 0}, "a"));
    EXPECT_TRUE(edit->textField_shouldChangeCharactersInRange_replacementString(nick, {29, 1}, ""));
    ui::TextField& mobile = *edit->fieldOf(Cell_Set_UserInfoEdit::kMobile);
    mobile.setText("1380013800");
    // The eleventh digit is let in and a twelfth is not.
    EXPECT_TRUE(edit->textField_shouldChangeCharactersInRange_replacementString(mobile, {10, 0}, "0"));
    mobile.setText("13800138000");
    EXPECT_FALSE(edit->textField_shouldChangeCharactersInRange_replacementString(mobile, {11, 0}, "0"));

    // The birthday on the date panel: it opens on the stored date, within 1900 and today.
    ASSERT_TRUE(h->tapRow(*edit->tableView(), ui::IndexPath{0, 3}));
    ASSERT_TRUE(edit->datePanelShown());
    ui::DatePicker& picker = *edit->datePicker();
    // Seconds since 1970 in UTC: 3652 days of 86400 seconds, which is 1980-01-01. The lower bound
    // of -2208988800 is 1900-01-01.
    EXPECT_EQ(315532800.0, picker.date());
    EXPECT_EQ(std::optional<double>(-2208988800.0), picker.minimumDate());
    ASSERT_TRUE(picker.maximumDate().has_value());
    EXPECT_LE(*picker.maximumDate(), static_cast<double>(std::time(nullptr)));
    h->advance(500);
    EXPECT_TRUE(controlsClear(*h));
    snap("profile-birthday");
    // This is 11016 days after 1970-01-01, the leap day 2000-02-29; a calendar or time zone slip
    // would show as another date.
    picker.setDate(951782400.0);
    ASSERT_TRUE(tapNamed("clickFinishBtn"));
    EXPECT_FALSE(edit->datePanelShown());
    EXPECT_EQ("2000-02-29", edit->content(Cell_Set_UserInfoEdit::kBirthday));

    // The city on the area choice: left without a choice, then with one.
    ASSERT_TRUE(h->tapRow(*edit->tableView(), ui::IndexPath{0, 1}));
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ("Cell_Src_City_Change", top());
    // Leaving the area choice with nothing chosen must not wipe the city that was there.
    topAs<Cell>()->returnLastCell(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ("北京", edit->content(Cell_Set_UserInfoEdit::kCity));
    ASSERT_TRUE(h->tapRow(*edit->tableView(), ui::IndexPath{0, 1}));
    h->advance(ui::kNavigationTransitionMs + 50);
    // The area choice and the edit share this one record. The test fills it as a choice would, and
    // the edit takes it over when it is on top again.
    UICityInfo& chosen = *UILib_UIDef::changeUserEditCity();
    chosen.code = 310101;
    std::snprintf(chosen.name, sizeof chosen.name, "%s", "上海市-上海市-黄浦区");
    topAs<Cell>()->returnLastCell(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ("上海市-上海市-黄浦区", edit->content(Cell_Set_UserInfoEdit::kCity));
}

// --- the profile form above the keyboard, its date panel and toolbar -----------------------------

struct FormMoveCase {
    const char* name;
    bool tall;
    int orientation;
    // Doubles as the row number in section 0 when the form is scrolled to the field.
    Cell_Set_UserInfoEdit::Entry field;
};

void PrintTo(const FormMoveCase& c, std::ostream* out) { *out << c.name; }

class ProfileFormMoveTest : public AccountManagementCase, public ::testing::WithParamInterface<FormMoveCase> {};

TEST_P(ProfileFormMoveTest, TheEditedFieldIsBroughtAboveTheKeyboardAndADragPutsTheFormBack) {
    const FormMoveCase& c = GetParam();
    // Must come before openTurned, which starts the screens in the harness.
    if (c.tall) useTallScreen();
    auto edit = openTurned<Cell_Set_UserInfoEdit>(c.orientation, {"Cell_Set_UserInfoEdit"});
    ASSERT_NE(nullptr, edit);
    ui::TableView& form = *edit->tableView();
    ui::View& screen = *edit->view();
    ui::TextField& field = *edit->fieldOf(c.field);
    // The row scrolled into sight as a finger would, then the field tapped: the rows move
    // under the title bar, which stays with 保存.
    form.scrollToRowAtIndexPath_atScrollPosition_animated({0, c.field}, ui::TableViewScrollPosition::None, false);
    h->settle();
    ASSERT_NO_FATAL_FAILURE(expectFormAboveKeyboard(*h, {"m_navigationBar", "m_returnBtn", "saveuserinfoBtn"},
                                                    {field.name().c_str(), {}}, std::string("profile-keyboard-") + c.name));
    // The screen's view stays where it is; the rows alone scroll, so the title bar and its save
    // button remain in reach.
    EXPECT_EQ(0, screen.frame().origin.y);

    // A drag of the form ends the editing.
    ASSERT_TRUE(h->tap(field));
    // Keyboard and scrolling may both still be moving, so the clock passes the sum of the two
    // times before positions are read.
    h->advance(ui::kKeyboardAnimationMs + ui::kScrollAnimationMs);
    EXPECT_TRUE(controlsClear(*h));
    const ui::Point at = h->centerOf(field);
    // A short upward drag of 20 points that starts on the field itself.
    h->drag(at, {at.x, at.y - 20});
    h->advance(300);
    EXPECT_FALSE(field.isFirstResponder());
    EXPECT_EQ(0, screen.frame().origin.y);
    // Clamping changes nothing, so the form rests within its range and is not left scrolled past
    // an end.
    EXPECT_EQ(form.verticalRange().clamp(form.contentOffset().y), form.contentOffset().y);
}

// The microblog field is tried upright, in landscape and on the tall screen, the other two in
// landscape, where the keyboard leaves the least room.
const FormMoveCase kFormMoveCases[] = {
    {"PortraitMicroblog", false, ui::kOrientationPortrait, Cell_Set_UserInfoEdit::kWeiBo},
    {"LandscapeQQ", false, ui::kOrientationLandscapeRight, Cell_Set_UserInfoEdit::kQQ},
    {"LandscapeMobile", false, ui::kOrientationLandscapeRight, Cell_Set_UserInfoEdit::kMobile},
    {"LandscapeMicroblog", false, ui::kOrientationLandscapeLeft, Cell_Set_UserInfoEdit::kWeiBo},
    {"TallLandscapeMicroblog", true, ui::kOrientationLandscapeRight, Cell_Set_UserInfoEdit::kWeiBo},
};

INSTANTIATE_TEST_SUITE_P(Fields, ProfileFormMoveTest, ::testing::ValuesIn(kFormMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 管理帐户 › 编辑信息 › 生日: the wheel rises to the screen's bottom edge, its chosen row and
// the rows below it inside the window on either screen and in either orientation.
TEST_F(AccountManagementCase, TheBirthdayWheelRisesWholeOnEveryScreenAndFallsBelowIt) {
    // The heights are written as sums to show where they come from: in portrait 460 - 40 - 216 =
    // 204, in landscape 300 - 40 - 216 = 44. The hidden place is the screen's long side in both
    // orientations, which lies below the window either way.
    struct Case {
        const char* name;
        bool tall;
        int orientation;
        double shown;   // the panel's top: the screen's view less the toolbar and the wheel
        double hidden;
    };
    const Case cases[] = {
        {"portrait", false, ui::kOrientationPortrait, 460 - 40 - 216, 480},
        {"landscape", false, ui::kOrientationLandscapeRight, 300 - 40 - 216, 480},
        {"tall portrait", true, ui::kOrientationPortrait, 548 - 40 - 216, 568},
        {"tall landscape", true, ui::kOrientationLandscapeLeft, 300 - 40 - 216, 568},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tall) useTallScreen();
        // From the account management's row, as the user opens it.
        auto manager = openTurned<Cell_Set_UserManger>(c.orientation, {"Cell_Set_UserManger"});
        ASSERT_NE(nullptr, manager);
        ASSERT_TRUE(h->tapRow(*manager->tableView(), ui::IndexPath{1, 0}));
        h->advance(ui::kNavigationTransitionMs + 50);
        auto edit = topAs<Cell_Set_UserInfoEdit>();
        ASSERT_NE(nullptr, edit);
        ui::View& panel = *edit->popView();
        EXPECT_EQ(c.hidden, panel.frame().origin.y) << "waiting below the screen";
        EXPECT_EQ(Cell_Set_UserInfoEdit::kPanelHeight, panel.frame().size.height);
        EXPECT_EQ(panel.frame().size.width, edit->view()->bounds().size.width);
        ASSERT_TRUE(h->tapRow(*edit->tableView(), ui::IndexPath{0, 3}));
        // Halfway through the 0.3 s. presentationFrame gives the place shown at this moment, so it
        // is the one to watch during a move.
        h->advance(150);
        EXPECT_GT(panel.presentationFrame().origin.y, c.shown) << "rising over 0.3 s";
        h->advance(150);
        EXPECT_EQ(c.shown, panel.presentationFrame().origin.y);
        // The table is shortened to end where the panel begins, so that its last rows can still be
        // scrolled into sight.
        EXPECT_EQ(c.shown, edit->tableView()->frame().maxY()) << "no row under the panel";

        const ui::Rect window = h->window().bounds();
        ui::DatePicker& picker = *edit->datePicker();
        EXPECT_TRUE(ui::rectContainsRect(window, edit->toolbar()->convertRect_toView(edit->toolbar()->bounds(), nullptr)));
        const ui::Rect wheels = picker.convertRect_toView(picker.bounds(), nullptr);
        EXPECT_TRUE(ui::rectContainsRect(window, wheels)) << "the wheels end at " << wheels.maxY();
        // Containment alone would accept a wheel that stops short of the edge; this pins it to the
        // bottom.
        EXPECT_EQ(window.maxY(), wheels.maxY()) << "on the window's bottom edge";
        // The chosen row of each wheel, and the two below it, lie within the wheels.
        ui::PickerView& wheel = picker.pickerView();
        for (int k = 0; k < wheel.numberOfComponents(); ++k) {
            // The reference cast throws if a wheel is not a scroll view, which the test needs for
            // the conversion below.
            ui::ScrollView& column = dynamic_cast<ui::ScrollView&>(*wheel.viewForComponent(k));
            const int chosen = wheel.selectedRowInComponent(k);
            // The second condition ends the loop at the wheel's last row, since the chosen row may
            // have none after it.
            for (int row = chosen; row <= chosen + 1 && row < wheel.numberOfRowsInComponent(k); ++row) {
                // A row's place is its number times the row height in the column's content;
                // converting from the column takes its scrolling into account.
                const ui::Rect inWindow = column.convertRect_toView(
                    ui::Rect(0, row * ui::kPickerRowHeight, column.bounds().size.width, ui::kPickerRowHeight), nullptr);
                EXPECT_TRUE(ui::rectContainsRect(wheels, inWindow)) << "wheel " << k << " row " << row;
            }
        }
        EXPECT_TRUE(controlsClear(*h));
        snap(std::string("profile-birthday-") + (c.tall ? "tall-" : "") +
             (c.orientation == ui::kOrientationPortrait ? "portrait" : "landscape"));
        ASSERT_TRUE(tapNamed("clickFinishBtn"));
        h->advance(300);
        EXPECT_EQ(c.hidden, panel.presentationFrame().origin.y);
        EXPECT_TRUE(panel.isHidden());
        navi_.reset();
        h.reset();
        h.emplace();
        // The tall setting is a global flag that a new harness does not carry away with the old
        // one, so it is put back by hand.
        Sys_SetIPhone5(false);
    }
}

TEST_F(AccountManagementCase, WhatFollowsTheDatePanelWaitsForItToGo) {
    auto centre = startUserCentre({"Cell_Set_UserManger", "Cell_Set_UserInfoEdit"});
    auto edit = topAs<Cell_Set_UserInfoEdit>();
    ASSERT_NE(nullptr, edit);
    ui::TableView& form = *edit->tableView();
    const auto row = [](int r) { return ui::IndexPath{0, r}; };
    // An assertion that fails in here leaves the lambda, not the test; the checks after the step
    // then report it.
    const auto showPanel = [&] {
        ASSERT_TRUE(h->tapRow(form, row(3)));
        h->advance(300);
        ASSERT_TRUE(edit->datePanelShown());
    };

    // Each step closes one at once and opens the other 0.3 s later.
    using State = bool (Cell_Set_UserInfoEdit::*)() const;
    struct Step {
        const char* what;
        std::function<void()> act;
        State closed;
        State opened;
    };
    // The steps form a chain. The first leaves the choices open, which puts the birthday on row 5
    // for the second; that one leaves the panel shown, which the third needs. Reordering them
    // would break the row numbers.
    const Step steps[] = {
        {"上一项",
         [&] {
             showPanel();
             ASSERT_TRUE(tapNamed("clickLastBtn"));
         },
         &Cell_Set_UserInfoEdit::datePanelShown, &Cell_Set_UserInfoEdit::sexChoicesOpen},
        {"the birthday row with the choices open", [&] { ASSERT_TRUE(h->tapRow(form, row(5))); },
         &Cell_Set_UserInfoEdit::sexChoicesOpen, &Cell_Set_UserInfoEdit::datePanelShown},
        {"the sex row with the panel shown", [&] { ASSERT_TRUE(h->tapRow(form, row(2))); },
         &Cell_Set_UserInfoEdit::datePanelShown, &Cell_Set_UserInfoEdit::sexChoicesOpen},
    };
    for (const Step& step : steps) {
        step.act();
        // The dereference binds before the member pointer operator, so this calls the chosen query
        // on the edit itself.
        EXPECT_FALSE((*edit.*step.closed)()) << step.what;
        // 299 ms and then 1 ms pin the delay: the other part may not open before the full 300 ms
        // that the closing one takes.
        h->advance(299);
        EXPECT_FALSE((*edit.*step.opened)()) << step.what;
        h->advance(1);
        EXPECT_TRUE((*edit.*step.opened)()) << step.what;
        // Lets what has just opened finish moving before the next step taps a row.
        h->advance(300);
    }
    // Without the panel the sex row closes and opens the choices at once.
    ASSERT_TRUE(h->tapRow(form, row(2)));
    // The steps ended with the choices open and the panel gone, so nothing has to be waited for
    // and both taps act at once.
    EXPECT_FALSE(edit->sexChoicesOpen());
    ASSERT_TRUE(h->tapRow(form, row(2)));
    EXPECT_TRUE(edit->sexChoicesOpen());

    // 下一项: the panel goes and the QQ field takes the keyboard, the rows moving up for it
    // under the title bar.
    ASSERT_TRUE(h->tapRow(form, row(5)));
    // 300 ms for the choices to go and 300 ms more for the panel to rise.
    h->advance(600);
    ASSERT_TRUE(edit->datePanelShown());
    ASSERT_TRUE(tapNamed("clickNextBtn"));
    EXPECT_FALSE(edit->datePanelShown());
    const ui::TextField& qq = *edit->fieldOf(Cell_Set_UserInfoEdit::kQQ);
    // The focus moves at once, unlike the openings above, which wait for the panel to go.
    EXPECT_TRUE(qq.isFirstResponder());
    h->advance(300);
    EXPECT_EQ(0, edit->view()->frame().origin.y);
    // Both values are in the window's coordinates, so the field's lower edge can be compared with
    // the keyboard's top directly.
    EXPECT_LE(qq.convertRect_toView(qq.bounds(), nullptr).maxY(), ui::Keyboard::frameInWindow(h->window()).minY());
    // Saving lowers the keyboard: the rows come back down.
    edit->fieldOf(Cell_Set_UserInfoEdit::kNick)->setText("");
    // The empty nickname makes the form refuse the save, and the keyboard has to go down all the
    // same.
    edit->saveUserInfo();
    h->advance(300);
    EXPECT_EQ(0, form.contentOffset().y);
}

// --- the ways out ----------------------------------------------------------------------------------

TEST_F(AccountManagementCase, LogoutAsksAboutUnsentDataAndDeletesTheAccountsFolder) {
    storedSignIn(UserLoginState::NotRenewed);
    // A changed mark is data the server does not have yet, which is what makes the log-out ask its
    // stronger question.
    ASSERT_TRUE(keepMark(UserDataSyncState::Changed));
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    auto manager = topAs<Cell_Set_UserManger>();
    ASSERT_TRUE(tapNamed("m_zhuxiao"));
    ASSERT_NE(nullptr, manager->alert());
    EXPECT_EQ(Cell_Set_UserManger::kForcedLogoutText, manager->alert()->message());
    // Button 1 is "否" and button 0 goes ahead. The refusal is tried first because the log-out
    // cannot be undone.
    ASSERT_TRUE(h->answer(1));
    EXPECT_EQ(std::optional<std::string>(kSeedAccount), LoginUserInfo::Instance().userAccount()) << "否 changes nothing";
    ASSERT_TRUE(tapNamed("m_zhuxiao"));
    ASSERT_TRUE(h->answer(0));
    ASSERT_TRUE(settled());

    // The account's own folder goes while the public account's beside it stays, so the deletion is
    // neither skipped nor too wide.
    EXPECT_FALSE(fs::exists(fs::path(edb_) / kSeedAccount));
    EXPECT_TRUE(fs::exists(fs::path(edb_) / kPublicAccount));
    LoginUserInfo& user = LoginUserInfo::Instance();
    EXPECT_EQ(UserLoginState::Nobody, user.userLogined());
    EXPECT_EQ(std::optional<std::string>(kPublicAccount), user.userAccount());
    // The sign-in is gone from both places that kept it, the database and the keychain.
    EXPECT_EQ(nullptr, UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount));
    EXPECT_EQ(std::nullopt, keychainTokens());
    EXPECT_EQ(navi_->viewControllers(), (Cell::Stack{centre}));
}

TEST_F(AccountManagementCase, ExitKeepsTheAccountsDataForTheNextLogin) {
    storedSignIn(UserLoginState::NotRenewed);
    // With the mark in step nothing is unsent, so the exit shows its ordinary text.
    ASSERT_TRUE(keepMark(UserDataSyncState::InStep));
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    auto manager = topAs<Cell_Set_UserManger>();
    ASSERT_TRUE(h->tapRow(*manager->tableView(), ui::IndexPath{2, 0}));
    EXPECT_EQ(Cell_Set_UserManger::kExitText, manager->alert()->message());
    ASSERT_TRUE(h->answer(0));
    ASSERT_TRUE(settled());
    // The difference from the log-out above: the folder stays, while the tokens in the keychain go
    // in both cases.
    EXPECT_TRUE(fs::exists(fs::path(edb_) / kSeedAccount));
    EXPECT_EQ(std::optional<std::string>(kPublicAccount), LoginUserInfo::Instance().userAccount());
    EXPECT_EQ(std::nullopt, keychainTokens());
    // Zero because the marks are now read for the public account; the signed-out account's mark is
    // still on the disk, as the next log-in shows.
    EXPECT_EQ(0u, marks());
    storedSignIn(UserLoginState::NotRenewed);
    EXPECT_EQ(1u, marks()) << "the account's mark back after logging in again";
}

TEST_F(AccountManagementCase, AStoredAccountNameOutsideTheDataFolderDeletesNothing) {
    // A folder outside the account data, with a file in it to show afterwards whether the log-out
    // reached there.
    const fs::path outside = fs::path(edb_).parent_path().parent_path() / "x";
    fs::create_directories(outside);
    std::ofstream(outside / "keep") << "kept";
    LoginUserInfo& user = LoginUserInfo::Instance();
    user.setUserLogined(UserLoginState::NotRenewed);
    // The log-out deletes a folder by the account's name, and this name climbs out of the data
    // folder when joined to a path.
    user.setUserAccount(std::string("../x"));
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    ASSERT_TRUE(tapNamed("m_zhuxiao"));
    ASSERT_TRUE(h->answer(0));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(fs::exists(outside / "keep"));
    // The user is still logged out, so the odd name stops the deletion and not the rest of the
    // steps.
    EXPECT_EQ(UserLoginState::Nobody, user.userLogined());
}

}  // namespace
}  // namespace pellox::test
