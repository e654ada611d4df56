// The common base of the reference tables (regions, categories, start picture): the
// version tables of both copies of "citycode", the choice of the copy a table reads, the
// user copy's creation, and the replacement of a whole table from a server reply.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/db/DBArrange.h"

class CodeTableStore;
class DataBaseTemplate;

// Kinds of reference data, the keys of versionCityDB.
inline constexpr int kVersionKeyRegion = 1;
inline constexpr int kVersionKeyCategory = 2;
inline constexpr int kVersionKeyStartPicture = 3;

// Time-out of the code, picture and version services.
inline constexpr int kCodeTableFetchTimeoutSeconds = 10;

struct VersionCityRow {
    int32_t version = 0;
    int32_t key = 0;
    int32_t other = 0;
    char name[128] = {};
};

class UIVersionCodeBase {
public:
    UIVersionCodeBase(CodeTableStore& store, int versionKey);
    virtual ~UIVersionCodeBase() = default;
    UIVersionCodeBase(const UIVersionCodeBase&) = delete;
    UIVersionCodeBase& operator=(const UIVersionCodeBase&) = delete;

    void init();
    int db_version_open();
    int db_version_open_EDB();
    int cache_version_tbl();
    int insert_version_data_version_table(int key, int version, const char* name);
    int updata_version_data_version(int key, int version);
    int deleteTable();
    // The row is left as the caller cleared it when no row has that key.
    int get_version_data_data(int key, VersionCityRow* row);
    int get_version_dataOfEDB_data(int key, VersionCityRow* row);
    // At most `capacity` rows in table order.
    int get_edb_version_data_getCnt(VersionCityRow* rows, int capacity, int* count);
    int get_pak_version_data_getCnt(VersionCityRow* rows, int capacity, int* count);
    int get_versionCnt_OfEDB();
    int get_versionCnt_OfPAK();
    // Reads the user copy when its version of this table's kind is strictly higher.
    void comparVersionInfo();
    void creatVersionTable();
    DataBaseTemplate* getEDBSqliteHandle();
    DataBaseTemplate* getPKGSqliteHandle();
    // 0 also when the statement failed or a column type is unknown; -1 without connection.
    static int createTableByRow_tableName_DBHandle(const std::vector<DBArrange>& columns, const char* table,
                                                   DataBaseTemplate* db);

    bool userCopyExists() const { return m_bIsExistcityCodeEDB.load() != 0; }
    bool readsUserCopy();
    // The higher of the two copies' versions of this table's kind.
    int currentVersion();

protected:
    // What a table that is replaced whole from the server tells the base.
    struct TableShape {
        const char* name;
        const char* createSql;  // the fixed schema
    };
    using Importer = int (*)(DataBaseTemplate& db, const char* text, size_t length);

    // In one transaction on the user copy, under its lock: drop the table, create it
    // with the fixed schema, import, raise the version row. Anything failing rolls back,
    // so the old table and version stay. 0 or -1.
    int replaceTable(const TableShape& table, Importer import, const char* text, size_t length, int version);
    // Fetches the request's reply and replaces the table with it; 0 or -1.
    int fetchAndReplace(const char* request, const TableShape& table, Importer import, int version);
    // The whole update from the server: skipped for version 0 or the current one, or
    // while busy; otherwise fetch, replace, clear the busy flag and fire the event.
    bool updateFromServer(int version, const char* request, const TableShape& table, Importer import,
                          std::atomic<int>& busy, uint16_t eventId);
    // Runs a query on the copy this table reads (holding the user copy's lock).
    std::optional<DBRows> readRows(const char* sql, const DBParams& params = {});
    int readCount(const char* sql, const DBParams& params = {});
    // Rows up to the capacity into the caller's records, the count written; 0, or -1 on
    // an SQL error.
    template <typename Record>
    int listRows(const std::string& sql, const DBParams& params, int capacity, Record* out, int* outCount,
                 void (*fill)(const DBRow&, Record*)) {
        if (outCount) *outCount = 0;
        const std::optional<DBRows> rows = readRows(sql.c_str(), params);
        if (!rows) return -1;
        int n = 0;
        for (const DBRow& row : *rows) {
            if (n >= capacity || !out) break;
            fill(row, &out[n++]);
        }
        if (outCount) *outCount = n;
        return 0;
    }
    // The rows of a level under a parent in a tree table: every top row for level 1, else
    // the key range of the parent's top entry (level 2) or middle entry (deeper levels).
    // Rows named `leaveOut` are left out when it is given.
    static std::string treeLevelQuery(const char* head, const char* table, const char* levelColumn, int level,
                                      uint32_t parentKey, const char* leaveOut, DBParams* params);
    virtual int createOwnTable() = 0;
    // One fixed statement on the user copy; -1 when it is not open or the statement fails.
    int runOnUser(const char* sql);
    // A source file of the resource folder imported in one transaction on the user copy.
    int importResourceFile(const char* fileName, Importer import);

    CodeTableStore& store_;
    const int versionKey_;
    std::atomic<DataBaseTemplate*> m_cityCodeDB_handle{nullptr};
    std::recursive_mutex m_cityCodeDBLock;  // "baseLock"
    std::atomic<int> m_bIsExistcityCodeEDB{0};

private:
    int readVersionRow(DataBaseTemplate* db, int key, VersionCityRow* row);
    int readAllVersionRows(DataBaseTemplate* db, VersionCityRow* rows, int capacity, int* count);
    int countVersionRows(DataBaseTemplate* db);
};

// Cells of a row by column name.
int64_t codeTableInt(const DBRow& row, const char* column, int64_t fallback = 0);
std::string codeTableText(const DBRow& row, const char* column);
