/*
 * Runs the EDB_ calls on SQLite files in a temporary folder and checks their results, the rows
 * they leave and the changes they report. The fixture registers a listener before each test, so
 * reports pile up in one vector; tests that measure a single step clear it first. Each test opens
 * the layer itself, because some must first write an older database into the folder for the
 * opening to convert. Where the layer's own calls cannot show or set up a state, the tests run
 * plain SQL through its handle, which works only while it is open.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "edbfixture/EdbFixture.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/edb/EDB.h"
#include "engine/edb/EDBChange.h"

namespace {

using edbfixture::timeText;

// One call of the listener. The defaulted comparison lets a test compare a whole vector of these,
// so a missing, extra or reordered report fails as well as a wrong one.
struct Change {
    int type;
    int kind;
    bool operator==(const Change&) const = default;
};

// The listener gets the fixture's vector back through arg. Removal passes the same function and
// pointer as the registration did.
void recordChange(void* arg, int type, int kind, const void*) {
    static_cast<std::vector<Change>*>(arg)->push_back({type, kind});
}

// Zeroing the record first leaves the texts not given here, and the time, empty. snprintf cuts a
// text that is too long and still terminates it.
EDB_UserPOI point(int type, int lon, int lat, const char* name, const char* addr = "") {
    EDB_UserPOI p{};
    p.type = type;
    p.lon = lon;
    p.lat = lat;
    std::snprintf(p.name, sizeof p.name, "%s", name);
    std::snprintf(p.addrname, sizeof p.addrname, "%s", addr);
    return p;
}

// The type stays 0 here: an insert picks one and writes it back into the record, while an update
// needs it set by the caller.
EDB_UserGroup group(const char* name, int def = 0) {
    EDB_UserGroup g{};
    g.def = def;
    std::snprintf(g.name, sizeof g.name, "%s", name);
    return g;
}

class EDBTest : public ::testing::Test {
protected:
    // Registered before any opening, so a report made while opening would be recorded too. Tests
    // that compare the whole vector without clearing it rely on a new file's opening reporting
    // nothing.
    void SetUp() override { ASSERT_EQ(EDB_AddChangeListener(recordChange, &changes), 0); }
    void TearDown() override {
        // The layer is closed while the folder still exists, and the listener goes before the
        // vector it writes to is destroyed with the fixture.
        EDB_Close();
        EDB_RemoveChangeListener(recordChange, &changes);
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after it
    // still run on a layer that did not open.
    void open() { ASSERT_EQ(EDB_OpenIn(dir.slash().c_str()), 0); }
    void reopen() {
        EDB_Close();
        open();
    }

    // Straight SQL on "userdata.db", past the layer.
    int raw(const std::string& sql) { return sqlite3_exec(EDB_GetDBHandle(), sql.c_str(), nullptr, nullptr, nullptr); }
    // Gives the first column of the first row, or -1 when the statement does not compile or yields
    // no row. A misspelt query therefore cannot pass for a count of 0.
    int rawCount(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(EDB_GetDBHandle(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            n = sqlite3_column_int(s, 0);
        }
        // Finalizing a null statement does nothing, so this also suits the path where preparing
        // failed.
        sqlite3_finalize(s);
        return n;
    }

    // The room is two more than the limit, so a group stored beyond EDB_GROUP_MAX would show up in
    // the size instead of being cut off. If the call leaves n at -1, the list comes back empty.
    std::vector<EDB_UserGroup> groups() {
        std::vector<EDB_UserGroup> g(EDB_GROUP_MAX + 2);
        int n = -1;
        EXPECT_EQ(EDB_GetUserDataGroup(0, static_cast<int>(g.size()), g.data(), &n), 0);
        g.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return g;
    }
    // Returns the points of one type in the order the layer gives them, newest first. 128 places
    // are more than the hundred points or fifty destinations a test stores.
    std::vector<EDB_UserPOI> points(int type) {
        std::vector<EDB_UserPOI> p(128);
        int n = -1;
        EXPECT_EQ(EDB_GetUserPOIData(type, 0, static_cast<int>(p.size()), p.data(), &n), 0);
        p.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return p;
    }

    edbfixture::TempFolder dir;
    // The address of this vector is the listener's argument, so it has to stay valid from SetUp to
    // TearDown. Clearing it is fine; the object itself does not move.
    std::vector<Change> changes;
};

TEST_F(EDBTest, ANewFileHoldsTheDefaultGroupsSettingAndMileageOnce) {
    open();
    // The second round runs after a reopen and expects the same counts, which shows that opening
    // an existing file does not add the defaults again.
    for (int run = 0; run < 2; ++run) {
        const auto g = groups();
        ASSERT_EQ(g.size(), 3u);
        EXPECT_EQ(g[0].type, 256);
        EXPECT_STREQ(g[0].name, "电子眼");
        EXPECT_EQ(g[1].type, 512);
        EXPECT_STREQ(g[1].name, "家");
        EXPECT_EQ(g[1].def, 1);
        EXPECT_EQ(g[2].type, 768);
        EXPECT_STREQ(g[2].name, "公司");
        EXPECT_EQ(g[0].def + g[2].def, 0);
        EXPECT_EQ(rawCount("select count(*) from setting;"), 1);
        EXPECT_EQ(rawCount("select count(*) from setting where type = 16 and value = '1';"), 1);
        EXPECT_EQ(rawCount("select count(*) from mileage where id = 1 and mileage = 0 and time = '';"), 1);
        EXPECT_EQ(rawCount("select count(*) from mileage;"), 1);
        // Filled with other values first, so that the 0 and the empty time below must come from
        // the call and not from the initialisation.
        EDB_Mileage m{7, "x"};
        EXPECT_EQ(EDB_GetUserMileageInfo(&m), 0);
        EXPECT_EQ(m.mileage, 0);
        EXPECT_STREQ(m.time, "");
        EXPECT_EQ(EDB_GetUserTrackGroupCnt(), 0);
        reopen();
    }
    // Group names are stored in GBK.
    EXPECT_EQ(rawCount("select count(*) from poigroup where hex(name) = 'BCD2';"), 1);  // 家
}

TEST_F(EDBTest, TheOldPoiTableIsCarriedOverIntoGroupsMadeOnce) {
    ASSERT_TRUE(edbfixture::writeUserData(dir.file("userdata.db"), edbfixture::sampleUserData()));
    open();
    const auto g = groups();
    ASSERT_EQ(g.size(), 7u);
    // New groups continue in steps of 256 after the three defaults: 768 + 256 = 1024, and so on up
    // to 1792.
    const std::pair<int, const char*> made[] = {{1024, "餐饮"}, {1280, "好友地址"}, {1536, "娱乐场所"}, {1792, "其他兴趣点"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g[3 + i].type, made[i].first);
        EXPECT_STREQ(g[3 + i].name, made[i].second);
        EXPECT_EQ(g[3 + i].def, 0);
    }
    struct Expect {
        int type;
        int count;
    };
    // The counts add up to 10, yet EDB_TYPE_ALL answers 8 below: the two points of type 3840, the
    // destinations, are not part of "all". The 0 for 768 shows that a default group may stay
    // empty.
    for (const Expect e : {Expect{256, 1}, Expect{512, 2}, Expect{1024, 2}, Expect{1280, 1}, Expect{1536, 1},
                           Expect{1792, 1}, Expect{3840, 2}, Expect{768, 0}}) {
        EXPECT_EQ(EDB_GetUserPOIDataCnt(e.type), e.count) << e.type;
    }
    EXPECT_EQ(EDB_GetUserPOIDataCnt(EDB_TYPE_ALL), 8);
    // The old table is left empty, so the reopening at the end of this test has nothing to carry
    // over and the counts stay the same.
    EXPECT_EQ(rawCount("select count(*) from poi;"), 0);

    // Texts and times went over unchanged and read back as UTF-8, newest first.
    const auto food = points(1024);
    ASSERT_EQ(food.size(), 2u);
    EXPECT_STREQ(food[0].name, "东来顺饭庄");
    EXPECT_STREQ(food[1].name, "全聚德烤鸭店");
    EXPECT_STREQ(food[1].addrname, "前门大街30号");
    EXPECT_STREQ(food[1].postcode, "100051");
    EXPECT_STREQ(food[1].tel, "010-65112418");
    EXPECT_STREQ(food[1].appraise, "好吃");
    EXPECT_STREQ(food[1].time, timeText(2012, 3, 2, 12, 30, 0).c_str());
    EXPECT_EQ(food[1].lon, 1071543168 + 100);

    reopen();
    EXPECT_EQ(groups().size(), 7u);
    EXPECT_EQ(EDB_GetUserPOIDataCnt(EDB_TYPE_ALL), 8);
}

// Two equal rows of kind 2 become one point in the existing group 1024, found by its name. Kind 99
// has no group of its own here, and its point ends up in 512, the group marked as default.
TEST_F(EDBTest, CarryOverUsesAGroupOfTheSameNameAndSkipsRowsAlreadyThere) {
    edbfixture::OldUserData old;
    old.poigroup = std::vector<edbfixture::OldGroup>{{256, 0, "电子眼"}, {512, 1, "家"}, {1024, 0, "餐饮"}};
    old.poi = std::vector<edbfixture::OldPoint>{{2, 10, 20, "面馆", "", "", "", "", timeText(2012, 1, 1, 0, 0, 0)},
                                                {2, 10, 20, "面馆", "", "", "", "", timeText(2012, 1, 1, 0, 0, 0)},
                                                {99, 30, 40, "别处", "", "", "", "", timeText(2012, 1, 2, 0, 0, 0)}};
    ASSERT_TRUE(edbfixture::writeUserData(dir.file("userdata.db"), old));
    open();
    EXPECT_EQ(groups().size(), 3u);  // an old poigroup gets no defaults added
    EXPECT_EQ(EDB_GetUserPOIDataCnt(1024), 1);
    EXPECT_EQ(EDB_GetUserPOIDataCnt(512), 1);
    EXPECT_EQ(EDB_GetUserDataFlag("餐饮"), 1024);
}

TEST_F(EDBTest, GroupTypesFillTheFirstGapAndRefusalsChangeNothing) {
    open();
    auto fuel = group("加油站");
    ASSERT_EQ(EDB_InsertUserDataGroup(&fuel), 0);
    EXPECT_EQ(fuel.type, 1024);
    // With 256 to 1024 in use, removing 768 opens a gap. The next group takes 768 and not 1280,
    // the next number after the highest.
    ASSERT_EQ(EDB_DeleteUserGroupData(768), 0);
    auto shop = group("超市");
    ASSERT_EQ(EDB_InsertUserDataGroup(&shop), 0);
    EXPECT_EQ(shop.type, 768);

    auto taken = group("家");
    EXPECT_EQ(EDB_InsertUserDataGroup(&taken), -1);
    EXPECT_EQ(EDB_CheckUserDataGroup("家"), 1);
    EXPECT_EQ(EDB_GetUserDataFlag("超市"), 768);
    EXPECT_EQ(EDB_GetUserDataFlag("没有"), 0);
    // The start value is read once, before the loop adds anything. Four groups exist by then, and
    // the loop fills up to the limit.
    for (int i = groups().size(); i < EDB_GROUP_MAX; ++i) {
        auto g = group(("组" + std::to_string(i)).c_str());
        ASSERT_EQ(EDB_InsertUserDataGroup(&g), 0);
    }
    auto eleventh = group("第十一");
    EXPECT_EQ(EDB_InsertUserDataGroup(&eleventh), -1);
    EXPECT_EQ(EDB_GetUserDataGroupCnt(), EDB_GROUP_MAX);
    // The tenth group has type 10 * 256 = 2560, so the refused eleventh left no trace and the
    // types have no gap.
    EXPECT_EQ(groups().back().type, 2560);
}

TEST_F(EDBTest, CamerasAndTheDefaultGroupStayWithTheirPoints) {
    open();
    auto cam = point(256, 1, 2, "测速点");
    auto home = point(512, 3, 4, "我家");
    auto work = point(768, 5, 6, "单位");
    ASSERT_EQ(EDB_InsertUserPOIData(&cam), 0);
    ASSERT_EQ(EDB_InsertUserPOIData(&home), 0);
    ASSERT_EQ(EDB_InsertUserPOIData(&work), 0);
    // The three inserts above were reported as well. They are dropped so that the emptiness check
    // sees only what the refused deletions do.
    changes.clear();

    EXPECT_EQ(EDB_DeleteUserGroupData(256), -1);
    EXPECT_EQ(EDB_DeleteUserGroupData(512), -1);
    EXPECT_EQ(EDB_DeleteUserGroupData(0), -1);  // no such group: must not clear "all"
    EXPECT_EQ(EDB_DeleteUserGroupData(4096), -1);
    EXPECT_EQ(EDB_GetUserPOIDataCnt(EDB_TYPE_ALL), 3);
    EXPECT_TRUE(changes.empty());

    ASSERT_EQ(EDB_DeleteUserGroupData(768), 0);
    EXPECT_EQ(EDB_GetUserPOIDataCnt(768), 0);
    EXPECT_EQ(EDB_GetUserPOIDataCnt(EDB_TYPE_ALL), 2);
    // Deleting the group takes its point along and is told as one change of kind 8, unlike the
    // kind 4 reported when a single point is deleted.
    EXPECT_EQ(changes, (std::vector<Change>{{768, 8}}));
}

TEST_F(EDBTest, GroupUpdatesRenameAndMoveTheDefault) {
    open();
    struct Case {
        const char* what;
        EDB_UserGroup g;
        int result;
    };
    auto with = [](int type, const char* name, int def) {
        EDB_UserGroup g = group(name, def);
        g.type = type;
        return g;
    };
    // The cases run in order on the same file, so a later one sees what an earlier one stored. The
    // refusals come first; then 768 is renamed twice, and the last rename also makes it the
    // default.
    const Case cases[] = {
        {"cameras stay", with(256, "相机", 0), -1},
        {"the default group stays", with(512, "住处", 0), -1},
        {"a name of another group", with(768, "家", 0), -1},
        {"no such group", with(1024, "新的", 0), -1},
        {"nothing changes", with(768, "公司", 0), 0},
        {"a quote in the name", with(768, "公司\"A'", 0), 0},
        {"becomes the default", with(768, "单位", 1), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(EDB_UpdateUserDataGroup(&c.g), c.result) << c.what;
    const auto g = groups();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_STREQ(g[2].name, "单位");
    EXPECT_EQ(g[2].def, 1);
    // The default moves: setting it on 768 takes it away from 512, so one group holds it at a
    // time.
    EXPECT_EQ(g[1].def, 0);
    EXPECT_STREQ(g[1].name, "家");
    // The quoted name was replaced by the last case. Finding nothing shows that the rename
    // overwrote it, and that a quote in the looked-up name does no harm.
    EXPECT_EQ(EDB_CheckUserDataGroup("公司\"A'"), 0);
}

TEST_F(EDBTest, AnEqualPointIsReplacedAndHostileTextsRoundTrip) {
    open();
    // The text holds both kinds of quote and a complete statement. Pasted into SQL it would end
    // the literal early; it has to come back byte for byte.
    const char* name = "x\"); delete from userpoi; --'";
    auto p = point(512, 100, 200, name, "旧地址");
    ASSERT_EQ(EDB_InsertUserPOIData(&p), 0);
    // The insert stamps the record the caller passed in, with 14 digits from the year down to the
    // second.
    EXPECT_EQ(std::strlen(p.time), 14u);
    auto again = point(512, 100, 200, name, "新地址");
    ASSERT_EQ(EDB_InsertUserPOIData(&again), 0);
    // The second insert has the same type, position and name, so the old row goes first (kind 4)
    // and the new one follows (kind 2).
    EXPECT_EQ(changes, (std::vector<Change>{{512, 2}, {512, 4}, {512, 2}}));
    const auto stored = points(512);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_STREQ(stored[0].name, name);
    EXPECT_STREQ(stored[0].addrname, "新地址");

    // Found again by time and position; deleted by type, position and name.
    auto edited = stored[0];
    // The copy carries the stored time and position, by which the update finds its row. Only the
    // telephone number differs.
    std::snprintf(edited.tel, sizeof edited.tel, "%s", "110");
    ASSERT_EQ(EDB_UpdateUserPOIData(&edited), 0);
    EXPECT_STREQ(points(512)[0].tel, "110");
    ASSERT_EQ(EDB_DeleteUserPOIData(&edited, 1), 0);
    EXPECT_EQ(EDB_GetUserPOIDataCnt(512), 0);
    EXPECT_EQ(changes.back(), (Change{512, 4}));
}

TEST_F(EDBTest, AFailedInsertKeepsTheOldRowAndTellsNoOne) {
    open();
    auto p = point(768, 1, 1, "公司大楼", "一号");
    ASSERT_EQ(EDB_InsertUserPOIData(&p), 0);
    // The trigger aborts only the row with this address, so the replacement fails at its insert.
    // If the removal of the old row were not undone with it, the point would be lost.
    ASSERT_EQ(raw("create trigger refuse before insert on userpoi when new.addrname = 'boom' "
                  "begin select raise(abort, 'refused'); end;"),
              SQLITE_OK);
    changes.clear();
    auto failing = point(768, 1, 1, "公司大楼", "boom");
    EXPECT_EQ(EDB_InsertUserPOIData(&failing), -1);
    const auto stored = points(768);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_STREQ(stored[0].addrname, "一号");
    // Not even the removal of the old row may be reported, since it did not last.
    EXPECT_TRUE(changes.empty());
}

TEST_F(EDBTest, DestinationsKeepTheNewestFiftyAndOtherPointsStopAtAHundred) {
    open();
    // One transaction around the 150 raw inserts spares a commit for each row. These rows go past
    // the layer, so the listener hears nothing of them.
    ASSERT_EQ(raw("begin;"), SQLITE_OK);
    for (int i = 0; i < EDB_DEST_HISTORY_MAX; ++i) {
        // Times run backwards against insertion: row 49 is the oldest.
        char sql[256];
        std::snprintf(sql, sizeof sql,
                      "insert into userpoi (type, lon, lat, name, addrname, postcode, tel, appraise, time) "
                      "values (3840, %d, 0, 'd%d', '', '', '', '', '%s');",
                      i, i, timeText(2013, 1, 1, 0, 59 - i, 0).c_str());
        ASSERT_EQ(raw(sql), SQLITE_OK);
    }
    // The rows alternate between 512 and 768, fifty each, so the limit of a hundred is shown to
    // hold over the groups together and not for each one.
    for (int i = 0; i < EDB_POINT_MAX; ++i) {
        ASSERT_EQ(raw("insert into userpoi (type, lon, lat, name, time) values (" + std::to_string(512 + 256 * (i % 2)) +
                      ", " + std::to_string(i) + ", 0, 'p" + std::to_string(i) + "', '20130101000000');"),
                  SQLITE_OK);
    }
    ASSERT_EQ(raw("commit;"), SQLITE_OK);

    // This is the fifty-first destination, so the oldest row, d49 at minute 10, makes way. That is
    // why a kind 4 comes before the kind 2 below.
    auto dest = point(3840, 999, 0, "新目的地");
    ASSERT_EQ(EDB_InsertUserPOIData(&dest), 0);
    EXPECT_EQ(EDB_GetUserPOIDataCnt(3840), EDB_DEST_HISTORY_MAX);
    EXPECT_EQ(rawCount("select count(*) from userpoi where name = 'd49';"), 0);
    EXPECT_EQ(rawCount("select count(*) from userpoi where name = 'd48';"), 1);
    EXPECT_STREQ(points(3840)[0].name, "新目的地");
    EXPECT_EQ(changes, (std::vector<Change>{{3840, 4}, {3840, 2}}));

    // Group 512 holds only fifty points, but the hundred are reached in total, so a new point is
    // refused.
    auto more = point(512, -1, 0, "第一百零一");
    EXPECT_EQ(EDB_InsertUserPOIData(&more), -1);
    // Replacing one of the hundred is still allowed.
    auto same = point(512, 0, 0, "p0", "改过");
    EXPECT_EQ(EDB_InsertUserPOIData(&same), 0);
    EXPECT_EQ(EDB_GetUserPOIDataCnt(EDB_TYPE_ALL), EDB_POINT_MAX);

    // Clearing "all" spares the destinations.
    ASSERT_EQ(EDB_ClearUserPOIData(EDB_TYPE_ALL), 0);
    EXPECT_EQ(EDB_GetUserPOIDataCnt(EDB_TYPE_ALL), 0);
    EXPECT_EQ(EDB_GetUserPOIDataCnt(3840), EDB_DEST_HISTORY_MAX);
    EXPECT_EQ(changes.back(), (Change{0, 8}));
}

TEST_F(EDBTest, HistoryKeepsFiveInputsPerKindAndRefreshesAnEqualOne) {
    open();
    const char* inputs[] = {"天安门", "西单", "王府井", "三里屯", "中关村"};
    for (const char* in : inputs) ASSERT_EQ(EDB_InsertUserHistoryData(3, in), 0);
    ASSERT_EQ(EDB_InsertUserHistoryData(4, "别的种类"), 0);
    EXPECT_EQ(EDB_GetUserHistoryDataCnt(3), 5);
    // Make the ages distinct: id 300 oldest, 304 newest.
    for (int i = 0; i < 5; ++i) {
        // The five inserts may fall within the same second, and their times could not tell them
        // apart. Row 300 + i gets minute i, which makes id 300 the one to be overwritten.
        raw("update history set time = '" + timeText(2013, 5, 1, 10, i, 0) + "' where id = " + std::to_string(300 + i) + ";");
    }

    ASSERT_EQ(EDB_InsertUserHistoryData(3, "西单"), 0);  // id 301 becomes the newest
    EXPECT_EQ(EDB_GetUserHistoryDataCnt(3), 5);
    ASSERT_EQ(EDB_InsertUserHistoryData(3, "798艺术区"), 0);  // overwrites the oldest, id 300
    EXPECT_EQ(EDB_GetUserHistoryDataCnt(3), 5);

    EDB_UserHistory h[EDB_HISTORY_READ_MAX];
    int n = 0;
    ASSERT_EQ(EDB_GetUserHistoryData(3, h, &n), 0);
    ASSERT_EQ(n, 5);
    std::vector<std::string> got;
    for (int i = 0; i < n; ++i) got.push_back(h[i].input);
    // Newest first, so the last entry is the oldest left: id 302 at minute 2, once 300 and 301
    // have been renewed. The two renewed ones may share a second, so they are only counted, not
    // placed.
    EXPECT_EQ(got[4], "王府井");
    EXPECT_EQ(std::count(got.begin(), got.end(), "天安门"), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "798艺术区"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "西单"), 1);
    EXPECT_EQ(rawCount("select id from history where hex(input) = 'CEF7B5A5';"), 301);  // 西单 in GBK

    ASSERT_EQ(EDB_ClearUserHistoryData(3), 0);
    EXPECT_EQ(EDB_GetUserHistoryDataCnt(3), 0);
    EXPECT_EQ(EDB_GetUserHistoryDataCnt(4), 1);
    // A negative kind is an error and answers -1, unlike a valid kind without entries, which
    // answers 0.
    EXPECT_EQ(EDB_GetUserHistoryDataCnt(-1), -1);
}

TEST_F(EDBTest, OldGbkTextsReadBackAsWholeUtf8Characters) {
    // 31 two-byte characters fill the old 64-byte field; as UTF-8 only 21 fit.
    std::string longName;
    for (int i = 0; i < 31; ++i) longName += "路";
    edbfixture::OldUserData old;
    old.poigroup = std::vector<edbfixture::OldGroup>{{256, 0, "电子眼"}, {512, 1, "家"}};
    old.userpoi = std::vector<edbfixture::OldPoint>{
        {512, 1, 2, longName, "海淀区中关村大街", "", "", "", timeText(2012, 1, 1, 0, 0, 0)}};
    ASSERT_TRUE(edbfixture::writeUserData(dir.file("userdata.db"), old));
    open();
    const auto p = points(512);
    ASSERT_EQ(p.size(), 1u);
    std::string expect;
    // 21 * 3 = 63 bytes plus the terminator fill 64; a 22nd character would need 66. The cut has
    // to fall between characters, never inside one.
    for (int i = 0; i < 21; ++i) expect += "路";
    EXPECT_EQ(std::string(p[0].name), expect);
    EXPECT_STREQ(p[0].addrname, "海淀区中关村大街");
}

TEST_F(EDBTest, TrackPointsAreBoundedByTheStoredTextAndTheCallersRoom) {
    auto data = edbfixture::sampleTrackData();
    // This track gets a single point together with the number 40. The cases for id 3 below expect
    // 1, so the points actually stored decide the count.
    data.tracks.push_back({3, 60, 100, "坏的", timeText(2011, 1, 1, 0, 0, 0), {{7, 8}}, 40});
    ASSERT_TRUE(edbfixture::writeTrackData(dir.file("usertrack.db"), data));
    open();
    ASSERT_EQ(EDB_GetUserTrackGroupCnt(), 3);
    EDB_UserTrack t[4]{};
    int n = 0;
    ASSERT_EQ(EDB_GetUserTrackGroup(0, 4, t, &n), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(t[0].id, 2);  // newest start first
    EXPECT_STREQ(t[0].name, "周末郊游");
    EXPECT_EQ(t[0].ctime, 600);
    EXPECT_EQ(t[0].distance, 3000);
    EXPECT_STREQ(t[1].stime, timeText(2012, 4, 1, 8, 0, 0).c_str());

    struct Case {
        int id;
        int capacity;
        bool withArray;
        int count;
    };
    // With room for 2 of track 1's three points, the count is 2. With no room or no array it is
    // the full 3 and nothing is written, so a caller can ask for the size first. An unknown id
    // succeeds with 0.
    const Case cases[] = {{1, 2, true, 2}, {1, 10, true, 3}, {1, 0, true, 3}, {1, 5, false, 3},
                          {3, 10, true, 1}, {3, 0, false, 1}, {42, 10, true, 0}};
    for (const Case& c : cases) {
        // Each place starts at -1, and 12 places exceed the largest capacity of 10, so the place
        // right after the written points can be checked in every case.
        std::vector<EDB_TrackPoint> pts(12, EDB_TrackPoint{-1, -1});
        EDB_UserTrack rec{};
        rec.points = c.withArray ? pts.data() : nullptr;
        ASSERT_EQ(EDB_GetUserTrackData(c.id, &rec, c.capacity), 0);
        EXPECT_EQ(rec.count, c.count) << c.id << " " << c.capacity;
        const int written = c.withArray && c.capacity > 0 ? c.count : 0;
        EXPECT_EQ(pts[written].lon, -1) << "wrote past the points read";
    }
    EDB_TrackPoint pts[2];
    EDB_UserTrack rec{};
    rec.points = pts;
    ASSERT_EQ(EDB_GetUserTrackData(2, &rec, 2), 0);
    EXPECT_EQ(pts[0].lon, 1071000000);
    EXPECT_EQ(pts[1].lon, -5);
    EXPECT_EQ(pts[1].lat, 12);

    EXPECT_EQ(EDB_CheckUserTrackData(2), 2);
    EXPECT_EQ(EDB_CheckUserTrackData(42), 0);
    EDB_UserTrack rename{};
    rename.id = 2;
    std::snprintf(rename.name, sizeof rename.name, "%s", "改名\"了");
    ASSERT_EQ(EDB_UpdateUserTrackData(&rename), 0);
    rename.id = 42;
    // In SQLite an update that matches no row still succeeds, so the layer has to notice by itself
    // that the track does not exist.
    EXPECT_EQ(EDB_UpdateUserTrackData(&rename), -1);
    ASSERT_EQ(EDB_GetUserTrackGroup(0, 1, t, &n), 0);
    EXPECT_STREQ(t[0].name, "改名\"了");
    ASSERT_EQ(EDB_DeleteUserTrackData(2), 0);
    EXPECT_EQ(EDB_GetUserTrackGroupCnt(), 2);
}

TEST_F(EDBTest, ClearDataReportsAFailedStatement) {
    open();
    auto p = point(512, 1, 1, "家门口");
    ASSERT_EQ(EDB_InsertUserPOIData(&p), 0);
    ASSERT_EQ(EDB_InsertUserHistoryData(1, "输入"), 0);
    ASSERT_EQ(EDB_ClearData(EDB_CLEAR_POINTS | EDB_CLEAR_HISTORY), 0);
    EXPECT_EQ(EDB_GetUserPOIDataCnt(EDB_TYPE_ALL), 0);
    EXPECT_EQ(EDB_GetUserHistoryDataCnt(1), 0);
    ASSERT_EQ(raw("drop table history;"), SQLITE_OK);
    changes.clear();
    EXPECT_EQ(EDB_ClearData(EDB_CLEAR_POINTS | EDB_CLEAR_HISTORY), -1);
    // The history table is gone and the call fails, yet the clearing of the points is still
    // reported: one failed part does not silence the other.
    EXPECT_EQ(changes, (std::vector<Change>{{0, 8}}));
}

TEST_F(EDBTest, MileageOldNameAndSettings) {
    ASSERT_TRUE(edbfixture::writeUserData(dir.file("userdata.db"), edbfixture::sampleUserData()));
    open();
    char name[EDB_OLD_SETTING_NAME_MAX + 1];
    ASSERT_EQ(EDB_GetOldSettingName(name, sizeof name), 0);
    EXPECT_STREQ(name, edbfixture::kOldDeviceId);

    struct Case {
        const char* value;
        const char* name;  // null: -1
    };
    const std::string longId(80, 'f');
    // Case holds bare pointers, so the long texts are kept in named strings that outlive the loop.
    const std::string longValue = "a,b," + longId;
    const std::string cutId = longId.substr(0, EDB_OLD_SETTING_NAME_MAX);
    // The name is the third field between commas: "x,y,名字,z" gives "名字". An empty or absent third
    // field is a failure, and a name that is too long is cut to EDB_OLD_SETTING_NAME_MAX.
    const Case cases[] = {{"a,b,", nullptr}, {"a,b", nullptr}, {"", nullptr}, {"x,y,名字,z", "名字"},
                          {longValue.c_str(), cutId.c_str()}};
    for (const Case& c : cases) {
        ASSERT_EQ(EDB_SetSettingData(8, c.value), 0);
        const int rc = EDB_GetOldSettingName(name, sizeof name);
        if (c.name) {
            EXPECT_EQ(rc, 0) << c.value;
            EXPECT_STREQ(name, c.name);
        } else {
            EXPECT_EQ(rc, -1) << c.value;
        }
    }
    EXPECT_EQ(rawCount("select count(*) from setting where type = 8;"), 1);

    changes.clear();
    ASSERT_EQ(EDB_SetSettingData(7, "17"), 0);
    ASSERT_EQ(EDB_SetSettingData(7, "1"), 0);
    // The reports carry type 16, not the setting's own number 7.
    EXPECT_EQ(changes, (std::vector<Change>{{16, 1}, {16, 8}}));

    ASSERT_EQ(EDB_UpdateUserMileage(12345), 0);
    ASSERT_EQ(EDB_UpdateUserMileageStartTime("20130102030405"), 0);
    EDB_Mileage m{};
    // The distance and the start time were written by separate calls. Reading both back shows that
    // neither call reset the other's value.
    ASSERT_EQ(EDB_GetUserMileageInfo(&m), 0);
    EXPECT_EQ(m.mileage, 12345);
    EXPECT_STREQ(m.time, "20130102030405");
}

TEST_F(EDBTest, AClosedLayerFailsAndChangesNothing) {
    open();
    ASSERT_EQ(EDB_UpdateUserMileage(5), 0);
    EDB_Close();
    EXPECT_EQ(EDB_GetDBHandle(), nullptr);
    EXPECT_EQ(EDB_UpdateUserMileage(99), -1);
    EDB_Mileage m{};
    EXPECT_EQ(EDB_GetUserMileageInfo(&m), -1);
    EXPECT_EQ(EDB_GetUserDataGroupCnt(), -1);
    auto p = point(512, 1, 1, "x");
    EXPECT_EQ(EDB_InsertUserPOIData(&p), -1);
    EXPECT_EQ(EDB_InsertUserHistoryData(1, "x"), -1);
    EXPECT_EQ(EDB_GetUserTrackGroupCnt(), -1);
    EXPECT_EQ(EDB_ClearData(3), -1);
    EXPECT_TRUE(changes.empty());
    open();
    ASSERT_EQ(EDB_GetUserMileageInfo(&m), 0);
    // Still the 5 from before the closing: the 99 was refused and did not wait for the next
    // opening.
    EXPECT_EQ(m.mileage, 5);
}

TEST_F(EDBTest, OpensInTheConfiguredDataFolderAndRetriesAFileThatFailed) {
    const auto res = dir.path() / "Pellox.app";
    std::filesystem::create_directories(res);
    const std::string config = (res / "PelloxConfig").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded.
    std::ofstream(config) << "$RESPATH,.\n$EDBPATH,.\n";
    const auto data = dir.path() / "Documents" / "EDB";
    UPF_Config_Load(config.c_str(), res.string().c_str());
    // A folder in the way of "usertrack.db" makes that one file fail.
    std::filesystem::create_directories(data / "usertrack.db");
    EXPECT_EQ(EDB_Open(), -1);
    // The opening reports failure, but "userdata.db" stays open and usable; only the track calls
    // fail.
    EXPECT_NE(EDB_GetDBHandle(), nullptr);
    EXPECT_EQ(EDB_GetUserTrackGroupCnt(), -1);
    EXPECT_EQ(EDB_GetUserDataGroupCnt(), 3);
    std::filesystem::remove(data / "usertrack.db");
    // Called again without a close in between: the file that failed is tried once more, now that
    // the folder is out of its way.
    EXPECT_EQ(EDB_Open(), 0);
    EXPECT_EQ(EDB_GetUserTrackGroupCnt(), 0);
    EXPECT_TRUE(std::filesystem::exists(data / "userdata.db"));
    // The loaded configuration outlives the test, so it is reset. The checks above are EXPECTs,
    // which do not leave the test early, so this line is reached even when one fails.
    UPF_Config_Reset();
}

}  // namespace
