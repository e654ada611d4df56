// The block stores: the read-only store before the cache, the cache's keys and
// records, and a cache that cannot be opened.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FullDisk.h"
#include "SupplyTestEnv.h"
#include "edbfixture/Damage.h"
#include "edbfixture/TempFolder.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UserNotice.h"
#include "map/block/MapViewDataParse.h"
#include "engine/os/Tuning.h"
#include "map/data/SqliteDataPool.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A read-only store in the bundle's form: payloads under "column.row.level"; a missing
// value is stored as null.
void writeReadOnlyStore(const std::string& path, const std::vector<std::pair<std::string, const Bytes*>>& rows) {
    // The ASSERT macros return from the function they stand in, so this helper has to be void, and
    // a failure here ends only the helper and not the test that called it.
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    sqlite3_exec(db, "create table tmap(key TEXT PRIMARY KEY, value blob);", nullptr, nullptr, nullptr);
    for (const auto& [key, value] : rows) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "insert into tmap(key, value) values(?, ?);", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The data pointer of an empty vector may be null, and sqlite3_bind_blob would then store
        // null. A zeroblob of length 0 keeps an empty value apart from a missing one, for which
        // nothing is bound and SQLite stores null.
        if (value && value->empty()) sqlite3_bind_zeroblob(stmt, 2, 0);
        if (value && !value->empty())
            sqlite3_bind_blob(stmt, 2, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
        ASSERT_EQ(SQLITE_DONE, sqlite3_step(stmt));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
}

Bytes recordOf(const ChunkStruct& chunk) {
    return Bytes(chunk.data, chunk.data + chunk.length);
}

// Builds the 14 header bytes by hand: column at 3 to 6, row at 7 to 10 and the word count at 11
// and 12, high byte first. Only the low 16 bits of column and row are written, so the tests must
// keep both between 0 and 65535. A payload of 4 bytes gives the words 00 02.
Bytes cacheRecord(uint8_t level, int column, int row, const Bytes& payload) {
    Bytes record = {0x01, '0', level, 0, 0, static_cast<uint8_t>(column >> 8), static_cast<uint8_t>(column),
                    0,    0,   static_cast<uint8_t>(row >> 8), static_cast<uint8_t>(row),
                    static_cast<uint8_t>(payload.size() / 2 >> 8), static_cast<uint8_t>(payload.size() / 2), 0};
    record.insert(record.end(), payload.begin(), payload.end());
    return record;
}

// Column and row are decimal text, a minus sign included, but the level is one raw byte: level 7
// ends the key with \x07 and not with the digit 7. Level 0 adds nothing after the last dot, not
// even a zero byte, which the comparison of whole strings would show.
TEST(SqliteDataPool, CacheKeysEndWithTheLevelByte) {
    struct Case {
        BlockID id;
        std::string key;
    };
    for (const Case& c : {Case{BlockID(0, 12, 34), std::string("12.34.")},
                          Case{BlockID(3, 12, 34), std::string("12.34.\x03")},
                          Case{BlockID(7, 6164, 3831), std::string("6164.3831.\x07")},
                          Case{BlockID(1, -5, 0), std::string("-5.0.\x01")}}) {
        EXPECT_EQ(c.key, SqliteDataPool::makeCacheKey(c.id));
    }
}

TEST(SqliteDataPool, ReadsTheReadOnlyStoreFirstUntilToldNotTo) {
    edbfixture::TempFolder folder;
    // Of these, only 10.20.1 is also put into the cache, with other bytes, so what comes back
    // tells which store answered.
    const Bytes shared = {1, 2, 3, 4}, onlyPacked = {9, 9}, empty;
    writeReadOnlyStore(folder.file("packed"), {{"10.20.1", &shared}, {"11.20.1", &onlyPacked},
                                               {"12.20.1", &empty}, {"13.20.1", nullptr}});
    SqliteDataPool stores(folder.file("packed"), folder.file("cache"));
    ASSERT_TRUE(stores.hasReadOnlyStore());
    const Bytes cached = cacheRecord(1, 10, 20, {7, 7, 7, 7});
    ASSERT_EQ(0, stores.insert_data_by_para_data(BlockID(1, 10, 20), cached.data(), cached.size()));

    ChunkStruct chunk;
    ASSERT_EQ(0, stores.getDataByInputData_OutPutData(BlockID(1, 10, 20), &chunk));
    // The packed payload with a header holding only the level and the word count.
    Bytes expected(kBlockHeaderSize, 0);
    expected[2] = 1;
    // The count for 4 payload bytes, copied in the byte order of the machine, unlike the high byte
    // first of cacheRecord. The other header bytes stay zero, column and row among them, so a
    // record from the packed store does not say which block it is.
    const uint16_t words = 2;
    memcpy(&expected[11], &words, 2);
    expected.insert(expected.end(), shared.begin(), shared.end());
    EXPECT_EQ(expected, recordOf(chunk));

    // An empty packed block is a record of its header alone, and parses empty.
    ASSERT_EQ(0, stores.getDataByInputData_OutPutData(BlockID(1, 12, 20), &chunk));
    ASSERT_EQ(static_cast<int>(kBlockHeaderSize), chunk.length);
    MapViewDataParse parsed;
    EXPECT_TRUE(parsed.parseBlockData_data(BlockID(1, 12, 20), reinterpret_cast<uint8_t*>(chunk.data), 14));
    EXPECT_TRUE(parsed.elementDataArray.empty());
    // A null value is found without data.
    ASSERT_EQ(0, stores.getDataByInputData_OutPutData(BlockID(1, 13, 20), &chunk));
    // The chunk still held the record of the lookup before, so the call itself must have set the
    // pointer to null. A result of 0 is thus no promise of bytes, and callers have to look at data
    // as well.
    EXPECT_EQ(nullptr, chunk.data);
    EXPECT_EQ(-1, stores.getDataByInputData_OutPutData(BlockID(2, 10, 20), &chunk));

    // From here on only the cache is asked: 10.20 now gives the cached bytes, and 11.20, which
    // only the packed store has, is no longer found.
    stores.setIsNotUserAppData();
    ASSERT_EQ(0, stores.getDataByInputData_OutPutData(BlockID(1, 10, 20), &chunk));
    EXPECT_EQ(cached, recordOf(chunk));
    EXPECT_EQ(-1, stores.getDataByInputData_OutPutData(BlockID(1, 11, 20), &chunk));
}

TEST(SqliteDataPool, CacheKeepsTheFirstRecordOfAKeyAndClears) {
    edbfixture::TempFolder folder;
    SqliteDataPool stores(folder.file("no such store"), folder.file("cache"));
    EXPECT_FALSE(stores.hasReadOnlyStore());
    const Bytes first = cacheRecord(0, 12, 34, {1, 1}), second = cacheRecord(0, 12, 34, {2, 2, 2, 2});
    ASSERT_EQ(0, stores.insert_data_by_para_data(BlockID(0, 12, 34), first.data(), first.size()));
    // The answer 0 means that the cache has a record for the key, not that these bytes were
    // written: the second record is dropped, and the lookup below still gives the first.
    EXPECT_EQ(0, stores.insert_data_by_para_data(BlockID(0, 12, 34), second.data(), second.size()));
    EXPECT_EQ(-1, stores.insert_data_by_para_data(BlockID(0, 12, 34), nullptr, 0));

    ChunkStruct chunk;
    ASSERT_EQ(0, stores.getDataByInputData_OutPutData(BlockID(0, 12, 34), &chunk));
    EXPECT_EQ(first, recordOf(chunk));
    const auto rows = supplytest::readCache(folder.path() / "cache");
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("12.34.", rows[0].key);

    // A cache reopened keeps its records.
    {
        // Opened while the first pool is still open, so two connections share the file here.
        SqliteDataPool reopened(std::string(), folder.file("cache"));
        EXPECT_EQ(0, reopened.getDataByInputData_OutPutData(BlockID(0, 12, 34), &chunk));
    }
    EXPECT_EQ(0, stores.clear_db_cache());
    EXPECT_EQ(-1, stores.getDataByInputData_OutPutData(BlockID(0, 12, 34), &chunk));
}

// A damaged cache is made anew, without a rescue copy: its blocks are downloaded and kept
// anew. (A zeroed page inside is not looked for at the open: reading a whole cache at
// every start costs more than the downloads such a page costs.)
TEST(SqliteDataPool, ADamagedCacheIsMadeAgainAndKeepsWhatComesAfter) {
    edbfixture::TempFolder folder;
    const std::string file = folder.file("cache");
    const Bytes record = cacheRecord(0, 12, 34, {1, 1});
    for (const edbfixture::DamageCase& c : {edbfixture::kDamages[0], edbfixture::kDamages[1]}) {
        SCOPED_TRACE(c.name);
        {
            // The inner scope closes the pool before the file is damaged, so that no open
            // connection stands between the damage and the next open. In the second round the file
            // already holds the record from the first.
            SqliteDataPool stores(std::string(), file);
            stores.insert_data_by_para_data(BlockID(0, 12, 34), record.data(), record.size());
        }
        ASSERT_TRUE(edbfixture::damage(file, c.damage));
        {
            SqliteDataPool stores(std::string(), file);
            ASSERT_TRUE(stores.hasBlockCache());
            ChunkStruct chunk;
            // Not found, rather than an error at the open: the new cache starts out empty and
            // usable.
            EXPECT_EQ(-1, stores.getDataByInputData_OutPutData(BlockID(0, 12, 34), &chunk));
            ASSERT_EQ(0, stores.insert_data_by_para_data(BlockID(0, 12, 34), record.data(), record.size()));
        }
        // A fresh pool shows that the record reached the new file and did not just live in the
        // connection that wrote it.
        SqliteDataPool reopened(std::string(), file);
        ChunkStruct chunk;
        ASSERT_EQ(0, reopened.getDataByInputData_OutPutData(BlockID(0, 12, 34), &chunk));
        EXPECT_EQ(record, recordOf(chunk));
    }
    EXPECT_TRUE(pellox::db::DB_RescueCopiesOf(file).empty());
}

// A full device: no cache, and nothing left behind that the next start would take for a
// damaged one; with room again the cache is made as new, without a word to the user.
TEST(SqliteDataPool, ACacheOnAFullDeviceLeavesNothingBehind) {
    edbfixture::TempFolder folder;
    const std::string file = folder.file("mapview");
    // Notices are kept outside the pools, so earlier ones are dropped for the check at the end to
    // see only those of this test.
    pellox::notice::resetForTest();
    {
        // Declared before the pool and so destroyed after it: the device is still full while the
        // pool closes.
        const dbtest::FullDisk full;
        SqliteDataPool stores(std::string(), file);
        EXPECT_FALSE(stores.hasBlockCache());
        const Bytes record = cacheRecord(0, 12, 34, {1, 1});
        EXPECT_EQ(-1, stores.insert_data_by_para_data(BlockID(0, 12, 34), record.data(), record.size()));
    }
    // Not even an empty file may stay, since the next open would find it and have to judge it.
    EXPECT_FALSE(std::filesystem::exists(file));
    SqliteDataPool stores(std::string(), file);
    EXPECT_TRUE(stores.hasBlockCache());
    EXPECT_TRUE(pellox::db::DB_RescueCopiesOf(file).empty());
    EXPECT_TRUE(pellox::notice::said().empty());
}

// The cache is the checked open's connection: a file the check refuses (marked read-only)
// is not opened behind it.
TEST(SqliteDataPool, ACacheTheCheckRefusesIsNotOpened) {
    edbfixture::TempFolder folder;
    const std::string file = folder.file("mapview");
    const Bytes record = cacheRecord(0, 12, 34, {1, 1});
    {
        SqliteDataPool stores(std::string(), file);
        ASSERT_EQ(0, stores.insert_data_by_para_data(BlockID(0, 12, 34), record.data(), record.size()));
    }
    // Taken after the pool has closed, so the later comparison shows any write made by the refused
    // open.
    const std::string bytes = edbfixture::fileBytes(file);
    ASSERT_TRUE(edbfixture::obstruct(file, edbfixture::Obstacle::ReadOnlyFile));
    {
        SqliteDataPool stores(std::string(), file);
        EXPECT_FALSE(stores.hasBlockCache());
        EXPECT_FALSE(stores.isInBlockCache(BlockID(0, 12, 34)));
        // Another column than the stored block. An insert for a key the cache already has answers
        // 0, so only a new key shows that the cache takes nothing.
        EXPECT_EQ(-1, stores.insert_data_by_para_data(BlockID(0, 13, 34), record.data(), record.size()));
    }
    EXPECT_EQ(bytes, edbfixture::fileBytes(file));
    // The mark is taken off again before the folder object is destroyed.
    ASSERT_TRUE(edbfixture::clear(file, edbfixture::Obstacle::ReadOnlyFile));
}

TEST(SqliteDataPool, ACacheThatCannotOpenFindsAndKeepsNothing) {
    edbfixture::TempFolder folder;
    // An empty path means no cache at all, not a temporary database, which is what SQLite itself
    // makes of an empty file name.
    EXPECT_FALSE(SqliteDataPool(std::string(), std::string()).hasBlockCache());
    // The folders on the way are not created for the cache, so the open fails.
    SqliteDataPool stores(std::string(), folder.file("missing/folder/cache"));
    EXPECT_FALSE(stores.hasBlockCache());
    // A header without payload is a valid record, so the -1 below comes from the cache and not
    // from the bytes.
    const Bytes record = cacheRecord(1, 1, 1, {});
    ChunkStruct chunk;
    EXPECT_EQ(-1, stores.getDataByInputData_OutPutData(BlockID(1, 1, 1), &chunk));
    EXPECT_EQ(-1, stores.insert_data_by_para_data(BlockID(1, 1, 1), record.data(), record.size()));
    EXPECT_EQ(-1, stores.clear_db_cache());
    EXPECT_EQ(-1, stores.begin_transaction());
}

// Every way the cache can fail to take a record answers -1 (a failed step or prepare
// once passed as stored), and says so on the console once, not per record. (A damaged
// file is made again at the open: ADamagedCacheIsMadeAgainAndKeepsWhatComesAfter.)
TEST(SqliteDataPool, ACacheThatCannotTakeARecordSaysSoOnce) {
    edbfixture::TempFolder folder;
    // Makes a file with a table of the given form before any pool sees it. The checks are EXPECT
    // because ASSERT returns without a value, which a function returning a path cannot do.
    auto withSql = [&](const std::string& name, const char* sql) {
        const std::string path = folder.file(name);
        sqlite3* db = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
        sqlite3_close(db);
        return path;
    };
    // The stream is a temporary and closes at the end of this statement, so the file is there
    // before the cases use it as a folder.
    std::ofstream(folder.file("plainfile"), std::ios::binary) << "x";
    const std::string locked = folder.file("locked");
    // Holds for all the cases, until the reset at the end of the test.
    pellox::tuning::override("map.cache.busy", 50);
    struct Case {
        const char* name;
        std::string path;
    };
    // The cases fail at different stages: the path cannot be opened, the table lacks the columns,
    // a row breaks the table's rule, or the lock is taken. The last file is not prepared here; the
    // pool makes it when it opens.
    const Case cases[] = {
        {"a file where the folder should be", folder.file("plainfile") + "/cache"},
        {"a table of another form", withSql("otherform", "create table tmap(k TEXT PRIMARY KEY, v blob);")},
        {"a column the record leaves empty",
         withSql("notnull", "create table tmap(key TEXT PRIMARY KEY, value blob, size int not null);")},
        {"another connection holding it locked", locked},
    };
    const Bytes record = cacheRecord(1, 1, 1, {1, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SqliteDataPool stores(std::string(), c.path);
        sqlite3* holder = nullptr;
        // The lock comes after the pool is built, so that the open succeeds and only the writes
        // meet the lock.
        if (c.path == locked) {
            ASSERT_EQ(SQLITE_OK, sqlite3_open(locked.c_str(), &holder));
            ASSERT_EQ(SQLITE_OK, sqlite3_exec(holder, "begin exclusive;", nullptr, nullptr, nullptr));
        }
        // Started after the pool is built, so only lines printed by the two inserts are counted.
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, stores.insert_data_by_para_data(BlockID(1, 1, 1), record.data(), record.size()));
        EXPECT_EQ(-1, stores.insert_data_by_para_data(BlockID(1, 2, 1), record.data(), record.size()));
        const std::string out = testing::internal::GetCapturedStdout();
        // One newline for two refused records. Each case has a new pool and expects its own line,
        // so the message is held back per pool and not for the whole process.
        EXPECT_EQ(1, std::count(out.begin(), out.end(), '\n')) << out;
        EXPECT_NE(out.find("cannot be written"), std::string::npos) << out;
        // Closing rolls back the open transaction and frees the lock, so the lookup below fails
        // for want of the record and not because of the lock. In the other cases holder is null,
        // which sqlite3_close accepts and ignores.
        sqlite3_close(holder);
        EXPECT_FALSE(stores.isInBlockCache(BlockID(1, 1, 1)));
    }
    pellox::tuning::reset();
}

TEST(SqliteDataPool, ADroppedRowIsGoneAndOthersStay) {
    edbfixture::TempFolder folder;
    SqliteDataPool stores(std::string(), folder.file("cache"));
    const Bytes record = cacheRecord(3, 5, 6, {});
    ASSERT_EQ(0, stores.insert_data_by_para_data(BlockID(3, 5, 6), record.data(), record.size()));
    // The same bytes go in under row 7 although their header says 6: the key comes from the
    // BlockID, and the record is not checked against it.
    ASSERT_EQ(0, stores.insert_data_by_para_data(BlockID(3, 5, 7), record.data(), record.size()));
    EXPECT_EQ(0, stores.deleteCachedBlock(BlockID(3, 5, 6)));
    EXPECT_FALSE(stores.isInBlockCache(BlockID(3, 5, 6)));
    EXPECT_TRUE(stores.isInBlockCache(BlockID(3, 5, 7)));
    // Where it came from: the cache, or the read-only store first.
    ChunkStruct chunk;
    bool fromCache = false;
    EXPECT_EQ(0, stores.getDataByInputData_OutPutData(BlockID(3, 5, 7), &chunk, &fromCache));
    EXPECT_TRUE(fromCache);
    // The flag was true from the lookup before, so a failed lookup has to reset it and not just
    // leave it alone.
    EXPECT_EQ(-1, stores.getDataByInputData_OutPutData(BlockID(3, 5, 6), &chunk, &fromCache));
    EXPECT_FALSE(fromCache);
}

}  // namespace
