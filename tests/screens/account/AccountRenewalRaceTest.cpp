// Refused renewals as the account screens, a sync pass and the start-up login meet them.
// An account screen's call and a sync pass that meet in one refused renewal: the first
// renewal is held at the server until the second caller waits on it, so the overlap is
// certain. Whoever meets the refusal, the login ends once and the user hears of it once,
// from the caller that sent the refused renewal; a later sync pass says nothing more.
// And a second device's password login, which the server answers on this device's next
// renewal as a sign-in elsewhere, whichever path renews: also on a device left running,
// whose next request the server answers as one with an invalid token. Every second device
// is a password login sent straight to the same server session, and a request that must
// meet another is held at the server, so nothing depends on timing.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "AccountFormsCase.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/text/TextField.h"
#include "screens/account/Cell_Set_UserInfoEdit.h"
#include "screens/account/Cell_Set_UserLogin.h"
#include "userdata/account/TokenRenewal.h"
#include "userdata/account/UserQJService.h"
#include "userdata/sync/UserServiceData.h"

namespace pellox::test {
namespace {

enum class Caller {
    AccountCall,  // the user centre's profile download, answered "renew"
    SyncPass,     // a sync pass whose download is answered "renew"
};

struct RaceCase {
    const char* name;
    Caller first;        // its renewal held at the server
    Caller second;       // meets it there
    const char* code;    // the server's answer to the renewal
    const char* notice;  // the one alert afterwards; null: none
    const char* top;     // the screen on top afterwards
};

void PrintTo(const RaceCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kLoginAgain = "您的登录已失效，请重新登录";
constexpr const char* kElsewhere = "您的帐号已在其他设备上登录，为了保证帐号安全，您需要重新登录";

// Over the user centre, whose call it is, the management screen is shown (PlainCell<71>).
const RaceCase kRaces[] = {
    // The sync pass tells; the account call does not open the login screen as well.
    {"ASyncPassTellsARefusalAnAccountCallShares", Caller::SyncPass, Caller::AccountCall, "21320", kLoginAgain,
     "PlainCell<71>"},
    // The account call tells by the login screen and ends the login: no sync tells it again.
    {"AnAccountCallTellsARefusalASyncPassShares", Caller::AccountCall, Caller::SyncPass, "21320", nullptr,
     "Cell_Set_UserLogin"},
    // One notice of the sign-in elsewhere, not one from each.
    {"ASignInElsewhereMetByASyncPassAndAnAccountCall", Caller::SyncPass, Caller::AccountCall, "21321",
     kElsewhere, "PlainCell<71>"},
};

class RefusedRenewalCase : public AccountFormsCase {
  protected:
    void TearDown() override {
        server().hold(false, "refresh_token");
        AccountFormsCase::TearDown();
    }

    // The user centre's profile download, as every account screen makes its call.
    static void downloadProfile(Cell_Set_UserQJ& centre) {
        centre.callAccountService(
            [](RespondMsgInfo& reply) {
                UserMsgInfo info;
                info.setQjAccount(LoginUserInfo::Instance().userAccount());
                info.setInfoType(std::string("base"));
                UserQJService::getUserMsgInfo_returnMsg(&info, &reply);
            },
            [](const RespondMsgInfo&) { ADD_FAILURE() << "the call went on after a refused renewal"; });
    }
    static void syncPass() {
        UserDataSend::Instance().addRequest("marker");
        UserDataSend::Instance().sendUserData();
    }
    // Every alert shown, answered; the texts in the order answered.
    std::vector<std::string> answerAlerts() {
        std::vector<std::string> said;
        while (auto* alert = dynamic_cast<ui::AlertView*>(h->topPanel())) {
            said.push_back(alert->message());
            if (!h->answer(0) || said.size() > 3) break;
            h->advance(ui::kNavigationTransitionMs + 50);
        }
        return said;
    }
};

class AccountRenewalRaceTest : public RefusedRenewalCase, public ::testing::WithParamInterface<RaceCase> {
  protected:
    void act(Caller caller, Cell_Set_UserQJ& centre) {
        if (caller == Caller::SyncPass) {
            ASSERT_TRUE(knob("favorites/receive.json", {{"fault", "expire"}}));
            syncPass();
            return;
        }
        ASSERT_TRUE(
            knob("users/receive.json", {{"fault", "code"}, {"error_code", "21327"}, {"msg", "请重新授权"}}));
        downloadProfile(centre);
    }
};

TEST_P(AccountRenewalRaceTest, TheCallerThatSentTheRefusedRenewalAloneEndsTheLoginAndTellsIt) {
    const RaceCase& c = GetParam();
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    ASSERT_TRUE(knob("oauth2/access_token",
                     {{"fault", "code"}, {"error_code", c.code}, {"msg", "请重新登录"}, {"count", 2}}));
    ASSERT_TRUE(server().hold(true, "refresh_token"));
    act(c.first, *centre);
    ASSERT_TRUE(server().waitFor("refresh_token", "held", 1, kWaitMs))
        << "the first renewal never reached the server";
    act(c.second, *centre);
    ASSERT_TRUE(
        h->waitUntil([] { return TokenRenewal::Instance().waiting() > 0 || renewals() > 1; }, kWaitMs));
    ASSERT_TRUE(server().hold(false, "refresh_token"));
    ASSERT_TRUE(settled());

    LoginUserInfo& user = LoginUserInfo::Instance();
    EXPECT_EQ(UserLoginState::Nobody, user.userLogined());
    EXPECT_EQ(std::optional<std::string>(kPublicAccount), user.userAccount());
    EXPECT_EQ(c.top, top());
    // A later sync pass, as a favourite saved next would ask for.
    ASSERT_TRUE(knob("favorites/receive.json", {{"fault", "expire"}}));
    syncPass();
    ASSERT_TRUE(settled());
    EXPECT_EQ(c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{}, answerAlerts());
    EXPECT_EQ(1u, renewals());
    EXPECT_EQ(std::nullopt, UserDataSend::Instance().takeUntold());
}

INSTANTIATE_TEST_SUITE_P(Pairs, AccountRenewalRaceTest, ::testing::ValuesIn(kRaces),
                         [](const auto& info) { return std::string(info.param.name); });

// --- device B logs in with the password; device A renews ----------------------------------

enum class Renewer {
    StartUp,         // the main map's start-up renewal of the stored login
    SyncPass,        // a sync pass, A's access token past its life at B's login
    AccountCall,     // the user centre's call, A's access token past its life at B's login
    // A left running, its access token live:
    SaveFavourite,   // a favourite saved on the map: its store's sync pass
    OpenUserCentre,  // the map's "我的": a full sync pass, each of whose steps would meet it
    SaveProfile,     // the profile form's save: an account call
};

struct ElsewhereCase {
    const char* name;
    Renewer renewer;
    const char* top;  // the screen on top once the notice is answered
};

void PrintTo(const ElsewhereCase& c, std::ostream* out) { *out << c.name; }

const ElsewhereCase kElsewhereCases[] = {
    {"AtTheStartUp", Renewer::StartUp, "Cell_Set_UserLogin"},
    {"InASyncPass", Renewer::SyncPass, "Cell_Set_UserQJ"},
    {"OnAnAccountScreen", Renewer::AccountCall, "Cell_Set_UserQJ"},
    {"AFavouriteSavedWhileRunning", Renewer::SaveFavourite, "Cell_MapBase"},
    {"TheUserCentreOpenedWhileRunning", Renewer::OpenUserCentre, "Cell_Set_UserQJ"},
    // The stack is cut back to the user centre.
    {"TheProfileSavedWhileRunning", Renewer::SaveProfile, "Cell_Set_UserQJ"},
};

constexpr const char* kSavedOnA = "西山书院";

class SignedInElsewhereCase : public RefusedRenewalCase {
  protected:
    void TearDown() override {
        server().hold(false, "favorites");
        RefusedRenewalCase::TearDown();
    }
    static std::optional<int32_t> stateOfMark(const std::string& name) {
        for (const UserDataCollectInf& m : UserDataMarkIF::getUserAllMarkData().value_or(std::vector<UserDataCollectInf>{}))
            if (m.name == name) return m.state;
        return std::nullopt;
    }
    // A logs in with the password on the login screen pushed over the top screen.
    void logInOnA() {
        navi_->pushViewController_animated(CellBase::create<Cell_Set_UserLogin>(), false);
        h->advance(ui::kNavigationTransitionMs + 50);
        auto login = topAs<Cell_Set_UserLogin>();
        ASSERT_NE(nullptr, login);
        login->accountTextfield()->setText(kSeedAccount);
        login->passwordTextfield()->setText(kSeedPassword);
        ASSERT_TRUE(h->tap(*h->findByName("m_landBtn")));
    }
};

class SignedInElsewhereTest : public SignedInElsewhereCase, public ::testing::WithParamInterface<ElsewhereCase> {};

TEST_P(SignedInElsewhereTest, DeviceAIsToldOnceItWasSignedInElsewhereAndGoesOffline) {
    const ElsewhereCase& c = GetParam();
    std::shared_ptr<Cell_Set_UserQJ> centre;
    std::shared_ptr<Cell_MapBase> map;
    switch (c.renewer) {
        case Renewer::StartUp:
            storedSignIn(UserLoginState::Online);
            break;
        case Renewer::SyncPass:
        case Renewer::AccountCall:
            // Device A's access token is past its life when B logs in: A's request is told
            // to renew, and the renewal is what answers that A was signed in elsewhere.
            ASSERT_TRUE(knob("oauth2/access_token", {{"fault", "expires_in"}, {"value", 0}}));
            online();
            centre = startUserCentre({"Cell_Set_UserManger"});
            break;
        default:
            // B's login revokes A's live access token: A's next request is told to renew.
            online();
            map = startMapScreen();
            if (c.renewer != Renewer::SaveProfile) break;
            registerAccountScreens();  // the real profile form
            for (const char* name : {"Cell_Set_UserQJ", "Cell_Set_UserManger", "Cell_Set_UserInfoEdit"})
                map->pushCellNamed_animated(name, false);
            h->advance(ui::kNavigationTransitionMs + 50);
            break;
    }
    const std::unique_ptr<OauthInfo> a = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
    ASSERT_NE(nullptr, a);

    // Device B: a password login of the same account at the same server.
    OauthInfo b;
    ASSERT_EQ(RespondStatus::Success, accounts::passwordLogin(kSeedAccount, kSeedPassword, b).status());

    switch (c.renewer) {
        case Renewer::StartUp:
            startMainMap();
            break;
        case Renewer::SyncPass:
            syncPass();
            break;
        case Renewer::AccountCall:
            downloadProfile(*centre);
            break;
        case Renewer::SaveFavourite:
            ASSERT_TRUE(keepMark(UserDataSyncState::New, kSavedOnA));
            break;
        case Renewer::OpenUserCentre:
            map->dealToolBar3();
            break;
        case Renewer::SaveProfile: {
            auto edit = topAs<Cell_Set_UserInfoEdit>();
            ASSERT_NE(nullptr, edit);
            edit->fieldOf(Cell_Set_UserInfoEdit::kNick)->setText("小 鱼");
            ui::View* save = h->findByName("saveuserinfoBtn");
            ASSERT_NE(nullptr, save);
            ASSERT_TRUE(h->tap(*save));
            break;
        }
    }
    ASSERT_TRUE(settled());
    LoginUserInfo& user = LoginUserInfo::Instance();
    EXPECT_EQ(UserLoginState::Nobody, user.userLogined());
    EXPECT_EQ(std::optional<std::string>(kPublicAccount), user.userAccount());
    EXPECT_EQ(UserLoginState::Nobody, UserQJEDBManger::Instance().getLoginState()) << "kept in the store";
    EXPECT_EQ("", toastText()) << "the refusal shown as a message";
    // Once, and as a sign-in elsewhere, never as an expired login.
    EXPECT_EQ((std::vector<std::string>{kElsewhere}), answerAlerts());
    ASSERT_TRUE(settled());
    EXPECT_EQ(c.top, top());
    if (c.renewer == Renewer::OpenUserCentre)
        EXPECT_EQ("登录后可以使用", topAs<Cell_Set_UserQJ>()->details()[0]) << "still shown as logged in";

    // A's refresh token went once, and nothing after it: no further step of the pass, and
    // no later pass, sends A's revoked tokens.
    const std::vector<nlohmann::json> sent = receivedOn("/oauth2/access_token");
    ASSERT_EQ(1u, renewals());
    EXPECT_EQ(a->refreshToken().value_or(""), sent.back()["form"].value("refresh_token", ""));
    syncPass();
    ASSERT_TRUE(settled());
    EXPECT_EQ(std::vector<std::string>{}, answerAlerts());
    const nlohmann::json journal = server().received("accounts").value("messages", nlohmann::json::array());
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(sent.back(), nlohmann::json::parse(journal.back().get<std::string>())) << "requests after the renewal";
    EXPECT_EQ(std::nullopt, UserDataSend::Instance().takeUntold());
    if (c.renewer != Renewer::SaveFavourite) return;

    // The favourite waited in A's store; A's next login sends it.
    logInOnA();
    ASSERT_TRUE(settled());
    EXPECT_EQ(UserLoginState::Online, user.userLogined());
    EXPECT_EQ(std::optional<int32_t>(UserDataSyncState::InStep), stateOfMark(kSavedOnA));
    const std::vector<nlohmann::json> added = receivedOn("/favorites/add_batch.json");
    ASSERT_FALSE(added.empty());
    EXPECT_NE(std::string::npos, added.back()["json"].dump().find(kSavedOnA)) << added.back().dump();
    EXPECT_EQ(std::vector<std::string>{}, answerAlerts());
}

INSTANTIATE_TEST_SUITE_P(Renewers, SignedInElsewhereTest, ::testing::ValuesIn(kElsewhereCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A's profile on its way to the server while a sync pass meets the sign-in elsewhere and
// tells it: the profile's answer (an invalid token, for a user no longer logged in) says
// nothing more, and the profile stays changed for the account's next login.
TEST_F(SignedInElsewhereCase, AnAccountCallOnItsWayWhenAPassTellsItSaysNothingMore) {
    online();
    auto map = startMapScreen();
    registerAccountScreens();  // the real profile form
    for (const char* name : {"Cell_Set_UserQJ", "Cell_Set_UserManger", "Cell_Set_UserInfoEdit"})
        map->pushCellNamed_animated(name, false);
    h->advance(ui::kNavigationTransitionMs + 50);
    auto edit = topAs<Cell_Set_UserInfoEdit>();
    ASSERT_NE(nullptr, edit);
    OauthInfo b;
    ASSERT_EQ(RespondStatus::Success, accounts::passwordLogin(kSeedAccount, kSeedPassword, b).status());

    ASSERT_TRUE(server().hold(true, "users"));
    edit->fieldOf(Cell_Set_UserInfoEdit::kNick)->setText("小 鱼");
    edit->saveUserInfo();
    ASSERT_TRUE(server().waitFor("accounts", "messages", 1, kWaitMs, "/users/update.json"));
    ASSERT_TRUE(keepMark(UserDataSyncState::New, kSavedOnA));
    ASSERT_TRUE(h->waitUntil([] { return UserDataSend::Instance().idle(); }, kWaitMs)) << "the pass";
    ASSERT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined()) << "the pass told it";
    ASSERT_TRUE(server().hold(false, "users"));
    ASSERT_TRUE(settled());

    EXPECT_EQ("", toastText()) << "the profile's answer shown as well";
    EXPECT_EQ((std::vector<std::string>{kElsewhere}), answerAlerts());
    EXPECT_EQ(1u, renewals());
    EXPECT_EQ(UserServiceState::Changed, UserServiceData::Instance().getUserAccountMangerInfoState(kSeedAccount));
}

// The other way: this device's own password login while its pass's request is on its way.
// The request meets the token that login revoked, and the renewal goes with the tokens the
// login gave: the user hears nothing, and the favourite reaches the server.
TEST_F(SignedInElsewhereCase, APassInFlightWhileThisDeviceLogsInAgainIsRenewedWithTheNewLogin) {
    online();
    startMapScreen();
    const std::unique_ptr<OauthInfo> before = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
    ASSERT_NE(nullptr, before);
    ASSERT_TRUE(server().hold(true, "favorites"));
    ASSERT_TRUE(keepMark(UserDataSyncState::New, kSavedOnA));
    ASSERT_TRUE(server().waitFor("accounts", "messages", 1, kWaitMs, "add_batch"))
        << "the pass's upload never reached the server";
    logInOnA();
    ASSERT_TRUE(h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs));
    const std::optional<std::string> login = LoginUserInfo::Instance().refleshToken();
    ASSERT_TRUE(server().hold(false, "favorites"));
    ASSERT_TRUE(settled());

    LoginUserInfo& user = LoginUserInfo::Instance();
    EXPECT_EQ(UserLoginState::Online, user.userLogined());
    EXPECT_EQ(std::optional<std::string>(kSeedAccount), user.userAccount());
    EXPECT_EQ(std::vector<std::string>{}, answerAlerts());
    const std::vector<nlohmann::json> sent = receivedOn("/oauth2/access_token");
    ASSERT_EQ(1u, renewals());
    EXPECT_NE(before->refreshToken().value_or(""), sent.back()["form"].value("refresh_token", ""));
    EXPECT_EQ(login.value_or("-"), sent.back()["form"].value("refresh_token", "")) << "the login's own";
    EXPECT_EQ(std::optional<int32_t>(UserDataSyncState::InStep), stateOfMark(kSavedOnA));
}

}  // namespace
}  // namespace pellox::test
