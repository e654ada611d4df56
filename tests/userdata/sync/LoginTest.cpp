// Automatic login and the account-manager store with its sync.
#include <gtest/gtest.h>

#include <filesystem>

#include "SyncCase.h"
#include "engine/db/DataBaseTemplate.h"
#include "engine/net/NetMiddleware.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UiClock.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/AccountManagerSendData.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserServiceData.h"

namespace synctest {
namespace {

using accounttest::kSeedAccount;
using pellox::foundation::UiClock;
// One interval of the automatic login timer, 120 s in milliseconds. The tests move the clock by
// hand, so an advance of kTickMs - 1 stops 1 ms short of a tick.
constexpr int64_t kTickMs = 120000;

// Renewals are judged by what the test server received, so a case can tell a renewal that never
// left from one that was sent and refused or dropped.
class LoginTest : public SyncCase {
  protected:
    // The account server stops answering (nothing listens at its address) or comes back.
    void serverDown() { loadConfigWith("$USERLANDREGISTHTTPSIP", "https://127.0.0.1:1/"); }
    void serverBack() { loadConfigWith("", ""); }
    // Counts every token request received so far, and a password login uses the same path. Take a
    // baseline after signIn and compare with that, not with an absolute number.
    size_t renewals() const { return receivedOn("/oauth2/access_token").size(); }
};

// Walks the timer through 119999 ms without a renewal, two ticks that fail while the server is
// down and a third that succeeds. settle() after each advance lets the renewal started by the tick
// end before its effects are checked.
TEST_F(LoginTest, TimerTicksEvery120SecondsUntilARenewalSucceeds) {
    signIn(UserLoginState::NotRenewed);
    const OptText oldToken = LoginUserInfo::Instance().token();
    const size_t before = renewals();
    serverDown();
    Login& login = Login::Instance();
    login.startAutoLoginTimer();
    const pellox::foundation::Timer* timer = login.AutoLoginTimer();
    // A second start must keep the timer already running: same pointer, one pending timer. With
    // two, each interval would ask for two renewals.
    login.startAutoLoginTimer();
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(timer, login.AutoLoginTimer());
    EXPECT_EQ(1, UiClock::shared().pendingTimers());

    // Nothing before the first interval; each failed tick changes nothing.
    UiClock::shared().advance(kTickMs - 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(0, login.renewalsRunning());
    for (int tick = 0; tick < 2; ++tick) {
        // The first pass adds the missing 1 ms (119999 + 1 = 120000) and the second a whole
        // interval, so each pass holds exactly one tick.
        UiClock::shared().advance(tick == 0 ? 1 : kTickMs);
        ASSERT_TRUE(settle());
        EXPECT_EQ(UserLoginState::NotRenewed, LoginUserInfo::Instance().userLogined());
        EXPECT_EQ(oldToken, LoginUserInfo::Instance().token());
        EXPECT_NE(nullptr, login.AutoLoginTimer());
    }
    // The failed ticks went to an address where nothing listens, so the server's count has not
    // moved. The single renewal expected below is therefore the one made after its return.
    EXPECT_EQ(before, renewals());

    serverBack();
    UiClock::shared().advance(kTickMs);
    ASSERT_TRUE(settle());
    EXPECT_EQ(before + 1, renewals());
    EXPECT_EQ(UserLoginState::Online, LoginUserInfo::Instance().userLogined());
    // The renewed pair must be the same in memory and in the store. A refresh token is spent by
    // its use, so a stale stored one would be of no use to the next start.
    const auto stored = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
    ASSERT_NE(nullptr, stored);
    EXPECT_NE(oldToken, LoginUserInfo::Instance().token());
    EXPECT_EQ(stored->accessToken(), LoginUserInfo::Instance().token());
    EXPECT_EQ(stored->refreshToken(), LoginUserInfo::Instance().refleshToken());
    EXPECT_EQ(nullptr, login.AutoLoginTimer());
    // One full pass: each of the five categories downloaded once.
    EXPECT_EQ(5u, receivedOn("/favorites/receive.json").size());
    // Three more intervals would bring three more ticks if the timer had outlived its success;
    // neither the renewals nor the downloads may grow.
    UiClock::shared().advance(3 * kTickMs);
    ASSERT_TRUE(settle());
    EXPECT_EQ(before + 1, renewals());
    EXPECT_EQ(5u, receivedOn("/favorites/receive.json").size());
}

// A renewal asked for directly takes the user online but does not end the timer, unlike a
// successful tick. Whoever started the timer has to stop it, and stopping must also take it off
// the clock, not only clear the pointer.
TEST_F(LoginTest, OnDemandRenewalLeavesTheTimerAlone) {
    signIn(UserLoginState::NotRenewed);
    Login& login = Login::Instance();
    login.startAutoLoginTimer();
    login.LoginActiveNoTimer();
    ASSERT_TRUE(settle());
    EXPECT_EQ(UserLoginState::Online, LoginUserInfo::Instance().userLogined());
    EXPECT_NE(nullptr, login.AutoLoginTimer());
    login.stopAutoLoginTimer();
    EXPECT_EQ(nullptr, login.AutoLoginTimer());
    EXPECT_EQ(0, UiClock::shared().pendingTimers());
}

TEST_F(LoginTest, ARenewalThatEndsAfterALogoutChangesNothing) {
    signIn(UserLoginState::NotRenewed);
    // Held until the logout: a renewal that ended first would not end after it.
    ASSERT_TRUE(server_.hold(true, "https"));
    // The sign-in has already sent token requests on this path, so the wait below is for one more
    // than this count. Waiting for a fixed number could return before the renewal is sent.
    const int asked = static_cast<int>(renewals());
    Login::Instance().LoginActiveNoTimer();
    ASSERT_TRUE(server_.waitFor("https", "messages", asked + 1, 30000, "/oauth2/access_token"));
    // Both steps of the logout are done before the hold is lifted, so the late answer finds a
    // different state and a different account.
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
    LoginUserInfo::Instance().setUserAccount(std::string(kPublicAccount));
    ASSERT_TRUE(server_.hold(false, "https"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined());
}

// A logout sets the state, then the account: a renewal that ends between the two still
// changes nothing (it once left the user online on the public account).
TEST_F(LoginTest, ARenewalThatEndsWithinALogoutChangesNothing) {
    signIn(UserLoginState::NotRenewed);
    // The logout imitated here sets only the state and the account and leaves the tokens in place.
    // A different token at the end can thus only have come from the renewal.
    const std::optional<std::string> tokenBefore = LoginUserInfo::Instance().token();
    ASSERT_TRUE(server_.hold(true, "https"));
    const int asked = static_cast<int>(renewals());
    Login::Instance().LoginActiveNoTimer();
    ASSERT_TRUE(server_.waitFor("https", "messages", asked + 1, 30000, "/oauth2/access_token"));
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
    // Released between the two steps: the state is already Nobody while the account is still the
    // one the renewal began with. Comparing accounts alone would accept the new tokens here.
    ASSERT_TRUE(server_.hold(false, "https"));
    ASSERT_TRUE(settle());  // the renewal has ended
    LoginUserInfo::Instance().setUserAccount(std::string(kPublicAccount));
    ASSERT_TRUE(settle());
    EXPECT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined());
    EXPECT_EQ(tokenBefore, LoginUserInfo::Instance().token()) << "the renewed tokens were taken for nobody";
}

// A renewal under way at the way out: it fails with the network and is joined, and none
// starts after it (a late success would start a sync pass behind the stopped worker).
TEST_F(LoginTest, TheWayOutJoinsARenewalTheServerHolds) {
    signIn(UserLoginState::NotRenewed);
    ASSERT_TRUE(server_.hold(true, "https"));
    const int asked = static_cast<int>(renewals());
    Login::Instance().LoginActiveNoTimer();
    ASSERT_TRUE(server_.waitFor("https", "messages", asked + 1, 30000, "/oauth2/access_token"));
    // The network stops before the join. The server still holds the answer, so stop() would
    // otherwise be left waiting for a renewal that has nothing to end it.
    Net_Stop();
    Login::Instance().stop();
    EXPECT_EQ(0, Login::Instance().renewalsRunning());
    // A renewal cut off by the network is no refusal: the user stays NotRenewed and is not logged
    // out.
    EXPECT_EQ(UserLoginState::NotRenewed, LoginUserInfo::Instance().userLogined());
    Login::Instance().LoginActiveNoTimer();
    EXPECT_EQ(0, Login::Instance().renewalsRunning()) << "a renewal started after the way out";
    // The login and the network are shared by the whole process, so both are set going again for
    // the tests that follow: resume() lifts the ban on renewals, and Net_Shutdown with Net_Init
    // replaces the stopped network.
    Login::Instance().resume();
    ASSERT_TRUE(server_.hold(false, "https"));
    Net_Shutdown();
    Net_Init();
}

class UserServiceDataTest : public SyncCase {};

// Checks the store directly, without a sync: opening an account creates its folder and default
// rows, refused names leave the open file as it was, and values come back as written.
TEST_F(UserServiceDataTest, FollowsTheAccountWithItsTablesAndDefaultRows) {
    UserServiceData& data = UserServiceData::Instance();
    ASSERT_TRUE(data.changUserServiceManagerDB("12345678"));
    EXPECT_TRUE(std::filesystem::exists(edb() + "12345678/UserService"));
    // A fresh default row has state 512 and an empty mail, while an account without a row reads as
    // -1. Callers can therefore tell "nothing to send" from "no such row".
    EXPECT_EQ(512, data.getUserAccountMangerInfoState("12345678"));
    EXPECT_EQ("", data.getUserAccountMangerSafeMail("12345678").value_or("?"));
    EXPECT_EQ(-1, data.getUserAccountMangerInfoState("other"));

    // "public" keeps the account's file open.
    EXPECT_FALSE(data.changUserServiceManagerDB(kPublicAccount));
    // Still 512 and not -1: the refused switch did not close or replace the open file.
    EXPECT_EQ(512, data.getUserAccountMangerInfoState("12345678"));
    // A name that leaves the data folder opens nothing.
    for (const char* bad : {"..", "a/b", ""}) EXPECT_FALSE(data.changUserServiceManagerDB(bad)) << bad;
    // With ".." accepted, the file would have been made here, one level above the data folder.
    EXPECT_FALSE(std::filesystem::exists(edb() + "../UserService"));

    ASSERT_TRUE(data.changUserServiceManagerDB("12345678"));
    UserMsgInfo profile;
    profile.setQjAccount(std::string("12345678"));
    // Both kinds of quote and a non-ASCII character: a single quote pasted into an SQL text would
    // end the literal early, so the values here, in the nickname and in the mail below must come
    // back unchanged.
    profile.setNickName(std::string("o'brien \"晓\""));
    profile.setWeiBo(std::string("w'b"));
    ASSERT_TRUE(data.setUserAccountMangerInfo(profile));
    ASSERT_TRUE(data.setUserAccountMangerInfoState_state("12345678", 1));
    UserMsgInfo read;
    // The account is the key of the lookup and must be set before the call; the other fields are
    // filled from the row.
    read.setQjAccount(std::string("12345678"));
    ASSERT_TRUE(data.getUserAccoutMangerInfo(read));
    EXPECT_EQ("o'brien \"晓\"", read.nickName().value_or(""));
    EXPECT_EQ("w'b", read.weiBo().value_or(""));
    EXPECT_EQ(1, data.getUserAccountMangerInfoState("12345678"));  // an edit keeps the state
    ASSERT_TRUE(data.setUserAccountMangerSafeMail_account("a'b@pellox.example", "12345678"));
    EXPECT_EQ("a'b@pellox.example", data.getUserAccountMangerSafeMail("12345678").value_or(""));
    // The quarter second must survive: a stamp cut to whole seconds would read 1765000800. A
    // category never stamped reads 0.
    ASSERT_TRUE(data.updateDataTimeStamp_category(1765000800.25, "accountmanager"));
    EXPECT_DOUBLE_EQ(1765000800.25, data.getDataTimeStampWithCategory("accountmanager"));
    EXPECT_EQ(0, data.getDataTimeStampWithCategory("marker"));
}

// A seed account of its own: its profile on the server changes here.
constexpr const char* kProfileAccount = "20140002";

class AccountManagerTest : public SyncCase {
  protected:
    // The base set-up comes first, as signIn needs what it prepares. The account here is Online,
    // so a send can go out without a renewal before it.
    void SetUp() override {
        SyncCase::SetUp();
        signIn(UserLoginState::Online, kProfileAccount, "dashan&2014=ok");
    }
    UserServiceData& data() { return UserServiceData::Instance(); }
    // Saves the profile first and sets the state last, so the case starts from exactly the state
    // given, whatever the save does to it.
    void setProfile(const std::string& nick, int32_t state) {
        UserMsgInfo profile;
        profile.setQjAccount(std::string(kProfileAccount));
        profile.setNickName(nick);
        ASSERT_TRUE(data().setUserAccountMangerInfo(profile));
        ASSERT_TRUE(data().setUserAccountMangerInfoState_state(kProfileAccount, state));
    }
    size_t uploads() const { return receivedOn("/users/update.json").size(); }
};

// Runs one send for each state. 512 adds no upload and stays 512; 257 and 1 add one each and
// become 512. Success is returned in all three, so the result alone does not tell whether anything
// was sent.
TEST_F(AccountManagerTest, ProfileUploadByState) {
    struct Case {
        int32_t state;
        bool sent;
        int32_t after;
    };
    // A profile waiting in 1 or 257 goes and ends in step; others send nothing.
    for (const Case c : {Case{512, false, 512}, Case{257, true, 512}, Case{1, true, 512}}) {
        // The state is part of the nickname, so each upload can be recognised: the last case has
        // state 1, and the last upload must carry 晓雨1.
        setProfile("晓雨" + std::to_string(c.state), c.state);
        const size_t before = uploads();
        EXPECT_EQ(RespondStatus::Success, AccountManagerSendData::sendAccountMaagerData()) << c.state;
        EXPECT_EQ(before + (c.sent ? 1 : 0), uploads()) << c.state;
        EXPECT_EQ(c.after, data().getUserAccountMangerInfoState(kProfileAccount)) << c.state;
    }
    EXPECT_EQ("晓雨1", receivedOn("/users/update.json").back()["json"].value("nickname", ""));
    // No profile row at all: nothing to send.
    ASSERT_TRUE(data().changUserServiceManagerDB("87654321"));
    // The signed-in account is moved along with the store, so both name 87654321 when the send
    // runs.
    LoginUserInfo::Instance().setUserAccount(std::string("87654321"));
    data().setUserAccountMangerInfoState_state("87654321", -5);
    EXPECT_EQ(RespondStatus::Success, AccountManagerSendData::sendAccountMaagerData());
}

TEST_F(AccountManagerTest, ExpiredTokenIsRenewedOnceAndAFailedRenewalKeepsTheProfileWaiting) {
    setProfile("晓雨", 1);
    // The fault is given without a count and hits one request: the first upload is answered as
    // expired and the one after the renewal goes through. Both happen within the single call
    // below, which is why it returns Success and leaves 512.
    ASSERT_TRUE(knob("users/update.json", {{"fault", "code"}, {"error_code", "21327"}, {"msg", "过期"}}));
    EXPECT_EQ(RespondStatus::Success, accounttest::offMain(AccountManagerSendData::sendAccountMaagerData));
    EXPECT_EQ(512, data().getUserAccountMangerInfoState(kProfileAccount));
    const auto stored = UserQJEDBManger::Instance().getUserOauthInfo(kProfileAccount);
    EXPECT_EQ(stored->accessToken(), LoginUserInfo::Instance().token());

    setProfile("晓雨2", 1);
    ASSERT_TRUE(knob("users/update.json", {{"fault", "code"}, {"error_code", "21327"}, {"msg", "过期"}}));
    // Now the renewal fails as well, so there is no second upload. The caller gets RenewToken and
    // the profile keeps state 1, one of the states that are sent, so a later send takes it up
    // again.
    ASSERT_TRUE(knob("oauth2/access_token", {{"fault", "status"}, {"status", 500}}));
    EXPECT_EQ(RespondStatus::RenewToken, accounttest::offMain(AccountManagerSendData::sendAccountMaagerData));
    EXPECT_EQ(1, data().getUserAccountMangerInfoState(kProfileAccount));
}

TEST_F(AccountManagerTest, DownloadsKeepTheStoreWhenTheyFail) {
    setProfile("本地", 512);
    // Nickname and mail are given values the server does not have, so a kept value and a
    // downloaded one can be told apart.
    data().setUserAccountMangerSafeMail_account("old@pellox.example", kProfileAccount);
    // Both downloads ask the same path, so a count of 2 fails each of them once. The second pair
    // of calls then gets real answers; another request on this path in between would shift that.
    ASSERT_TRUE(knob("users/receive.json", {{"fault", "status"}, {"status", 503}, {"count", 2}}));
    AccountManagerSendData::downLoadAccountManagerData();
    AccountManagerSendData::downLoadAccountManagerSafeMail();
    UserMsgInfo read;
    read.setQjAccount(std::string(kProfileAccount));
    ASSERT_TRUE(data().getUserAccoutMangerInfo(read));
    EXPECT_EQ("本地", read.nickName().value_or(""));
    EXPECT_EQ("old@pellox.example", data().getUserAccountMangerSafeMail(kProfileAccount).value_or(""));

    AccountManagerSendData::downLoadAccountManagerData();
    AccountManagerSendData::downLoadAccountManagerSafeMail();
    ASSERT_TRUE(data().getUserAccoutMangerInfo(read));
    // Only a difference is checked, as the upload tests change this account's nickname on the
    // server and its value depends on which ran before. The mail is changed only locally in these
    // tests, so it can be compared exactly.
    EXPECT_NE("本地", read.nickName().value_or(""));
    EXPECT_EQ("dashan@pellox.example", data().getUserAccountMangerSafeMail(kProfileAccount).value_or(""));
}

}  // namespace
}  // namespace synctest
