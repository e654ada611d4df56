// Logging in merges what was kept while logged out into the account's file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <thread>

#include "AccountCase.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/track/UserDataTrackManger.h"
#include "wait/WaitFor.h"

namespace accounttest {
namespace {

namespace fs = std::filesystem;
constexpr const char* kAccount = "12345678";

// The group is given by name and iType is left alone. n sets id and position together: 2 gives
// MARK2 at 1067002000, 368002000.
UserDataCollectInf mark(const std::string& name, const std::string& group, int32_t state, int n) {
    UserDataCollectInf m;
    m.name = name;
    m.groupName = group;
    m.stPos = GeoLocation(1067000000 + n * 1000, 368000000 + n * 1000);
    m.time = "1765000800.000000";
    m.state = state;
    m.infoID = "MARK" + std::to_string(n);
    return m;
}

// A group of that name in the current file.
void addGroup(const std::string& name) {
    UserDataGroup group;
    group.GroupName = name;
    ASSERT_EQ(0, UserDataMarkManger::Instance().InsertGroupData(group));
}

// The id is passed apart from n, so a case can store the same id in both files under different
// names.
UserDataHistoryDestInfo dest(const std::string& name, const std::string& id, int n) {
    UserDataHistoryDestInfo d;
    d.iType = kHistoryDestType;
    d.name = name;
    d.stPos = GeoLocation(1067100000 + n * 1000, 368100000 + n * 1000);
    d.time = "1765000800.000000";
    d.state = 16;
    d.infoID = id;
    return d;
}

// A case fills the logged-out file, may prepare the account's file, merges, and then looks at
// both: the account through the stores, the logged-out file through a connection of its own.
class AccountMergeTest : public AccountCase {
  protected:
    void TearDown() override {
        // A merge still running uses the files in the case's folder, so it has to end before the
        // base teardown takes the folder away from the stores.
        EXPECT_TRUE(pellox::test::waitFor([] { return !UserDataCache::Instance().mergeRunning(); }));
        AccountCase::TearDown();
    }

    // Logs the user in as the login screen does, and waits for the merge.
    void logIn() {
        // The user goes online while the account is still the public one, and the change of
        // account comes last. The wait only looks for no merge running, so it relies on the merge
        // having begun when setUserAccount returns.
        LoginUserInfo& user = LoginUserInfo::Instance();
        user.restartFromStore();
        user.setUserAccount(std::string(kPublicAccount));
        user.setUserLogined(UserLoginState::Online);
        user.setUserAccount(std::string(kAccount));
        ASSERT_TRUE(pellox::test::waitFor([] { return !UserDataCache::Instance().mergeRunning(); }));
        ASSERT_EQ(kAccount, DBManger::Instance().currentAccount());
    }

    // Switches the file directly, without a login, so the account can be given content of its own
    // first. It goes back to the public file because the login has to start from there.
    static void onAccountFile(const std::function<void()>& work) {
        ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kAccount));
        work();
        ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kPublicAccount));
    }

    // Reads with its own connection, because after a login the stores are on the account's file. A
    // file that cannot be opened gives -1, which matches no expected count.
    int32_t loggedOutRows(const char* table) const {
        DataBaseTemplate db;
        if (db.open_DB((edb() + "public/UserSore.db").c_str()) != 0) return -1;
        return db.getDataCountBySql((std::string("select count(*) from ") + table + ";").c_str());
    }
};

TEST_F(AccountMergeTest, EverythingLandsWithTheAccountsGroupTypesAndStates) {
    UserDataMarkManger& marks = UserDataMarkManger::Instance();
    addGroup("钓鱼");
    UserDataCollectInf office = mark("公司楼下", "公司", 16, 1);
    UserDataCollectInf pond = mark("南湖", "钓鱼", 512, 2);
    ASSERT_TRUE(marks.insertUserData(office));
    ASSERT_TRUE(marks.insertUserData(pond));
    for (auto d : {dest("公园", "DEST1", 1), dest("车站", "DEST2", 2)}) ASSERT_TRUE(UserDataHistoryDestManger::Instance().insertUserData(d));
    userEeyeInfo camera;
    camera.infoID = "EYE1";
    camera.code = 4;
    camera.speed = 60;
    camera.name = "限速";
    camera.category = "eeye";
    camera.stPos = GeoLocation(1067200000, 368200000);
    camera.time = "1765000800.000000";
    camera.state = 16;
    ASSERT_TRUE(UserDataEeyeCache::Instance().insertUserData(camera));
    // A copy that differs only in id and category, so the category alone decides that one is
    // merged and the other is not.
    userEeyeInfo report = camera;
    report.infoID = "BUG1";
    report.category = "eeye_bug";
    ASSERT_TRUE(UserDataEeyeCache::Instance().insertUserData(report));
    userTrackInfo track;
    track.infoID = "TRACK1";
    track.name = "上班";
    track.start_time = "1765000800.000000";
    track.points = "1067000000 368000000 1067010000 368010000";
    track.state = 16;
    ASSERT_TRUE(UserDataTrackManger::Instance().insertUserData(track));

    // The account names "公司" with another type, and already holds "DEST2".
    onAccountFile([&] {
        // Deleting the built-in group frees the name 公司 for a new group. 其他 is added before it, so
        // a type number set free by the deletion would not fall to 公司 again.
        UserDataGroup office = {MarkGroupType::Office, "公司"};
        ASSERT_EQ(0, marks.DeleteGroupData(office));
        addGroup("其他");
        addGroup("公司");
        // The same id as a logged-out row but another name, which later shows whose row won.
        auto known = dest("账号里的车站", "DEST2", 2);
        ASSERT_TRUE(UserDataHistoryDestManger::Instance().insertUserData(known));
    });

    logIn();
    const int32_t officeType = marks.getGroupTypeByName("公司");
    // Checks the setup: were the types equal, a mark merged with its old type number would pass
    // unnoticed.
    EXPECT_NE(MarkGroupType::Office, officeType);
    auto merged = marks.getUserDataWithInfoID("MARK1");
    ASSERT_TRUE(merged);
    // The type is looked up by group name in the account's file; the number from the logged-out
    // file would point at another group.
    EXPECT_EQ(officeType, merged->iType);
    // New to the account; the sync worker the login starts may already be sending it (256).
    EXPECT_EQ(16, merged->state & ~256);
    merged = marks.getUserDataWithInfoID("MARK2");
    ASSERT_TRUE(merged);
    EXPECT_EQ(marks.getGroupTypeByName("钓鱼"), merged->iType);
    // Compared without the mask used for MARK1: 512 has to arrive as it was and not become a new
    // record's 16.
    EXPECT_EQ(512, merged->state);
    // The account's own row wins over the logged-out one with the same id. That one still counts
    // as dealt with and is cleared, as the count of 0 below shows.
    EXPECT_EQ("账号里的车站", UserDataHistoryDestManger::Instance().getUserDataWithInfoID("DEST2")->name);
    EXPECT_TRUE(UserDataHistoryDestManger::Instance().getUserDataWithInfoID("DEST1"));
    EXPECT_TRUE(UserDataEeyeCache::Instance().getUserDataWithInfoID("EYE1"));
    EXPECT_FALSE(UserDataEeyeCache::Instance().getUserDataWithInfoID("BUG1"));
    userTrackInfo stored;
    ASSERT_TRUE(UserDataTrackManger::Instance().getUserDataByUUID_uuid(stored, "TRACK1"));
    EXPECT_EQ(track.points, stored.points);

    // Gone from the logged-out file; its groups and unmerged error reports stay.
    EXPECT_EQ(0, loggedOutRows("UserMark"));
    EXPECT_EQ(0, loggedOutRows("UserDataHistoryDest"));
    EXPECT_EQ(0, loggedOutRows("UserDataTrackManger"));
    // The one row left is BUG1.
    EXPECT_EQ(1, loggedOutRows("UserDataEeye"));
    // 钓鱼 was added here; the other two groups came with the new file.
    EXPECT_EQ(3, loggedOutRows("MarkGroup"));
}

TEST_F(AccountMergeTest, WithTenGroupsTheMarksGoToTheDefaultGroup) {
    UserDataMarkManger& marks = UserDataMarkManger::Instance();
    addGroup("钓鱼");
    auto pond = mark("南湖", "钓鱼", 16, 2);
    ASSERT_TRUE(marks.insertUserData(pond));
    onAccountFile([&] {
        // Fills the account up to the limit from whatever number of groups it starts with, so no
        // room is left for 钓鱼.
        for (int i = 0; marks.getGroupCount() < MarkGroupType::MaxGroups; ++i) addGroup("组" + std::to_string(i));
    });
    logIn();
    EXPECT_EQ(MarkGroupType::MaxGroups, marks.getGroupCount());
    UserDataGroup probe;
    probe.GroupName = "钓鱼";
    // False means no group of that name: it was not created beyond the limit.
    EXPECT_FALSE(marks.checkGroupData(probe));
    const auto merged = marks.getUserDataWithInfoID("MARK2");
    ASSERT_TRUE(merged);
    // The mark is not lost for want of its group but goes to the default one, and its logged-out
    // row is cleared as usual.
    EXPECT_EQ(MarkGroupType::Home, merged->iType);
    EXPECT_EQ(0, loggedOutRows("UserMark"));
}

TEST_F(AccountMergeTest, AFailedInsertKeepsTheLoggedOutMarks) {
    UserDataMarkManger& marks = UserDataMarkManger::Instance();
    addGroup("钓鱼");
    for (auto m : {mark("南湖", "钓鱼", 16, 1), mark("boom", "钓鱼", 16, 2)}) ASSERT_TRUE(marks.insertUserData(m));
    auto park = dest("公园", "DEST1", 1);
    ASSERT_TRUE(UserDataHistoryDestManger::Instance().insertUserData(park));
    onAccountFile([] {
        // The trigger is stored in the account's file and refuses only the name boom, so MARK1 by
        // itself could be inserted.
        DBManger::Session s = DBManger::Instance().session();
        ASSERT_EQ(0, s.db().execSql("create trigger refuse before insert on UserMark when new.name = 'boom' "
                                    "begin select raise(abort, 'refused'); end;"));
    });
    logIn();
    // MARK1 is missing although nothing refused it: the marks are merged all together or not at
    // all, and the new group goes with them.
    EXPECT_FALSE(marks.getUserDataWithInfoID("MARK1"));
    UserDataGroup probe;
    probe.GroupName = "钓鱼";
    EXPECT_FALSE(marks.checkGroupData(probe));
    EXPECT_EQ(2, loggedOutRows("UserMark"));
    // The other steps go on.
    EXPECT_TRUE(UserDataHistoryDestManger::Instance().getUserDataWithInfoID("DEST1"));
    EXPECT_EQ(0, loggedOutRows("UserDataHistoryDest"));
}

TEST_F(AccountMergeTest, AThreadStoringMeanwhileLosesNothing) {
    constexpr int kLoggedOut = 300;
    constexpr int kMeanwhile = 100;
    for (int i = 0; i < kLoggedOut; ++i) {
        auto d = dest("旧" + std::to_string(i), "OLD" + std::to_string(i), i);
        ASSERT_TRUE(UserDataHistoryDestManger::Instance().insertUserData(d));
    }
    // The steps of logIn without its wait, since the writer has to store while the merge may still
    // be running.
    LoginUserInfo& user = LoginUserInfo::Instance();
    user.restartFromStore();
    user.setUserAccount(std::string(kPublicAccount));
    user.setUserLogined(UserLoginState::Online);
    user.setUserAccount(std::string(kAccount));
    std::thread writer([] {
        for (int i = 0; i < kMeanwhile; ++i) {
            // Positions start at 1000, clear of the 0 to 299 used above, so no two destinations
            // share a place.
            auto d = dest("新" + std::to_string(i), "NEW" + std::to_string(i), 1000 + i);
            EXPECT_TRUE(UserDataHistoryDestManger::Instance().insertUserData(d));
        }
    });
    // The writer is joined first and the merge awaited second, so the count of 400 is taken when
    // neither can add more.
    writer.join();
    ASSERT_TRUE(pellox::test::waitFor([] { return !UserDataCache::Instance().mergeRunning(); }));
    EXPECT_EQ(kLoggedOut + kMeanwhile, UserDataHistoryDestManger::Instance().getUserDataCnt());
    EXPECT_EQ(0, loggedOutRows("UserDataHistoryDest"));
}

// The account's file closes before the merge wrote its first batch (a logout: the test
// holds the stores' lock from the merge's start over the switch back): the merge writes
// nothing into the logged-out file it reads and clears nothing from it, and the next
// login merges all.
TEST_F(AccountMergeTest, AMergeWhoseFileClosedBeforeItsFirstBatchLosesNothing) {
    constexpr int kLoggedOut = 40;
    for (int i = 0; i < kLoggedOut; ++i) {
        auto d = dest("旧" + std::to_string(i), "OLD" + std::to_string(i), i);
        ASSERT_TRUE(UserDataHistoryDestManger::Instance().insertUserData(d));
    }
    // The file is switched without a login, so no merge starts before the lock below is held.
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kAccount));
    {
        // While this session lives the merge cannot get at the stores. The switch below is made by
        // the same thread, so the lock has to admit its holder again.
        DBManger::Session held = DBManger::Instance().session();
        UserDataCache::Instance().convertPublicDataToLoginUserData();
        // Shows that the merge has really begun and is not merely still to come when the file is
        // switched.
        ASSERT_TRUE(UserDataCache::Instance().mergeRunning());
        ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kPublicAccount));
    }
    ASSERT_TRUE(pellox::test::waitFor([] { return !UserDataCache::Instance().mergeRunning(); }));
    // All 40 are still there: the merge must notice that the current file is no longer the account
    // it was started for.
    EXPECT_EQ(kLoggedOut, loggedOutRows("UserDataHistoryDest"));
    logIn();
    EXPECT_EQ(kLoggedOut, UserDataHistoryDestManger::Instance().getUserDataCnt());
    EXPECT_EQ(0, loggedOutRows("UserDataHistoryDest"));
}

// A step writes in batches: a failure part-way keeps the batches already merged in the
// account and out of the logged-out file, the rest the other way round; none in both.
TEST_F(AccountMergeTest, AFailureAfterSomeBatchesLosesAndDoublesNothing) {
    constexpr int kRows = 100;
    for (int i = 0; i < kRows; ++i) {
        // The refused row is number 90 of 100, late enough for full batches to be merged before
        // it.
        auto d = dest(i == 90 ? "boom" : "旧" + std::to_string(i), "OLD" + std::to_string(i), i);
        ASSERT_TRUE(UserDataHistoryDestManger::Instance().insertUserData(d));
    }
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kAccount));
    {
        DBManger::Session s = DBManger::Instance().session();
        ASSERT_EQ(0, s.db().execSql("create trigger refuse before insert on UserDataHistoryDest when new.name = "
                                    "'boom' begin select raise(abort, 'refused'); end;"));
    }
    DataBaseTemplate loggedOut;
    ASSERT_EQ(0, loggedOut.open_DB((edb() + "public/UserSore.db").c_str()));
    // The step is called directly on this thread, so its result can be checked and no wait is
    // needed.
    EXPECT_FALSE(UserDataCache::Instance().convertPublicDestData(loggedOut));
    const int32_t inAccount = UserDataHistoryDestManger::Instance().getUserDataCnt();
    // Some rows but not all. The bounds leave the batch size open, so it can change as long as a
    // batch ends before the refused row.
    EXPECT_GT(inAccount, 0);
    EXPECT_LT(inAccount, kRows);
    // The two files together still hold 100 rows. The loop below looks at each id as well, since
    // one lost row and one doubled row would give the same sum.
    EXPECT_EQ(kRows, inAccount + loggedOutRows("UserDataHistoryDest"));
    for (int i = 0; i < kRows; ++i) {
        const bool merged = UserDataHistoryDestManger::Instance().getUserDataWithInfoID("OLD" + std::to_string(i)).has_value();
        EXPECT_EQ(merged ? 0 : 1, loggedOut.getDataCountBySql("select count(*) from UserDataHistoryDest where infoid = ?;",
                                                              {"OLD" + std::to_string(i)}))
            << i;
    }

    {
        DBManger::Session s = DBManger::Instance().session();
        // With the cause gone, the same step run again takes the remaining rows and leaves those
        // already merged alone.
        ASSERT_EQ(0, s.db().execSql("drop trigger refuse;"));
    }
    EXPECT_TRUE(UserDataCache::Instance().convertPublicDestData(loggedOut));
    EXPECT_EQ(kRows, UserDataHistoryDestManger::Instance().getUserDataCnt());
    EXPECT_EQ(0, loggedOutRows("UserDataHistoryDest"));
}

// A destination stored into the logged-out file while a step writes the rows it read (a
// conversion still running at start-up) is not among them: that step's clear keeps it.
TEST_F(AccountMergeTest, ARowStoredAfterAStepReadItsRowsStaysForTheNextMerge) {
    for (auto d : {dest("公园", "DEST1", 1), dest("车站", "DEST2", 2)})
        ASSERT_TRUE(UserDataHistoryDestManger::Instance().insertUserData(d));
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kAccount));
    DataBaseTemplate loggedOut;
    // A second connection to the same logged-out file plays the other writer while the step reads
    // through the first.
    DataBaseTemplate converter;
    ASSERT_EQ(0, loggedOut.open_DB((edb() + "public/UserSore.db").c_str()));
    ASSERT_EQ(0, converter.open_DB((edb() + "public/UserSore.db").c_str()));

    // The account connection's commit is the moment between the step's read and its clear.
    struct Late {
        // Handed to the hook as its context: the connection to write with and the number of
        // commits seen.
        DataBaseTemplate* db;
        int stored = 0;
    } late{&converter};
    // Without captures, so it converts to the C function pointer SQLite wants. It writes through
    // the converter because a commit hook must not use the connection that called it.
    const auto storeLate = [](void* context) -> int {
        auto* l = static_cast<Late*>(context);
        // Counts each commit but stores only at the first; a second insert would repeat the id
        // LATE.
        if (l->stored++ == 0)
            l->db->execSql("insert into UserDataHistoryDest (infoid, infotype, name, lon, lat, time, state) "
                           "values (?, ?, ?, ?, ?, ?, ?);",
                           {"LATE", kHistoryDestType, "机场", 1067300000, 368300000, "1765000900.000000", 16});
        // Zero lets the commit go on; any other value would turn it into a rollback.
        return 0;
    };
    {
        // The session lives only for this block, so the stores are free again when the step runs.
        DBManger::Session s = DBManger::Instance().session();
        sqlite3_commit_hook(s.db().g_handle_db(), storeLate, &late);
    }
    // Kept in a variable and asserted only after the hook is removed; an assertion here would
    // leave the test with the hook still pointing at late.
    const bool merged = UserDataCache::Instance().convertPublicDestData(loggedOut);
    {
        DBManger::Session s = DBManger::Instance().session();
        sqlite3_commit_hook(s.db().g_handle_db(), nullptr, nullptr);
    }
    ASSERT_TRUE(merged);
    // Without a commit seen, the late row was never stored and the checks below would prove
    // nothing.
    ASSERT_GE(late.stored, 1);
    EXPECT_TRUE(UserDataHistoryDestManger::Instance().getUserDataWithInfoID("DEST1"));
    EXPECT_TRUE(UserDataHistoryDestManger::Instance().getUserDataWithInfoID("DEST2"));
    EXPECT_FALSE(UserDataHistoryDestManger::Instance().getUserDataWithInfoID("LATE"));
    const auto left = loggedOut.getDataBySql("select infoid from UserDataHistoryDest;");
    ASSERT_TRUE(left);
    // Only the late row is left: the clear removes the rows the step has read, not the whole
    // table.
    ASSERT_EQ(1u, left->size());
    EXPECT_EQ("LATE", left->front()[0].data.toText());

    // The next merge takes it.
    ASSERT_TRUE(UserDataCache::Instance().convertPublicDestData(loggedOut));
    EXPECT_TRUE(UserDataHistoryDestManger::Instance().getUserDataWithInfoID("LATE"));
    EXPECT_EQ(0, loggedOutRows("UserDataHistoryDest"));
}

TEST_F(AccountMergeTest, NoLoggedOutFileNoMerge) {
    // Goes straight to the account, so the public file has never been opened in this case's
    // folder.
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kAccount));
    UserDataCache::Instance().convertPublicDataToLoginUserData();
    // With no logged-out file the merge does not start at all, so there is nothing to wait for.
    EXPECT_FALSE(UserDataCache::Instance().mergeRunning());
    // Looking for the file must not create it or its folder.
    EXPECT_FALSE(fs::exists(edb() + "public"));
    EXPECT_EQ(0, UserDataHistoryDestManger::Instance().getUserDataCnt());
}

}  // namespace
}  // namespace accounttest
