// Two token renewals that meet. The server spends a refresh token on its first use, so a
// second request with it is refused, and that refusal once logged the user out. Each case
// holds the first renewal at the server until the second caller has met it (waiting on
// it, or a login or logout done), so the overlap is certain: every refresh token is sent
// once, and only a refusal of the current tokens ends the login, told once. The way out
// ends a renewal and the callers waiting on it alike.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "SyncCase.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/Tuning.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/TokenRenewal.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/account/UserQJService.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserDataSend.h"
#include "wait/WaitFor.h"

namespace synctest {
namespace {

using accounttest::kSeedAccount;

// Who asks for a renewal, or changes the tokens while one is in flight.
enum class Actor {
    Timer,           // a tick of the retry timer
    OfflineRequest,  // a sync request queued while the tokens are not renewed (state 2)
    SyncPass,        // a sync pass whose request the server answers "renew"
    PasswordLogin,   // the login screen's login of the same account
    Logout,          // the account screen's logout
};

struct RaceCase {
    const char* name;
    int32_t state;       // the user's before
    Actor first;         // its renewal held at the server
    const char* held;    // "refresh_token": before the token is read; "refresh_token_answer": after it is spent
    Actor second;        // meets it there
    bool refused;        // the server refuses the renewal (the tokens are the current ones)
    int32_t after;       // the user's state afterwards
};

void PrintTo(const RaceCase& c, std::ostream* out) { *out << c.name; }

// The refresh tokens among the token requests, with how often each was sent.
std::map<std::string, int> tokensSent(const std::vector<nlohmann::json>& requests) {
    std::map<std::string, int> sent;
    for (const auto& r : requests)
        if (r["form"].value("grant_type", "") == "refresh_token") ++sent[r["form"].value("refresh_token", "")];
    return sent;
}

const RaceCase kRaces[] = {
    {"TimerAndASyncPass", UserLoginState::Online, Actor::Timer, "refresh_token", Actor::SyncPass, false,
     UserLoginState::Online},
    {"ASyncPassAndTheTimer", UserLoginState::Online, Actor::SyncPass, "refresh_token", Actor::Timer, false,
     UserLoginState::Online},
    // A favourite saved and a sync asked for before the start-up renewal: each asks for one.
    {"TwoSyncRequestsWhileOffline", UserLoginState::NotRenewed, Actor::OfflineRequest, "refresh_token",
     Actor::OfflineRequest, false, UserLoginState::Online},
    // The login spends the old tokens: the renewal's refusal is about them.
    {"ALoginBeforeTheRenewalIsRead", UserLoginState::NotRenewed, Actor::OfflineRequest, "refresh_token",
     Actor::PasswordLogin, false, UserLoginState::Online},
    // The renewed pair came before the login's: it must not replace the login's.
    {"ALoginBeforeTheRenewalIsAnswered", UserLoginState::NotRenewed, Actor::OfflineRequest,
     "refresh_token_answer", Actor::PasswordLogin, false, UserLoginState::Online},
    {"ALogoutWhileARenewalIsInFlight", UserLoginState::Online, Actor::Timer, "refresh_token", Actor::Logout, false,
     UserLoginState::Nobody},
    // A true refusal ends the login once, told once, whoever shared it.
    {"ARefusalOfTheCurrentTokensIsToldOnce", UserLoginState::Online, Actor::Timer, "refresh_token", Actor::SyncPass,
     true, UserLoginState::Nobody},
};

class RenewalRaceTest : public SyncCase, public ::testing::WithParamInterface<RaceCase> {
  protected:
    void TearDown() override {
        for (const char* channel : {"refresh_token", "refresh_token_answer"}) server_.hold(false, channel);
        UserDataSend::Instance().setUserUnlineDelegate(nullptr);
        SyncCase::TearDown();
    }

    std::map<std::string, int> refreshTokensSent() const { return tokensSent(receivedOn("/oauth2/access_token")); }
    int renewalsSent() const {
        int n = 0;
        for (const auto& [token, times] : refreshTokensSent()) n += times;
        return n;
    }

    // Does what the actor does; true when it asks for a renewal of its own.
    bool act(Actor actor) {
        switch (actor) {
            case Actor::Timer:
                Login::Instance().AutoLogin();
                return true;
            case Actor::OfflineRequest:
                queue("marker");
                return true;
            case Actor::SyncPass:
                EXPECT_TRUE(knob("favorites/receive.json", {{"fault", "expire"}}));
                queue("marker");
                return true;
            case Actor::PasswordLogin:
                signIn(UserLoginState::Online);
                loggedIn_ = LoginUserInfo::Instance().refleshToken();
                return false;
            case Actor::Logout: {
                LoginUserInfo& user = LoginUserInfo::Instance();
                UserQJEDBManger& store = UserQJEDBManger::Instance();
                store.logoutUserAccount(user.userAccount());
                store.removeUserOauthInfo(kSeedAccount);
                user.setToken(std::nullopt);
                user.setRefleshToken(std::nullopt);
                user.setUserLogined(UserLoginState::Nobody);
                user.setUserAccount(std::string(kPublicAccount));
                return false;
            }
        }
        return false;
    }

    OptText loggedIn_;  // the refresh token a login gave
};

TEST_P(RenewalRaceTest, EachRefreshTokenIsSentOnceAndOnlyACurrentRefusalEndsTheLogin) {
    const RaceCase& c = GetParam();
    signIn(c.state);
    const OptText firstRefresh = LoginUserInfo::Instance().refleshToken();
    CountingDelegate screen;
    UserDataSend::Instance().setUserUnlineDelegate(&screen);
    if (c.refused) {
        // Refused however often it is asked (a refusal spends nothing).
        ASSERT_TRUE(knob("oauth2/access_token",
                         {{"fault", "code"}, {"error_code", "21320"}, {"msg", "请重新登录"}, {"count", 2}}));
    }

    ASSERT_TRUE(server_.hold(true, c.held));
    ASSERT_TRUE(act(c.first));
    ASSERT_TRUE(server_.waitFor(c.held, "held", 1, 30000)) << "the first renewal never reached the server";
    TokenRenewal& renewal = TokenRenewal::Instance();
    if (act(c.second)) {
        // Met: it waits on the renewal in flight (or, as it once did, sends one of its own).
        ASSERT_TRUE(pellox::test::waitFor([&] { return renewal.waiting() > 0 || renewalsSent() > 1; },
                                          std::chrono::seconds(30)));
    }
    ASSERT_TRUE(server_.hold(false, c.held));
    ASSERT_TRUE(settle());
    EXPECT_EQ(0, renewal.waiting());

    const std::map<std::string, int> sent = refreshTokensSent();
    EXPECT_EQ(1, renewalsSent());
    for (const auto& [token, times] : sent) EXPECT_EQ(1, times) << "a refresh token sent again";
    EXPECT_EQ(1u, sent.count(firstRefresh.value_or("")));

    LoginUserInfo& user = LoginUserInfo::Instance();
    EXPECT_EQ(c.after, user.userLogined());
    EXPECT_EQ(c.refused ? 1 : 0, screen.loginAgain.load()) << "notices of a refused login";
    EXPECT_EQ(0, screen.calls.load());
    EXPECT_EQ(std::nullopt, UserDataSend::Instance().takeUntold());
    const std::unique_ptr<OauthInfo> stored = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
    if (c.after == UserLoginState::Online) {
        // Going on with the current tokens: renewed, or the login's, alike in memory and stored.
        EXPECT_EQ(std::optional<std::string>(kSeedAccount), user.userAccount());
        ASSERT_NE(nullptr, stored);
        EXPECT_NE(firstRefresh, stored->refreshToken());
        EXPECT_EQ(stored->accessToken(), user.token());
        EXPECT_EQ(stored->refreshToken(), user.refleshToken());
        EXPECT_FALSE(UserDataSend::Instance().loginRefused());
        if (loggedIn_) EXPECT_EQ(loggedIn_, stored->refreshToken()) << "the login's tokens were replaced";
        // The server takes them.
        RespondMsgInfo result;
        UserQJService::getUserSafeMail_returnMsg(std::string(kSeedAccount), &result);
        EXPECT_EQ(RespondStatus::Success, result.status());
    } else if (c.second == Actor::Logout) {
        // A device left signed out keeps no key: the renewed pair is not stored after it.
        EXPECT_EQ(nullptr, stored);
        EXPECT_EQ(std::nullopt, user.refleshToken());
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, RenewalRaceTest, ::testing::ValuesIn(kRaces),
                         [](const auto& info) { return std::string(info.param.name); });

// A renewal whose answer never came: held at the server past the client's deadline, or cut
// after the server spent the token. The same token goes again at once; within the server's
// reuse window it brings the same pair, without one it is a true refusal, told once.
enum class Lost { HeldPastTheDeadline, CutAfterTheRequest };

struct LostAnswerCase {
    const char* name;
    Lost how;
    bool reuseWindow;  // the server's default, or none
    int32_t after;     // the user's state afterwards
};

void PrintTo(const LostAnswerCase& c, std::ostream* out) { *out << c.name; }

const LostAnswerCase kLostAnswers[] = {
    {"HeldPastTheDeadline", Lost::HeldPastTheDeadline, true, UserLoginState::Online},
    {"HeldPastTheDeadlineWithoutAReuseWindow", Lost::HeldPastTheDeadline, false, UserLoginState::Nobody},
    {"CutAfterTheRequest", Lost::CutAfterTheRequest, true, UserLoginState::Online},
};

// Long enough that the test has set the usual deadline again before the first one passes.
constexpr uint32_t kShortDeadlineMs = 4000;
constexpr uint32_t kLongDeadlineMs = 120000;  // TLS under the sanitizers on a loaded machine

class LostAnswerTest : public SyncCase, public ::testing::WithParamInterface<LostAnswerCase> {
  protected:
    void TearDown() override {
        server_.hold(false, "refresh_token_answer");
        pellox::tuning::reset();
        UserDataSend::Instance().setUserUnlineDelegate(nullptr);
        SyncCase::TearDown();
    }
};

TEST_P(LostAnswerTest, TheSameTokenGoesAgainOnceAndOnlyTheServersRefusalEndsTheLogin) {
    const LostAnswerCase& c = GetParam();
    signIn(UserLoginState::NotRenewed);
    const OptText firstRefresh = LoginUserInfo::Instance().refleshToken();
    CountingDelegate screen;
    UserDataSend::Instance().setUserUnlineDelegate(&screen);
    if (!c.reuseWindow) ASSERT_TRUE(server_.command({{"cmd", "reuse_window"}, {"seconds", 0}}).value("ok", false));

    if (c.how == Lost::HeldPastTheDeadline) {
        pellox::tuning::override("net.http.timeout", kShortDeadlineMs);
        ASSERT_TRUE(server_.hold(true, "refresh_token_answer"));
        Login::Instance().LoginActiveNoTimer();
        ASSERT_TRUE(server_.waitFor("refresh_token_answer", "held", 1, 30000));
        // Only the first answer is late: the request sent after it has the usual deadline.
        pellox::tuning::override("net.http.timeout", kLongDeadlineMs);
        // The first is still held when the second comes: its deadline has passed.
        ASSERT_TRUE(server_.waitFor("refresh_token_answer", "held", 2, 60000)) << "not sent again";
        ASSERT_TRUE(server_.hold(false, "refresh_token_answer"));
    } else {
        ASSERT_TRUE(knob("oauth2/access_token", {{"fault", "cut"}}));
        Login::Instance().LoginActiveNoTimer();
    }
    ASSERT_TRUE(settle());

    EXPECT_EQ((std::map<std::string, int>{{firstRefresh.value_or(""), 2}}), tokensSent(receivedOn("/oauth2/access_token")))
        << "the same token, twice";
    LoginUserInfo& user = LoginUserInfo::Instance();
    EXPECT_EQ(c.after, user.userLogined());
    EXPECT_EQ(c.after == UserLoginState::Online ? 0 : 1, screen.loginAgain.load()) << "notices of a refused login";
    EXPECT_EQ(std::nullopt, UserDataSend::Instance().takeUntold());
    if (c.after == UserLoginState::Online) {
        // The one successor: kept alike in memory and stored, and the server takes it.
        const std::unique_ptr<OauthInfo> stored = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
        ASSERT_NE(nullptr, stored);
        EXPECT_NE(firstRefresh, stored->refreshToken());
        EXPECT_EQ(stored->accessToken(), user.token());
        EXPECT_EQ(stored->refreshToken(), user.refleshToken());
        RespondMsgInfo result;
        UserQJService::getUserSafeMail_returnMsg(std::string(kSeedAccount), &result);
        EXPECT_EQ(RespondStatus::Success, result.status());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, LostAnswerTest, ::testing::ValuesIn(kLostAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// The way out stops the network: the renewal in flight fails, and the caller waiting on it
// ends with it, so that joining them returns; nobody is logged out for it.
using RenewalWayOutTest = SyncCase;

TEST_F(RenewalWayOutTest, EndsARenewalAndTheCallerWaitingOnIt) {
    signIn(UserLoginState::NotRenewed);
    ASSERT_TRUE(server_.hold(true, "refresh_token"));
    Login& login = Login::Instance();
    login.LoginActiveNoTimer();
    ASSERT_TRUE(server_.waitFor("refresh_token", "held", 1, 30000));
    login.LoginActiveNoTimer();
    ASSERT_TRUE(pellox::test::waitFor([] { return TokenRenewal::Instance().waiting() == 1; }));
    Net_Stop();
    login.stop();
    EXPECT_EQ(0, login.renewalsRunning());
    EXPECT_EQ(0, TokenRenewal::Instance().waiting());
    EXPECT_EQ(UserLoginState::NotRenewed, LoginUserInfo::Instance().userLogined());
    login.resume();
    ASSERT_TRUE(server_.hold(false, "refresh_token"));
    Net_Shutdown();
    Net_Init();
}

}  // namespace
}  // namespace synctest

namespace synctest {
namespace {

// The way out lets the renewal in flight end before it stops the network: an answer that
// comes meanwhile is kept; past the bound the token counts as sent, not answered, and the
// next start's renewal sends it again, which the server answers within its reuse window.
class RenewalWayOutBoundTest : public SyncCase, public ::testing::WithParamInterface<bool> {
  protected:
    void TearDown() override {
        server_.hold(false, "refresh_token_answer");
        Login::Instance().resume();
        SyncCase::TearDown();
    }
};

TEST_P(RenewalWayOutBoundTest, ARenewalAnsweredInTheWayOutOrPastItsBoundKeepsTheLogin) {
    const bool answeredInTheWayOut = GetParam();
    signIn(UserLoginState::NotRenewed);
    const OptText firstRefresh = LoginUserInfo::Instance().refleshToken();
    ASSERT_TRUE(server_.hold(true, "refresh_token_answer"));
    Login& login = Login::Instance();
    login.LoginActiveNoTimer();
    ASSERT_TRUE(server_.waitFor("refresh_token_answer", "held", 1, 30000));
    TokenRenewal& renewal = TokenRenewal::Instance();
    std::atomic<bool> met{false};
    std::thread release;
    if (answeredInTheWayOut) {
        // Released once the way out waits on it.
        release = std::thread([&] {
            met = pellox::test::waitFor([&] { return renewal.waiting() > 0; }, std::chrono::seconds(30));
            server_.hold(false, "refresh_token_answer");
        });
    }
    const bool ended = renewal.letInFlightEnd(answeredInTheWayOut ? std::chrono::minutes(2) : std::chrono::milliseconds(0));
    if (release.joinable()) release.join();
    Net_Stop();
    login.stop();
    EXPECT_EQ(answeredInTheWayOut, ended);
    EXPECT_EQ(answeredInTheWayOut, met.load());
    const std::unique_ptr<OauthInfo> stored = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(answeredInTheWayOut, stored->refreshToken() != firstRefresh) << "the renewed pair kept";
    ASSERT_TRUE(server_.hold(false, "refresh_token_answer"));
    Net_Shutdown();
    Net_Init();
    login.resume();

    // The next start: its renewal takes the user online.
    login.LoginActiveNoTimer();
    ASSERT_TRUE(settle());
    EXPECT_EQ(UserLoginState::Online, LoginUserInfo::Instance().userLogined());
    const std::unique_ptr<OauthInfo> now = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
    ASSERT_NE(nullptr, now);
    RespondMsgInfo result;
    UserQJService::getUserSafeMail_returnMsg(std::string(kSeedAccount), &result);
    EXPECT_EQ(RespondStatus::Success, result.status());
}

INSTANTIATE_TEST_SUITE_P(Ways, RenewalWayOutBoundTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "AnsweredInTheWayOut" : "PastTheBound"); });

}  // namespace
}  // namespace synctest
