// The sync worker against the server's failures: expired tokens, sign-in elsewhere,
// rejected ids, held replies, changes of account and requests racing its end; a pass
// held in the middle while another file opens, another account logs in or the worker
// stops.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SyncCase.h"
#include "engine/db/DataBaseTemplate.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserDataSend.h"
#include "userdata/sync/UserDataShareService.h"
#include "wait/WaitFor.h"

namespace synctest {
namespace {

using accounttest::kSeedAccount;

constexpr const char* kOtherAccount = "20140002";
constexpr const char* kOtherPassword = "dashan&2014=ok";

// Stored as if a pass had already taken it (so storing it queues nothing).
std::string addMark(const std::string& id, const std::string& name, int32_t state = UserDataSyncState::NewSending) {
    UserDataCollectInf m;
    m.infoID = id;
    m.name = name;
    m.groupName = std::string("家");
    m.stPos = GeoLocation(1072742400, 367718400 + static_cast<int32_t>(id.size() + name.size()) * 2560);
    m.time = "1765000800.000000";
    m.state = state;
    EXPECT_TRUE(UserDataMarkManger::Instance().insertUserData(m));
    return id;
}

int32_t stateOf(const std::string& id) { return UserDataMarkManger::Instance().getUserDataState(id); }

class WorkerTest : public SyncCase {
  protected:
    void TearDown() override {
        server_.hold(false, "favorites");
        UserDataSend::Instance().setUserUnlineDelegate(nullptr);
        SyncCase::TearDown();
    }
    // Waits until the server got `count` requests on the path.
    bool waitRequests(const std::string& path, size_t count) {
        return pellox::test::waitFor([&] { return receivedOn(path).size() >= count; });
    }
    // M1 kept and sent here, renamed on another device, then this device signed in again:
    // its next download brings M1 back.
    void renamedOnTheOtherDevice() {
        signIn(UserLoginState::Online);
        addMark("M1", "南湖");
        queue("marker");
        ASSERT_TRUE(settle());
        ASSERT_EQ(512, stateOf("M1"));
        useDevice(1);
        signIn(UserLoginState::Online);
        queue("marker");
        ASSERT_TRUE(settle());
        UserDataCollectInf renamed = UserDataMarkManger::Instance().getUserDataWithInfoID("M1").value();
        renamed.name = "南湖公园";
        renamed.state = UserDataSyncState::Changed;
        ASSERT_TRUE(UserDataMarkManger::Instance().updateUserData(renamed));
        ASSERT_TRUE(settle());
        useDevice(0);
        signIn(UserLoginState::Online);
    }
    // A pass whose download the server holds until told.
    void holdTheNextDownload() {
        ASSERT_TRUE(server_.hold(true, "favorites"));
        const size_t before = receivedOn("/favorites/receive.json").size();
        queue("marker");
        ASSERT_TRUE(waitRequests("/favorites/receive.json", before + 1));
    }
    // M1 kept on the server by this device, then this device on a folder without it.
    void keptOnTheServerOnly() {
        signIn(UserLoginState::Online);
        addMark("M1", "南湖");
        queue("marker");
        ASSERT_TRUE(settle());
        useDevice(1);
        signIn(UserLoginState::Online);
    }
    // The rows of the current file's marks and download times.
    static int32_t marksAndStamps() {
        DBManger::Session s = DBManger::Instance().session();
        return s.db().getDataCountBySql("select count(*) from UserMark;") +
               s.db().getDataCountBySql("select count(*) from CategoryTimestamp;");
    }
};

TEST_F(WorkerTest, RequestsOutsideState1AreNotQueued) {
    signIn(UserLoginState::Nobody);
    queue("marker");
    EXPECT_TRUE(UserDataSend::Instance().idle());
    EXPECT_TRUE(receivedOn("/favorites/receive.json").empty());
    // In state 2 a renewal starts instead; it brings the user online and one full pass.
    LoginUserInfo::Instance().setUserLogined(UserLoginState::NotRenewed);
    queue("marker");
    ASSERT_TRUE(settle());
    EXPECT_EQ(UserLoginState::Online, LoginUserInfo::Instance().userLogined());
    EXPECT_EQ(5u, receivedOn("/favorites/receive.json").size());
    // Two requests of one category: two passes.
    queue("marker");
    queue("marker");
    ASSERT_TRUE(settle());
    EXPECT_EQ(7u, receivedOn("/favorites/receive.json").size());
}

TEST_F(WorkerTest, AnExpiredTokenIsRenewedOnceAndTheRepeatSucceeds) {
    signIn(UserLoginState::Online);
    const OptText oldToken = LoginUserInfo::Instance().token();
    addMark("M1", "南湖");
    ASSERT_TRUE(knob("favorites/add_batch.json", {{"fault", "expire"}}));
    queue("marker");
    ASSERT_TRUE(settle());
    EXPECT_EQ(2u, receivedOn("/favorites/add_batch.json").size());
    EXPECT_EQ(512, stateOf("M1"));
    const auto stored = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
    EXPECT_NE(oldToken, LoginUserInfo::Instance().token());
    EXPECT_EQ(stored->accessToken(), LoginUserInfo::Instance().token());
    EXPECT_EQ(stored->refreshToken(), LoginUserInfo::Instance().refleshToken());
}

TEST_F(WorkerTest, ARenewalAnsweredSignedInElsewhereTellsTheScreenOnce) {
    signIn(UserLoginState::Online);
    CountingDelegate delegate;
    UserDataSend::Instance().setUserUnlineDelegate(&delegate);
    addMark("M1", "南湖");
    ASSERT_TRUE(knob("favorites/add_batch.json", {{"fault", "expire"}}));
    ASSERT_TRUE(knob("oauth2/access_token", {{"fault", "code"}, {"error_code", "21321"}, {"msg", "已在别处登录"}}));
    queue("marker");
    ASSERT_TRUE(settle());
    EXPECT_EQ(1, delegate.calls.load());
    EXPECT_EQ(272, stateOf("M1"));
    // The next login sends what waited.
    signIn(UserLoginState::Online);
    queue(kAllCategory);
    ASSERT_TRUE(settle());
    EXPECT_EQ(512, stateOf("M1"));
    EXPECT_EQ(1, delegate.calls.load());
}

// Refused for good: one renewal, the screen told once, and nothing more goes out with
// those tokens, whether the screen signs the user out or does nothing at all.
TEST_F(WorkerTest, ARenewalRefusedForGoodAsksForALoginAndTheSyncWaitsForIt) {
    for (const bool signsOut : {true, false}) {
        SCOPED_TRACE(signsOut ? "the screen signs the user out" : "the screen does nothing");
        ASSERT_TRUE(server_.clear());
        signIn(UserLoginState::Online);
        CountingDelegate delegate(signsOut);
        UserDataSend::Instance().setUserUnlineDelegate(&delegate);
        const std::string m1 = addMark(signsOut ? "M1" : "M3", "南湖");
        const std::string m2 = addMark(signsOut ? "M2" : "M4", "北湖");
        ASSERT_TRUE(knob("favorites/add_batch.json", {{"fault", "expire"}, {"count", -1}}));
        ASSERT_TRUE(knob("oauth2/access_token",
                         {{"fault", "code"}, {"error_code", "21320"}, {"msg", "请重新登录"}, {"count", -1}}));
        const size_t logins = receivedOn("/oauth2/access_token").size();
        queue(kAllCategory);
        ASSERT_TRUE(settle());
        EXPECT_EQ(1, delegate.loginAgain.load());
        EXPECT_EQ(0, delegate.calls.load());
        EXPECT_EQ(signsOut, UserLoginState::Online != LoginUserInfo::Instance().userLogined());
        EXPECT_EQ(logins + 1, receivedOn("/oauth2/access_token").size()) << "no sync goes on with refused tokens";
        EXPECT_EQ(1u, receivedOn("/favorites/add_batch.json").size());
        EXPECT_TRUE(receivedOn("/favorites/receive.json").empty());
        EXPECT_TRUE(receivedOn("/users/update.json").empty() && receivedOn("/users/receive.json").empty());
        EXPECT_EQ(272, stateOf(m1));
        EXPECT_EQ(272, stateOf(m2));
        // Asked again while the user still holds those tokens: nothing goes out.
        queue("marker");
        queue(kAllCategory);
        ASSERT_TRUE(settle());
        EXPECT_EQ(logins + 1, receivedOn("/oauth2/access_token").size());
        EXPECT_EQ(1u, receivedOn("/favorites/add_batch.json").size());
        EXPECT_EQ(1, delegate.loginAgain.load());
        // Logged in again: what waited goes.
        ASSERT_TRUE(server_.clear());
        signIn(UserLoginState::Online);
        queue(kAllCategory);
        ASSERT_TRUE(settle());
        EXPECT_EQ(512, stateOf(m1));
        EXPECT_EQ(512, stateOf(m2));
        EXPECT_EQ(1, delegate.loginAgain.load());
        UserDataSend::Instance().setUserUnlineDelegate(nullptr);
    }
}

// Every renewal asked for with a refused token meets the refusal again; the log says it
// once per token, not at every attempt.
TEST_F(WorkerTest, ARefusedTokenIsLoggedOnce) {
    signIn(UserLoginState::Online);
    CountingDelegate delegate(false);  // leaves the user on the refused tokens
    UserDataSend::Instance().setUserUnlineDelegate(&delegate);
    ASSERT_TRUE(knob("oauth2/access_token",
                     {{"fault", "code"}, {"error_code", "21320"}, {"msg", "请重新登录"}, {"count", -1}}));
    testing::internal::CaptureStdout();
    for (int attempt = 0; attempt < 3; ++attempt) {
        Login::Instance().LoginActiveNoTimer();
        EXPECT_TRUE(settle());
    }
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string line = "the server no longer renews the login";
    size_t lines = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
    EXPECT_EQ(1u, lines) << log;
}

// A record the server refuses as new stays on the device, counted as not on the server,
// and is not sent again, with one line in the log; an edit sends it again.
TEST_F(WorkerTest, OneRefusedIdOfThreeStaysAndIsNotSentAgainUntilEdited) {
    signIn(UserLoginState::Online);
    // Ids of its own: what other cases of the process kept on the server comes down too.
    for (const char* id : {"R1", "R2", "R3"}) addMark(id, std::string("点") + id);
    ASSERT_TRUE(knob("favorites/add_batch.json", {{"fault", "reject"}, {"ids", {"R2"}}}));
    testing::internal::CaptureStdout();
    queue("marker");
    ASSERT_TRUE(settle());
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(1u, receivedOn("/favorites/add_batch.json").size());
    EXPECT_EQ(3u, receivedOn("/favorites/add_batch.json")[0]["json"]["data"].size());
    EXPECT_EQ(512, stateOf("R1"));
    EXPECT_EQ(UserDataSyncState::NewRefused, stateOf("R2"));
    EXPECT_EQ(512, stateOf("R3"));
    EXPECT_NE(std::string::npos, log.find("the server refuses the marker record R2")) << log;
    EXPECT_EQ(1, UserDataMarkManger::Instance().getNoSendMarkDataCnt());
    EXPECT_TRUE(UserDataMarkManger::Instance().getUserDataWithInfoID("R2")) << "kept, and listed";
    // No answer at all: every sent record goes back (the download failing too, so that
    // what the server kept anyway does not come back in the same pass); the refused one
    // is not sent.
    addMark("R4", "点R4");
    ASSERT_TRUE(knob("favorites/add_batch.json", {{"fault", "status"}, {"status", 500}}));
    ASSERT_TRUE(knob("favorites/receive.json", {{"fault", "status"}, {"status", 503}}));
    queue("marker");
    ASSERT_TRUE(settle());
    ASSERT_EQ(2u, receivedOn("/favorites/add_batch.json").size());
    EXPECT_EQ(1u, receivedOn("/favorites/add_batch.json")[1]["json"]["data"].size());
    EXPECT_EQ(UserDataSyncState::NewRefused, stateOf("R2"));
    EXPECT_EQ(16, stateOf("R4"));
    // Edited, it goes up as new again, and the server takes it this time.
    UserDataCollectInf edited = UserDataMarkManger::Instance().getUserDataWithInfoID("R2").value();
    edited.name = "点R2改";
    edited.state = UserDataSyncState::Changed;
    ASSERT_TRUE(UserDataMarkManger::Instance().updateUserData(edited));
    ASSERT_TRUE(settle());
    EXPECT_EQ(512, stateOf("R2"));
    EXPECT_EQ(512, stateOf("R4"));
    EXPECT_TRUE(receivedOn("/favorites/update_batch.json").empty());
}

TEST_F(WorkerTest, AnEditDuringAHeldUploadKeepsItsState) {
    signIn(UserLoginState::Online);
    addMark("M1", "南湖");
    // The download that follows fails, so that the server's copy does not overwrite the edit.
    ASSERT_TRUE(knob("favorites/receive.json", {{"fault", "status"}, {"status", 503}}));
    ASSERT_TRUE(server_.hold(true, "favorites"));
    queue("marker");
    ASSERT_TRUE(waitRequests("/favorites/add_batch.json", 1));
    // The store rewrites the state as an edit does.
    UserDataMarkManger::Instance().updateUserDataState(UserDataSyncState::Changed, "M1");
    ASSERT_TRUE(server_.hold(false, "favorites"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(64, stateOf("M1"));
}

TEST_F(WorkerTest, ALogoutDuringAHeldDownloadWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(keptOnTheServerOnly());
    ASSERT_NO_FATAL_FAILURE(holdTheNextDownload());
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
    LoginUserInfo::Instance().setUserAccount(std::string(kPublicAccount));
    ASSERT_TRUE(server_.hold(false, "favorites"));
    ASSERT_TRUE(settle());
    DataBaseTemplate db;
    ASSERT_EQ(0, db.open_DB((second_.slash() + "Documents/EDB/" + kSeedAccount + "/UserSore.db").c_str()));
    EXPECT_EQ(0, db.getDataCountBySql("select count(*) from UserMark;"));
    EXPECT_EQ(0, db.getDataCountBySql("select count(*) from CategoryTimestamp;"));
    EXPECT_EQ(0, UserDataMarkManger::Instance().getUserDataCnt());
}

TEST_F(WorkerTest, TheServersVersionWinsOverAnEditMadeDuringTheDownload) {
    ASSERT_NO_FATAL_FAILURE(renamedOnTheOtherDevice());
    // Here the download is held while the user edits the same mark.
    ASSERT_NO_FATAL_FAILURE(holdTheNextDownload());
    UserDataMarkManger::Instance().updateUserDataState(UserDataSyncState::Changed, "M1");
    ASSERT_TRUE(server_.hold(false, "favorites"));
    ASSERT_TRUE(settle());
    const auto read = UserDataMarkManger::Instance().getUserDataWithInfoID("M1");
    ASSERT_TRUE(read);
    EXPECT_EQ("南湖公园", read->name);
    EXPECT_EQ(512, read->state);
}

TEST_F(WorkerTest, ADeletionMadeDuringTheDownloadIsNotUndoneByIt) {
    ASSERT_NO_FATAL_FAILURE(renamedOnTheOtherDevice());
    ASSERT_NO_FATAL_FAILURE(holdTheNextDownload());
    const UserDataCollectInf held = UserDataMarkManger::Instance().getUserDataWithInfoID("M1").value();
    ASSERT_TRUE(UserDataMarkManger::Instance().deleteUserData(held, false));
    ASSERT_TRUE(server_.hold(false, "favorites"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(0, stateOf("M1"));
    // The deletion reached the server: the other device loses it too.
    useDevice(1);
    signIn(UserLoginState::Online);
    ASSERT_EQ(512, stateOf("M1"));
    queue("marker");
    ASSERT_TRUE(settle());
    EXPECT_EQ(0, stateOf("M1"));
}

// The file the pass read closes under its held download (the first half of a switch of
// account, the user not yet renamed): the answer goes into no file, and the account's
// next pass brings it.
TEST_F(WorkerTest, AHeldDownloadIsNotWrittenIntoTheFileOpenedInItsPlace) {
    ASSERT_NO_FATAL_FAILURE(keptOnTheServerOnly());
    ASSERT_NO_FATAL_FAILURE(holdTheNextDownload());
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kOtherAccount));
    ASSERT_TRUE(server_.hold(false, "favorites"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(0, marksAndStamps()) << "the other account's file";
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kSeedAccount));
    EXPECT_EQ(0, marksAndStamps()) << "the account's file, closed under the pass";
    queue("marker");
    ASSERT_TRUE(settle());
    EXPECT_EQ(512, stateOf("M1"));
}

// The user's name and the open file disagree (as between the two halves of a switch):
// no pass begins, so nothing of that file goes out under the user's tokens.
TEST_F(WorkerTest, NoPassBeginsOnAFileThatIsNotTheUsers) {
    signIn(UserLoginState::Online);
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kOtherAccount));
    addMark("B1", "北湖", UserDataSyncState::New);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(receivedOn("/favorites/add_batch.json").empty());
    EXPECT_TRUE(receivedOn("/favorites/receive.json").empty());
    EXPECT_EQ(16, stateOf("B1"));
}

// Another account logs in while the upload is held: its file gets nothing of the pass,
// and the mark goes out again with its own account's next pass.
TEST_F(WorkerTest, AnUploadHeldAcrossALoginOfAnotherAccountLosesNothing) {
    signIn(UserLoginState::Online);
    addMark("M1", "南湖");
    ASSERT_TRUE(server_.hold(true, "favorites"));
    queue("marker");
    ASSERT_TRUE(waitRequests("/favorites/add_batch.json", 1));
    signIn(UserLoginState::Online, kOtherAccount, kOtherPassword);
    ASSERT_TRUE(server_.hold(false, "favorites"));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(UserDataMarkManger::Instance().getUserDataWithInfoID("M1"));
    signIn(UserLoginState::Online);
    EXPECT_EQ(272, stateOf("M1")) << "sent, its answer dropped";
    queue("marker");
    ASSERT_TRUE(settle());
    EXPECT_EQ(512, stateOf("M1"));
}

// Stopping (the end of the process) while a pass is held: the pass ends without its
// answer, and what was queued behind it never starts.
TEST_F(WorkerTest, AStopEndsAHeldPassAndDropsWhatWasQueued) {
    ASSERT_NO_FATAL_FAILURE(keptOnTheServerOnly());
    ASSERT_NO_FATAL_FAILURE(holdTheNextDownload());
    const size_t downloads = receivedOn("/favorites/receive.json").size();
    queue("dest");
    UserDataSend& worker = UserDataSend::Instance();
    std::thread stopper([&] { worker.stop(); });
    ASSERT_TRUE(pellox::test::waitFor([&] { return worker.stopping(); }));
    ASSERT_TRUE(server_.hold(false, "favorites"));
    stopper.join();
    EXPECT_TRUE(worker.idle());
    EXPECT_EQ(0, marksAndStamps());
    EXPECT_EQ(downloads, receivedOn("/favorites/receive.json").size()) << "no pass after the held one";
    // The next request starts the worker again.
    queue("marker");
    ASSERT_TRUE(settle());
    EXPECT_EQ(512, stateOf("M1"));
}

TEST_F(WorkerTest, ARequestQueuedAsTheWorkerEndsStillRuns) {
    signIn(UserLoginState::Online);
    UserDataSend& worker = UserDataSend::Instance();
    for (int round = 0; round < 200; ++round) {
        // Unknown categories cost no request, so the worker ends as fast as it can.
        std::thread other([&] {
            worker.addRequest("none");
            worker.sendUserData();
        });
        worker.addRequest("none");
        worker.sendUserData();
        other.join();
        ASSERT_TRUE(pellox::test::waitFor([&] { return worker.idle(); })) << round;
    }
}

}  // namespace
}  // namespace synctest
