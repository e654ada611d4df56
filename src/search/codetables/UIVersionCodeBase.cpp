/*
 * Manages the two databases behind each code table, the packaged one and the user copy, and
 * decides which of them is read. comparVersionInfo puts the chosen handle into
 * m_cityCodeDB_handle, which readRows and readCount use, while changes go to the user copy. An
 * update runs from updateFromServer through fetchAndReplace to replaceTable, which swaps the table
 * and its version in one transaction, after which the choice is made again. init has to come
 * before any reading, because it opens the databases and makes the first choice.
 */
#include "search/codetables/UIVersionCodeBase.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/db/DataBaseTemplate.h"
#include "engine/net/ChunkStruct.h"
#include "engine/net/UINetDeal.h"
#include "engine/os/UPF.h"
#include "search/codetables/CodeTableEvents.h"
#include "search/codetables/CodeTableJson.h"
#include "search/codetables/CodeTableStore.h"

namespace {


// The name only labels the version row; lookups go by key.
const char* versionName(int key) {
    switch (key) {
        case kVersionKeyRegion: return "cityCode";
        case kVersionKeyCategory: return "typeCode";
        default: return "";
    }
}

// Columns of versionCityDB by position: key, version, name, other.
void fillVersionRow(const DBRow& row, VersionCityRow* out) {
    if (row.size() > 0) out->key = static_cast<int32_t>(row[0].data.toInt64());
    if (row.size() > 1) out->version = static_cast<int32_t>(row[1].data.toInt64());
    if (row.size() > 2) codeTableCopyText(out->name, sizeof out->name, row[2].data.toText());
    if (row.size() > 3) out->other = static_cast<int32_t>(row[3].data.toInt64());
}

}  // namespace

// The first cell with exactly this name wins; the fallback is returned only when the row has no
// such column.
int64_t codeTableInt(const DBRow& row, const char* column, int64_t fallback) {
    for (const DBArrange& cell : row)
        if (cell.Name == column) return cell.data.toInt64();
    return fallback;
}

std::string codeTableText(const DBRow& row, const char* column) {
    for (const DBArrange& cell : row)
        if (cell.Name == column) return cell.data.toText();
    return {};
}

UIVersionCodeBase::UIVersionCodeBase(CodeTableStore& store, int versionKey) : store_(store), versionKey_(versionKey) {}

void UIVersionCodeBase::init() {
    db_version_open();
    // Only a copy that opened sound counts: a damaged one was set aside, and the next
    // update makes the copy again.
    if (store_.userFileExists() && db_version_open_EDB() == 0) {
        std::lock_guard<std::recursive_mutex> guard(m_cityCodeDBLock);
        m_bIsExistcityCodeEDB.store(1);
    }
    comparVersionInfo();
}

int UIVersionCodeBase::db_version_open() { return store_.openPackaged(); }

int UIVersionCodeBase::db_version_open_EDB() { return store_.openUser(); }

// On a table that already exists the statement fails, is logged and the result is still 0, so this
// can be called again on an existing copy.
int UIVersionCodeBase::cache_version_tbl() {
    DataBaseTemplate* db = store_.user();
    if (!db) return -1;
    if (db->execSql("create table versionCityDB(key integer PRIMARY KEY, version integer, name TEXT, other integer);") != 0)
        UPF_DebugLog("[EDB]create table:%s\n", "versionCityDB");
    return 0;
}

int UIVersionCodeBase::insert_version_data_version_table(int key, int version, const char* name) {
    std::lock_guard<std::recursive_mutex> guard(m_cityCodeDBLock);
    DataBaseTemplate* db = store_.user();
    if (!db) return -1;
    return db->execSql("insert into versionCityDB (key, version, name, other) values (?, ?, ?, 0);",
                       {key, version, std::string(name ? name : "")});
}

// SQLite reports success for an update that matches no row, so the row must exist beforehand;
// creatVersionTable inserts it.
int UIVersionCodeBase::updata_version_data_version(int key, int version) {
    std::lock_guard<std::recursive_mutex> guard(m_cityCodeDBLock);
    DataBaseTemplate* db = store_.user();
    if (!db) return -1;
    return db->execSql("update versionCityDB set version = ? where key = ?;", {version, key});
}

// Removes the version rows of every code table in the user copy, not just this one's, and keeps
// the table itself.
int UIVersionCodeBase::deleteTable() {
    DataBaseTemplate* db = store_.user();
    if (!db) return -1;
    return db->execSql("delete from versionCityDB;");
}

// A missing row gives 0 and leaves the caller's row untouched, so callers pass a fresh
// VersionCityRow and read its defaults in that case.
int UIVersionCodeBase::readVersionRow(DataBaseTemplate* db, int key, VersionCityRow* row) {
    std::lock_guard<std::recursive_mutex> guard(m_cityCodeDBLock);
    if (!db || !row) return -1;
    const std::optional<DBRows> rows = db->getDataBySql("select * from versionCityDB  where key = ?;", {key});
    if (!rows) return -1;
    if (!rows->empty()) fillVersionRow(rows->front(), row);
    return 0;
}

int UIVersionCodeBase::get_version_data_data(int key, VersionCityRow* row) {
    return readVersionRow(store_.packaged(), key, row);
}

int UIVersionCodeBase::get_version_dataOfEDB_data(int key, VersionCityRow* row) {
    return readVersionRow(store_.user(), key, row);
}

// The count is the number of rows written, not the number found: three rows with a capacity of 2
// give 2. It is zeroed first, so it is also defined after a failure.
int UIVersionCodeBase::readAllVersionRows(DataBaseTemplate* db, VersionCityRow* rows, int capacity, int* count) {
    std::lock_guard<std::recursive_mutex> guard(m_cityCodeDBLock);
    if (count) *count = 0;
    if (!db) return -1;
    const std::optional<DBRows> found = db->getDataBySql("select * from versionCityDB;");
    if (!found) return -1;
    int n = 0;
    for (const DBRow& row : *found) {
        if (n >= capacity || !rows) break;
        fillVersionRow(row, &rows[n++]);
    }
    if (count) *count = n;
    return 0;
}

int UIVersionCodeBase::get_edb_version_data_getCnt(VersionCityRow* rows, int capacity, int* count) {
    return readAllVersionRows(store_.user(), rows, capacity, count);
}

int UIVersionCodeBase::get_pak_version_data_getCnt(VersionCityRow* rows, int capacity, int* count) {
    return readAllVersionRows(store_.packaged(), rows, capacity, count);
}

int UIVersionCodeBase::countVersionRows(DataBaseTemplate* db) {
    std::lock_guard<std::recursive_mutex> guard(m_cityCodeDBLock);
    return db ? db->getDataCountBySql("select count(*) from versionCityDB;") : 0;
}

int UIVersionCodeBase::get_versionCnt_OfEDB() { return countVersionRows(store_.user()); }

int UIVersionCodeBase::get_versionCnt_OfPAK() { return countVersionRows(store_.packaged()); }

// The user copy is chosen only when strictly newer. With packaged 5 and user 5 the packaged
// database is read, with user 6 the user copy; a packaged database that later arrives with 7 takes
// over again.
void UIVersionCodeBase::comparVersionInfo() {
    DataBaseTemplate* chosen = store_.packaged();
    if (m_bIsExistcityCodeEDB.load() == 1) {
        VersionCityRow pak, edb;
        get_version_data_data(versionKey_, &pak);
        get_version_dataOfEDB_data(versionKey_, &edb);
        if (pak.version < edb.version) chosen = store_.user();
    }
    m_cityCodeDB_handle.store(chosen);
}

// Without the null check, no chosen database and no user copy would compare equal and count as
// reading the user copy.
bool UIVersionCodeBase::readsUserCopy() {
    return m_cityCodeDB_handle.load() != nullptr && m_cityCodeDB_handle.load() == store_.user();
}

// Gives the higher of the two versions, which is the version of the database comparVersionInfo
// would choose.
int UIVersionCodeBase::currentVersion() {
    VersionCityRow pak;
    get_version_data_data(versionKey_, &pak);
    if (m_bIsExistcityCodeEDB.load() == 1) {
        VersionCityRow edb;
        get_version_dataOfEDB_data(versionKey_, &edb);
        if (edb.version > pak.version) return edb.version;
    }
    return pak.version;
}

// Makes the user copy start with the packaged versions, so the two are equal and reads stay on the
// packaged database until an update raises a version. Keys run from 1 to 3, so rows[0] holds key
// 1.
void UIVersionCodeBase::creatVersionTable() {
    db_version_open_EDB();
    cache_version_tbl();
    VersionCityRow rows[3];
    for (int k = 0; k < 3; ++k) get_version_data_data(k + 1, &rows[k]);
    {
        std::lock_guard<std::recursive_mutex> guard(m_cityCodeDBLock);
        // Set before the early return below, so the copy is marked as present whether or not its
        // version rows were already there.
        m_bIsExistcityCodeEDB.store(1);
    }
    // Another table may have made the user copy already; its rows are kept.
    if (get_versionCnt_OfEDB() > 0) return;
    for (int k = 0; k < 3; ++k) insert_version_data_version_table(k + 1, rows[k].version, versionName(k + 1));
}

DataBaseTemplate* UIVersionCodeBase::getEDBSqliteHandle() { return store_.user(); }

DataBaseTemplate* UIVersionCodeBase::getPKGSqliteHandle() { return store_.packaged(); }

// Builds and runs a create statement: an integer key column and a text column "name" for table "t"
// give "create table t(key integer PRIMARY KEY,name TEXT);". Names are inserted unquoted and must
// be valid SQL identifiers. A result of 0 does not prove that the table was made: an unknown
// column type or an empty list runs nothing, and an SQL error is only logged.
int UIVersionCodeBase::createTableByRow_tableName_DBHandle(const std::vector<DBArrange>& columns, const char* table,
                                                           DataBaseTemplate* db) {
    if (!db) return -1;
    std::string sql = std::string("create table ") + (table ? table : "") + "(";
    for (size_t i = 0; i < columns.size(); ++i) {
        const DBArrange& c = columns[i];
        const char* type = nullptr;
        switch (c.iType) {
            case DBType::Integer: type = "integer"; break;
            case DBType::Double: type = "double"; break;
            case DBType::Text: type = "TEXT"; break;
            case DBType::Blob: type = "blob"; break;
            default: return 0;
        }
        sql += c.Name + " " + type;
        if (c.Iskey) sql += " PRIMARY KEY";
        sql += i + 1 < columns.size() ? "," : ");";
    }
    if (columns.empty()) return 0;
    if (db->execSql(sql.c_str()) != 0) UPF_DebugLog("[EDB]create table:%s\n", sql.c_str());
    return 0;
}

// The key itself encodes the tree: its top 8 bits name the level 1 entry and its top 20 bits the
// level 2 entry, so the entries below a parent form one key range. For parent 0x01002000, level 3
// searches between 0x01002000 and 0x01003000, level 2 between 0x01000000 and 0x02000000. Both
// bounds are exclusive, which keeps the parent's own row out.
std::string UIVersionCodeBase::treeLevelQuery(const char* head, const char* table, const char* levelColumn, int level,
                                              uint32_t parentKey, const char* leaveOut, DBParams* params) {
    std::string sql = std::string(head) + " from " + table + " where ";
    // The top level has no parent, so params stays as it was and leaveOut is not applied.
    if (level == 1) return sql + levelColumn + " = 1";
    const uint32_t span = level == 2 ? (1u << 24) : (1u << 12);
    // The bounds are computed in 64 bits: for a parent from 0xFF000000 up, the upper bound at
    // level 2 is 0x100000000, which would wrap to 0 in 32 bits.
    const uint64_t lower = parentKey & ~static_cast<uint64_t>(span - 1);
    sql += std::string("key > ? and key < ? and ") + levelColumn + " = ?";
    *params = {static_cast<int64_t>(lower), static_cast<int64_t>(lower + span), level};
    if (leaveOut) {
        sql += " and name != ?";
        // Parameters are bound by position, so the name has to be added last, like its
        // placeholder.
        params->push_back(leaveOut);
    }
    return sql;
}

// The handle is loaded under the user lock, which replaceTable also holds, so a read does not fall
// between its drop and its import. No value means no database or a failed query; an empty list
// means nothing matched.
std::optional<DBRows> UIVersionCodeBase::readRows(const char* sql, const DBParams& params) {
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = m_cityCodeDB_handle.load();
    if (!db) return std::nullopt;
    return db->getDataBySql(sql, params);
}

// Without a chosen database the count is 0, which a caller cannot tell from an empty table.
int UIVersionCodeBase::readCount(const char* sql, const DBParams& params) {
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = m_cityCodeDB_handle.load();
    return db ? db->getDataCountBySql(sql, params) : 0;
}

// SQLite includes drop and create in a transaction, so the rollback restores the old table along
// with its version. The version update takes m_cityCodeDBLock while the user lock is held; keep
// that order wherever both are needed.
int UIVersionCodeBase::replaceTable(const TableShape& table, Importer import, const char* text, size_t length,
                                    int version) {
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = store_.user();
    if (!db || db->begin_transaction() != 0) return -1;
    // A table that went missing is made anew rather than blocking every later update.
    const std::string drop = std::string("drop table if exists ") + table.name + ";";
    // The chain stops at the first failure, so the commit is reached only when the table, its rows
    // and its version are all in place.
    const bool ok = db->execSql(drop.c_str()) == 0 && db->execSql(table.createSql) == 0 &&
                    import(*db, text, length) == 0 && updata_version_data_version(versionKey_, version) == 0 &&
                    db->commit_transaction() == 0;
    if (!ok) {
        db->rollback_rollback();
        return -1;
    }
    return 0;
}

// The download finishes before replaceTable takes the user lock, so lookups are not held up by the
// network.
int UIVersionCodeBase::fetchAndReplace(const char* request, const TableShape& table, Importer import, int version) {
    ChunkStruct reply;
    if (UINetDeal::Instance()->getServiceData_chunkStruct_outTime(request, &reply, kCodeTableFetchTimeoutSeconds) != 0)
        return -1;
    // Answered with nothing: a success that changes nothing, the version included, so the next
    // check asks again.
    if (!reply.data || reply.length <= 0) return 0;
    return replaceTable(table, import, reply.data, static_cast<size_t>(reply.length), version);
}

bool UIVersionCodeBase::updateFromServer(int version, const char* request, const TableShape& table, Importer import,
                                         std::atomic<int>& busy, uint16_t eventId) {
    if (version == 0 || version == currentVersion()) return false;
    int idle = 0;
    // The swap from 0 to 1 is atomic, so of two simultaneous callers one goes on and the other
    // returns false without firing the event.
    if (!busy.compare_exchange_strong(idle, 1)) return false;
    if (m_bIsExistcityCodeEDB.load() == 0) {
        // This has to precede createOwnTable, which needs the user database opened here.
        creatVersionTable();
        createOwnTable();
    }
    const int result = fetchAndReplace(request, table, import, version);
    // Cleared before the event goes out, so a listener that checks the flag does not find this
    // update still running. The event is fired after a failed update as well.
    busy.store(0);
    CodeTableEvents::fire(eventId);
    if (result != 0) return false;
    comparVersionInfo();
    // An empty reply also ends here, since fetchAndReplace counts it as a success.
    return true;
}

int UIVersionCodeBase::runOnUser(const char* sql) {
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = store_.user();
    return db ? db->execSql(sql) : -1;
}

// The file is read in full before the lock is taken, and in binary mode so that its bytes arrive
// unchanged. Unlike replaceTable, this neither drops the table nor touches the version: the table
// must exist, and the importer runs against whatever rows it holds.
int UIVersionCodeBase::importResourceFile(const char* fileName, Importer import) {
    std::ifstream in(store_.resourceFolder() + fileName, std::ios::binary);
    if (!in) return -1;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = store_.user();
    if (!db || db->begin_transaction() != 0) return -1;
    // A failed import or commit is rolled back, so no part of the file's rows remains.
    if (import(*db, body.data(), body.size()) == 0 && db->commit_transaction() == 0) return 0;
    db->rollback_rollback();
    return -1;
}
