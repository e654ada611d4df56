// The search histories as insert sequences on a database of their own, and through the hub.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "edbfixture/Damage.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/db/DataBaseTemplate.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UserNotice.h"
#include "search/history/SrchHistory.h"
#include "search/hub/SearchInside.h"

namespace {

using Texts = std::vector<std::string>;

// Every test gets a folder and a history database of its own. Calling open again closes the
// connection and opens the same file anew, which is how the tests look at what has really been
// stored.
class HistoryTest : public ::testing::Test {
  protected:
    void SetUp() override { open(); }
    void open() {
        // The old connection is closed first. The assignment alone would open the new one while
        // the old one still had the file.
        db_.reset();
        db_ = SearchInside::openHistoryStore(folder_.file("SrchDB"));
        ASSERT_NE(nullptr, db_);
    }
    std::vector<int> ids(const std::string& table) {
        std::vector<int> out;
        const auto rows = db_->getDataBySql(("select id from " + table + " order by id;").c_str());
        // A failed query gives -1, an id that no expected list contains, so it cannot pass for an
        // empty table.
        if (!rows) return {-1};
        for (const auto& row : *rows)
            out.push_back(static_cast<int>(row.front().data.toInt64()));
        return out;
    }
    // Declared before the database so that it is destroyed after it: the connection closes while
    // the folder still exists.
    edbfixture::TempFolder folder_;
    std::unique_ptr<DataBaseTemplate> db_;
};

TEST_F(HistoryTest, InputHistoriesMoveRepeatsToNewestAndKeepFive) {
    struct Case {
        const char* what;
        Texts inserts;
        Texts newestFirst;
    };
    const Case cases[] = {
        {"newest first", {"x", "y", "z"}, {"z", "y", "x"}},
        {"a repeat moves to newest", {"x", "y", "z", "x"}, {"x", "z", "y"}},
        {"the newest again changes nothing", {"x", "y", "y"}, {"y", "x"}},
        {"the sixth drops the oldest", {"a", "b", "c", "d", "e", "f"}, {"f", "e", "d", "c", "b"}},
        {"quotes are kept exactly", {"Joe's", "'; drop table x; --", "Joe's"}, {"Joe's", "'; drop table x; --"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A table for each case, so no case starts with the rows of the one before. The number is
        // also used further down to find a table again.
        const std::string table = "Input" + std::to_string(n++);
        SrchHistory history(db_.get(), table, false);
        // The insert reports 1 even when the text is already the newest and nothing has to change.
        for (const auto& text : c.inserts) EXPECT_EQ(1, history.insert_data(text)) << c.what;
        // The fallback text keeps a failed read apart from a history that is merely empty.
        EXPECT_EQ(c.newestFirst, history.get_data().value_or(Texts{"failed"})) << c.what;
        // The ids must run from 0 without gaps whatever was moved or dropped. Six inserts into a
        // history of five leave 0 to 4, and x, y, z, x leave 0 to 2.
        std::vector<int> expected;
        for (size_t i = 0; i < c.newestFirst.size(); ++i) expected.push_back(static_cast<int>(i));
        EXPECT_EQ(expected, ids(table)) << c.what;
    }
    // Kept after the database is opened again; cleared on request.
    open();
    // The table of the second case, whose inserts x, y, z, x left x, z, y. The histories made in
    // the loop have ended by now, so none of them still holds the closed database.
    SrchHistory again(db_.get(), "Input1", false);
    EXPECT_EQ((Texts{"x", "z", "y"}), again.get_data().value_or(Texts{}));
    EXPECT_EQ(1, again.clearRecords());
    EXPECT_EQ(Texts{}, again.get_data().value_or(Texts{"failed"}));
}

TEST_F(HistoryTest, CityHistoriesKeepThreeByCode) {
    SrchHistory names(db_.get(), "NameCityHistroy", true);
    SrchHistory buses(db_.get(), "BusCityHistroy", true);
    ASSERT_EQ(1, names.insert_data("北京", 110000));
    EXPECT_EQ(std::vector<int>{0}, ids("NameCityHistroy"));
    ASSERT_EQ(1, names.insert_data("天津", 120000));
    ASSERT_EQ(1, names.insert_data("上海", 310000));
    // The code makes this a repeat, so the entry moves to the front but keeps the name it was
    // first stored with. The order goes from 310000, 120000, 110000 to 120000, 310000, 110000.
    ASSERT_EQ(1, names.insert_data("天津市", 120000));  // found by code alone, even renamed
    auto list = names.cityHistroy_get_data().value_or(std::vector<CityHitory>{});
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(120000, list[0].code);
    EXPECT_EQ("天津", list[0].cityName);
    EXPECT_EQ(310000, list[1].code);
    EXPECT_EQ(110000, list[2].code);
    // A new code goes to the front and pushes out 110000, the oldest, which leaves 500000, 120000,
    // 310000 with ids 0 to 2.
    ASSERT_EQ(1, names.insert_data("重庆", 500000));  // the fourth keeps three
    list = names.cityHistroy_get_data().value_or(std::vector<CityHitory>{});
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(500000, list[0].code);
    EXPECT_EQ(310000, list[2].code);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), ids("NameCityHistroy"));
    // The other city table has stayed empty through all these inserts. The fallback holds one
    // entry, so a failed read would not count as empty.
    EXPECT_TRUE(buses.cityHistroy_get_data().value_or(std::vector<CityHitory>{{"failed", 1}}).empty());
}

// A damaged history file is set aside under a dated name and the user told once; the
// histories start empty in a fresh file and keep what is searched after.
TEST_F(HistoryTest, ADamagedFileIsSetAsideAndTheHistoriesKeepWhatComesAfter) {
    const std::string file = folder_.file("SrchDB");
    size_t copies = 0;
    for (const edbfixture::DamageCase& c : edbfixture::kDamages) {
        SCOPED_TRACE(c.name);
        // Notices are cleared for each kind of damage, so the text expected below can only come
        // from this round.
        pellox::notice::resetForTest();
        {
            SrchHistory names(db_.get(), "NameCityHistroy", true);
            SrchHistory inputs(db_.get(), "Input", false);
            for (const char* text : {"西单", "王府井", "前门"}) ASSERT_EQ(1, inputs.insert_data(text));
            ASSERT_EQ(1, names.insert_data("北京", 110000));
        }
        // The connection has to be closed before the file is damaged, and the histories that use
        // it ended with the block above.
        db_.reset();
        ASSERT_TRUE(edbfixture::damage(file, c.damage));
        open();
        // The same file is damaged in every round and earlier copies stay, so each round must add
        // exactly one.
        EXPECT_EQ(++copies, pellox::db::DB_RescueCopiesOf(file).size());
        const std::string told = c.damage == edbfixture::Damage::CutToNothing ? "搜索历史文件已被清空，已新建"
                                                                               : "搜索历史文件已损坏，已另存备份并新建";
        EXPECT_EQ(Texts{told}, pellox::notice::said());
        {
            SrchHistory inputs(db_.get(), "Input", false);
            EXPECT_EQ(Texts{}, inputs.get_data().value_or(Texts{"failed"}));
            ASSERT_EQ(1, inputs.insert_data("天安门"));
        }
        // Opening the new file once more shows that it is sound: the entry is still there, and no
        // second notice has been given.
        open();
        SrchHistory inputs(db_.get(), "Input", false);
        EXPECT_EQ(Texts{"天安门"}, inputs.get_data().value_or(Texts{"failed"}));
        EXPECT_EQ(1u, pellox::notice::said().size()) << "told once";
        ASSERT_EQ(1, inputs.clearRecords());
    }
    pellox::notice::resetForTest();
}

TEST_F(HistoryTest, TheHubChoosesTheHistoryByKind) {
    // The hub's database is "SrchDB" in the data folder of the first configuration that
    // opened it, kept for the process: the folder here outlives the case.
    static const edbfixture::TempFolder processFolder;
    const std::string config = processFolder.file("PelloxConfig");
    std::ofstream(config) << "$SERVICEKEY,0123456789abcdef0123456789ABCDEF\n$EDBPATH,EDB\n";
    std::filesystem::create_directories(processFolder.file("Documents/EDB"));
    UPF_Config_Reset();
    ASSERT_EQ(0, UPF_Config_Load(config.c_str(), processFolder.file("res").c_str()));
    SearchInside& hub = *SearchInside::Instance();
    DataBaseTemplate* db = hub.openSrchDB();
    ASSERT_NE(nullptr, db);
    EXPECT_EQ(db, hub.openSrchDB()) << "one connection";
    const char* file = sqlite3_db_filename(db->g_handle_db(), "main");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(std::filesystem::path(processFolder.file("Documents/EDB/SrchDB")), std::filesystem::path(file));
    // The hub keeps its database for the whole process, so each kind is emptied before anything is
    // expected of it.
    for (SrchType kind : {kSrchName, kSrchAroundName, kSrchBusRoutesFound, kSrchBusStationsFound})
        hub.clearHistroyRecords(kind);
    EXPECT_EQ(1, hub.historyInput_Insert_type("一路", kSrchBusRoutesFound));
    EXPECT_EQ(1, hub.historyInput_Insert_type("北站", kSrchBusStationsFound));
    EXPECT_EQ(Texts{"一路"}, hub.historyInput_getData(kSrchBusRoutesFound));
    EXPECT_EQ(Texts{"北站"}, hub.historyInput_getData(kSrchBusStationsFound));
    EXPECT_EQ(Texts{}, hub.historyInput_getData(kSrchName));
    // A kind without a history here answers 0 instead of 1 and stores nothing, and reading its
    // city history gives an empty list.
    EXPECT_EQ(0, hub.historyInput_Insert_type("长安街", kSrchRoad));  // the search screens keep it
    EXPECT_EQ(0, hub.historyCity_Insert_code_type("北京", 110000, kSrchRoad));
    EXPECT_TRUE(hub.historyCity_getData(kSrchRoad).empty());
    UPF_Config_Reset();
}

}  // namespace
