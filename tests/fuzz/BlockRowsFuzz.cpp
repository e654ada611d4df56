// Fuzzes what the block stores hand back and what the first parse pass makes of it: the
// input is one row's value, in the read-only store (a payload) and in the block cache (a
// whole record; empty stands for a null value).
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzFiles.h"
#include "engine/net/ChunkStruct.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/SqliteDataPool.h"

namespace {

// Each run stores the input under one block's key in two SQLite files, through the harness's own
// writer connections, then fetches it back through one SqliteDataPool per file and parses what
// came back. The pools therefore look up rows they did not write themselves. The connections and
// pools are shared by all runs, so LLVMFuzzerInitialize must have set them up first.
sqlite3* g_storeWriter = nullptr;
sqlite3* g_cacheWriter = nullptr;
std::unique_ptr<SqliteDataPool> g_store;  // the read-only store only
std::unique_ptr<SqliteDataPool> g_cache;  // the block cache only

sqlite3* openWriter(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "pragma journal_mode=memory; pragma synchronous=off;"
                     "create table if not exists tmap(key TEXT PRIMARY KEY, value blob);",
                 nullptr, nullptr, nullptr);
    return db;
}

void put(sqlite3* db, const std::string& key, const uint8_t* data, size_t size) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "insert or replace into tmap(key, value) values(?, ?);", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // With no bytes, parameter 2 stays unbound, which SQLite stores as NULL.
    if (size > 0) sqlite3_bind_blob(stmt, 2, data, static_cast<int>(size), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_DONE) std::abort();
    sqlite3_finalize(stmt);
}

void parse(const BlockID& id, const ChunkStruct& chunk) {
    // Reads the byte just after the data, so a buffer must hold length + 1 bytes; null data skips
    // the test.
    if (chunk.data && chunk.data[chunk.length] != '\0') std::abort();  // kept terminated
    MapViewDataParse block;
    const bool whole = block.parseBlockData_data(id, reinterpret_cast<const uint8_t*>(chunk.data),
                                                 static_cast<size_t>(chunk.length));
    if (whole != block.parsedWhole) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfiles::quiet();
    const std::string store = (fuzzfiles::folder() / "mapview").string();
    const std::string cache = (fuzzfiles::folder() / "cache").string();
    // The writers go first, so the table exists before a pool opens its file.
    g_storeWriter = openWriter(store);
    g_cacheWriter = openWriter(cache);
    g_store = std::make_unique<SqliteDataPool>(store, std::string());
    g_cache = std::make_unique<SqliteDataPool>(std::string(), cache);
    // Exit handlers run in reverse order: folder() registered its removal above, so the databases
    // are closed before their files go.
    std::atexit([] {
        g_store.reset();
        g_cache.reset();
        sqlite3_close(g_storeWriter);
        sqlite3_close(g_cacheWriter);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Byte 2 picks one of eight values, 13 giving 5. Keys repeat between runs, so put replaces the
    // earlier row.
    const BlockID id(static_cast<int8_t>(size > 2 ? data[2] % 8 : 0), 24640, 15320);
    put(g_storeWriter, "24640.15320." + std::to_string(id.iLevel()), data, size);
    put(g_cacheWriter, SqliteDataPool::makeCacheKey(id), data, size);

    ChunkStruct fromStore;
    // Starts as true so that the store's lookup has to clear it; the cache's lookup then has to
    // set it again.
    bool fromCache = true;
    if (g_store->getDataByInputData_OutPutData(id, &fromStore, &fromCache) != 0 || fromCache) std::abort();
    // The store's payload gets the record header in front.
    if (size > 0 && (fromStore.length != static_cast<int>(14 + size) || std::memcmp(fromStore.data + 14, data, size)))
        std::abort();
    parse(id, fromStore);

    ChunkStruct fromCacheRow;
    if (g_cache->getDataByInputData_OutPutData(id, &fromCacheRow, &fromCache) != 0 || !fromCache) std::abort();
    // A cache row comes back as written: 5 bytes in give length 5, where the store gave 19.
    if (fromCacheRow.length != static_cast<int>(size) || (size > 0 && std::memcmp(fromCacheRow.data, data, size)))
        std::abort();
    parse(id, fromCacheRow);
    return 0;
}
