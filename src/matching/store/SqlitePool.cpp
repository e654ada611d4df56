/*
 * Reads and writes block bodies through one database handle, which stays null unless the file
 * opened. Fixed statements go through execSql; those for one block bind its key themselves. The
 * lock covers single statements, not a whole transaction, so what other threads write between
 * begin and commit belongs to that transaction too.
 */
#include "matching/store/SqlitePool.h"

#include "engine/db/DataBaseTemplate.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UPF.h"

SqlitePool::SqlitePool(const std::string& path) {
    if (path.empty()) return;
    auto db = std::make_unique<DataBaseTemplate>();
    if (!pellox::db::DB_OpenChecked(*db, path, pellox::db::DB_CacheKind()).opened()) {
        UPF_DebugLog("[MM] cannot open the block cache %s\n", path.c_str());
        return;
    }
    // Must be set before the table is created, since execSql fails without a handle.
    m_TeleData_handle = std::move(db);
    // Fails harmlessly when the table exists.
    execSql("create table tmap(key TEXT PRIMARY KEY, value blob);");
}

SqlitePool::~SqlitePool() = default;

// Column 5 and row 7 give "5.7."; rows already on disk are found only while this form stays the
// same.
std::string SqlitePool::makeKey(const BlockDataID& id) {
    return std::to_string(id.m_iIndexX) + "." + std::to_string(id.m_iIndexY) + ".";
}

int SqlitePool::getDataByInputData_OutPutData(const BlockDataID& id, std::vector<uint8_t>* out) {
    if (!out) return -1;
    std::lock_guard<std::mutex> guard(m_sqliteLock);
    if (!m_TeleData_handle) return -1;
    auto rows = m_TeleData_handle->getDataBySql("select value from tmap where key=?;", DBParams{makeKey(id)});
    if (!rows || rows->empty() || rows->front().empty()) return -1;
    // A value without bytes counts as missing, and *out is left as it was.
    if (const DBValue::Bytes* bytes = rows->front().front().data.bytes(); bytes && !bytes->empty()) {
        *out = *bytes;
        return 0;
    }
    return -1;
}

int SqlitePool::insert_data_by_para_data(const BlockDataID& id, const uint8_t* data, size_t length) {
    if (!data || length == 0) return -1;
    std::lock_guard<std::mutex> guard(m_sqliteLock);
    if (!m_TeleData_handle) return -1;
    // A block already cached keeps its value.
    return m_TeleData_handle->execSql("insert or ignore into tmap(key, value) values(?, ?);",
                                      DBParams{makeKey(id), DBValue::blob(data, length)});
}

int SqlitePool::delete_data_by_key(const BlockDataID& id) {
    std::lock_guard<std::mutex> guard(m_sqliteLock);
    if (!m_TeleData_handle) return -1;
    return m_TeleData_handle->execSql("delete from tmap where key=?;", DBParams{makeKey(id)});
}

int SqlitePool::clear_db_cache() {
    // Takes no lock here: execSql locks the mutex, which is not recursive.
    return execSql("delete from tmap;");
}

int SqlitePool::execSql(const char* sql) {
    std::lock_guard<std::mutex> guard(m_sqliteLock);
    if (!m_TeleData_handle || !sql) return -1;
    return m_TeleData_handle->execSql(sql) == 0 ? 0 : -1;
}

int SqlitePool::begin_transaction() {
    // SQLite refuses a begin inside an open transaction, so the caller commits or rolls back only
    // after a 0.
    return execSql("begin transaction;");
}

int SqlitePool::commit_transaction() {
    return execSql("commit transaction;");
}

int SqlitePool::rollback_rollback() {
    return execSql("rollback transaction;");
}
