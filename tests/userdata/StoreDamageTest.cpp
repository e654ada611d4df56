// A damaged or unusable user store: what is saved after opening it is kept or refused,
// never dropped in silence; a store that cannot be opened is told and loses nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>

#include "UserStoreCase.h"
#include "edbfixture/Damage.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UserNotice.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/content/PushServerMessage.h"
#include "userdata/content/UIUserFeedBack.h"
#include "userdata/store/RouteDestinationHistory.h"
#include "userdata/store/UserDataInfo.h"
#include "userdata/store/UserDataMarkIF.h"

namespace userdatatest {
namespace {

namespace fs = std::filesystem;

// The cases bring a store file into a bad state while it is closed, open it again, then check
// three things: what the store answers, what the user was told and what lies on disk.
class StoreDamageTest : public UserStoreCase {
  protected:
    fs::path store(const char* account) const { return folder_.path() / account / kUserStoreFileName; }

    // Returns the store's own answer, so true means it claims to have kept the mark. Callers pass
    // a different lon for each mark to keep the positions apart.
    static bool keep(const std::string& name, int32_t lon) {
        UserDataCollectInf m;
        m.name = name;
        m.iType = 512;
        m.stPos = GeoLocation(lon, 40000);
        m.time = "1700000000.000000";
        m.state = UserDataSyncState::New;
        return UserDataMarkIF::InsertUserData(m);
    }
};

// A file that is missing or cannot be read gives an empty string, the same as an empty file.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the account's folder when needed and replaces the whole content. The stream is a
// temporary, so the file is flushed and closed when the statement ends, before a store opens it.
void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(StoreDamageTest, ADamagedStoreIsMovedAsideOnceAndWhatIsKeptAfterItStays) {
    // A real store of some pages, for the cut one.
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB("whole"));
    // Each name is over 200 bytes, so 150 marks take more than 30000 bytes, enough for the size
    // asked for below.
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(keep("收藏 " + std::string(200, 'x') + std::to_string(i), i));
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kPublicAccount));  // closes it, log folded in
    const std::string whole = bytesOf(store("whole"));
    // More than four pages of 4096 bytes: the half cut still leaves over 8192 bytes, and the
    // zeroed last page is far from the file's start.
    ASSERT_GT(whole.size(), 16384u);

    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string zeroedPage = whole;
    // Overwrites the last 4096 bytes with as many zeros. The length stays the same, so the size
    // alone does not show this damage.
    zeroedPage.replace(zeroedPage.size() - 4096, 4096, 4096, '\0');
    const Case cases[] = {
        {"random bytes", noise},
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"cut to 0 bytes", ""},
        {"its last page zeroed", zeroedPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name serves as the account name, which gives each kind of damage a folder and
        // a store of its own.
        const fs::path file = store(c.name);
        writeBytes(file, c.bytes);
        // Opening a damaged store still succeeds, because a fresh file takes its place.
        ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(c.name));
        // Taking the path also clears it, which is why the second call below gets an empty string.
        const std::string aside = DBManger::Instance().takeMovedDamagedStore();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(file.parent_path(), fs::path(aside).parent_path());
        EXPECT_EQ(c.bytes, bytesOf(aside)) << "the damaged file is kept as it was";
        EXPECT_EQ("", DBManger::Instance().takeMovedDamagedStore()) << "said once";
        const auto said = pellox::notice::said();
        ASSERT_FALSE(said.empty());
        // rfind with position 0 looks only at the start of the text, so this asks whether the
        // notice begins with these words.
        EXPECT_EQ(0u, said.back().rfind("个人数据文件已", 0)) << said.back();
        EXPECT_EQ(std::string::npos, said.back().find('/')) << "told in words, the path to the log";

        for (int i = 0; i < 3; ++i) EXPECT_TRUE(keep("家 " + std::to_string(i), i));
        // Leaving the account and coming back closes and reopens the file, so the count of 3 comes
        // from what is on disk and not from a connection still open.
        ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kPublicAccount));
        ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(c.name));
        EXPECT_EQ(3, UserDataMarkIF::GetUserDataCnt());
        EXPECT_EQ("", DBManger::Instance().takeMovedDamagedStore()) << "the fresh store is sound";
    }
}

// The destinations' own file ("RGDB"): set aside under a dated name, the user told once,
// and what is kept after it stays.
TEST_F(StoreDamageTest, ADamagedDestinationFileIsSetAsideAndKeepsWhatComesAfter) {
    RouteDestinationHistory& history = RouteDestinationHistory::Instance();
    const std::string file = folder_.file("RGDB");
    const edbfixture::TempFolder elsewhere;
    // Its connection follows the data folder: a look elsewhere closes the file here.
    auto closeIt = [&] {
        // After this the next call on history opens the file again, so damage done in between is
        // met on opening.
        DBManger::Instance().useDataFolder(elsewhere.slash());
        history.getRouteDestinationHistoryDataCnt();
        DBManger::Instance().useDataFolder(folder_.slash());
    };
    // Copies set aside in earlier rounds stay in the folder, so each round must find exactly one
    // more than the last.
    size_t copies = 0;
    for (const edbfixture::DamageCase& c : edbfixture::kDamages) {
        SCOPED_TRACE(c.name);
        pellox::notice::resetForTest();
        // A row from before the damage; the count of 0 further down shows that a new file was
        // begun and not the old one read.
        ASSERT_TRUE(history.insertRouteDestinationHistoryData("西站", "地址", GeoLocation(7, 8)));
        closeIt();
        ASSERT_TRUE(edbfixture::damage(file, c.damage));
        // This count is the first use after the damage, so it opens the file and has it set aside.
        EXPECT_EQ(0, history.getRouteDestinationHistoryDataCnt());
        EXPECT_EQ(++copies, pellox::db::DB_RescueCopiesOf(file).size());
        // A file cut to nothing is told as emptied, with no word of a backup; the other damages
        // are told as damaged with a backup saved.
        const std::string told = c.damage == edbfixture::Damage::CutToNothing ? "目的地记录文件已被清空，已新建"
                                                                               : "目的地记录文件已损坏，已另存备份并新建";
        // The whole list is compared, so a second notice fails here as much as a wrong text.
        EXPECT_EQ(std::vector<std::string>{told}, pellox::notice::said());

        ASSERT_TRUE(history.insertRouteDestinationHistoryData("东站", "地址", GeoLocation(9, 10)));
        // The row has to survive a close and a reopen, and that reopen must add no notice.
        closeIt();
        const auto rows = history.getRouteDestinationHistoryData();
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ("东站", rows.front().strName);
        EXPECT_EQ(1u, pellox::notice::said().size()) << "told once";
        // Closed before the removal; otherwise the next round could go on writing through a
        // connection to the file just removed.
        closeIt();
        fs::remove(file);  // the next case starts without it
    }
    pellox::notice::resetForTest();
}

// Each store of the user's that cannot be opened at all (not damaged): the user is told
// once which data cannot be read or kept, what it holds is not lost (found again once the
// file can be opened), and every attempt to keep something in it meanwhile is refused.
TEST_F(StoreDamageTest, AStoreThatCannotBeOpenedIsToldRefusesEveryWriteAndLosesNothing) {
    const edbfixture::TempFolder elsewhere;
    // These two stores are plain objects and not singletons. They live outside the table because
    // its lambdas create, use and destroy them by reference.
    std::unique_ptr<PushServerMessageEDB> messages;
    std::unique_ptr<FeedBackEDB> feedback;
    // Shared by all stores and raised at each attempt, so a record is never refused merely for
    // being equal to an earlier one.
    int made = 0;
    // What the loop needs to put different stores through the same steps. holds is also the word
    // the user's notice must use for the store's content.
    struct Store {
        const char* holds;
        std::string file;
        std::function<void()> open, close;
        std::function<bool()> keep;  // true when it says it kept
        std::function<int()> count;
    };
    const Store stores[] = {
        {"个人数据", store(kPublicAccount).string(),
         [] { DBManger::Instance().changeUserSoreDB(kPublicAccount); },
         [] { DBManger::Instance().changeUserSoreDB("elsewhere"); },
         [&] {
             ++made;
             return keep("家 " + std::to_string(made), made);
         },
         [] { return UserDataMarkIF::GetUserDataCnt(); }},
        {"登录记录", folder_.file(kAccountStoreFileName),
         [&] { UserQJEDBManger::Instance().useDataFolder(folder_.slash()); },
         [&] { UserQJEDBManger::Instance().useDataFolder(elsewhere.slash()); },
         [&] {
             UserQJEDBManger& accounts = UserQJEDBManger::Instance();
             // The result of adding is not available here, so a longer list is taken as the sign
             // that the account was kept.
             const size_t before = accounts.getHistoryAccount().size();
             accounts.addHistroyAccout(std::string("2014000") + std::to_string(++made));
             return accounts.getHistoryAccount().size() > before;
         },
         [] { return static_cast<int>(UserQJEDBManger::Instance().getHistoryAccount().size()); }},
        {"目的地记录", folder_.file("RGDB"), [] {},
         [&] {
             // Looking elsewhere closes the connection, and the next use opens it again, which is
             // why this store's open does nothing.
             DBManger::Instance().useDataFolder(elsewhere.slash());
             RouteDestinationHistory::Instance().getRouteDestinationHistoryDataCnt();
             DBManger::Instance().useDataFolder(folder_.slash());
         },
         [&] {
             return RouteDestinationHistory::Instance().insertRouteDestinationHistoryData(
                 "西站", "地址", GeoLocation(++made, 8));
         },
         [] { return RouteDestinationHistory::Instance().getRouteDestinationHistoryDataCnt(); }},
        {"消息", folder_.file(PushServerMessageEDB::kFileName),
         [&] { messages = std::make_unique<PushServerMessageEDB>(folder_.file(PushServerMessageEDB::kFileName)); },
         [&] { messages.reset(); },
         [&] {
             PushServerMessageInfo info;
             info.creattime = 1700000000 + ++made;
             info.titleInfo = "通知";
             return messages->db_insert_data(info) == 1;
         },
         [&] { return static_cast<int>(messages->db_get_allInfo().size()); }},
        {"意见反馈记录", folder_.file(FeedBackEDB::kFileName),
         [&] { feedback = std::make_unique<FeedBackEDB>(folder_.file(FeedBackEDB::kFileName)); },
         [&] { feedback.reset(); },
         [&] {
             // Judged by the count as well; a count that fails the same way before and after is
             // not greater and so reads as refused.
             const int before = feedback->feedback_get_cnt(true);
             FeedBackInfo info;
             info.self = 1;
             std::snprintf(info.context, sizeof info.context, "反馈 %d", ++made);
             feedback->feedback_insert_data(&info);
             return feedback->feedback_get_cnt(true) > before;
         },
         [&] { return feedback->feedback_get_cnt(true); }},
    };
    for (const Store& st : stores) {
        SCOPED_TRACE(st.holds);
        st.open();
        // The one record that has to outlast each obstacle. It is written while the store is
        // sound, and the store is closed before anything is put in its way.
        ASSERT_TRUE(st.keep());
        st.close();
        for (const edbfixture::ObstacleCase& c : edbfixture::kObstacles) {
            SCOPED_TRACE(c.name);
            pellox::notice::resetForTest();
            ASSERT_TRUE(edbfixture::obstruct(st.file, c.obstacle));
            st.open();
            EXPECT_FALSE(st.keep()) << "refused, never said to be kept";
            // A second try, so that a refusal is not followed by a false success. The notice must
            // stay single over the opening, both tries and the count.
            EXPECT_FALSE(st.keep());
            // Zero and a negative number both pass, since an unopened store may report either.
            EXPECT_GE(0, st.count());
            const auto said = pellox::notice::said();
            ASSERT_EQ(1u, said.size()) << "told once";
            // The data folder is told for every store in it; the user store's own folder as
            // that store's.
            const bool folder = c.obstacle == edbfixture::Obstacle::ReadOnlyFolder;
            const bool ownFolder = st.file == store(kPublicAccount).string();
            // For 消息 behind an obstacle other than the read-only folder this gives
            // 消息文件无法打开，已保存的消息暂时无法读取（没有删除）. With the read-only folder it is the shared folder text,
            // except for 个人数据, whose file lies in the account's own folder and is named.
            const std::string what = folder && !ownFolder
                                         ? pellox::db::kFolderRefusedText
                                         : std::string(st.holds) + (folder ? "所在的文件夹无法写入" : "文件无法打开") +
                                               "，已保存的" + st.holds + "暂时无法读取（没有删除）";
            EXPECT_EQ(0u, said[0].rfind(what, 0)) << said[0];
            EXPECT_EQ(std::string::npos, said[0].find('/')) << "told in words, the path to the log";
            // Closed before the obstacle is cleared, so the open below starts afresh and not from
            // the failed attempt.
            st.close();
            ASSERT_TRUE(edbfixture::clear(st.file, c.obstacle));
            st.open();
            // Exactly 1: the first record is back, and none of the refused ones was held back and
            // written later.
            EXPECT_EQ(1, st.count()) << "what was kept is there again";
            st.close();
        }
    }
    // The base teardown resets only DBManger. The account manager still points at elsewhere, a
    // folder that is removed when this test ends.
    UserQJEDBManger::Instance().useDataFolder("");
    pellox::notice::resetForTest();
}

// An account whose folder cannot be made (a file in its place): told once, as a store that
// cannot be opened, what it holds; every write refused, nothing kept elsewhere under its
// name, the file left as it was. With the folder free the account's store opens.
TEST_F(StoreDamageTest, AnAccountFolderThatCannotBeMadeIsToldOnceAndRefusesEveryWrite) {
    const char* account = "20140001";
    const fs::path inPlace = folder_.path() / account;
    // The second set adds the execute bit, which on a folder is the right to enter it; a plain
    // file that has it must be refused just the same.
    for (const fs::perms rights : {fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_all}) {
        SCOPED_TRACE(static_cast<int>(rights));
        pellox::notice::resetForTest();
        writeBytes(inPlace, "not a folder");
        fs::permissions(inPlace, rights);
        DBManger& stores = DBManger::Instance();
        // The second login repeats the failure, yet the list read after the loop must hold a
        // single notice.
        for (int login = 0; login < 2; ++login) {
            EXPECT_FALSE(stores.changeUserSoreDB(account));
            // The account stays current although its store did not open. Writes are then refused
            // and do not go to the store that was open before.
            EXPECT_EQ(account, stores.currentAccount());
            EXPECT_FALSE(keep("公司", 1)) << "refused, never said to be kept";
            EXPECT_GE(0, UserDataMarkIF::GetUserDataCnt());
            // The public store opens normally in between; its count of 0 shows that the refused
            // mark did not land there.
            ASSERT_TRUE(stores.changeUserSoreDB(kPublicAccount));
            EXPECT_EQ(0, UserDataMarkIF::GetUserDataCnt()) << "nothing kept under another name";
        }
        const auto said = pellox::notice::said();
        ASSERT_EQ(1u, said.size()) << "told once";
        EXPECT_EQ(0u, said[0].rfind("个人数据所在的文件夹无法写入，已保存的个人数据暂时无法读取（没有删除）", 0)) << said[0];
        EXPECT_EQ(std::string::npos, said[0].find('/')) << "told in words, the path to the log";
        EXPECT_EQ("not a folder", bytesOf(inPlace));
        // Frees the name for the next round and, after the last one, for the account's real
        // folder.
        fs::remove(inPlace);
    }
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(account));
    EXPECT_TRUE(keep("公司", 1));
    // The list was last cleared at the start of the final round, so the 1 is that round's notice
    // and the successful opening added none.
    EXPECT_EQ(1u, pellox::notice::said().size()) << "nothing more to tell";
    pellox::notice::resetForTest();
}

}  // namespace
}  // namespace userdatatest
