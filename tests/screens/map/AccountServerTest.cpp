// The map screens' account calls against the reference server's account and favourites
// services: the main map's automatic login by the answers of the token renewal, the
// previous version's data carried over when the account is refused, the way out during the
// renewal, the user-centre button's sync pass, and the notice a screen shows when the worker
// finds the account signed in elsewhere. Each case is a device of its own (data folder and
// keychain).
#include <gtest/gtest.h>

#include "AccountScreenCase.h"
#include "engine/net/NetMiddleware.h"
#include "userdata/account/AccountWork.h"
#include "userdata/account/TokenRenewal.h"
#include "userdata/store/UserDataMarkManger.h"

namespace pellox::test {
namespace {

// The client configured for the server before anything opens the settings store.
class AccountServerEnv : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(server().ready()) << "no reference server in $PELLOX_SCREENS_ACCOUNT_REFSERVER_DIR";
        folder_ = std::make_unique<edbfixture::TempFolder>();
        const std::filesystem::path bundle = folder_->path() / "app";
        std::filesystem::create_directories(bundle);
        ASSERT_EQ(0, UPF_Config_Load(server().clientConfig().c_str(), bundle.c_str()));
        EDBManger::Instance();
    }

  private:
    std::unique_ptr<edbfixture::TempFolder> folder_;
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new AccountServerEnv);

// --- automatic login -----------------------------------------------------------------------

constexpr const char* kElsewhereText = "您的帐号已在其他设备上登录，为了保证帐号安全，您需要重新登录";
constexpr const char* kLoginAgainText = "您的登录已失效，请重新登录";

struct LoginCase {
    const char* name;
    int32_t storedState;
    nlohmann::json renewalFault;  // null: the server answers as it is
    int32_t state;                // the user's afterwards
    bool onAccount;               // else "public"
    bool loginScreen;
    bool retryTimer;
    size_t renewals;
    const char* told = nullptr;          // the notice over the login screen
    const char* storedRefresh = nullptr;  // in place of the refresh token the login gave
};

void PrintTo(const LoginCase& c, std::ostream* out) { *out << c.name; }

const LoginCase kLoginCases[] = {
    {"Renewed", 1, nullptr, UserLoginState::Online, true, false, false, 1},
    {"RenewedFromOffline", 2, nullptr, UserLoginState::Online, true, false, false, 1},
    {"RenewedOnTheRepeat", 1, {{"fault", "code"}, {"error_code", "21327"}, {"msg", "请重新授权"}},
     UserLoginState::Online, true, false, false, 2},
    {"SignedInElsewhere", 1, {{"fault", "code"}, {"error_code", "21321"}, {"msg", "已在别处登录"}},
     UserLoginState::Nobody, false, true, false, 1, kElsewhereText},
    {"LogInAgain", 2, {{"fault", "code"}, {"error_code", "21320"}, {"msg", "请重新登录"}},
     UserLoginState::Nobody, false, true, false, 1, kLoginAgainText},
    // A login kept without a usable refresh token cannot be renewed: as if refused.
    {"BlankRefreshToken", 1, nullptr, UserLoginState::Nobody, false, true, false, 0, kLoginAgainText, "\u3000 "},
    {"ServerError", 1, {{"fault", "status"}, {"status", 503}}, UserLoginState::NotRenewed, true, false, true, 1},
    // A lost answer goes again with the same token, which the server answers again.
    {"AnswerLostOnce", 1, {{"fault", "drop"}}, UserLoginState::Online, true, false, false, 2},
    {"NoAnswer", 1, {{"fault", "drop"}, {"count", 2}}, UserLoginState::NotRenewed, true, false, true, 2},
    {"OtherCode", 1, {{"fault", "code"}, {"error_code", "29999"}, {"msg", "?"}}, UserLoginState::NotRenewed, true,
     false, true, 1},
};

class AutoLoginTest : public AccountScreenCase, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(AutoLoginTest, TheStoredAccountIsRenewedOnceAndTheAnswerDecidesTheUser) {
    const LoginCase& c = GetParam();
    OauthInfo before = storedSignIn(c.storedState);
    if (c.storedRefresh) {
        before.setRefreshToken(std::string(c.storedRefresh));
        UserQJEDBManger::Instance().refleshUserOauthInfo(&before);
    }
    if (!c.renewalFault.is_null()) {
        ASSERT_TRUE(knob("oauth2/access_token", c.renewalFault));
    }
    auto screen = startMainMap();
    ASSERT_TRUE(idle());
    h->settle();

    LoginUserInfo& user = LoginUserInfo::Instance();
    EXPECT_EQ(c.renewals, renewals());
    EXPECT_EQ(c.state, user.userLogined());
    EXPECT_EQ(c.state, UserQJEDBManger::Instance().getLoginState()) << "kept in the store";
    EXPECT_EQ(std::optional<std::string>(c.onAccount ? kSeedAccount : kPublicAccount), user.userAccount());
    EXPECT_EQ(c.loginScreen, top() == "PlainCell<61>") << top();
    EXPECT_EQ(c.retryTimer, Login::Instance().AutoLoginTimer() != nullptr);
    // A login screen that opens in place of the map says why.
    auto* alert = dynamic_cast<ui::AlertView*>(h->topPanel());
    EXPECT_EQ(c.told ? c.told : "", alert ? alert->message() : "");
    if (alert) {
        auto login = std::dynamic_pointer_cast<Cell>(navi_->viewControllers().back());
        EXPECT_TRUE(login && login->unlineAlert() == alert) << "shown by the login screen";
        h->advance(ui::kNavigationTransitionMs + 50);  // the login screen's push
        ASSERT_TRUE(h->answer(0));
        h->advance(ui::kNavigationTransitionMs + 50);
        EXPECT_EQ("PlainCell<61>", top()) << "the login screen stays";
    }
    if (c.state == UserLoginState::Online) {
        // The new tokens in memory and in the keychain, and one full pass.
        const auto stored = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
        ASSERT_NE(nullptr, stored);
        EXPECT_NE(before.refreshToken(), stored->refreshToken());
        EXPECT_EQ(stored->accessToken(), user.token());
        EXPECT_EQ(stored->refreshToken(), user.refleshToken());
        EXPECT_EQ(5u, downloads());
    } else {
        EXPECT_EQ(0u, downloads());
    }

    // Coming back, or a second main map, logs in no second time.
    auto second = CellBase::create<Cell_Map_FU_Normal>();
    navi_->setViewControllers_animated({screen, second}, false);
    h->advance(ui::kNavigationTransitionMs + 50);
    navi_->popViewControllerAnimated(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_TRUE(idle());
    EXPECT_EQ(c.renewals, renewals());
}

INSTANTIATE_TEST_SUITE_P(Answers, AutoLoginTest, ::testing::ValuesIn(kLoginCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountScreenCase, AStoredSignOutOpensTheLoginScreenWithoutARequest) {
    storedSignIn(UserLoginState::Nobody);
    ASSERT_TRUE(server().clear());
    startMainMap();
    ASSERT_TRUE(idle());
    EXPECT_EQ("PlainCell<61>", top());
    EXPECT_TRUE(server().received("accounts").value("messages", nlohmann::json::array()).empty());
}

TEST_F(AccountScreenCase, ARefusedAccountCarriesThePreviousVersionsDataIntoTheLoggedOutStore) {
    const edbfixture::TempFolder old;
    ASSERT_TRUE(edbfixture::writeUserData(old.slash() + "userdata.db", edbfixture::sampleMigrationData()));
    ASSERT_EQ(0, EDB_OpenIn(old.slash().c_str()));
    storedSignIn(UserLoginState::Online);
    ASSERT_TRUE(knob("oauth2/access_token", {{"fault", "code"}, {"error_code", "21320"}, {"msg", "请重新登录"}}));
    startMainMap();
    ASSERT_TRUE(idle());
    h->settle();
    EXPECT_EQ("PlainCell<61>", top());
    ASSERT_EQ(std::optional<std::string>(kPublicAccount), LoginUserInfo::Instance().userAccount());
    const auto dests = UserDataHistoryDestManger::Instance().getUserData(UserDataOperation::Live);
    ASSERT_TRUE(dests);
    EXPECT_EQ(3u, dests->size());
    EXPECT_TRUE(std::any_of(dests->begin(), dests->end(),
                            [](const auto& d) { return d.name == edbfixture::kLongOldName; }));
    EXPECT_TRUE(std::filesystem::exists(edb_ + std::string(kPublicAccount) + "/" + kUserStoreFileName));
}

// --- the start-up renewal meets a sync request ------------------------------------------------

// A favourite saved as soon as the main map shows queues a sync, which asks for a renewal
// while the start-up's is still held at the server. Both once sent the same refresh token:
// the server spent it on the first and refused the second, and the user was logged out.
struct MeetingCase {
    const char* name;
    bool refused;  // the server refuses the stored tokens themselves
};

void PrintTo(const MeetingCase& c, std::ostream* out) { *out << c.name; }

const MeetingCase kMeetings[] = {{"Renewed", false}, {"Refused", true}};

class StartUpMeetingTest : public AccountScreenCase, public ::testing::WithParamInterface<MeetingCase> {
  protected:
    void TearDown() override {
        server().hold(false, "refresh_token");
        AccountScreenCase::TearDown();
    }
};

TEST_P(StartUpMeetingTest, AFavouriteSavedDuringTheStartUpRenewalSharesItsOneRequest) {
    const MeetingCase& c = GetParam();
    const OauthInfo before = storedSignIn(UserLoginState::Online);
    if (c.refused) {
        ASSERT_TRUE(knob("oauth2/access_token",
                         {{"fault", "code"}, {"error_code", "21320"}, {"msg", "请重新登录"}, {"count", 2}}));
    }
    ASSERT_TRUE(server().hold(true, "refresh_token"));
    startMainMap();
    ASSERT_TRUE(server().waitFor("refresh_token", "held", 1, kWaitMs)) << "no start-up renewal";
    UserDataCollectInf mark;  // new: its store queues a sync
    mark.name = "南湖公园";
    mark.state = UserDataSyncState::New;
    ASSERT_TRUE(UserDataMarkManger::Instance().insertUserData(mark));
    // Met: the sync's renewal waits on the start-up's (or, as it once did, sends its own).
    ASSERT_TRUE(h->waitUntil([] { return TokenRenewal::Instance().waiting() > 0 || renewals() > 1; }, kWaitMs));
    ASSERT_TRUE(server().hold(false, "refresh_token"));
    ASSERT_TRUE(idle());
    h->settle();

    EXPECT_EQ(1u, renewals());
    LoginUserInfo& user = LoginUserInfo::Instance();
    auto* alert = dynamic_cast<ui::AlertView*>(h->topPanel());
    if (!c.refused) {
        EXPECT_EQ(UserLoginState::Online, user.userLogined());
        EXPECT_NE("PlainCell<61>", top());
        EXPECT_EQ(nullptr, alert) << alert->message();
        const auto stored = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
        ASSERT_NE(nullptr, stored);
        EXPECT_NE(before.refreshToken(), stored->refreshToken());
        EXPECT_EQ(stored->refreshToken(), user.refleshToken());
        return;
    }
    // Logged out once, told once, over the login screen.
    EXPECT_EQ(UserLoginState::Nobody, user.userLogined());
    EXPECT_EQ(std::optional<std::string>(kPublicAccount), user.userAccount());
    EXPECT_EQ("PlainCell<61>", top());
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ(kLoginAgainText, alert->message());
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_TRUE(h->answer(0));
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ(nullptr, dynamic_cast<ui::AlertView*>(h->topPanel())) << "told twice";
}

INSTANTIATE_TEST_SUITE_P(Answers, StartUpMeetingTest, ::testing::ValuesIn(kMeetings),
                         [](const auto& info) { return std::string(info.param.name); });

// The renewal is account work, which the app's way out drains once it has stopped the
// network: a renewal the server holds ends within the way out, never later in the process's
// exit (after the application and the singletons made after it are gone).
TEST_F(AccountScreenCase, TheWayOutEndsARenewalTheServerHolds) {
    storedSignIn(UserLoginState::Online);
    ASSERT_TRUE(knob("oauth2/access_token", {{"fault", "delay"}, {"delay_ms", 10 * kWaitMs}}));
    startMainMap();
    ASSERT_TRUE(server().waitFor("accounts", "messages", 1, kWaitMs, "refresh_token"));
    EXPECT_TRUE(Cell_Map_FU_Normal::autoLoginRunning());
    EXPECT_EQ(1, accountwork::running());
    // The way out's first steps.
    Net_Stop();
    accountwork::drain();
    EXPECT_FALSE(Cell_Map_FU_Normal::autoLoginRunning());
    EXPECT_EQ(UserLoginState::NotRenewed, LoginUserInfo::Instance().userLogined());
    h->settle();  // the retry timer the failed renewal asked for, stopped with the case
    Net_Shutdown();
    Net_Init();
}

// --- the user-centre button ----------------------------------------------------------------

TEST_F(AccountScreenCase, TheUserCentreSyncsEverythingOnlyWhenOnline) {
    struct Case {
        int32_t state;
        size_t downloads;
    };
    online();
    auto map = startMapScreen();
    for (const Case c : {Case{UserLoginState::Online, 5}, Case{UserLoginState::NotRenewed, 0}}) {
        ASSERT_TRUE(server().clear());
        LoginUserInfo::Instance().setUserLogined(c.state);
        map->dealToolBar3();
        h->advance(ui::kNavigationTransitionMs + 50);
        EXPECT_EQ("PlainCell<62>", top()) << c.state;
        ASSERT_TRUE(idle());
        EXPECT_EQ(c.downloads, downloads()) << c.state;
        EXPECT_EQ(0u, renewals()) << c.state;
        navi_->setViewControllers_animated({map}, false);
        h->advance(ui::kNavigationTransitionMs + 50);
    }
}

// --- signed in elsewhere -------------------------------------------------------------------

TEST_F(AccountScreenCase, TheShownScreenTellsOfASignInElsewhereAndCutsTheStackToTheAccountScreen) {
    online();
    auto map = startMapScreen();
    auto account = CellBase::create<PlainCell<62>>();
    auto above = CellBase::create<PlainCell<63>>();
    navi_->setViewControllers_animated({map, account, above}, false);
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_NE(nullptr, UserDataSend::Instance().userUnlineDelegate());

    // The token expired; its renewal finds the account signed in on another device.
    ASSERT_TRUE(knob("favorites/receive.json", {{"fault", "expire"}}));
    ASSERT_TRUE(knob("oauth2/access_token", {{"fault", "code"}, {"error_code", "21321"}, {"msg", "已在别处登录"}}));
    UserDataSend::Instance().addRequest("marker");
    UserDataSend::Instance().sendUserData();
    ASSERT_TRUE(h->waitUntil([&] { return above->unlineAlert() && above->unlineAlert()->isVisible(); }, kWaitMs));
    EXPECT_EQ(nullptr, map->unlineAlert());
    EXPECT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined());
    EXPECT_EQ(std::optional<std::string>(kPublicAccount), LoginUserInfo::Instance().userAccount());
    ASSERT_TRUE(idle());

    ASSERT_TRUE(h->answer(0));
    ASSERT_TRUE(h->advanceUntil([&] { return !navi_->isInTransition(); }));
    EXPECT_EQ(navi_->viewControllers(), (Cell::Stack{map, account}));
}

}  // namespace
}  // namespace pellox::test
