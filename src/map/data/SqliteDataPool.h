// The two block stores, both SQLite databases "mapview" with one table tmap: the
// read-only map store in the resource folder (payloads under "column.row.level") and
// the block cache in the data folder (stored records under "column.row." followed by
// one byte holding the level). Keys and records are bound as parameters.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/net/ChunkStruct.h"
#include "map/grid/BlockID.h"

struct sqlite3;
class DataBaseTemplate;

class SqliteDataPool {
  public:
    // The process's stores, from the configured resource and data folders.
    static SqliteDataPool* Instance();

    // Opens the read-only store when its file exists, and the block cache, creating its
    // table. A cache that cannot be opened (or an empty path) leaves the pool without
    // one: reads find nothing and writes answer -1.
    SqliteDataPool(const std::string& readOnlyStorePath, const std::string& blockCachePath);
    ~SqliteDataPool();
    SqliteDataPool(const SqliteDataPool&) = delete;
    SqliteDataPool& operator=(const SqliteDataPool&) = delete;

    // 0 when a store has the block, with out holding a new copy of its stored record
    // (no data when the stored value is null); -1 when neither has it. The read-only
    // store is asked first while it is consulted, then the cache; *fromCache, when
    // given, tells which one answered.
    int getDataByInputData_OutPutData(const BlockID& id, ChunkStruct* out, bool* fromCache = nullptr);
    // Whether the block cache holds the block (the read-only store is not asked).
    bool isInBlockCache(const BlockID& id);
    // 0 when the cache holds the record afterwards (a key already present keeps its old
    // record); -1 without a cache or a record, or when SQLite could not store it (a full
    // disk, a read-only or damaged file, a table of another form). The first failure
    // after a success is reported on the console.
    int insert_data_by_para_data(const BlockID& id, const uint8_t* record, size_t length);
    // Drops the block's cache row (a record that does not parse): 0, or -1.
    int deleteCachedBlock(const BlockID& id);
    int clear_db_cache();
    // Fixed SQL on the cache: 0 or -1.
    int execSql(const char* sql);
    int begin_transaction();
    int commit_transaction();
    int rollback_rollback();
    // From now on the read-only store is not consulted.
    void setIsNotUserAppData();

    bool hasBlockCache() const { return m_TeleData_handle != nullptr; }
    bool hasReadOnlyStore() const { return m_packData != nullptr; }
    // The cache key: a level of 0 ends the text after the second dot.
    static std::string makeCacheKey(const BlockID& id);

  private:
    int readReadOnlyStore(const BlockID& id, ChunkStruct* out);
    int readBlockCache(const BlockID& id, ChunkStruct* out);

    // With the lock held: reports a failed write once until a write succeeds again.
    void writeFailed(const char* what);

    std::unique_ptr<DataBaseTemplate> m_blockCache;  // holds m_TeleData_handle
    sqlite3* m_TeleData_handle = nullptr;
    std::mutex m_sqliteLock;
    std::string cachePath_;
    bool writeFailureReported_ = false;  // guarded by m_sqliteLock
    bool wroteInTransaction_ = false;    // guarded by m_sqliteLock
    std::unique_ptr<DataBaseTemplate> m_packData;  // used by the parse thread only
    std::atomic<uint8_t> isUserAppData{1};
};
