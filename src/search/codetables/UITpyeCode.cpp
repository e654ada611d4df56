/*
 * Answers questions about the category tree from the table typeCode and replaces that table with
 * one from the server. Lookups by parent code first turn the code into a row key, because the tree
 * is expressed in key ranges, and then share the query built by treeLevelQuery. Reads go to
 * whichever database the base class has chosen, while inserts, imports and transactions go to the
 * user copy. The update itself runs in the base class, which receives the table's shape, the
 * importer and the busy flag from here.
 */
#include "search/codetables/UITpyeCode.h"

#include "engine/db/DataBaseTemplate.h"
#include "engine/net/ServiceCodes.h"
#include "engine/os/UPF.h"
#include "search/codetables/CodeTableEvents.h"
#include "search/codetables/CodeTableImport.h"
#include "search/codetables/CodeTableJson.h"
#include "search/codetables/CodeTableStore.h"

namespace {

// The same statement serves the first creation and the re-creation after the drop in replaceTable,
// so both give the same columns.
constexpr const char* kCreateTypeCode =
    "create table typeCode(key integer PRIMARY KEY, attr integer, code integer, type_evel integer, name TEXT);";

// Columns are found by name, so their order in the table does not matter. The record is reset
// first so that nothing from an earlier use remains.
void fillTypeRecord(const DBRow& row, TypeCodeRecord* rec) {
    *rec = TypeCodeRecord{};
    rec->key = static_cast<uint32_t>(codeTableInt(row, "key"));
    rec->attr = static_cast<uint32_t>(codeTableInt(row, "attr"));
    rec->code = static_cast<uint32_t>(codeTableInt(row, "code"));
    rec->type_evel = static_cast<uint32_t>(codeTableInt(row, "type_evel"));
    codeTableCopyText(rec->name, sizeof rec->name, codeTableText(row, "name"));
}

}  // namespace

UITpyeCode::UITpyeCode(CodeTableStore& store) : UIVersionCodeBase(store, kVersionKeyCategory) {}

UITpyeCode* UITpyeCode::Instance() {
    static UITpyeCode* table = [] {
        auto* t = new UITpyeCode(CodeTableStore::Instance());  // lives for the process
        t->init();
        return t;
    }();
    return table;
}

void UITpyeCode::init() {
    m_typeCodeWriting.store(0);
    UIVersionCodeBase::init();
    // Without a user copy nothing is created here; updateFromServer makes the table through
    // createOwnTable when the first update arrives.
    if (userCopyExists()) cache_view_create_tbl();
}

int UITpyeCode::cache_view_create_tbl() {
    DataBaseTemplate* db = getEDBSqliteHandle();
    if (!db) return -1;
    if (db->execSql(kCreateTypeCode) != 0) UPF_DebugLog("[EDB]create table:%s\n", kTableName);
    return 0;
}

// If several rows carry the same code, the one with the lowest key is returned. No match and an
// SQL error both give -1.
int UITpyeCode::getDataByTypeCode_OutData(uint32_t code, TypeCodeRecord* out) {
    int n = 0;
    if (listRows("select * from typeCode where code = ? order by key limit 1;", {code}, 1, out, &n, &fillTypeRecord) != 0) return -1;
    return n == 1 ? 0 : -1;
}

// Passing no name to leave out keeps the "all subcategories" placeholder rows in the count. At
// level 1 neither the parent nor this choice has an effect, as treeLevelQuery returns before using
// them.
int UITpyeCode::getTypeCodeCntByLevel_lastIndex_IsGetNullName(int level, uint32_t parentKey, int includePlaceholders) {
    DBParams params;
    const std::string sql = treeLevelQuery("select count(*)", kTableName, "type_evel", level, parentKey,
                                           includePlaceholders ? nullptr : kTypeCodeAllSubcategories, &params) + ";";
    return readCount(sql.c_str(), params);
}

int UITpyeCode::getDataByIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(
    uint32_t parentKey, int level, int includePlaceholders, int /*offset*/, int capacity, TypeCodeRecord* out,
    int* outCount) {
    DBParams params;
    const std::string sql = treeLevelQuery("select *", kTableName, "type_evel", level, parentKey,
                                           includePlaceholders ? nullptr : kTypeCodeAllSubcategories, &params) + " order by key;";
    return listRows(sql, params, capacity, out, outCount, &fillTypeRecord);
}

// An unknown parent code still gives the full top-level count at level 1, since that list has no
// parent; at deeper levels it gives 0.
int UITpyeCode::getTypeCodeCnt_Level_IsGetNullName(uint32_t parentCode, int level, int includePlaceholders) {
    TypeCodeRecord parent;
    if (getDataByTypeCode_OutData(parentCode, &parent) != 0)
        return level == 1 ? getTypeCodeCntByLevel_lastIndex_IsGetNullName(1, 0, includePlaceholders) : 0;
    return getTypeCodeCntByLevel_lastIndex_IsGetNullName(level, parent.key, includePlaceholders);
}

int UITpyeCode::getDataByCode_Level_IsGetNullName_offset_Cnts_OutData_OutCnt(uint32_t parentCode, int level,
                                                                             int includePlaceholders, int /*offset*/,
                                                                             int capacity, TypeCodeRecord* out,
                                                                             int* outCount) {
    TypeCodeRecord parent;
    if (getDataByTypeCode_OutData(parentCode, &parent) != 0) {
        if (level != 1) {
            if (outCount) *outCount = 0;
            return -1;
        }
        // The level 1 query does not use the parent key, so 0 merely fills the argument.
        parent.key = 0;
    }
    return getDataByIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(parent.key, level, includePlaceholders, 0,
                                                                             capacity, out, outCount);
}

int UITpyeCode::begin_transaction() { return runOnUser("begin transaction;"); }

int UITpyeCode::commit_transaction() { return runOnUser("commit transaction;"); }

int UITpyeCode::commit_rollback() { return runOnUser("rollback transaction;"); }

// The table itself is dropped, not just its rows, so cache_view_create_tbl has to run before the
// next insert.
int UITpyeCode::deleteTypeCodeTable() { return runOnUser("drop table typeCode;"); }

int UITpyeCode::parseData() { return importResourceFile("poi_code.txt", &importCategoryTree); }

// The mutex orders callers of this method only; checkTypeCodeState and updateFromServer use the
// atomic directly. While the flag is not 0, upDataTypeCode refuses to start.
void UITpyeCode::dealChangeTYPState(int flag) {
    std::lock_guard<std::mutex> guard(m_checkTypState);
    m_typeCodeWriting.store(flag);
}

// Fetches and replaces without comparing versions, claiming the busy flag or choosing the database
// again; upDataTypeCode does these around the same fetch.
int UITpyeCode::typeCodeSendurl_version(const char* request, int version) {
    return fetchAndReplace(request, TableShape{kTableName, kCreateTypeCode}, &importCategoryTree, version);
}

bool UITpyeCode::upDataTypeCode(int serverVersion) {
    return updateFromServer(serverVersion, pellox::net::kServiceCategoryCodes, TableShape{kTableName, kCreateTypeCode},
                            &importCategoryTree, m_typeCodeWriting, EVENT_ID_TYPE_CODE_UPDATED);
}

int UITpyeCode::insert_data_Key_Level(const TypeCodeRecord& record, uint32_t key, int level) {
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = getEDBSqliteHandle();
    return db ? insertCategoryRow(*db, record, key, level) : -1;
}

// No transaction is opened here, unlike parseData, so a caller that wants all rows or none
// brackets the call with begin_transaction and commit_transaction. The text must end in a null
// character, as its length is counted.
int UITpyeCode::typecat_parsedata(const char* text) {
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = getEDBSqliteHandle();
    return db && text ? importCategoryTree(*db, text, std::char_traits<char>::length(text)) : -1;
}
