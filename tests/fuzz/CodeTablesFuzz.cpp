// Fuzzes the replies of the code services and the version files: each input goes to the
// region and category imports (into the tables' fixed schemas, rolled back after), to
// both forms of "version.txt" and to the start picture's answer.
#include <cstdint>
#include <cstdlib>

#include "engine/db/DataBaseTemplate.h"
#include "search/codetables/CodeTableImport.h"
#include "search/version/VersionFiles.h"

namespace {

DataBaseTemplate& database() {
    static DataBaseTemplate* db = [] {
        auto* d = new DataBaseTemplate;
        if (d->open_DB(":memory:") != 0 ||
            d->execSql("create table cityCode(key integer PRIMARY KEY, attr integer, admin_code integer, "
                       "cityLevel integer, name TEXT, first_letter TEXT, minX integer, minY integer, maxX integer, "
                       "maxY integer);") != 0 ||
            d->execSql("create table typeCode(key integer PRIMARY KEY, attr integer, code integer, type_evel "
                       "integer, name TEXT);") != 0)
            std::abort();
        return d;
    }();
    return *db;
}

void importRolledBack(int (*import)(DataBaseTemplate&, const char*, size_t), const char* table, const char* text,
                      size_t size) {
    DataBaseTemplate& db = database();
    if (db.begin_transaction() != 0) std::abort();
    const int rc = import(db, text, size);
    if (rc != 0 && rc != -1) std::abort();
    if (db.rollback_rollback() != 0) std::abort();
    const std::string count = std::string("select count(*) from ") + table + ";";
    if (db.getDataCountBySql(count.c_str()) != 0) std::abort();  // nothing stays
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    importRolledBack(&importRegionTree, "cityCode", text, size);
    importRolledBack(&importCategoryTree, "typeCode", text, size);
    VersionInfoRecord record;
    const int packaged = parsePackagedVersionJson(text, size, &record);
    const int server = parseServerVersionJson(text, size, &record);
    if ((packaged != 0 && packaged != -1) || (server != 0 && server != -1)) std::abort();
    if (record.stComponents.cVersionName[sizeof record.stComponents.cVersionName - 1] != '\0') std::abort();
    StartLog_Info info;
    parseStartPictureAnswer(text, size, &info);
    return 0;
}
