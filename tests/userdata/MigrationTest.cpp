// The start-up migration of a previous version's data folder: what it converts into the
// logged-out store, which files it removes and keeps, and its marker.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "FullDisk.h"
#include "MigrationCase.h"
#include "edbfixture/TempFolder.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UserNotice.h"
#include "platform/foundation/WholeFile.h"
#include "support/disk/FullDiskAfter.h"
#include "userdata/migrate/DataCompatibl.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/RouteDestinationHistory.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/track/UserDataTrackManger.h"

namespace userdatatest {
namespace {

constexpr const char* kDone = "{'versioncode':98,'procesState':1}";
constexpr const char* kRetry = "{'versioncode':98,'procesState':0}";

std::map<std::string, int32_t> groupTypesByName() {
    std::map<std::string, int32_t> types;
    for (const UserDataGroup& g : UserDataMarkManger::Instance().getUserGroupData().value_or(
             std::vector<UserDataGroup>{}))
        types[g.GroupName] = g.iGroupID;
    return types;
}

size_t storedRecords() {
    return UserDataMarkManger::Instance().getUserData(UserDataOperation::Live).value_or(
               std::vector<UserDataCollectInf>{}).size() +
           UserDataHistoryDestManger::Instance().getUserData(UserDataOperation::Live).value_or(
               std::vector<UserDataHistoryDestInfo>{}).size() +
           UserDataEeyeCache::Instance().getUserData(kAllEeyeCodes).value_or(std::vector<userEeyeInfo>{}).size() +
           UserDataTrackManger::Instance().getUserData().value_or(std::vector<userTrackInfo>{}).size();
}

// Zeroes the first page of the table's tree, as a torn write leaves it.
bool zeroRootPage(const std::string& file, const char* table) {
    sqlite3* db = nullptr;
    int root = 0;
    int pageSize = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "select rootpage from sqlite_master where name = ?;", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) root = sqlite3_column_int(s, 0);
        }
        sqlite3_finalize(s);
        if (sqlite3_prepare_v2(db, "pragma page_size;", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            pageSize = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    if (root < 2 || pageSize <= 0) return false;
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(root - 1) * pageSize);
    const std::string zeros(static_cast<size_t>(pageSize), '\0');
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    return static_cast<bool>(out.flush());
}

// Replaces every byte of the file, keeping its size.
void garble(const std::string& file) {
    const auto size = std::filesystem::file_size(file);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class MigrationTest : public MigrationCase {};

TEST_F(MigrationTest, APreviousVersionFolderIsConvertedIntoTheLoggedOutStore) {
    ASSERT_TRUE(edbfixture::writePreviousVersionFolder(data_, edbfixture::PreviousFolder{}));
    start();
    EXPECT_EQ(kDone, marker());
    EXPECT_EQ(edbfixture::kOldDeviceId, deviceId());

    // "家" and "公司" were there already: not doubled; "朋友" is made; no group for cameras.
    EXPECT_EQ((std::map<std::string, int32_t>{{"家", 512}, {"公司", 768}, {"朋友", 1024}}), groupTypesByName());
    UserDataMarkManger& marks = UserDataMarkManger::Instance();
    EXPECT_EQ(1, marks.getUserGroupDataCnt(512));
    EXPECT_EQ(2, marks.getUserGroupDataCnt(768));
    const auto friends = marks.getUserGroupData(1024);
    ASSERT_TRUE(friends && friends->size() == 1);
    const UserDataCollectInf& longMark = friends->front();
    EXPECT_EQ(edbfixture::kLongOldName, longMark.name);  // whole, not cut to the old field
    EXPECT_EQ(edbfixture::kLongOldName, longMark.Address);
    EXPECT_EQ("他家楼下的小饭馆很好吃，周末常去那里聚会聊天", longMark.appraise);
    EXPECT_EQ("13800000000", longMark.phone);
    EXPECT_EQ("1330823730.000000", longMark.time);  // 2012-03-04 09:15:30 in Beijing
    EXPECT_EQ(UserDataSyncState::New, longMark.state);
    EXPECT_EQ(32u, longMark.infoID.size());

    const auto dests = UserDataHistoryDestManger::Instance().getUserData(UserDataOperation::Live);
    ASSERT_TRUE(dests);
    ASSERT_EQ(3u, dests->size());
    for (const auto& d : *dests) EXPECT_EQ(kHistoryDestType, d.iType);
    EXPECT_TRUE(std::any_of(dests->begin(), dests->end(),
                            [](const auto& d) { return d.name == edbfixture::kLongOldName; }));

    const auto cameras = UserDataEeyeCache::Instance().getUserData(kAllEeyeCodes);
    ASSERT_TRUE(cameras);
    ASSERT_EQ(2u, cameras->size());
    for (const userEeyeInfo& c : *cameras) {
        EXPECT_EQ(0, c.code);
        EXPECT_FLOAT_EQ(-1.0f, c.dir);
        EXPECT_EQ(0, c.speed);
        EXPECT_EQ("eeye", c.category);
    }

    const auto tracks = UserDataTrackManger::Instance().getUserData();
    ASSERT_TRUE(tracks);
    ASSERT_EQ(2u, tracks->size());
    const auto work = std::find_if(tracks->begin(), tracks->end(), [](const auto& t) { return t.name == "上班路线"; });
    ASSERT_NE(tracks->end(), work);
    EXPECT_EQ(60u, work->points.size());  // three points
    EXPECT_EQ(edbfixture::trackLoc({{1071543168, 367566336}, {1071543268, 367566436}, {1071543368, 367566536}}),
              work->points);
    EXPECT_EQ("tarck", work->infotype);
    EXPECT_EQ("1333238400.000000", work->start_time);
    EXPECT_EQ(1800u, work->travel_time);
    EXPECT_EQ(12500u, work->distince);

    // Accounts and login settings in "longin", the tokens in the keychain, the password
    // nowhere: not in the stores, the keychain or any file left on the device.
    UserQJEDBManger& accounts = UserQJEDBManger::Instance();
    const std::vector<std::string> history = accounts.getHistoryAccount();
    EXPECT_EQ(2u, history.size());
    for (const char* name : {"old_user@example.com", "张三"})
        EXPECT_NE(history.end(), std::find(history.begin(), history.end(), name)) << name;
    EXPECT_EQ(1, accounts.getLoginState());
    EXPECT_FALSE(accounts.userSkip());
    EXPECT_EQ("old_user@example.com", accounts.getAutoLoginAccount().value_or("?"));
    EXPECT_EQ("", accounts.getAutoLoginAccountPassword("old_user@example.com").value_or(""));
    const auto tokens = accounts.getUserOauthInfo("old_user@example.com");
    ASSERT_NE(nullptr, tokens);
    EXPECT_EQ(edbfixture::kOldAccessToken, tokens->accessToken().value_or("?"));
    EXPECT_EQ(edbfixture::kOldRefreshToken, tokens->refreshToken().value_or("?"));
    EXPECT_EQ(1400000000, tokens->expireTime());
    EXPECT_FALSE(read("../../Keychain/keychain").empty());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.path())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::string::npos, bytes.find(edbfixture::kOldPassword)) << entry.path();
        if (entry.path().filename() == "longin") {
            EXPECT_EQ(std::string::npos, bytes.find(edbfixture::kOldAccessToken)) << entry.path();
        }
    }

    // The old files are gone, their copies too; a second start finds the marker and does
    // nothing.
    for (const char* name : {"userdata.db", "usertrack.db", "userdata.db.previous-version",
                             "usertrack.db.previous-version"})
        EXPECT_FALSE(exists(name)) << name;
    const size_t records = storedRecords();
    ASSERT_TRUE(edbfixture::writePreviousVersionFolder(data_, edbfixture::PreviousFolder{}));
    start();
    EXPECT_EQ(records, storedRecords());
    EXPECT_TRUE(exists("userdata.db"));
    EXPECT_TRUE(exists("SrchDB.db"));
}

TEST_F(MigrationTest, ADoneMarkerLeavesTheFolderAlone) {
    struct Case {
        const char* marker;
        bool runs;
    };
    const Case cases[] = {
        {kDone, false},
        {" { \"procesState\" : 1 , 'versioncode' : 98 } ", false},
        {kRetry, true},
        {"{'versioncode':97,'procesState':1}", true},
        {"{'versioncode':98}", true},
        {"not a marker", true},
        // Left empty or cut short: read as no marker.
        {"", true},
        {"{'versioncode':9", true},
    };
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        const std::string folder = useDevice("device" + std::to_string(++device));
        ASSERT_TRUE(edbfixture::writePreviousVersionFolder(folder, edbfixture::PreviousFolder{}));
        std::ofstream(folder + "dcCon", std::ios::binary) << c.marker;
        start();
        EXPECT_EQ(!c.runs, exists("userdata.db"));
        EXPECT_EQ(!c.runs, exists("SrchDB.db"));
        EXPECT_EQ(c.runs ? 2u : 0u, UserDataTrackManger::Instance().getUserData().value_or(
                                         std::vector<userTrackInfo>{}).size());
        EXPECT_EQ(c.runs ? kDone : c.marker, marker());
    }
}

// A marker that cannot be written whole (a full disk) leaves the one before as it was,
// with nothing beside it; the next check with room writes it whole.
TEST_F(MigrationTest, AMarkerNotWrittenWholeLeavesTheOneBefore) {
    const char* const before[] = {nullptr, kRetry};
    int device = 0;
    for (const char* old : before) {
        SCOPED_TRACE(old ? old : "no marker");
        const std::string folder = useDevice("device" + std::to_string(++device));
        if (old) std::ofstream(folder + "dcCon", std::ios::binary) << old;
        {
            FullDiskAfter full(10);
            DataCompatibl::checkDataCompatibl(folder);
        }
        EXPECT_EQ(old ? old : "", marker());
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "dcCon" || name.rfind("dcCon", 0) != 0) << name << " left beside the marker";
        }
        DataCompatibl::checkDataCompatibl(folder);
        EXPECT_EQ(kDone, marker());
    }
}

// A write of the check's own that the system refuses for want of room (here the user's
// quota reached, on a device that shows room) is told as a full device, once: the marker
// or the copy aside of an old file.
TEST_F(MigrationTest, AWriteOfItsOwnRefusedForRoomIsToldAsAFullDevice) {
    static std::string refused;  // the end of the path whose write finds no room
    const char* const targets[] = {"/dcCon", "/userdata.db.previous-version"};
    int device = 0;
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        useDevice("quota" + std::to_string(++device));
        ASSERT_TRUE(edbfixture::writePreviousVersionFolder(data_, edbfixture::PreviousFolder{}));
        pellox::notice::resetForTest();
        refused = target;
        pellox::db::DB_SetNoSpaceForTest([](const std::string&) { return false; });
        pellox::foundation::setWriteStepForTest([](const char* step, const std::string& path) {
            return std::string(step) == "write" && path.ends_with(refused) ? EDQUOT : 0;
        });
        start();
        pellox::foundation::setWriteStepForTest(nullptr);
        pellox::db::DB_SetNoSpaceForTest(nullptr);
        const std::vector<std::string> said = pellox::notice::said();
        EXPECT_EQ(1, std::count(said.begin(), said.end(), std::string(pellox::db::kDiskFullText)));
    }
    pellox::notice::resetForTest();
}

TEST_F(MigrationTest, AFailedConversionKeepsTheOldFilesAndTriesAgain) {
    ASSERT_TRUE(edbfixture::writePreviousVersionFolder(data_, edbfixture::PreviousFolder{}));
    const std::map<std::string, int32_t> groupsBefore = groupTypesByName();
    {
        DBManger::Session s = DBManger::Instance().session();
        ASSERT_EQ(0, s.db().execSql("create trigger refuse before insert on UserMark "
                                    "begin select raise(abort, 'refused'); end;"));
    }
    const std::string oldBytes = read("userdata.db");
    start();
    EXPECT_EQ(kRetry, marker());
    // The user file stays for another try, as it was beside it; the tracks came over, and
    // their file went.
    EXPECT_TRUE(exists("userdata.db"));
    EXPECT_EQ(oldBytes, read("userdata.db.previous-version"));
    EXPECT_FALSE(exists("usertrack.db"));
    EXPECT_FALSE(exists("usertrack.db.previous-version"));
    // Marks, destinations, cameras and the new group went back together.
    EXPECT_EQ(groupsBefore, groupTypesByName());
    EXPECT_EQ(0, UserDataMarkManger::Instance().getUserDataCnt());
    EXPECT_EQ(0, UserDataHistoryDestManger::Instance().getUserDataCnt());
    EXPECT_EQ(0, UserDataEeyeCache::Instance().getUserDataCnt());
    // The obsolete files went all the same.
    EXPECT_FALSE(exists("SrchDB.db"));

    {
        DBManger::Session s = DBManger::Instance().session();
        ASSERT_EQ(0, s.db().execSql("drop trigger refuse;"));
    }
    start();
    EXPECT_EQ(kDone, marker());
    EXPECT_FALSE(exists("userdata.db"));
    EXPECT_FALSE(exists("userdata.db.previous-version"));
    EXPECT_EQ(4, UserDataMarkManger::Instance().getUserDataCnt());
    EXPECT_EQ(3, UserDataHistoryDestManger::Instance().getUserDataCnt());
    // The tracks were converted at the first start and not again.
    EXPECT_EQ(2u, UserDataTrackManger::Instance().getUserData().value_or(std::vector<userTrackInfo>{}).size());
}

// An old file that cannot be read whole is no conversion done: it stays exactly as it was,
// what reads of it came over, and the user is told once, in words, that it is kept. The
// next start converts nothing twice, tells nothing again and leaves alone what this
// version keeps under the previous version's names (a destination kept in between).
// A device that is full while the old data is converted: the cause is told once, as such,
// whether a store finds it at its open or only the conversion's writes do, beside what did
// not come over; the old files stay, and a start with room converts them.
TEST_F(MigrationTest, AFullDeviceIsToldOnceAsSuchAndAStartWithRoomConverts) {
    struct Case {
        const char* name;
        bool storesOpenBefore;
    };
    for (const Case& c : {Case{"the stores opened on the full device", false},
                          Case{"the stores open before the device filled up", true}}) {
        SCOPED_TRACE(c.name);
        useDevice(c.storesOpenBefore ? "open-before" : "open-on-full");
        ASSERT_TRUE(edbfixture::writePreviousVersionFolder(data_, edbfixture::PreviousFolder{}));
        if (c.storesOpenBefore) ASSERT_NE(nullptr, DBManger::Instance().getUsersSoreDB().g_handle_db());
        pellox::notice::resetForTest();
        {
            const dbtest::FullDisk full;
            start();
        }
        EXPECT_EQ(kRetry, marker());
        const auto said = pellox::notice::said();
        ASSERT_EQ(2u, said.size());
        EXPECT_EQ(pellox::db::kDiskFullText, said[0]);
        EXPECT_EQ(0u, said[1].rfind("旧版本的个人数据未能全部转换", 0)) << said[1];
        EXPECT_TRUE(exists("userdata.db"));
        EXPECT_TRUE(exists("usertrack.db"));

        // The next run of the app, with room: the store that could not be opened is opened anew.
        pellox::notice::resetForTest();
        DBManger::Instance().useDataFolder(data_);
        start();
        EXPECT_EQ(kDone, marker());
        EXPECT_EQ(4, UserDataMarkManger::Instance().getUserDataCnt());
        EXPECT_EQ(2u, UserDataTrackManger::Instance().getUserData().value_or(std::vector<userTrackInfo>{}).size());
        EXPECT_FALSE(exists("userdata.db"));
        EXPECT_TRUE(pellox::notice::said().empty());
    }
}

// The user's quota used up on a device that has room (the system refuses the user's writes,
// or new files, with EDQUOT): a start on it is told once, as a full device (as the start-up's
// look at the data folder tells it), by every store that opens there, never as files that
// cannot be opened; the next start with room opens every store as new, without a word.
TEST_F(MigrationTest, AQuotaUsedUpAtStartIsToldOnceAsAFullDevice) {
    struct Case {
        const char* name;
        dbtest::FullDisk::Said said;
    };
    for (const Case& c : {Case{"no room left in the quota", dbtest::FullDisk::Said::Quota},
                          Case{"no file left in the quota", dbtest::FullDisk::Said::QuotaOfFiles}}) {
        SCOPED_TRACE(c.name);
        const std::string device =
            std::string("quota-") + (c.said == dbtest::FullDisk::Said::Quota ? "room" : "files");
        pellox::notice::resetForTest();
        {
            const dbtest::FullDisk quota(c.said, /*roomSeen=*/true);
            useDevice(device);  // the settings and the login records open
            EXPECT_EQ(nullptr, DBManger::Instance().getUsersSoreDB().g_handle_db());
            EXPECT_EQ(0, RouteDestinationHistory::Instance().getRouteDestinationHistoryDataCnt());
            start();
        }
        EXPECT_EQ(std::vector<std::string>{pellox::db::kDiskFullText}, pellox::notice::said());
        for (const std::string& store : {std::string("setting"), std::string("RGDB"),
                                         std::string(kPublicAccount) + "/" + kUserStoreFileName})
            EXPECT_FALSE(exists(store)) << store << ": nothing made is left behind";

        pellox::notice::resetForTest();
        useDevice(device);
        EXPECT_NE(nullptr, DBManger::Instance().getUsersSoreDB().g_handle_db());
        EXPECT_TRUE(RouteDestinationHistory::Instance().insertRouteDestinationHistoryData("西站", "北京西站",
                                                                                          GeoLocation(7, 8)));
        EXPECT_EQ(1, RouteDestinationHistory::Instance().getRouteDestinationHistoryDataCnt());
        start();
        EXPECT_EQ(kDone, marker());
        EXPECT_TRUE(pellox::notice::said().empty());
    }
}

TEST_F(MigrationTest, ADamagedOldFileStaysAsItWasAndARerunKeepsWhatCameAfter) {
    struct Case {
        const char* name;
        const char* file;
        const char* other;  // converted whole, so gone
        bool cut;           // else random bytes
    };
    const Case cases[] = {
        {"userdata.db cut in half", "userdata.db", "usertrack.db", true},
        {"usertrack.db of random bytes", "usertrack.db", "userdata.db", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice(c.file);
        ASSERT_TRUE(edbfixture::writePreviousVersionFolder(data_, edbfixture::PreviousFolder{}));
        const std::string file = data_ + c.file;
        ASSERT_GT(std::filesystem::file_size(file), 4096u);
        if (c.cut) {
            std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
        } else {
            garble(file);
        }
        const std::string damaged = read(c.file);
        pellox::notice::resetForTest();

        start();
        EXPECT_EQ(kRetry, marker());
        EXPECT_EQ(damaged, read(c.file)) << "left exactly as it was";
        EXPECT_FALSE(exists(c.other));
        for (const char* name : {"userdata.db.previous-version", "usertrack.db.previous-version"})
            EXPECT_FALSE(exists(name)) << name;
        EXPECT_FALSE(exists("RGDB")) << "the previous version's";
        const auto said = pellox::notice::said();
        ASSERT_EQ(1u, said.size());
        EXPECT_EQ(0u, said[0].rfind("旧版本的个人数据未能全部转换", 0)) << said[0];
        EXPECT_NE(std::string::npos, said[0].find("旧文件已原样保留在数据目录中")) << said[0];
        EXPECT_EQ(std::string::npos, said[0].find('/')) << "in words, no path";
        const size_t converted = storedRecords();

        // This version keeps a destination in "RGDB" and its start picture in "log.png".
        ASSERT_TRUE(RouteDestinationHistory::Instance().insertRouteDestinationHistoryData("西站", "北京西站",
                                                                                          GeoLocation(7, 8)));
        std::ofstream(data_ + "log.png", std::ios::binary) << "this version's picture";
        pellox::notice::resetForTest();
        start();
        EXPECT_EQ(kRetry, marker());
        EXPECT_EQ(converted, storedRecords()) << "nothing doubled";
        EXPECT_EQ(damaged, read(c.file));
        EXPECT_TRUE(pellox::notice::said().empty()) << "told once per data folder";
        EXPECT_TRUE(exists("RGDB"));
        EXPECT_EQ(1, RouteDestinationHistory::Instance().getRouteDestinationHistoryDataCnt());
        EXPECT_EQ("this version's picture", read("log.png"));
    }
}

// Every old table that reads is converted, whichever old files are there and whole; the
// marker says done only when nothing was left behind, and what was is said once.
TEST_F(MigrationTest, EachCombinationOfOldFilesConvertsWhatReads) {
    enum class Old { Present, Missing, Damaged };  // damaged: the groups' page zeroed; tracks garbled
    struct Case {
        const char* name;
        Old user, tracks;
        int marks, dests, cameras, tracksConverted, accounts;
        bool done, userLeft, tracksLeft;
        const char* said;  // the kinds said in brackets; none when nothing is said
    };
    const Case cases[] = {
        {"both whole", Old::Present, Old::Present, 4, 3, 2, 2, 2, true, false, false, nullptr},
        {"no track file", Old::Present, Old::Missing, 4, 3, 2, 0, 2, true, false, false, nullptr},
        {"track file garbled", Old::Present, Old::Damaged, 4, 3, 2, 0, 2, false, false, true, "（轨迹）"},
        {"only the track file", Old::Missing, Old::Present, 0, 0, 0, 2, 0, true, false, false, nullptr},
        {"neither", Old::Missing, Old::Missing, 0, 0, 0, 0, 0, true, false, false, nullptr},
        {"only a garbled track file", Old::Missing, Old::Damaged, 0, 0, 0, 0, 0, false, false, true, "（轨迹）"},
        {"groups unreadable", Old::Damaged, Old::Present, 0, 3, 2, 2, 2, false, true, false, "（标记点）"},
        {"groups unreadable, no track file", Old::Damaged, Old::Missing, 0, 3, 2, 0, 2, false, true, false,
         "（标记点）"},
        {"groups unreadable, track file garbled", Old::Damaged, Old::Damaged, 0, 3, 2, 0, 2, false, true, true,
         "（标记点、轨迹）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice(c.name);
        ASSERT_TRUE(edbfixture::writePreviousVersionFolder(data_, edbfixture::PreviousFolder{}));
        if (c.user == Old::Missing) std::filesystem::remove(data_ + "userdata.db");
        if (c.tracks == Old::Missing) std::filesystem::remove(data_ + "usertrack.db");
        if (c.user == Old::Damaged) {
            ASSERT_TRUE(zeroRootPage(data_ + "userdata.db", "poigroup"));
        }
        if (c.tracks == Old::Damaged) garble(data_ + "usertrack.db");
        const std::string user = read("userdata.db");
        const std::string tracks = read("usertrack.db");
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "first start" : "next start");
            pellox::notice::resetForTest();
            start();
            EXPECT_EQ(c.marks, UserDataMarkManger::Instance().getUserDataCnt());
            EXPECT_EQ(c.dests, UserDataHistoryDestManger::Instance().getUserDataCnt());
            EXPECT_EQ(c.cameras, UserDataEeyeCache::Instance().getUserDataCnt());
            EXPECT_EQ(static_cast<size_t>(c.tracksConverted),
                      UserDataTrackManger::Instance().getUserData().value_or(std::vector<userTrackInfo>{}).size());
            EXPECT_EQ(static_cast<size_t>(c.accounts), UserQJEDBManger::Instance().getHistoryAccount().size());
            EXPECT_EQ(c.done ? kDone : kRetry, marker());
            // What is left is left as it was.
            EXPECT_EQ(c.userLeft, exists("userdata.db"));
            if (c.userLeft) EXPECT_EQ(user, read("userdata.db"));
            EXPECT_EQ(c.tracksLeft, exists("usertrack.db"));
            if (c.tracksLeft) EXPECT_EQ(tracks, read("usertrack.db"));
            const auto said = pellox::notice::said();
            if (!c.said || run > 0) {
                EXPECT_TRUE(said.empty()) << "told once";
                continue;
            }
            ASSERT_EQ(1u, said.size());
            EXPECT_NE(std::string::npos, said[0].find(c.said)) << said[0];
        }
    }
}

TEST_F(MigrationTest, OnlyTheObsoleteNamesAreRemoved) {
    const edbfixture::TempFolder outside;
    for (const char* name : {"SrchDB.db", "userdata.db", "RGDB"}) std::ofstream(outside.file(name)) << "outside";
    edbfixture::PreviousFolder what = edbfixture::PreviousFolder{};
    what.outside = outside.path().string();
    ASSERT_TRUE(edbfixture::writePreviousVersionFolder(data_, what));
    start();
    for (const std::string& name : edbfixture::kPreviousObsoleteNames) EXPECT_FALSE(exists(name)) << name;
    for (const std::string& name : edbfixture::kPreviousUnknownNames) EXPECT_TRUE(exists(name)) << name;
    for (const std::string& name : edbfixture::kCurrentNames) EXPECT_TRUE(exists(name)) << name;
    EXPECT_TRUE(exists("setting"));
    EXPECT_TRUE(exists("linked"));
    for (const char* name : {"SrchDB.db", "userdata.db", "RGDB"})
        EXPECT_TRUE(std::filesystem::exists(outside.file(name))) << name;
}

TEST_F(MigrationTest, OldTablesOfAnotherShapeAreReadByColumnName) {
    // Settings columns in another order and without a password; a history row of two
    // columns is not an account; tables the old file lacks read as empty.
    edbfixture::PreviousFolder what;
    what.userData.userSettings.reset();
    what.userData.accounts.reset();
    what.userData.extraSql = {
        "create table qjusersettable(showpswd integer, loginaccount TEXT, skip integer, autologin integer);",
        "insert into qjusersettable values (0, 'second@example.com', 1, 0);",
        "create table qjuseraccounttable(account TEXT, other TEXT);",
        "insert into qjuseraccounttable values ('two', 'columns');"};
    what.userData.poigroup.reset();
    ASSERT_TRUE(edbfixture::writePreviousVersionFolder(data_, what));
    start();
    EXPECT_EQ(kDone, marker());
    UserQJEDBManger& accounts = UserQJEDBManger::Instance();
    EXPECT_TRUE(accounts.getHistoryAccount().empty());
    EXPECT_EQ(0, accounts.getLoginState());
    EXPECT_TRUE(accounts.userSkip());
    EXPECT_EQ("second@example.com", accounts.getAutoLoginAccount().value_or("?"));
    // The old layer made its default groups again, so the points were converted as well.
    EXPECT_EQ(3, UserDataHistoryDestManger::Instance().getUserDataCnt());
}

}  // namespace
}  // namespace userdatatest
