/*
 * Looks a block up in the read-only store first and then in the block cache, and hands both
 * answers back in one record form: cache values are copied as stored, payloads from the read-only
 * store get a header put in front. The cache connection is shared between threads, so each
 * statement on it runs under m_sqliteLock, while the read-only lookup takes no lock. Failed
 * inserts and commits go through writeFailed, whose flag holds back repeats until a write has
 * succeeded. For inserts between begin_transaction and commit_transaction, success counts only
 * once the commit has gone through.
 */
#include "map/data/SqliteDataPool.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/db/DataBaseTemplate.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/Tuning.h"
#include "engine/os/UPF.h"
#include "map/block/MapViewDataParse.h"

namespace {

// Serves both stores, since each keeps its blocks in a table tmap; only the form of the key
// differs.
constexpr const char* kSelectPayload = "select value from tmap where key=?;";
// How long a write waits for another connection to let go of the cache.
constexpr pellox::tuning::Wait kBusyTimeout{"map.cache.busy", 2000};

// Finalizes on every way out of a function; sqlite3_finalize accepts null, so a failed prepare
// needs no special case. Declare it after the lock guard, so that it is destroyed first, with the
// lock still held.
struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

// A new record in out: the header bytes (may be none), then the data.
bool fillChunk(ChunkStruct* out, const uint8_t* header, size_t headerSize, const void* data, size_t size) {
    const size_t total = headerSize + size;
    // Length and capacity are stored as int and the capacity is one more than the total, so
    // INT_MAX itself is already too much.
    if (total >= static_cast<size_t>(INT_MAX)) return false;
    // The extra byte is a closing zero that capacity counts and length does not: a record of 100
    // bytes gets length 100 and capacity 101.
    auto* block = static_cast<char*>(std::malloc(total + 1));
    if (!block) return false;
    // A cache record comes with a null header of size 0, and memcpy must not be given a null
    // pointer even for no bytes.
    if (headerSize) memcpy(block, header, headerSize);
    if (size) memcpy(block + headerSize, data, size);
    block[total] = '\0';
    out->clear();
    out->data = block;
    out->length = static_cast<int>(total);
    out->capacity = static_cast<int>(total + 1);
    return true;
}

}  // namespace

SqliteDataPool::SqliteDataPool(const std::string& readOnlyStorePath, const std::string& blockCachePath) {
    std::error_code ignored;
    // With an error_code a missing or unreadable path gives false instead of an exception.
    if (!readOnlyStorePath.empty() && std::filesystem::is_regular_file(readOnlyStorePath, ignored)) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(readOnlyStorePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            m_packData = std::make_unique<DataBaseTemplate>();
            m_packData->open_DBBySqllite(db);
        } else {
            // SQLite usually gives a handle even when opening fails: the message is read from it,
            // and it must still be closed.
            UPF_DebugLog(" open db error:%s\n", sqlite3_errmsg(db));
            sqlite3_close(db);
        }
    }
    // Kept before any early return, because writeFailed names the path when the cache could not be
    // opened.
    cachePath_ = blockCachePath;
    if (blockCachePath.empty()) return;
    // A damaged cache is made anew: its blocks are downloaded again.
    pellox::db::StoreKind kind = pellox::db::DB_CacheKind();
    // Another connection reading the file (a diagnostics tool) only delays a commit.
    kind.firstPragmas = "PRAGMA busy_timeout=" + std::to_string(pellox::tuning::ms(kBusyTimeout)) + ";";
    kind.prepare = [](DataBaseTemplate& db) {
        return db.execSql("create table if not exists tmap(key TEXT PRIMARY KEY, value blob);") == 0;
    };
    auto cache = std::make_unique<DataBaseTemplate>();
    if (!pellox::db::DB_OpenChecked(*cache, blockCachePath, kind).opened()) return;
    // Set only after a successful open, so a null m_TeleData_handle is what the methods below test
    // for a missing cache. The handle belongs to m_blockCache and must not be closed on its own.
    m_blockCache = std::move(cache);
    m_TeleData_handle = m_blockCache->g_handle_db();
}

// Defined here because the unique_ptr members need the complete DataBaseTemplate to delete it.
SqliteDataPool::~SqliteDataPool() = default;

std::string SqliteDataPool::makeCacheKey(const BlockID& id) {
    std::string key = std::to_string(id.iNo_x()) + "." + std::to_string(id.iNo_y()) + ".";
    // The level goes in as a raw byte, not as a digit: column 12, row 7, level 3 gives "12.7." and
    // a byte of value 3, and level 0 gives just "12.7.".
    if (id.iLevel() != 0) key.push_back(static_cast<char>(id.iLevel()));
    return key;
}

int SqliteDataPool::getDataByInputData_OutPutData(const BlockID& id, ChunkStruct* out, bool* fromCache) {
    if (fromCache) *fromCache = false;
    if (!out) return -1;
    // A hit here returns with *fromCache still false; a miss goes on to the cache.
    if (m_packData && isUserAppData.load() && readReadOnlyStore(id, out) == 0) return 0;
    const int rc = readBlockCache(id, out);
    if (fromCache) *fromCache = rc == 0;
    return rc;
}

// Reads and drops the whole record, so a row with a null or empty value counts as held, just as in
// a lookup.
bool SqliteDataPool::isInBlockCache(const BlockID& id) {
    ChunkStruct record;
    return readBlockCache(id, &record) == 0;
}

int SqliteDataPool::readReadOnlyStore(const BlockID& id, ChunkStruct* out) {
    char key[40];
    // Here the level is decimal text, unlike in the cache key: "12.7.3" for column 12, row 7,
    // level 3. Even three full-width ints with two dots and the closing zero need only 36 bytes.
    snprintf(key, sizeof key, "%d.%d.%d", id.iNo_x(), id.iNo_y(), id.iLevel());
    const auto rows = m_packData->getDataBySql(kSelectPayload, DBParams{DBValue(key)});
    if (!rows || rows->empty() || rows->front().empty()) return -1;
    out->clear();
    const DBValue::Bytes* payload = rows->front().front().data.bytes();
    if (!payload) return 0;  // found, without data
    // The store keeps payloads only; the record gets a header with the level and the
    // word count in this machine's byte order, which is all that is read of it.
    uint8_t header[kBlockHeaderSize] = {};
    header[2] = static_cast<uint8_t>(id.iLevel());
    // Counted in 16-bit words: a payload of 600 bytes gives 300.
    const uint16_t words = static_cast<uint16_t>(payload->size() / 2);
    // Offset 11 is odd, so the count is copied as bytes rather than written through a uint16_t
    // pointer.
    memcpy(header + 11, &words, sizeof words);
    fillChunk(out, header, sizeof header, payload->data(), payload->size());
    return 0;
}

int SqliteDataPool::readBlockCache(const BlockID& id, ChunkStruct* out) {
    const std::string key = makeCacheKey(id);
    std::lock_guard<std::mutex> guard(m_sqliteLock);
    if (!m_TeleData_handle) return -1;
    Statement stmt;
    if (sqlite3_prepare_v2(m_TeleData_handle, kSelectPayload, -1, &stmt.s, nullptr) != SQLITE_OK ||
        sqlite3_bind_text(stmt.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        UPF_DebugLog(" exec sql error:%s\n", sqlite3_errmsg(m_TeleData_handle));
        return -1;
    }
    // A step that fails answers -1 just like a block that is not there.
    if (sqlite3_step(stmt.s) != SQLITE_ROW) return -1;
    out->clear();
    // This pointer is valid only until the statement is stepped again or finalized, so the bytes
    // are copied before stmt goes.
    const void* value = sqlite3_column_blob(stmt.s, 0);
    const int size = sqlite3_column_bytes(stmt.s, 0);
    if (value && size > 0) fillChunk(out, nullptr, 0, value, static_cast<size_t>(size));
    return 0;
}

int SqliteDataPool::insert_data_by_para_data(const BlockID& id, const uint8_t* record, size_t length) {
    if (!record || length == 0 || length > static_cast<size_t>(INT_MAX)) return -1;
    const std::string key = makeCacheKey(id);
    std::lock_guard<std::mutex> guard(m_sqliteLock);
    if (!m_TeleData_handle) {
        writeFailed("no block cache could be opened");
        return -1;
    }
    Statement stmt;
    // A plain insert, not a replace: a new record for a stored block is taken only after
    // deleteCachedBlock has removed the old row.
    int rc = sqlite3_prepare_v2(m_TeleData_handle, "insert into tmap(key, value) values(?, ?);", -1, &stmt.s,
                                nullptr);
    // Each step runs only if the one before succeeded, so rc ends as the first failure.
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(stmt.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // SQLITE_STATIC makes SQLite use the caller's bytes without a copy; they outlive stmt, which
    // is finalized before this function returns.
    if (rc == SQLITE_OK) rc = sqlite3_bind_blob(stmt.s, 2, record, static_cast<int>(length), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.s);
    // A key already present keeps its record: the block is in the cache all the same.
    if (rc == SQLITE_DONE || sqlite3_extended_errcode(m_TeleData_handle) == SQLITE_CONSTRAINT_PRIMARYKEY) {
        // Inside a transaction only its commit shows that writing works again.
        if (sqlite3_get_autocommit(m_TeleData_handle))
            writeFailureReported_ = false;
        else
            wroteInTransaction_ = true;
        return 0;
    }
    writeFailed(sqlite3_errmsg(m_TeleData_handle));
    return -1;
}

void SqliteDataPool::writeFailed(const char* what) {
    // Two failures, a success and another failure give two console lines, not three.
    if (writeFailureReported_) return;
    writeFailureReported_ = true;
    UPF_ConsoleLog("[Map] block cache %s cannot be written (%s): downloaded blocks are kept in memory only\n",
                   cachePath_.empty() ? "(none)" : cachePath_.c_str(), what);
}

int SqliteDataPool::deleteCachedBlock(const BlockID& id) {
    const std::string key = makeCacheKey(id);
    std::lock_guard<std::mutex> guard(m_sqliteLock);
    if (!m_TeleData_handle) return -1;
    Statement stmt;
    int rc = sqlite3_prepare_v2(m_TeleData_handle, "delete from tmap where key=?;", -1, &stmt.s, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(stmt.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.s);
    // Deleting a key that is not there also ends in SQLITE_DONE, so it answers 0.
    return rc == SQLITE_DONE ? 0 : -1;
}

int SqliteDataPool::clear_db_cache() {
    return execSql("delete from tmap;");
}

int SqliteDataPool::execSql(const char* sql) {
    if (!sql) return -1;
    std::lock_guard<std::mutex> guard(m_sqliteLock);
    if (!m_TeleData_handle) return -1;
    char* error = nullptr;
    if (sqlite3_exec(m_TeleData_handle, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        UPF_DebugLog(" exec sql error:%s\n", error ? error : "");
        // The message was allocated by sqlite3_exec and is the caller's to free; freeing null does
        // nothing.
        sqlite3_free(error);
        return -1;
    }
    return 0;
}

// The lock covers this statement only, not the time until the commit, so inserts from other
// threads in between join the same transaction.
int SqliteDataPool::begin_transaction() {
    return execSql("begin transaction;");
}
int SqliteDataPool::commit_transaction() {
    // Must come before the guard below: execSql takes the same lock, which is not recursive.
    const int rc = execSql("commit transaction;");
    std::lock_guard<std::mutex> guard(m_sqliteLock);
    // Reset whether or not the commit worked, so the flag does not carry over into the next
    // transaction.
    const bool wrote = std::exchange(wroteInTransaction_, false);
    if (rc == 0) {
        // A commit with no successful insert before it says nothing about writing, so the failure
        // flag stays as it was.
        if (wrote) writeFailureReported_ = false;
        return 0;
    }
    writeFailed("the blocks of a download could not be committed");
    return -1;
}
int SqliteDataPool::rollback_rollback() {
    const int rc = execSql("rollback transaction;");
    std::lock_guard<std::mutex> guard(m_sqliteLock);
    // Inserts that were rolled back do not count as proof that writing works.
    wroteInTransaction_ = false;
    return rc;
}

void SqliteDataPool::setIsNotUserAppData() {
    isUserAppData.store(0);
}
