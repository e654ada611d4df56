/*
 * Serves the region table: it reads cityCode rows into CityCodeRecord, answers counts and lists by
 * parent key, admin code or text prefix, and builds display names from the positions packed into a
 * key. A lookup by admin code first finds the parent row and then continues with its key. New data
 * comes in through importRegionTree, whose numbering the name lookup relies on.
 */
#include "search/codetables/UICityCode.h"

#include "engine/db/DataBaseTemplate.h"
#include "engine/net/ServiceCodes.h"
#include "engine/os/UPF.h"
#include "search/codetables/CodeTableEvents.h"
#include "search/codetables/CodeTableImport.h"
#include "search/codetables/CodeTableJson.h"
#include "search/codetables/CodeTableStore.h"

namespace {

// The prefix search reads the two text columns through case-blind indexes (as LIKE compares).
constexpr const char* kCreateCityCode =
    "create table cityCode(key integer PRIMARY KEY, attr integer, admin_code integer, cityLevel integer, "
    "name TEXT, first_letter TEXT, minX integer, minY integer, maxX integer, maxY integer);"
    "create index cityCode_name on cityCode(name collate nocase);"
    "create index cityCode_letters on cityCode(first_letter collate nocase);";
constexpr size_t kDisplayNameBytes = 256;

void fillCityRecord(const DBRow& row, CityCodeRecord* rec) {
    *rec = CityCodeRecord{};
    rec->key = static_cast<uint32_t>(codeTableInt(row, "key"));
    rec->attr = static_cast<uint32_t>(codeTableInt(row, "attr"));
    rec->cityLevel = static_cast<uint32_t>(codeTableInt(row, "cityLevel"));
    rec->admin_code = static_cast<uint32_t>(codeTableInt(row, "admin_code"));
    const std::string name = codeTableText(row, "name");
    codeTableCopyText(rec->name, sizeof rec->name, name);
    codeTableCopyText(rec->first_letter, sizeof rec->first_letter, codeTableText(row, "first_letter"));
    rec->bounds[0] = {static_cast<int32_t>(codeTableInt(row, "minX")), static_cast<int32_t>(codeTableInt(row, "minY"))};
    rec->bounds[1] = {static_cast<int32_t>(codeTableInt(row, "maxX")), static_cast<int32_t>(codeTableInt(row, "maxY"))};
    // The import stores an unnamed row with its parent's admin_code. Replacing it here lets
    // callers tell the placeholder from the parent region itself.
    if (name.empty()) rec->admin_code = 0xFFFFFFFFu;
}

// Builds the filter shared by the count and the list, so that both select the same rows. The given
// attr is left out, and with a nonzero attr provinces are left out too: attr 4 leaves
// municipalities and cities. The values in params must stay in the order of the question marks.
std::string prefixSearch(const char* head, const char* prefix, int attr, DBParams* params) {
    const std::string pattern = codetable::likePrefix(prefix ? prefix : "");
    std::string sql = std::string(head) +
                      " from cityCode where (name like ? escape '\\' or first_letter like ? escape '\\') and attr != ?";
    *params = {pattern, pattern, attr};
    if (attr != 0) {
        sql += " and attr != ?";
        params->emplace_back(static_cast<int>(kRegionAttrProvince));
    }
    return sql;
}

}  // namespace

UICityCode::UICityCode(CodeTableStore& store) : UIVersionCodeBase(store, kVersionKeyRegion) {}

UICityCode* UICityCode::Instance() {
    // The static initialiser runs once even with several threads calling, and the table is
    // published only after init has finished.
    static UICityCode* table = [] {
        auto* t = new UICityCode(CodeTableStore::Instance());  // lives for the process
        t->init();
        return t;
    }();
    return table;
}

void UICityCode::init() {
    m_adrCodeWriting.store(0);
    UIVersionCodeBase::init();
    // The table is created only in a user copy that is already there; this step does not start a
    // new one.
    if (userCopyExists()) cache_view_create_tbl();
}

int UICityCode::cache_view_create_tbl() {
    DataBaseTemplate* db = getEDBSqliteHandle();
    if (!db) return -1;
    // The statement has no "if not exists", so it fails on a table that is already there. That is
    // only logged; -1 is kept for a missing connection.
    if (db->execSql(kCreateCityCode) != 0) UPF_DebugLog("[EDB]create table:%s\n", kTableName);
    return 0;
}

// An unnamed row carries the same admin_code as its parent but a higher key, for example
// 0x03001000 against 0x03000000. Ordering by key therefore returns the region itself. No match
// gives -1, as a failed query does.
int UICityCode::getDataByCityCode_OutData(uint32_t adminCode, CityCodeRecord* out) {
    int n = 0;
    if (listRows("select * from cityCode where admin_code = ? order by key limit 1;", {adminCode}, 1, out, &n, &fillCityRecord) != 0)
        return -1;
    return n == 1 ? 0 : -1;
}

int UICityCode::getAddrCntByCityLevel_lastCityIndex_IsGetNullName(int level, uint32_t parentKey, int includeUnnamed) {
    DBParams params;
    const std::string sql = treeLevelQuery("select count(*)", kTableName, "cityLevel", level, parentKey,
                                           includeUnnamed ? nullptr : "", &params) + ";";
    return readCount(sql.c_str(), params);
}

int UICityCode::getDataByCityIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(
    uint32_t parentKey, int level, int includeUnnamed, int /*offset*/, int capacity, CityCodeRecord* out,
    int* outCount) {
    DBParams params;
    const std::string sql = treeLevelQuery("select *", kTableName, "cityLevel", level, parentKey,
                                           includeUnnamed ? nullptr : "", &params) + " order by key;";
    return listRows(sql, params, capacity, out, outCount, &fillCityRecord);
}

// An unknown admin code still counts the top level when level is 1, because that level needs no
// parent; for deeper levels the count is 0.
int UICityCode::getAddrCntByCityCode_CityLevel_IsGetNullName(uint32_t adminCode, int level, int includeUnnamed) {
    CityCodeRecord parent;
    if (getDataByCityCode_OutData(adminCode, &parent) != 0)
        return level == 1 ? getAddrCntByCityLevel_lastCityIndex_IsGetNullName(1, 0, includeUnnamed) : 0;
    return getAddrCntByCityLevel_lastCityIndex_IsGetNullName(level, parent.key, includeUnnamed);
}

int UICityCode::getDataByCityCode_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(
    uint32_t adminCode, int level, int includeUnnamed, int /*offset*/, int capacity, CityCodeRecord* out,
    int* outCount) {
    CityCodeRecord parent;
    if (getDataByCityCode_OutData(adminCode, &parent) != 0) {
        // Only the top level can be listed without a parent. For the others the count is cleared,
        // so that a caller who ignores the -1 does not read stale records.
        if (level != 1) {
            if (outCount) *outCount = 0;
            return -1;
        }
        parent.key = 0;
    }
    return getDataByCityIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(parent.key, level, includeUnnamed, 0,
                                                                                 capacity, out, outCount);
}

int UICityCode::getAddrCntSrchWithStr_CityAttr(const char* prefix, int attr) {
    DBParams params;
    const std::string sql = prefixSearch("select count(*)", prefix, attr, &params) + ";";
    return readCount(sql.c_str(), params);
}

int UICityCode::getAddrDataSrchWithStr_CityAttr_Cnts_OutData_OutCnt(const char* prefix, int attr, int capacity,
                                                                    CityCodeRecord* out, int* outCount) {
    DBParams params;
    // Sorting by attr puts wider regions first: provinces, municipalities, cities, then districts,
    // each group in key order.
    const std::string sql = prefixSearch("select *", prefix, attr, &params) + " order by attr, key;";
    return listRows(sql, params, capacity, out, outCount, &fillCityRecord);
}

// Begin, commit and rollback are separate calls, so a caller that rebuilds the table must hold the
// store's userLock() across the whole sequence.
int UICityCode::begin_transaction() { return runOnUser("begin transaction;"); }

int UICityCode::commit_transaction() { return runOnUser("commit transaction;"); }

int UICityCode::commit_rollback() { return runOnUser("rollback transaction;"); }

// Dropping the table also drops its two indexes, so kCreateCityCode can then create all three
// again.
int UICityCode::deleteCityCodeTable() { return runOnUser("drop table cityCode;"); }

int UICityCode::parseVersionData(const char* text) {
    // The lock is recursive, so a thread already holding it for a transaction can call this
    // without blocking itself. The import opens no transaction, and after -1 the rows inserted so
    // far are the caller's to roll back.
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = getEDBSqliteHandle();
    return db && text ? importRegionTree(*db, text, std::char_traits<char>::length(text)) : -1;
}

int UICityCode::parseData() { return importResourceFile("address.txt", &importRegionTree); }

// Finds a name by its position among the siblings, counted from 1 in key order: index 3 skips two
// rows. This works because the import numbers siblings without gaps; a missing row would shift the
// names after it. Index 0 or a failed read gives an empty text.
std::string UICityCode::entryName(int level, uint32_t parentKey, int includeUnnamed, uint32_t index) {
    if (index == 0) return {};
    DBParams params;
    std::string sql = treeLevelQuery("select name", kTableName, "cityLevel", level, parentKey,
                                           includeUnnamed ? nullptr : "", &params) + " order by key limit 1 offset ?;";
    params.emplace_back(static_cast<int64_t>(index) - 1);
    const std::optional<DBRows> rows = readRows(sql.c_str(), params);
    return rows && !rows->empty() ? codeTableText(rows->front(), "name") : std::string();
}

// Splits the key into positions and looks up the parents' names. Key 0x03002002 gives province 3
// and city 2, which is the first named city, since the unnamed row holds position 1. With userForm
// the parts run from province to region, joined by "-"; otherwise the region comes first and its
// parents follow in brackets. A level outside 1 to 3 gives an empty text.
std::string UICityCode::composeName(const CityCodeRecord& r, bool userForm) {
    std::string out;
    const uint32_t province = r.key >> 24;
    const uint32_t city = (r.key >> 12) & 0xFFF;
    switch (r.cityLevel) {
        case 1: out = r.name; break;
        case 2: {
            const std::string p = entryName(1, 0, 1, province);
            out = userForm ? p + "-" + r.name : std::string(r.name) + "（" + p + "）";
            break;
        }
        case 3: {
            const std::string p = entryName(1, 0, 1, province);
            // City indexes count the unnamed row, so the list must hold it.
            const std::string c = entryName(2, r.key, 1, city);
            out = userForm ? p + "-" + c + "-" + r.name : std::string(r.name) + "（" + p + c + "）";
            break;
        }
        default: break;
    }
    // Limits the result to 255 bytes without cutting a UTF-8 character.
    char buf[kDisplayNameBytes];
    codeTableCopyText(buf, sizeof buf, out);
    return buf;
}

std::string UICityCode::getCityNameInfo(const CityCodeRecord& record) { return composeName(record, false); }

std::string UICityCode::getBusNameInfo(const CityCodeRecord& record) { return composeName(record, false); }

std::string UICityCode::getUserCityNameInfo(const CityCodeRecord& record) { return composeName(record, true); }

void UICityCode::dealChangeAdrState(int flag) {
    std::lock_guard<std::mutex> guard(m_checkAdrState);
    m_adrCodeWriting.store(flag);
}

// Passes the table's name together with its create statement, so the replacement has the same
// columns and indexes as the table made by cache_view_create_tbl.
int UICityCode::cityCodeSendurl_version(const char* request, int version) {
    return fetchAndReplace(request, TableShape{kTableName, kCreateCityCode}, &importRegionTree, version);
}

// Uses the same table shape and import as cityCodeSendurl_version, and adds the region service,
// the writing flag and the event id for the update.
bool UICityCode::upDataAdrCode(int serverVersion) {
    return updateFromServer(serverVersion, pellox::net::kServiceRegionCodes, TableShape{kTableName, kCreateCityCode},
                            &importRegionTree, m_adrCodeWriting, EVENT_ID_CITY_CODE_UPDATED);
}

// The row is stored under the key and level given here, whatever the record itself holds. A key
// already in the table makes the insert fail, as key is the primary key.
int UICityCode::insert_data_Key_iCityLevel(const CityCodeRecord& record, uint32_t key, int level) {
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = getEDBSqliteHandle();
    return db ? insertRegionRow(*db, record, key, level) : -1;
}
