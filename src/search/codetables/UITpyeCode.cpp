#include "search/codetables/UITpyeCode.h"

#include <nlohmann/json.hpp>

#include "engine/db/DataBaseTemplate.h"
#include "engine/net/ServiceCodes.h"
#include "engine/os/UPF.h"
#include "search/codetables/CodeTableEvents.h"
#include "search/codetables/CodeTableJson.h"
#include "search/codetables/CodeTableStore.h"

namespace {

constexpr const char* kCreateTypeCode =
    "create table typeCode(key integer PRIMARY KEY, attr integer, code integer, type_evel integer, name TEXT);";
constexpr size_t kMaxTopCategories = 255;
constexpr size_t kMaxSubcategories = 4094;

void fillTypeRecord(const DBRow& row, TypeCodeRecord* rec) {
    *rec = TypeCodeRecord{};
    rec->key = static_cast<uint32_t>(codeTableInt(row, "key"));
    rec->attr = static_cast<uint32_t>(codeTableInt(row, "attr"));
    rec->code = static_cast<uint32_t>(codeTableInt(row, "code"));
    rec->type_evel = static_cast<uint32_t>(codeTableInt(row, "type_evel"));
    codeTableCopyText(rec->name, sizeof rec->name, codeTableText(row, "name"));
}

std::string typeUnderParent(const char* head, int level, uint32_t parentKey, int includePlaceholders, DBParams* params) {
    std::string sql = std::string(head) + " from typeCode where ";
    if (level == 1) return sql + "type_evel = 1";
    const uint32_t span = level == 2 ? (1u << 24) : (1u << 12);
    const uint64_t lower = parentKey & ~static_cast<uint64_t>(span - 1);
    sql += "key > ? and key < ? and type_evel = ?";
    *params = {static_cast<int64_t>(lower), static_cast<int64_t>(lower + span), level};
    if (!includePlaceholders) {
        sql += " and name != ?";
        params->push_back(kTypeCodeAllSubcategories);
    }
    return sql;
}

// A category needs "name" and "code"; attr says whether it has sub-categories.
bool readCategory(const nlohmann::json& item, const nlohmann::json** childs, TypeCodeRecord* rec) {
    *rec = TypeCodeRecord{};
    std::string name;
    int64_t code = 0;
    if (!codetable::jsonText(item, "name", &name) || !codetable::jsonInt(item, "code", &code) || code < 0 ||
        code > UINT32_MAX)
        return false;
    codeTableCopyText(rec->name, sizeof rec->name, name);
    rec->code = static_cast<uint32_t>(code);
    if (childs) {
        *childs = codetable::jsonArray(item, "childs");
        if (*childs && (*childs)->empty()) *childs = nullptr;
        rec->attr = *childs ? 1 : 0;
    }
    return true;
}

int insertCategory(DataBaseTemplate& db, const TypeCodeRecord& r, uint32_t key, int level) {
    return db.execSql("insert into typeCode (key, attr, code, type_evel, name) values (?, ?, ?, ?, ?);",
                      {key, r.attr, r.code, level, std::string(r.name)});
}

// Below a category with sub-categories: its own copy at index 1, then the children.
int importChildren(DataBaseTemplate& db, const nlohmann::json& childs, const TypeCodeRecord& parent,
                   uint32_t parentKey, int level) {
    if (childs.size() > kMaxSubcategories) return -1;
    const int shift = level == 2 ? 12 : 0;
    if (insertCategory(db, parent, parentKey | (1u << shift), level) != 0) return -1;
    for (size_t w = 0; w < childs.size(); ++w) {
        TypeCodeRecord rec;
        const nlohmann::json* grand = nullptr;
        // Third-level objects' own "childs" are not read.
        if (!readCategory(childs[w], level == 2 ? &grand : nullptr, &rec)) return -1;
        const uint32_t key = parentKey | (static_cast<uint32_t>(w + 2) << shift);
        if (insertCategory(db, rec, key, level) != 0) return -1;
        if (grand && importChildren(db, *grand, rec, key, 3) != 0) return -1;
    }
    return 0;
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
    if (userCopyExists()) cache_view_create_tbl();
}

int UITpyeCode::cache_view_create_tbl() {
    DataBaseTemplate* db = getEDBSqliteHandle();
    if (!db) return -1;
    if (db->execSql(kCreateTypeCode) != 0) UPF_DebugLog("[EDB]create table:%s\n", kTableName);
    return 0;
}

int UITpyeCode::importCategories(DataBaseTemplate& db, const char* text, size_t length) {
    if (!text) return -1;
    const nlohmann::json doc = nlohmann::json::parse(text, text + length, nullptr, false);
    // Nothing to import is a failed import: an empty table would replace a good one.
    if (doc.is_discarded() || !doc.is_array() || doc.empty() || doc.size() > kMaxTopCategories) return -1;
    for (size_t i = 0; i < doc.size(); ++i) {
        TypeCodeRecord rec;
        const nlohmann::json* childs = nullptr;
        if (!readCategory(doc[i], &childs, &rec)) return -1;
        const uint32_t key = static_cast<uint32_t>(i + 1) << 24;
        if (insertCategory(db, rec, key, 1) != 0) return -1;
        if (childs && importChildren(db, *childs, rec, key, 2) != 0) return -1;
    }
    return 0;
}

int UITpyeCode::listRows(const std::string& sql, const DBParams& params, int capacity, TypeCodeRecord* out,
                         int* outCount) {
    if (outCount) *outCount = 0;
    const std::optional<DBRows> rows = readRows(sql.c_str(), params);
    if (!rows) return -1;
    int n = 0;
    for (const DBRow& row : *rows) {
        if (n >= capacity || !out) break;
        fillTypeRecord(row, &out[n++]);
    }
    if (outCount) *outCount = n;
    return 0;
}

int UITpyeCode::getDataByTypeCode_OutData(uint32_t code, TypeCodeRecord* out) {
    int n = 0;
    if (listRows("select * from typeCode where code = ? order by key limit 1;", {code}, 1, out, &n) != 0) return -1;
    return n == 1 ? 0 : -1;
}

int UITpyeCode::getTypeCodeCntByLevel_lastIndex_IsGetNullName(int level, uint32_t parentKey, int includePlaceholders) {
    DBParams params;
    const std::string sql = typeUnderParent("select count(*)", level, parentKey, includePlaceholders, &params) + ";";
    return readCount(sql.c_str(), params);
}

int UITpyeCode::getDataByIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(
    uint32_t parentKey, int level, int includePlaceholders, int /*offset*/, int capacity, TypeCodeRecord* out,
    int* outCount) {
    DBParams params;
    const std::string sql = typeUnderParent("select *", level, parentKey, includePlaceholders, &params) + " order by key;";
    return listRows(sql, params, capacity, out, outCount);
}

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
        parent.key = 0;
    }
    return getDataByIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(parent.key, level, includePlaceholders, 0,
                                                                             capacity, out, outCount);
}

int UITpyeCode::insert_data_Key_Level(const TypeCodeRecord& record, uint32_t key, int level) {
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = getEDBSqliteHandle();
    return db ? insertCategory(*db, record, key, level) : -1;
}

int UITpyeCode::begin_transaction() { return runOnUser("begin transaction;"); }

int UITpyeCode::commit_transaction() { return runOnUser("commit transaction;"); }

int UITpyeCode::commit_rollback() { return runOnUser("rollback transaction;"); }

int UITpyeCode::deleteTypeCodeTable() { return runOnUser("drop table typeCode;"); }

int UITpyeCode::typecat_parsedata(const char* text) {
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = getEDBSqliteHandle();
    return db && text ? importCategories(*db, text, std::char_traits<char>::length(text)) : -1;
}

int UITpyeCode::parseData() { return importResourceFile("poi_code.txt", &UITpyeCode::importCategories); }

void UITpyeCode::dealChangeTYPState(int flag) {
    std::lock_guard<std::mutex> guard(m_checkTypState);
    m_typeCodeWriting.store(flag);
}

int UITpyeCode::typeCodeSendurl_version(const char* request, int version) {
    return fetchAndReplace(request, TableSpec{kTableName, kCreateTypeCode}, &UITpyeCode::importCategories, version);
}

bool UITpyeCode::upDataTypeCode(int serverVersion) {
    return updateFromServer(serverVersion, pellox::net::kServiceCategoryCodes, TableSpec{kTableName, kCreateTypeCode},
                            &UITpyeCode::importCategories, m_typeCodeWriting, EVENT_ID_TYPE_CODE_UPDATED);
}
