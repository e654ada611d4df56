/*
 * Checks the SQLite wrapper against real database files in temporary folders: opening and adopting
 * connections, binding values, reading typed rows, creating tables and running transactions. Most
 * tests share a fixture that opens a store and creates table t with one column for each kind of
 * value, plus a second blob. Statements report 0 or -1, inserts report true or false, and queries
 * return an optional list of rows, so a failed query differs from one without rows.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "edbfixture/TempFolder.h"
#include "engine/db/DataBaseTemplate.h"

namespace {

class DataBaseTemplateTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no test runs on a store that
    // did not open.
    void SetUp() override {
        ASSERT_EQ(db.open_DB(dir.file("test.db").c_str()), 0);
        ASSERT_EQ(db.execSql("create table t(i integer, d double, s TEXT, b blob, b2 blob);"), 0);
    }
    // The folder is declared before the database because members are destroyed in reverse order:
    // the connection goes first, then the folder that holds its file.
    edbfixture::TempFolder dir;
    DataBaseTemplate db;
};

TEST_F(DataBaseTemplateTest, NoRowsGiveAnEmptyListAndACountOfZero) {
    auto rows = db.getDataBySql("select * from t;");
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->empty());
    EXPECT_EQ(db.getDataCountBySql("select count(*) from t;"), 0);
    // The count call returns the first cell of the first row, whatever the query selects, and 0
    // when there is no row.
    EXPECT_EQ(db.getDataCountBySql("select i from t where i = ?;", {1}), 0);
}

TEST(DataBaseTemplateClosed, EveryOperationFailsWithoutAConnection) {
    DataBaseTemplate db;
    EXPECT_EQ(db.g_handle_db(), nullptr);
    EXPECT_EQ(db.execSql("select 1;"), -1);
    EXPECT_EQ(db.execSql("select ?;", {1}), -1);
    EXPECT_EQ(db.begin_transaction(), -1);
    EXPECT_FALSE(db.getDataBySql("select 1;").has_value());
    // Here 0 stands for failure too; a caller that must tell it from a true zero has to use the
    // row query, which returns no value on failure.
    EXPECT_EQ(db.getDataCountBySql("select 1;"), 0);
    EXPECT_FALSE(db.insertDataByArrangeData_tableName({DBArrange("i", 1)}, "t"));
    EXPECT_EQ(db.createTableByRow_tableName({DBArrange::column("i", DBType::Integer)}, "t"), -1);
}

TEST(DataBaseTemplateOpen, AFailedOpenKeepsNoConnectionAndCanBeRetried) {
    edbfixture::TempFolder dir;
    // The folder does not exist yet, so SQLite cannot create the file in it. Once it is made, the
    // same object opens the same path, which shows that the failed attempt left nothing in the
    // way.
    const auto sub = dir.path() / "later";
    const std::string file = (sub / "x.db").string();
    DataBaseTemplate db;
    EXPECT_NE(db.open_DB(file.c_str()), 0);
    EXPECT_EQ(db.g_handle_db(), nullptr);
    EXPECT_NE(db.open_DB(nullptr), 0);
    std::filesystem::create_directory(sub);
    EXPECT_EQ(db.open_DB(file.c_str()), 0);
    sqlite3* first = db.g_handle_db();
    ASSERT_NE(first, nullptr);
    // A second open on a held connection changes nothing.
    EXPECT_EQ(db.open_DB(dir.file("other.db").c_str()), 0);
    // The second open reports success but keeps the first connection, and its path is not even
    // created. To switch stores a caller needs another object.
    EXPECT_EQ(db.g_handle_db(), first);
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.db")));
}

TEST(DataBaseTemplateOpen, ANewStoreIsReadableByItsUserOnly) {
    namespace fs = std::filesystem;
    // Covers each right of the group and of others, so one mask test answers whether anybody but
    // the owner has access.
    constexpr auto kOthers = fs::perms::group_all | fs::perms::others_all;
    edbfixture::TempFolder dir;
    const std::string fresh = dir.file("fresh.db");
    {
        DataBaseTemplate db;
        ASSERT_EQ(db.open_DB(fresh.c_str()), 0);
        ASSERT_EQ(db.execSql("create table t(i integer);"), 0);
        ASSERT_EQ(db.begin_transaction(), 0);
        // SQLite creates its rollback journal when a transaction first changes data, not at its
        // start, so the insert has to come before the check.
        ASSERT_EQ(db.execSql("insert into t values (1);"), 0);
        // The journal, while it exists, takes the store's rights.
        if (fs::exists(fresh + "-journal")) {
            EXPECT_EQ(fs::perms::none, fs::status(fresh + "-journal").permissions() & kOthers);
        }
        ASSERT_EQ(db.commit_transaction(), 0);
    }
    EXPECT_EQ(fs::perms::none, fs::status(fresh).permissions() & kOthers);
    // Guards the check above, which a file without any rights at all would also pass.
    EXPECT_NE(fs::perms::none, fs::status(fresh).permissions() & fs::perms::owner_read);

    // A store made elsewhere keeps the rights it was given.
    const std::string shared = dir.file("shared.db");
    { DataBaseTemplate made; ASSERT_EQ(made.open_DB(shared.c_str()), 0); }
    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    DataBaseTemplate db;
    ASSERT_EQ(db.open_DB(shared.c_str()), 0);
    // The group right set between the two opens must still be there: opening an existing file does
    // not tighten it.
    EXPECT_EQ(fs::perms::group_read, fs::status(shared).permissions() & kOthers);
}

TEST(DataBaseTemplateOpen, AdoptsAConnectionAndClosesItWhenReleased) {
    edbfixture::TempFolder dir;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("a.db").c_str(), &raw), SQLITE_OK);
    {
        DataBaseTemplate db;
        // From here the wrapper owns the handle, so the test does not close it itself.
        db.open_DBBySqllite(raw);
        EXPECT_EQ(db.g_handle_db(), raw);
        EXPECT_EQ(db.execSql("create table a(x integer);"), 0);
    }  // a leak of the adopted connection would show under the leak checker
}

TEST_F(DataBaseTemplateTest, ValuesKeepTheirFullWidthAndType) {
    // 9223372036854775800 has no exact double; a detour through one would round it up to 2^63, so
    // a narrowed value cannot pass.
    const int64_t big = std::numeric_limits<int64_t>::max() - 7;
    // The zero bytes at the start and end, like the one inside "a\0b" below, show that lengths are
    // carried along and no value is cut at a zero.
    const DBValue::Bytes blob{0x00, 0xFF, 0x10, 0x00};
    ASSERT_TRUE(db.insertDataByArrangeData_tableName(
        {DBArrange("i", big), DBArrange("d", 0.1), DBArrange("s", std::string("a\0b", 3)), DBArrange("b", blob),
         DBArrange("b2", nullptr)},
        "t"));
    auto rows = db.getDataBySql("select i, d, s, b, b2 from t;");
    ASSERT_TRUE(rows && rows->size() == 1);
    const DBRow& r = rows->front();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].Name, "i");
    EXPECT_EQ(r[0].iType, DBType::Integer);
    EXPECT_EQ(r[0].data.toInt64(), big);
    EXPECT_EQ(r[1].iType, DBType::Double);
    EXPECT_EQ(r[1].data.toDouble(), 0.1);  // exactly: no narrowing to single precision
    EXPECT_EQ(r[2].iType, DBType::Text);
    EXPECT_EQ(*r[2].data.text(), std::string("a\0b", 3));
    EXPECT_EQ(r[3].iType, DBType::Blob);
    EXPECT_EQ(*r[3].data.bytes(), blob);
    EXPECT_EQ(r[4].iType, DBType::Null);
    EXPECT_TRUE(r[4].data.isNull());
    // Binding the same number as a query parameter checks the full width on the way in as well.
    EXPECT_EQ(db.getDataCountBySql("select count(*) from t where i = ?;", {big}), 1);
}

TEST_F(DataBaseTemplateTest, TwoBlobCellsLandInTheirOwnColumns) {
    const DBValue::Bytes first{1, 2, 3};
    const DBValue::Bytes second{9, 8};
    // The cells come in another order than the table's columns, so they must be matched by name.
    // The blobs differ in length and content, and a swap would show.
    ASSERT_TRUE(db.insertDataByArrangeData_tableName(
        {DBArrange("b2", second), DBArrange("i", 5), DBArrange("b", first)}, "t"));
    auto rows = db.getDataBySql("select b, b2 from t where i = ?;", {5});
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(*(*rows)[0][0].data.bytes(), first);
    EXPECT_EQ(*(*rows)[0][1].data.bytes(), second);
}

TEST_F(DataBaseTemplateTest, HostileTextsAreStoredAsGivenAndMatchOnlyThemselves) {
    const std::string hostile[] = {
        "say \"hi\"", "it's", "x\"); drop table t; --", "'; delete from t where '1'='1", "多\"字节'", "",
    };
    for (const std::string& s : hostile) {
        ASSERT_TRUE(db.insertDataByArrangeData_tableName({DBArrange("s", s)}, "t")) << s;
    }
    // Values are bound to the question marks from left to right: 7 goes to i, "it's" to s.
    ASSERT_EQ(db.execSql("update t set i = ? where s = ?;", {7, "it's"}), 0);
    for (const std::string& s : hostile) {
        auto rows = db.getDataBySql("select s from t where s = ?;", {s});
        ASSERT_TRUE(rows.has_value()) << s;
        // Exactly one row shows that the quotes and SQL fragments were compared as data and did
        // not widen the condition.
        ASSERT_EQ(rows->size(), 1u) << s;
        EXPECT_EQ(*(*rows)[0][0].data.text(), s);
    }
    // Six texts went in and six rows remain, so neither the "drop table" nor the "delete" inside
    // them was executed.
    EXPECT_EQ(db.getDataCountBySql("select count(*) from t;"), 6);
    // Selects i, not a count: 7 is the value set by the update above.
    EXPECT_EQ(db.getDataCountBySql("select i from t where s = ?;", {"it's"}), 7);
}

TEST_F(DataBaseTemplateTest, BoundStatementsRefuseMismatchedOrExtraStatements) {
    // Too few or too many values refuse the statement; a missing one is not filled in as NULL.
    EXPECT_EQ(db.execSql("insert into t (i) values (?);", {}), -1);
    EXPECT_EQ(db.execSql("insert into t (i) values (?);", {1, 2}), -1);
    EXPECT_EQ(db.execSql("insert into t (i) values (?); delete from t;", {1}), -1);
    EXPECT_FALSE(db.getDataBySql("select * from t where i = ?; select 1;", {1}).has_value());
    // Further semicolons and white space after the statement are no second statement and are
    // accepted.
    EXPECT_EQ(db.execSql("insert into t (i) values (?);;  \n", {1}), 0);
    EXPECT_EQ(db.execSql(nullptr, {}), -1);
    EXPECT_EQ(db.execSql("no such statement;"), -1);
    EXPECT_FALSE(db.getDataBySql("select * from missing;").has_value());
    EXPECT_EQ(db.getDataCountBySql("select count(*) from missing;"), 0);
    // The one row comes from the accepted insert. Had the refused ones run their first statement
    // before failing, there would be more.
    EXPECT_EQ(db.getDataCountBySql("select count(*) from t;"), 1);
}

TEST_F(DataBaseTemplateTest, InsertManyTriesEveryRowAndReportsAFailure) {
    ASSERT_EQ(db.execSql("create table u(k integer PRIMARY KEY, v TEXT);"), 0);
    const DBRows rows = {
        {DBArrange("k", 1), DBArrange("v", "a")},
        {DBArrange("k", 1), DBArrange("v", "duplicate key")},
        {DBArrange("k", 2), DBArrange("v", "b")},
    };
    // The second row breaks the primary key, which makes the result false, yet the third is still
    // tried. The rows with keys 1 and 2 stay, since nothing is rolled back; a caller that wants
    // all or nothing needs a transaction around the call.
    EXPECT_FALSE(db.insertDataByData_tableName(rows, "u"));
    EXPECT_EQ(db.getDataCountBySql("select count(*) from u;"), 2);
    EXPECT_TRUE(db.insertDataByData_tableName({{DBArrange("k", 3), DBArrange("v", "c")}}, "u"));
    // A row without cells and a row naming a column the table lacks are both refused.
    EXPECT_FALSE(db.insertDataByArrangeData_tableName({}, "u"));
    EXPECT_FALSE(db.insertDataByArrangeData_tableName({DBArrange("nope", 1)}, "u"));
}

TEST_F(DataBaseTemplateTest, CreateTableReportsBadTypesAndRealErrors) {
    const DBRow cols = {DBArrange::column("id", DBType::Integer, true), DBArrange::column("x", DBType::Double),
                        DBArrange::column("n", DBType::Text), DBArrange::column("p", DBType::Blob)};
    EXPECT_EQ(db.createTableByRow_tableName(cols, "made"), 0);
    EXPECT_EQ(db.createTableByRow_tableName(cols, "made"), 0);  // already there
    EXPECT_TRUE(db.insertDataByArrangeData_tableName({DBArrange("id", 4), DBArrange("n", "x")}, "made"));
    // The repeated id is refused, which shows that the key flag given for the column reached the
    // table.
    EXPECT_FALSE(db.insertDataByArrangeData_tableName({DBArrange("id", 4), DBArrange("n", "y")}, "made"));

    // One unknown type number is enough to refuse the whole table, although the first column is
    // valid.
    EXPECT_EQ(db.createTableByRow_tableName({DBArrange::column("a", DBType::Integer), DBArrange::column("b", 9)},
                                            "badtype"),
              -1);
    EXPECT_EQ(db.createTableByRow_tableName({}, "empty"), -1);
    // Two primary keys is an SQL error, not "already exists".
    EXPECT_EQ(db.createTableByRow_tableName(
                  {DBArrange::column("a", DBType::Integer, true), DBArrange::column("b", DBType::Integer, true)},
                  "twokeys"),
              -1);
    // sqlite_master lists the tables of the store, so 0 confirms that the failed calls left no
    // partly built table.
    EXPECT_EQ(db.getDataCountBySql("select count(*) from sqlite_master where name in ('badtype','twokeys');"), 0);
}

TEST_F(DataBaseTemplateTest, TransactionsCommitAndRollBack) {
    ASSERT_EQ(db.begin_transaction(), 0);
    ASSERT_EQ(db.execSql("insert into t (i) values (?);", {1}), 0);
    ASSERT_EQ(db.rollback_rollback(), 0);
    EXPECT_EQ(db.getDataCountBySql("select count(*) from t;"), 0);
    ASSERT_EQ(db.begin_transaction(), 0);
    ASSERT_EQ(db.execSql("insert into t (i) values (?);", {2}), 0);
    ASSERT_EQ(db.commit_transaction(), 0);
    // Reads i from the one remaining row: 2 is its value, not a number of rows. A 1 here would
    // mean that the rolled back insert had survived.
    EXPECT_EQ(db.getDataCountBySql("select i from t;"), 2);
    EXPECT_EQ(db.commit_transaction(), -1);  // none open
}

}  // namespace
