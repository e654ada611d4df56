// A record the server has never had reaches it, however it was edited before or during
// its first send, for each of the four kinds: made while logged out or while every answer
// of the server was an error (as when it cannot be reached), edited (a mark's group renamed and its default flag set and cleared
// too), then synced; edited while its first send is held, the send then taken, refused or
// left unanswered; kept as changed by an earlier version though the server never had it.
// The server ends with the edited fields, a second device receives exactly them, and no
// record is lost or doubled on either side.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../RecordKinds.h"
#include "SyncCase.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataMarkIF.h"
#include "userdata/sync/UserDataSend.h"
#include "wait/WaitFor.h"

namespace synctest {
namespace {

using accounttest::kSeedAccount;
using accounttest::kSeedPassword;
using userdatatest::RecordKind;
using userdatatest::recordKinds;

const char* const kPaths[] = {"favorites/add_batch.json", "favorites/update_batch.json",
                              "favorites/delete_batch.json", "favorites/receive.json",
                              "favorites/receive_id.json"};

// What a device holds of every kind: each listed record's fields by id.
using Holdings = std::map<std::string, std::map<std::string, std::string>>;

Holdings holdings() {
    Holdings out;
    for (const RecordKind& kind : recordKinds())
        for (const std::string& id : kind.listed()) out[kind.name][id] = kind.fields(id).value_or("?");
    return out;
}

class FirstSendTest : public SyncCase {
  protected:
    void TearDown() override {
        server_.hold(false, "favorites");
        SyncCase::TearDown();
    }

    // Logs in as the login screen does after a spell logged out: what was kept logged
    // out is merged into the account's file and goes up with its first pass.
    void logInMerging() {
        OauthInfo oauth;
        ASSERT_EQ(RespondStatus::Success, login(kSeedAccount, kSeedPassword, oauth).status());
        UserQJEDBManger::Instance().refleshUserOauthInfo(&oauth);
        LoginUserInfo& user = LoginUserInfo::Instance();
        user.setToken(oauth.accessToken());
        user.setRefleshToken(oauth.refreshToken());
        user.setUserLogined(UserLoginState::Online);
        user.setUserAccount(std::string(kSeedAccount));
        ASSERT_TRUE(pellox::test::waitFor([] { return !UserDataCache::Instance().mergeRunning(); }));
        ASSERT_TRUE(settle());
    }

    // The ids the server got on a path, over all its requests.
    std::vector<std::string> idsSentOn(const std::string& path) const {
        std::vector<std::string> ids;
        for (const auto& m : receivedOn(path))
            for (const auto& item : m["json"].value("data", nlohmann::json::array()))
                ids.push_back(item.value("infoid", ""));
        return ids;
    }
    size_t timesSent(const std::string& path, const std::string& id) const {
        const auto ids = idsSentOn(path);
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
    }

    // A second device signs in to the account and syncs everything: it must hold what
    // this one holds, field for field, and nothing more.
    void secondDeviceHolds(const Holdings& expected) {
        useDevice(1);
        signIn(UserLoginState::Online);
        queue(kAllCategory);
        ASSERT_TRUE(settle());
        EXPECT_EQ(expected, holdings());
        useDevice(0);
        signIn(UserLoginState::Online);
    }

    // Renames the mark's group and sets and clears its default flag, as the favourites
    // screen does; a new name each time, as the screen refuses a name taken.
    static void editGroupOf(const std::string& markID, const std::string& newName) {
        const auto mark = UserDataMarkIF::getUserDataWithInfoID(markID);
        ASSERT_TRUE(mark);
        UserDataGroup group;
        group.iGroupID = mark->iType;
        group.GroupName = newName;
        for (const int32_t flag : {0, 1, 0}) {
            group.iSDefaultGroup = flag;
            ASSERT_EQ(0, UserDataMarkIF::UpdataGroupData(group));
        }
    }

    // The editor's save of every kind's record `prefix` + kind, and the group of the mark.
    static void editAll(const std::string& prefix, const std::string& text) {
        for (const RecordKind& kind : recordKinds()) ASSERT_TRUE(kind.edit(prefix + kind.name, text)) << kind.name;
        ASSERT_NO_FATAL_FAILURE(editGroupOf(prefix + "mark", "工作单位" + prefix));
    }
};

TEST_F(FirstSendTest, ARecordEditedBeforeItsFirstPassGoesUpAsNewWithTheEdit) {
    for (const bool loggedOut : {true, false}) {
        SCOPED_TRACE(loggedOut ? "made while logged out" : "made while the server answered only errors");
        const std::string prefix = loggedOut ? "LO-" : "UN-";
        if (!loggedOut) {
            signIn(UserLoginState::Online);
            for (const char* path : kPaths) ASSERT_TRUE(knob(path, {{"fault", "status"}, {"status", 503}, {"count", -1}}));
        }
        int n = loggedOut ? 0 : 10;
        for (const RecordKind& kind : recordKinds()) ASSERT_TRUE(kind.add(prefix + kind.name, ++n, UserDataSyncState::New));
        ASSERT_TRUE(settle());
        ASSERT_NO_FATAL_FAILURE(editAll(prefix, "改过的描述"));
        ASSERT_TRUE(settle());
        for (const RecordKind& kind : recordKinds())
            EXPECT_EQ(UserDataSyncState::New, kind.state(prefix + kind.name)) << kind.name;

        ASSERT_TRUE(server_.clear());
        testing::internal::CaptureStdout();
        if (loggedOut) {
            ASSERT_NO_FATAL_FAILURE(logInMerging());
        } else {
            queue(kAllCategory);
            ASSERT_TRUE(settle());
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string::npos, log.find("refuses")) << log;
        for (const RecordKind& kind : recordKinds()) {
            const std::string id = prefix + kind.name;
            SCOPED_TRACE(id);
            EXPECT_EQ(UserDataSyncState::InStep, kind.state(id));
            EXPECT_EQ(1u, timesSent("/favorites/add_batch.json", id));
            EXPECT_EQ(0u, timesSent("/favorites/update_batch.json", id));
            EXPECT_NE(std::string::npos, kind.fields(id).value_or("").find("改过的描述"));
        }
        EXPECT_NE(std::string::npos, recordKinds()[0].fields(prefix + "mark").value_or("").find("工作单位" + prefix));
        ASSERT_NO_FATAL_FAILURE(secondDeviceHolds(holdings()));
    }
}

// The first send is held at the server while the records are edited; then the server
// takes it, refuses the records, or its answer is lost.
TEST_F(FirstSendTest, AnEditDuringTheFirstSendGoesUpWhateverItsAnswer) {
    enum class Answer { Taken, Refused, Unanswered };
    signIn(UserLoginState::Online);
    int n = 0;
    for (const Answer answer : {Answer::Taken, Answer::Refused, Answer::Unanswered}) {
        const std::string prefix = answer == Answer::Taken ? "OK-" : answer == Answer::Refused ? "NO-" : "LOST-";
        SCOPED_TRACE(prefix);
        for (const RecordKind& kind : recordKinds()) {
            const std::string id = prefix + kind.name;
            SCOPED_TRACE(id);
            if (answer == Answer::Refused)
                ASSERT_TRUE(knob("favorites/add_batch.json", {{"fault", "reject"}, {"ids", {id}}}));
            if (answer == Answer::Unanswered)  // the server keeps what it got, but the answer is an error
                ASSERT_TRUE(knob("favorites/add_batch.json", {{"fault", "status"}, {"status", 500}}));
            ASSERT_TRUE(server_.hold(true, "favorites"));
            const size_t before = receivedOn("/favorites/add_batch.json").size();
            ASSERT_TRUE(kind.add(id, ++n, UserDataSyncState::New));
            ASSERT_TRUE(pellox::test::waitFor([&] { return receivedOn("/favorites/add_batch.json").size() > before; }));
            ASSERT_EQ(1u, timesSent("/favorites/add_batch.json", id));
            ASSERT_TRUE(kind.edit(id, "送出时改的"));
            if (kind.category == std::string(UserDataCategory::Marker))
                ASSERT_NO_FATAL_FAILURE(editGroupOf(id, "工作单位" + prefix));
            EXPECT_EQ(UserDataSyncState::New, kind.state(id)) << "still never acknowledged";
            ASSERT_TRUE(server_.hold(false, "favorites"));
            ASSERT_TRUE(settle());
            EXPECT_EQ(UserDataSyncState::InStep, kind.state(id));
            EXPECT_NE(std::string::npos, kind.fields(id).value_or("").find("送出时改的")) << "the edit is kept";
            // Taken: the edit follows as a change. Otherwise the record goes as new again.
            EXPECT_EQ(answer == Answer::Taken ? 1u : 2u, timesSent("/favorites/add_batch.json", id));
            EXPECT_EQ(answer == Answer::Taken ? 1u : 0u, timesSent("/favorites/update_batch.json", id));
        }
    }
    ASSERT_NO_FATAL_FAILURE(secondDeviceHolds(holdings()));
}

// An earlier version kept never-sent records as changed: the server refuses their
// change, and they go up as new. One refused as new too stays here, unsent, logged once.
TEST_F(FirstSendTest, ARecordKeptAsChangedThatTheServerNeverHadReachesIt) {
    signIn(UserLoginState::Online);
    std::vector<std::string> refused;
    int n = 0;
    for (const RecordKind& kind : recordKinds()) {
        ASSERT_TRUE(kind.add(std::string("OLD-") + kind.name, ++n, UserDataSyncState::Changed));
        ASSERT_TRUE(kind.add(std::string("BAD-") + kind.name, ++n, UserDataSyncState::Changed));
        refused.push_back(std::string("BAD-") + kind.name);
    }
    ASSERT_TRUE(knob("favorites/add_batch.json", {{"fault", "reject"}, {"ids", refused}, {"count", -1}}));
    testing::internal::CaptureStdout();
    queue(kAllCategory);
    ASSERT_TRUE(settle());
    const std::string log = testing::internal::GetCapturedStdout();
    for (const RecordKind& kind : recordKinds()) {
        SCOPED_TRACE(kind.name);
        const std::string old = std::string("OLD-") + kind.name, bad = std::string("BAD-") + kind.name;
        EXPECT_EQ(1u, timesSent("/favorites/update_batch.json", old));
        EXPECT_EQ(1u, timesSent("/favorites/add_batch.json", old));
        EXPECT_EQ(UserDataSyncState::InStep, kind.state(old));
        EXPECT_EQ(UserDataSyncState::NewRefused, kind.state(bad));
        EXPECT_TRUE(kind.fields(bad)) << "kept and listed";
        EXPECT_EQ(1, kind.pending()) << "the refused one is not on the server";
        const std::string line = std::string("refuses the ") + kind.category + " record " + bad;
        EXPECT_NE(std::string::npos, log.find(line)) << log;
        EXPECT_EQ(log.find(line), log.rfind(line)) << "once";
    }
    // Not sent again.
    const size_t adds = receivedOn("/favorites/add_batch.json").size();
    const size_t updates = receivedOn("/favorites/update_batch.json").size();
    queue(kAllCategory);
    ASSERT_TRUE(settle());
    EXPECT_EQ(adds, receivedOn("/favorites/add_batch.json").size());
    EXPECT_EQ(updates, receivedOn("/favorites/update_batch.json").size());
    // The other device gets what the server took, and only that.
    Holdings expected = holdings();
    for (const RecordKind& kind : recordKinds()) expected[kind.name].erase(std::string("BAD-") + kind.name);
    ASSERT_NO_FATAL_FAILURE(secondDeviceHolds(expected));
}

}  // namespace
}  // namespace synctest
