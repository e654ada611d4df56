/*
 * Stores the user's past destinations, lists and counts them by period, and marks the oldest as
 * deleted on request. An insert fixes the record's type, looks for a row of the same place and
 * name, and then updates that row or adds a new one; local changes queue the "dest" category for
 * the sync worker. Lists are read through readDests, with pointColumns, pointValues and readPoint
 * agreeing on the column order. Sessions nest, since insertUserData and the deletion of old rows
 * call other methods while holding one. The face redraws the history layer after its writes.
 */
#include "userdata/store/UserDataHistoryDestManger.h"

#include <algorithm>

#include "overlay/userdata/MapLayerManager.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"

using namespace userstore;

namespace {

constexpr const char* kDestTable = "UserDataHistoryDest";

// Runs two statements with the same condition and the same bound values, first the count, then the
// rows. The condition goes into the text as it stands, so values belong in params. None means that
// reading failed; no matches give an empty list.
std::optional<std::vector<UserDataHistoryDestInfo>> readDests(DataBaseTemplate& db, const std::string& where,
                                                              const DBParams& params, const char* order) {
    const std::string sql = "select " + pointColumns() + " from UserDataHistoryDest where " + where + order + ";";
    // Read row by row into a list made once at its size: the older period holds most of
    // thousands of rows.
    std::vector<UserDataHistoryDestInfo> records;
    const std::string count = "select count(*) from UserDataHistoryDest where " + where + ";";
    // The count merely sizes the list. A negative one is raised to 0, since -1 cast to size_t
    // would ask for an impossible size and make reserve throw.
    records.reserve(static_cast<size_t>(std::max(0, db.getDataCountBySql(count.c_str(), params))));
    // Each record is made in its place in the list and filled there, which spares a copy. When
    // reading stops on a failure, the records gathered so far are dropped.
    const bool done = forEachPointRow(db, sql, params, [&records](sqlite3_stmt* s) {
        records.emplace_back();
        readPoint(s, records.back());
    });
    if (!done) return std::nullopt;
    return records;
}

// Uses the same expression as the index made in creatTable; SQLite can take the order from that
// index only while the two expressions match.
constexpr const char* kNewestFirst = " order by cast(time as real) desc";

}  // namespace

UserDataHistoryDestManger& UserDataHistoryDestManger::Instance() {
    static UserDataHistoryDestManger instance;
    return instance;
}

void UserDataHistoryDestManger::creatTable(DataBaseTemplate& db) {
    db.execSql("create table if not exists UserDataHistoryDest (infoid TEXT PRIMARY KEY, infotype integer, "
               "name TEXT, lon integer, lat integer, address TEXT, zipcode TEXT, phone TEXT, appraise TEXT, "
               "time TEXT, state integer);");
    // The periods select and order by the time read as a number: an index on that (with
    // the state, so that counting a period reads the index alone) spares a sort of the
    // whole table at every list.
    db.execSql(
        "create index if not exists UserDataHistoryDestTime on UserDataHistoryDest(cast(time as real), state);");
}

bool UserDataHistoryDestManger::checkUserData(UserDataHistoryDestInfo& record) {
    DBManger::Session s = DBManger::Instance().session();
    // With an id, the id alone decides; place and name are not compared.
    if (!record.infoID.empty()) return hasRow(s.db(), kDestTable, record.infoID);
    // Type, quantised position and name must all be equal, so two names at one place stay two
    // records. The state is not asked, so a row marked as deleted matches as well; among several
    // matches the lowest rowid wins.
    const auto rows = s.db().getDataBySql(
        "select infoid from UserDataHistoryDest where infotype = ? and lon = ? and lat = ? and name = ? order by rowid;",
        {record.iType, quantize(record.stPos.longitude), quantize(record.stPos.latitude), record.name});
    if (!rows || rows->empty() || rows->front().empty()) return false;
    record.infoID = rows->front()[0].data.toText();
    return true;
}

bool UserDataHistoryDestManger::insertUserData(UserDataHistoryDestInfo& record) {
    DBManger::Session s = DBManger::Instance().session();
    // Set before the check, which compares infotype when the record has no id; another type there
    // would miss the row already stored.
    record.iType = kHistoryDestType;
    if (checkUserData(record)) return updateUserData(record);
    // A new id goes into the row alone: the caller's record keeps its empty id after an insert.
    // After a match in the check above, the record does carry the id of the row found.
    const std::string id = record.infoID.empty() ? newInfoID() : record.infoID;
    // Eleven question marks for the table's eleven columns; a new column needs one more here,
    // besides its place in pointColumns and pointValues.
    const std::string sql =
        "insert into UserDataHistoryDest (" + pointColumns() + ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
    if (s.db().execSql(sql.c_str(), pointValues(record, id)) != 0) return false;
    if (record.state == UserDataSyncState::New) queueCategory(UserDataCategory::Dest);
    return true;
}

// Finds the row by the record's id and leaves infotype as stored. True means that the statement
// ran, not that a row had the id.
bool UserDataHistoryDestManger::updateUserData(const UserDataHistoryDestInfo& record) {
    DBManger::Session s = DBManger::Instance().session();
    const std::string sql = std::string("update UserDataHistoryDest set name = ?, lon = ?, lat = ?, address = ?, "
                                        "zipcode = ?, phone = ?, appraise = ?, time = ?, state = ") +
                            kRewrittenState + " where infoid = ?;";
    // The state is bound twice for kRewrittenState: an edit (64) of a refused row (1040) writes
    // 16, so it can go up again as new, while a row in 512 becomes 64.
    const bool ok = s.db().execSql(sql.c_str(), {record.name, quantize(record.stPos.longitude),
                                                 quantize(record.stPos.latitude), record.Address, record.ZipCode,
                                                 record.phone, record.appraise, record.time, record.state,
                                                 record.state, record.infoID}) == 0;
    // A rewrite with another state, such as InStep (512), does not queue an upload.
    if (ok && record.state == UserDataSyncState::Changed) queueCategory(UserDataCategory::Dest);
    return ok;
}

bool UserDataHistoryDestManger::deleteUserData(const UserDataHistoryDestInfo& record, bool deleteForever) {
    DBManger::Session s = DBManger::Instance().session();
    // The row goes at once and nothing is queued; the other way below keeps it, marked 32, so that
    // the deletion can still be sent.
    if (deleteForever) return deleteRow(s.db(), kDestTable, record.infoID);
    const bool ok = updateState(s.db(), kDestTable, UserDataSyncState::Deleted, record.infoID);
    queueCategory(UserDataCategory::Dest);
    return ok;
}

bool UserDataHistoryDestManger::deleteUserDataWithInfoID(const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return deleteRow(s.db(), kDestTable, infoID);
}

// Writes the state without the other columns and, unlike updateUserData, does not queue the
// category itself.
bool UserDataHistoryDestManger::updateUserDataState(int32_t state, const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return updateState(s.db(), kDestTable, state, infoID);
}

int32_t UserDataHistoryDestManger::getUserDataState(const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return getState(s.db(), kDestTable, infoID);
}

std::optional<UserDataHistoryDestInfo> UserDataHistoryDestManger::getUserDataWithInfoID(const std::string& infoID) {
    // Answered before a session is taken. A row found by its id is returned whatever its state, a
    // deleted one too.
    if (infoID.empty()) return std::nullopt;
    DBManger::Session s = DBManger::Instance().session();
    const auto records = readDests(s.db(), "infoid = ?", {infoID}, "");
    if (!records || records->size() != 1) return std::nullopt;
    return records->front();
}

std::optional<std::vector<UserDataHistoryDestInfo>> UserDataHistoryDestManger::getUserData(int32_t operation) {
    const auto condition = operationCondition(operation);
    if (!condition) return std::nullopt;
    DBManger::Session s = DBManger::Instance().session();
    // Live records are meant for lists and come newest first; the other operations come in rowid
    // order, as a rule the order of insertion.
    return readDests(s.db(), *condition, {}, operation == UserDataOperation::Live ? kNewestFirst : " order by rowid");
}

std::optional<std::vector<int32_t>> UserDataHistoryDestManger::getHistoryDesCnt() {
    // Taken once for the four counts, so that midnight passing between two of them cannot move the
    // limits.
    const auto starts = periodStarts(nowSeconds());
    if (!starts) return std::nullopt;
    DBManger::Session s = DBManger::Instance().session();
    std::vector<int32_t> counts;
    for (int32_t period = 0; period < 4; ++period) {
        // Periods 0 to 3 have a condition, so it is used below without a check; a wider loop would
        // need one.
        const auto condition = periodCondition(period, *starts, "time");
        const std::string sql =
            std::string("select count(*) from UserDataHistoryDest where ") + kLive + " and " + condition->first + ";";
        counts.push_back(s.db().getDataCountBySql(sql.c_str(), condition->second));
    }
    return counts;
}

// Gives none for a period outside 0 to 3, for a failing calendar and for a failing query. The
// starts are worked out anew in each call, so a list read after midnight can differ from counts
// taken before it.
std::optional<std::vector<UserDataHistoryDestInfo>> UserDataHistoryDestManger::getHistoryDesData(int32_t period) {
    const auto starts = periodStarts(nowSeconds());
    if (!starts) return std::nullopt;
    const auto condition = periodCondition(period, *starts, "time");
    if (!condition) return std::nullopt;
    DBManger::Session s = DBManger::Instance().session();
    return readDests(s.db(), std::string(kLive) + " and " + condition->first, condition->second, kNewestFirst);
}

// Reads a database handed in by the caller, without a session, so the caller must keep it open
// during the call. Rows marked as deleted are left out.
std::optional<std::vector<UserDataHistoryDestInfo>> UserDataHistoryDestManger::getUserDBDestData(DataBaseTemplate* db) {
    if (!db) return std::nullopt;
    return readDests(*db, kLive, {}, " order by rowid");
}

int32_t UserDataHistoryDestManger::getUserDataCnt() {
    DBManger::Session s = DBManger::Instance().session();
    return countWhere(s.db(), kDestTable, kLive);
}

int32_t UserDataHistoryDestManger::getNoSendHistoryDestData() {
    DBManger::Session s = DBManger::Instance().session();
    return countWhere(s.db(), kDestTable, kPending);
}

// Marks the live rows with the smallest times as deleted: with five live rows and a count of 3,
// the three oldest are marked and two stay live. The result is true in each case, also when the
// query fails.
bool UserDataHistoryDestManger::deleteUserDataByDelCntsOfOldTime(int32_t count) {
    DBManger::Session s = DBManger::Instance().session();
    const std::string sql = "select " + pointColumns() + " from UserDataHistoryDest where " + kLive +
                            " order by cast(time as real) asc limit ?;";
    // SQLite reads a negative limit as no limit, so -1 passed on as it is would mark the whole
    // live history; it becomes 0 and marks nothing.
    const auto rows = s.db().getDataBySql(sql.c_str(), {count < 0 ? 0 : count});
    if (!rows) return true;
    // The rows were read into memory beforehand, so marking them does not disturb a query still
    // running. Each deletion finds its row by the id that readPoint took from it.
    for (const DBRow& row : *rows) {
        UserDataHistoryDestInfo record;
        readPoint(row, record);
        deleteUserData(record, false);
    }
    return true;
}

// --- the face ---

namespace {

UserDataHistoryDestManger& dests() {
    return UserDataHistoryDestManger::Instance();
}

// The write is this function's argument and so is finished before the layer is redrawn; a failed
// write redraws too, and its result is passed on.
bool redrawnHistory(bool result) {
    MapLayerManager::UpdataUserData(kUserLayerHistory);
    return result;
}

}  // namespace

std::optional<std::vector<UserDataHistoryDestInfo>> UserDataHistoryDestIF::GetUserData() {
    return dests().getUserData(UserDataOperation::Live);
}
std::optional<std::vector<int32_t>> UserDataHistoryDestIF::GetHisDesCnt() { return dests().getHistoryDesCnt(); }
std::optional<std::vector<UserDataHistoryDestInfo>> UserDataHistoryDestIF::GetHisDesData(int32_t period) {
    return dests().getHistoryDesData(period);
}
bool UserDataHistoryDestIF::InsertUserData(UserDataHistoryDestInfo& record) {
    return redrawnHistory(dests().insertUserData(record));
}
bool UserDataHistoryDestIF::UpdateUserData(const UserDataHistoryDestInfo& record) {
    return redrawnHistory(dests().updateUserData(record));
}
bool UserDataHistoryDestIF::DeleteUserData_deleteForever(const UserDataHistoryDestInfo& record, bool deleteForever) {
    return redrawnHistory(dests().deleteUserData(record, deleteForever));
}
std::optional<UserDataHistoryDestInfo> UserDataHistoryDestIF::getUserDataWithInfoID(const std::string& infoID) {
    return dests().getUserDataWithInfoID(infoID);
}
// Counts the rows still waiting for the server, including those it refused as new (1040).
int32_t UserDataHistoryDestIF::getNoSendHistoryDestDataCnt() { return dests().getNoSendHistoryDestData(); }
