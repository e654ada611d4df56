// The account management with its forms against the reference server: the password
// change through a refused token, the safety mail, the profile online and offline, and
// the two ways out with what each leaves on the device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "AccountFormsCase.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/table/TableView.h"
#include "screens/account/Cell_Set_RevisePassword.h"
#include "screens/account/Cell_Set_SafeInstall.h"
#include "screens/account/Cell_Set_UserFindPassword.h"
#include "screens/account/Cell_Set_UserInfoEdit.h"
#include "screens/account/Cell_Set_UserManger.h"
#include "platform/ui/controls/DatePicker.h"
#include "screens/framework/UILib_UIDef.h"
#include "ui/UiHarness.h"
#include "userdata/store/UserDataMarkIF.h"
#include "userdata/sync/UserServiceData.h"

namespace pellox::test {
namespace {

namespace fs = std::filesystem;

class AccountManagementCase : public AccountFormsCase {
  protected:
    void SetUp() override {
        AccountFormsCase::SetUp();
        registerAccountScreens();  // the real management and profile screens
    }
    void snap(const std::string& name) {
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
            fs::create_directories(dir);
            h->saveScreenshot(std::string(dir) + "/" + name + ".png");
        }
    }
    bool tapNamed(const std::string& name) {
        ui::View* v = h->findByName(name);
        return v && h->tap(*v);
    }
    static bool keepMark(int32_t state) {
        UserDataCollectInf m;
        m.name = "公司";
        m.iType = 512;
        m.stPos = GeoLocation(116300000, 40000000);
        m.time = "1700000000.000000";
        m.state = state;
        return UserDataMarkIF::InsertUserData(m);
    }
    static size_t marks() {
        const auto all = UserDataMarkIF::getUserAllMarkData();
        return all ? all->size() : 0;
    }
    std::optional<std::string> keychainTokens() {
        return keychain::Keychain(UserQJEDBManger::Instance().keychainFolder()).get("pellox.oauth", kSeedAccount);
    }
    static int32_t profileState() { return UserServiceData::Instance().getUserAccountMangerInfoState(kSeedAccount); }
};

TEST_F(AccountManagementCase, EveryScreenShowsItsControlsClearOfEachOther) {
    online();
    UserServiceData::Instance().setUserAccountMangerSafeMail_account("old@example.com", kSeedAccount);
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    EXPECT_TRUE(controlsClear(*h));
    snap("account-management");
    auto manager = topAs<Cell_Set_UserManger>();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(kSeedAccount, manager->summary()[0]);
    for (const char* name : {"Cell_Set_UserInfoEdit", "Cell_Set_RevisePassword", "Cell_Set_UserFindPassword"}) {
        manager->pushCellNamed_animated(name, false);
        h->advance(ui::kNavigationTransitionMs + 50);
        EXPECT_TRUE(controlsClear(*h)) << name;
        snap(name);
        topAs<Cell>()->returnLastCell(false);
        h->advance(ui::kNavigationTransitionMs + 50);
    }
    ASSERT_TRUE(h->tapRow(*manager->tableView(), ui::IndexPath{1, 1}));
    h->advance(ui::kNavigationTransitionMs + 50);
    auto mail = topAs<Cell_Set_SafeInstall>();
    ASSERT_NE(nullptr, mail);
    EXPECT_EQ("old@example.com", mail->mailTextField()->textValue()) << "the stored mail offered for change";
    EXPECT_TRUE(controlsClear(*h));
}

// --- the password change through a refused token ------------------------------------------------

struct PasswordCase {
    const char* name;
    nlohmann::json renewalFault;  // null: the renewal succeeds
    size_t calls;
    const char* toast;
    const char* top;  // null: the notice of a sign-in elsewhere, the stack cut to the user centre
};

void PrintTo(const PasswordCase& c, std::ostream* out) { *out << c.name; }

class PasswordChangeTest : public AccountManagementCase, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordChangeTest, ARefusedTokenIsRenewedOnceAndItsRefusalHandled) {
    const PasswordCase& c = GetParam();
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger", "Cell_Set_RevisePassword"});
    auto form = topAs<Cell_Set_RevisePassword>();
    ASSERT_NE(nullptr, form);
    EXPECT_TRUE(form->newpasswordField()->isSecureTextEntry()) << "hidden while typed until asked";
    ASSERT_TRUE(h->tap(*form->checkBtn()));
    EXPECT_FALSE(form->newpasswordField()->isSecureTextEntry());
    ASSERT_TRUE(knob("users/update.json", {{"fault", "code"}, {"error_code", "21327"}, {"msg", "请重新授权"}}));
    if (!c.renewalFault.is_null()) {
        ASSERT_TRUE(knob("oauth2/access_token", c.renewalFault));
    }
    form->oldpasswordField()->setText(kSeedPassword);
    form->newpasswordField()->setText("xiaoyu2015");
    ASSERT_TRUE(tapNamed("savepasswordBtn"));
    if (!c.top) {
        ASSERT_TRUE(h->waitUntil([&] { return form->unlineAlert() && form->unlineAlert()->isVisible(); }, kWaitMs));
        ASSERT_TRUE(h->answer(0));
    }
    ASSERT_TRUE(h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs));
    h->settle();
    EXPECT_EQ(c.toast, toastText());
    ASSERT_TRUE(settled());
    EXPECT_EQ(1u, renewals());
    EXPECT_EQ(c.calls, receivedOn("/users/update.json").size());
    if (c.top) {
        EXPECT_EQ(c.top, top());
    } else {
        EXPECT_EQ(navi_->viewControllers(), (Cell::Stack{centre}));
    }
}

const PasswordCase kPasswordCases[] = {
    {"Renewed", nullptr, 2, "修改成功", "Cell_Set_RevisePassword"},
    {"LogInAgain", {{"fault", "code"}, {"error_code", "21320"}, {"msg", "请重新登录"}}, 1, "", "Cell_Set_UserLogin"},
    {"SignedInElsewhere", {{"fault", "code"}, {"error_code", "21321"}, {"msg", "已在别处登录"}}, 1, "", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Answers, PasswordChangeTest, ::testing::ValuesIn(kPasswordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountManagementCase, FormsRefuseBadInputBeforeAnyRequest) {
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    struct Case {
        const char* screen;
        const char* first;
        const char* second;  // null: a one-field form
        const char* toast;
    };
    const Case cases[] = {
        {"Cell_Set_RevisePassword", "", "xiaoyu2015", "旧密码不能为空"},
        {"Cell_Set_RevisePassword", "abc", "xiaoyu2015", "输入的旧密码格式不正确"},
        {"Cell_Set_RevisePassword", kSeedPassword, "", "新密码不能为空"},
        {"Cell_Set_RevisePassword", kSeedPassword, "a b c d e", "输入的新密码格式不正确"},
        {"Cell_Set_SafeInstall", "  ", kSeedPassword, "邮箱不能为空"},
        {"Cell_Set_SafeInstall", "me@example", kSeedPassword, "输入的安全邮箱格式不正确"},
        {"Cell_Set_SafeInstall", "me@example.com", "", "密码不能为空"},
        {"Cell_Set_SafeInstall", "me@example.com", "short", "密码错误请重试！"},
        {"Cell_Set_UserFindPassword", " ", nullptr, "请输入峦汐号"},
        {"Cell_Set_UserFindPassword", "01234567", nullptr, "输入的峦汐号格式不正确"},
    };
    for (const Case& c : cases) {
        centre->pushCellNamed_animated(c.screen, false);
        h->advance(ui::kNavigationTransitionMs + 50);
        auto form = topAs<Cell_Set_UserForm>();
        ASSERT_NE(nullptr, form) << c.screen;
        form->field(0)->setText(c.first);
        if (c.second) form->field(1)->setText(c.second);
        form->submit();
        EXPECT_EQ(c.toast, toastText()) << c.screen << " " << c.first;
        form->returnLastCell(false);
        h->advance(ui::kNavigationTransitionMs + 50);
    }
    EXPECT_EQ(0, Cell_Set_UserBase::backgroundRunning());
    EXPECT_TRUE(receivedOn("/users/update.json").empty());
    EXPECT_TRUE(receivedOn("/account/findPwd").empty());
}

TEST_F(AccountManagementCase, ANewSafetyMailIsSentTrimmedAndOfferedNextTime) {
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    auto manager = topAs<Cell_Set_UserManger>();
    manager->setUserSafeMail();
    h->advance(ui::kNavigationTransitionMs + 50);
    auto form = topAs<Cell_Set_SafeInstall>();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ("", form->mailTextField()->textValue());
    form->mailTextField()->setText("  XiaoYu@Example.COM ");
    form->passTextField()->setText(kSeedPassword);
    form->savemail();
    ASSERT_TRUE(settled());
    const auto sent = receivedOn("/users/update.json");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("XiaoYu@Example.COM", sent[0]["json"].value("safemail", ""));
    form->returnLastCell(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    manager->setUserSafeMail();
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ("XiaoYu@Example.COM", topAs<Cell_Set_SafeInstall>()->mailTextField()->textValue());
}

// --- the profile ---------------------------------------------------------------------------------

TEST_F(AccountManagementCase, AProfileSavedOnlineReachesTheServerAndIsInStep) {
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger", "Cell_Set_UserInfoEdit"});
    auto edit = topAs<Cell_Set_UserInfoEdit>();
    ASSERT_NE(nullptr, edit);
    edit->fieldOf(Cell_Set_UserInfoEdit::kNick)->setText("小 鱼");
    edit->fieldOf(Cell_Set_UserInfoEdit::kQQ)->setText("10001");
    ASSERT_TRUE(h->tapRow(*edit->tableView(), ui::IndexPath{0, 2}));
    ASSERT_TRUE(edit->sexChoicesOpen());
    EXPECT_EQ("生日", edit->titles()[5]);
    ASSERT_TRUE(h->tapRow(*edit->tableView(), ui::IndexPath{0, 4}));
    EXPECT_FALSE(edit->sexChoicesOpen());
    EXPECT_EQ("女", edit->content(Cell_Set_UserInfoEdit::kSex));
    h->advance(500);
    snap("profile-edit");
    ASSERT_TRUE(tapNamed("saveuserinfoBtn"));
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
    for (const char* name : {"residence", "birthday", "mobile", "sina"}) EXPECT_TRUE(body.contains(name)) << name;
    EXPECT_EQ(UserServiceState::InStep, profileState());
    EXPECT_EQ("小 鱼", LoginUserInfo::Instance().nickName());
    edit->returnLastCell(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ("小 鱼", topAs<Cell_Set_UserManger>()->summary()[1]) << "the summary read again on return";
}

TEST_F(AccountManagementCase, AFailedProfileUploadStaysChangedForTheSync) {
    struct Case {
        const char* name;
        nlohmann::json fault;
        const char* toast;
    };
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
        edit->fieldOf(Cell_Set_UserInfoEdit::kNick)->setText(c.name);
        edit->saveUserInfo();
        ASSERT_TRUE(h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs));
        h->settle();
        EXPECT_EQ(c.toast, toastText()) << c.name;
        EXPECT_EQ(UserServiceState::Changed, profileState()) << c.name;
        EXPECT_EQ(c.name, LoginUserInfo::Instance().nickName()) << "kept on the device";
    }
}

TEST_F(AccountManagementCase, AProfileIsRefusedForBadFieldsAndKeptForLaterOffline) {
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
    const Case refused[] = {
        {"   ", "", "", "昵称不能为空"},
        {"小鱼", "01234", "", "QQ号格式不正确"},
        {"小鱼", "", "1380013800", "手机号格式不正确"},
    };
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
    edit->fieldOf(Cell_Set_UserInfoEdit::kQQ)->setText("");
    edit->fieldOf(Cell_Set_UserInfoEdit::kMobile)->setText("");
    edit->saveUserInfo();
    EXPECT_EQ(Cell_Set_UserInfoEdit::kOfflineText, toastText());
    ASSERT_TRUE(settled());
    EXPECT_EQ(UserServiceState::Changed, profileState());
    EXPECT_EQ("小鱼", LoginUserInfo::Instance().nickName());
    EXPECT_GE(renewals(), 1u) << "the login tried again";
    EXPECT_TRUE(receivedOn("/users/update.json").empty());
}

TEST_F(AccountManagementCase, TheProfileFormLimitsFieldsAndTakesDatesAndCities) {
    online();
    LoginUserInfo::Instance().setBirthday("1980-01-01");
    LoginUserInfo::Instance().setResidence("北京");
    auto centre = startUserCentre({"Cell_Set_UserManger", "Cell_Set_UserInfoEdit"});
    auto edit = topAs<Cell_Set_UserInfoEdit>();
    ASSERT_NE(nullptr, edit);

    ui::TextField& nick = *edit->fieldOf(Cell_Set_UserInfoEdit::kNick);
    std::string full;
    for (int i = 0; i < 30; ++i) full += "鱼";
    nick.setText(full);
    EXPECT_FALSE(edit->textField_shouldChangeCharactersInRange_replacementString(nick, {30, 0}, "a"));
    EXPECT_TRUE(edit->textField_shouldChangeCharactersInRange_replacementString(nick, {29, 1}, ""));
    ui::TextField& mobile = *edit->fieldOf(Cell_Set_UserInfoEdit::kMobile);
    mobile.setText("1380013800");
    EXPECT_TRUE(edit->textField_shouldChangeCharactersInRange_replacementString(mobile, {10, 0}, "0"));
    mobile.setText("13800138000");
    EXPECT_FALSE(edit->textField_shouldChangeCharactersInRange_replacementString(mobile, {11, 0}, "0"));

    // The birthday on the date panel: it opens on the stored date, within 1900 and today.
    ASSERT_TRUE(h->tapRow(*edit->tableView(), ui::IndexPath{0, 3}));
    ASSERT_TRUE(edit->datePanelShown());
    ui::DatePicker& picker = *edit->datePicker();
    EXPECT_EQ(315532800.0, picker.date());
    EXPECT_EQ(std::optional<double>(-2208988800.0), picker.minimumDate());
    ASSERT_TRUE(picker.maximumDate().has_value());
    EXPECT_LE(*picker.maximumDate(), static_cast<double>(std::time(nullptr)));
    h->advance(500);
    EXPECT_TRUE(controlsClear(*h));
    snap("profile-birthday");
    picker.setDate(951782400.0);
    ASSERT_TRUE(tapNamed("clickFinishBtn"));
    EXPECT_FALSE(edit->datePanelShown());
    EXPECT_EQ("2000-02-29", edit->content(Cell_Set_UserInfoEdit::kBirthday));

    // The city on the area choice: left without a choice, then with one.
    ASSERT_TRUE(h->tapRow(*edit->tableView(), ui::IndexPath{0, 1}));
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ("Cell_Src_City_Change", top());
    topAs<Cell>()->returnLastCell(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ("北京", edit->content(Cell_Set_UserInfoEdit::kCity));
    ASSERT_TRUE(h->tapRow(*edit->tableView(), ui::IndexPath{0, 1}));
    h->advance(ui::kNavigationTransitionMs + 50);
    UICityInfo& chosen = *UILib_UIDef::changeUserEditCity();
    chosen.code = 310101;
    std::snprintf(chosen.name, sizeof chosen.name, "%s", "上海市-上海市-黄浦区");
    topAs<Cell>()->returnLastCell(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ("上海市-上海市-黄浦区", edit->content(Cell_Set_UserInfoEdit::kCity));
}

// --- the ways out ----------------------------------------------------------------------------------

TEST_F(AccountManagementCase, LogoutAsksAboutUnsentDataAndDeletesTheAccountsFolder) {
    storedSignIn(UserLoginState::NotRenewed);
    ASSERT_TRUE(keepMark(UserDataSyncState::Changed));
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    auto manager = topAs<Cell_Set_UserManger>();
    ASSERT_TRUE(tapNamed("m_zhuxiao"));
    ASSERT_NE(nullptr, manager->alert());
    EXPECT_EQ(Cell_Set_UserManger::kForcedLogoutText, manager->alert()->message());
    ASSERT_TRUE(h->answer(1));
    EXPECT_EQ(std::optional<std::string>(kSeedAccount), LoginUserInfo::Instance().userAccount()) << "否 changes nothing";
    ASSERT_TRUE(tapNamed("m_zhuxiao"));
    ASSERT_TRUE(h->answer(0));
    ASSERT_TRUE(settled());

    EXPECT_FALSE(fs::exists(fs::path(edb_) / kSeedAccount));
    EXPECT_TRUE(fs::exists(fs::path(edb_) / kPublicAccount));
    LoginUserInfo& user = LoginUserInfo::Instance();
    EXPECT_EQ(UserLoginState::Nobody, user.userLogined());
    EXPECT_EQ(std::optional<std::string>(kPublicAccount), user.userAccount());
    EXPECT_EQ(nullptr, UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount));
    EXPECT_EQ(std::nullopt, keychainTokens());
    EXPECT_EQ(navi_->viewControllers(), (Cell::Stack{centre}));
}

TEST_F(AccountManagementCase, ExitKeepsTheAccountsDataForTheNextLogin) {
    storedSignIn(UserLoginState::NotRenewed);
    ASSERT_TRUE(keepMark(UserDataSyncState::InStep));
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    auto manager = topAs<Cell_Set_UserManger>();
    ASSERT_TRUE(h->tapRow(*manager->tableView(), ui::IndexPath{2, 0}));
    EXPECT_EQ(Cell_Set_UserManger::kExitText, manager->alert()->message());
    ASSERT_TRUE(h->answer(0));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(fs::exists(fs::path(edb_) / kSeedAccount));
    EXPECT_EQ(std::optional<std::string>(kPublicAccount), LoginUserInfo::Instance().userAccount());
    EXPECT_EQ(std::nullopt, keychainTokens());
    EXPECT_EQ(0u, marks());
    storedSignIn(UserLoginState::NotRenewed);
    EXPECT_EQ(1u, marks()) << "the account's mark back after logging in again";
}

TEST_F(AccountManagementCase, AStoredAccountNameOutsideTheDataFolderDeletesNothing) {
    const fs::path outside = fs::path(edb_).parent_path().parent_path() / "x";
    fs::create_directories(outside);
    std::ofstream(outside / "keep") << "kept";
    LoginUserInfo& user = LoginUserInfo::Instance();
    user.setUserLogined(UserLoginState::NotRenewed);
    user.setUserAccount(std::string("../x"));
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    ASSERT_TRUE(tapNamed("m_zhuxiao"));
    ASSERT_TRUE(h->answer(0));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(fs::exists(outside / "keep"));
    EXPECT_EQ(UserLoginState::Nobody, user.userLogined());
}

}  // namespace
}  // namespace pellox::test
