/*
 * Keeps the user's cameras and camera error reports as rows of one table, and tells the map and a
 * registered listener when the face changes them. An insert or update takes a session, quantises
 * the position, runs its statement and, when the state marks a local change, queues the category
 * for the sync worker. Sessions nest: insertUserData holds one while checkUserData and
 * updateUserData take their own on the same thread. Record lists are read through readEeyes.
 * Writes made directly on UserDataEeyeCache neither redraw the layer nor call the listener.
 */
#include "userdata/store/UserDataEeyeCache.h"

#include <mutex>

#include "overlay/userdata/MapLayerManager.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"

using namespace userstore;

namespace {

constexpr const char* kEeyeTable = "UserDataEeye";
// readEeyes picks the values by their place in this list, so a column added or moved here must be
// added or moved there too. The spelling "catgory" is the table's own and has to stay in the
// statements.
constexpr const char* kEeyeColumns = "infoid, catgory, name, lon, lat, dir, speed, code, time, state";
constexpr const char* kUserCameras = "catgory <> 'eeye_bug' and state not in (32, 288)";
// Shared by getEyeDataCnt and getEyeData, so that a group's count and its list follow the same
// rule.
constexpr const char* kGroupFilter = "catgory <> 'eeye_bug' and state <> 32";
// The time column is text; compared as text, "9" would come before "10" in this descending order,
// hence the cast.
constexpr const char* kEeyeNewestFirst = " order by cast(time as real) desc";

// Picks the category to queue: a value other than "eeye_bug", an empty one included, counts as
// "eeye". The result points to a constant, not into the record.
const char* categoryOf(const userEeyeInfo& record) {
    return record.category == UserDataCategory::EeyeBug ? UserDataCategory::EeyeBug : UserDataCategory::Eeye;
}

// The where text goes into the statement as it stands, so values belong in params, one for each
// question mark. A failing query gives none, a query without matches an empty list.
std::optional<std::vector<userEeyeInfo>> readEeyes(DataBaseTemplate& db, const std::string& where,
                                                   const DBParams& params, const char* order) {
    const std::string sql = std::string("select ") + kEeyeColumns + " from UserDataEeye where " + where + order + ";";
    const auto rows = db.getDataBySql(sql.c_str(), params);
    if (!rows) return std::nullopt;
    std::vector<userEeyeInfo> list;
    for (const DBRow& row : *rows) {
        // The highest index read below is 9, so a shorter row is passed over.
        if (row.size() < 10) continue;
        userEeyeInfo e;
        e.infoID = row[0].data.toText();
        e.category = row[1].data.toText();
        e.name = row[2].data.toText();
        e.stPos = GeoLocation(static_cast<int32_t>(row[3].data.toInt64()), static_cast<int32_t>(row[4].data.toInt64()));
        e.dir = static_cast<float>(row[5].data.toDouble());
        e.speed = static_cast<int32_t>(row[6].data.toInt64());
        e.code = static_cast<int32_t>(row[7].data.toInt64());
        e.time = row[8].data.toText();
        e.state = static_cast<int32_t>(row[9].data.toInt64());
        list.push_back(std::move(e));
    }
    return list;
}

// The condition of a group of getEyeData.
std::optional<std::string> groupCondition(int32_t group) {
    switch (group) {
        case 0:
            // Takes the codes that groups 1 to 4 leave over: code 2 lands here, code 8 in group 3.
            // A code given a group of its own must also join this list, or its cameras would be
            // counted twice.
            return "code not in (1, 4, 8, 11)";
        case 1:
            return "code = 1";
        case 2:
            return "code = 4";
        case 3:
            return "code = 8";
        case 4:
            return "code = 11";
        default:
            return std::nullopt;
    }
}

// Guards camerasChanged, which one thread may replace while another is about to call it.
std::mutex listenerLock;
std::function<void()> camerasChanged;

}  // namespace

UserDataEeyeCache& UserDataEeyeCache::Instance() {
    static UserDataEeyeCache instance;
    return instance;
}

void UserDataEeyeCache::creatTable(DataBaseTemplate& db) {
    // An existing table is left as it is, so a column added to this text does not reach files that
    // already have the table. The primary key allows one row per id, which is why insertUserData
    // looks for the row first.
    db.execSql("create table if not exists UserDataEeye (infoid TEXT PRIMARY KEY, catgory TEXT, name TEXT, "
               "lon integer, lat integer, dir double, speed integer, code integer, time TEXT, state integer);");
}

bool UserDataEeyeCache::checkUserData(userEeyeInfo& record) {
    DBManger::Session s = DBManger::Instance().session();
    // With an id, the id alone decides; the position is not compared.
    if (!record.infoID.empty()) return hasRow(s.db(), kEeyeTable, record.infoID);
    // The stored positions went through quantize, so the record's must as well, or an equal place
    // could miss by a unit. Deleted rows (32, 288) do not match: a camera added where one was
    // deleted gets a row of its own.
    const auto rows =
        s.db().getDataBySql("select infoid from UserDataEeye where lon = ? and lat = ? and state not in (32, 288);",
                            {quantize(record.stPos.longitude), quantize(record.stPos.latitude)});
    if (!rows || rows->empty() || rows->front().empty()) return false;
    record.infoID = rows->front()[0].data.toText();
    return true;
}

bool UserDataEeyeCache::insertUserData(userEeyeInfo& record) {
    DBManger::Session s = DBManger::Instance().session();
    // A match by position has put the row's id into the record, and the update below finds its row
    // by that id.
    if (checkUserData(record)) return updateUserData(record);
    // Comes after the check: an id made earlier would turn the search by position into a search
    // for an id that no row has.
    if (record.infoID.empty()) record.infoID = newInfoID();
    const bool ok =
        s.db().execSql("insert into UserDataEeye (infoid, catgory, name, lon, lat, dir, speed, code, time, state) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                       {record.infoID, record.category, record.name, quantize(record.stPos.longitude),
                        quantize(record.stPos.latitude), secondsText(record.dir), record.speed, record.code,
                        record.time, record.state}) == 0;
    // A record inserted with another state, such as InStep (512), does not queue an upload.
    if (ok && record.state == UserDataSyncState::New) queueCategory(categoryOf(record));
    return ok;
}

// Rewrites the columns of the row with the record's id, except the id. True means that the
// statement ran, not that such a row exists.
bool UserDataEeyeCache::updateUserData(const userEeyeInfo& record) {
    DBManger::Session s = DBManger::Instance().session();
    const std::string sql = std::string("update UserDataEeye set catgory = ?, name = ?, lon = ?, lat = ?, dir = ?, "
                                        "speed = ?, code = ?, time = ?, state = ") +
                            kRewrittenState + " where infoid = ?;";
    // The values follow the order of the question marks; the state stands twice for the two in
    // kRewrittenState. With record state 64, a row in 272 goes back to 16, while a row in 512
    // becomes 64.
    const bool ok = s.db().execSql(sql.c_str(), {record.category, record.name, quantize(record.stPos.longitude),
                                                 quantize(record.stPos.latitude), secondsText(record.dir), record.speed,
                                                 record.code, record.time, record.state, record.state,
                                                 record.infoID}) == 0;
    if (ok && record.state == UserDataSyncState::Changed) queueCategory(categoryOf(record));
    return ok;
}

bool UserDataEeyeCache::deleteUserData(const userEeyeInfo& record, bool deleteForever) {
    DBManger::Session s = DBManger::Instance().session();
    // Removes the row at once and queues nothing, so the sync worker is not told of it from here.
    if (deleteForever) return deleteRow(s.db(), kEeyeTable, record.infoID);
    // The row stays, marked 32, so that the deletion can still be sent; the live lists leave it
    // out meanwhile.
    const bool ok = updateState(s.db(), kEeyeTable, UserDataSyncState::Deleted, record.infoID);
    queueCategory(categoryOf(record));
    return ok;
}

bool UserDataEeyeCache::deleteUserDataWithInfoID(const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return deleteRow(s.db(), kEeyeTable, infoID);
}

// Unlike updateUserData, writes no other column and does not queue the category itself.
bool UserDataEeyeCache::updateUserDataState(int32_t state, const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return updateState(s.db(), kEeyeTable, state, infoID);
}

int32_t UserDataEeyeCache::getUserDataState(const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return getState(s.db(), kEeyeTable, infoID);
}

// Finds error reports and rows marked as deleted too, as the id is the sole condition.
std::optional<userEeyeInfo> UserDataEeyeCache::getUserDataWithInfoID(const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    const auto list = readEeyes(s.db(), "infoid = ?", {infoID}, "");
    if (!list || list->size() != 1) return std::nullopt;
    return list->front();
}

// The number is a camera code, although the overridden base method takes an operation: 4 selects
// the cameras of code 4, not the live records. Lists by operation come from
// getUserData_operationType.
std::optional<std::vector<userEeyeInfo>> UserDataEeyeCache::getUserData(int32_t code) {
    DBManger::Session s = DBManger::Instance().session();
    if (code == kAllEeyeCodes) return readEeyes(s.db(), kUserCameras, {}, kEeyeNewestFirst);
    return readEeyes(s.db(), std::string(kUserCameras) + " and code = ?", {code}, kEeyeNewestFirst);
}

std::optional<std::vector<userEeyeInfo>> UserDataEeyeCache::getUserData_operationType(const std::string& category,
                                                                                      int32_t operation) {
    const auto condition = operationCondition(operation);
    if (!condition) return std::nullopt;
    DBManger::Session s = DBManger::Instance().session();
    // Rows come in rowid order, as a rule the order of their insertion, rather than by the time
    // they carry.
    return readEeyes(s.db(), "catgory = ? and " + *condition, {category}, " order by rowid");
}

std::optional<std::vector<int32_t>> UserDataEeyeCache::getEyeDataCnt() {
    DBManger::Session s = DBManger::Instance().session();
    std::vector<int32_t> counts;
    // The bound matches cases 0 to 4 of groupCondition, so the dereferenced condition is present;
    // a higher bound needs its case first.
    for (int32_t group = 0; group < 5; ++group)
        counts.push_back(countWhere(s.db(), kEeyeTable, (std::string(kGroupFilter) + " and " + *groupCondition(group)).c_str()));
    return counts;
}

std::optional<std::vector<userEeyeInfo>> UserDataEeyeCache::getEyeData(int32_t group) {
    const auto condition = groupCondition(group);
    if (!condition) return std::nullopt;
    DBManger::Session s = DBManger::Instance().session();
    return readEeyes(s.db(), std::string(kGroupFilter) + " and " + *condition, {}, kEeyeNewestFirst);
}

// Reads a database handed in by the caller and takes no session, so the caller must keep it open
// during the call. Rows are read whatever their state, deleted ones included; error reports are
// left out.
std::optional<std::vector<userEeyeInfo>> UserDataEeyeCache::getDBUserData(DataBaseTemplate* db) {
    if (!db) return std::nullopt;
    return readEeyes(*db, "catgory <> 'eeye_bug'", {}, " order by rowid");
}

// Counts both categories: with three live cameras and two live error reports it gives 5, while
// getUserData(16) lists 3.
int32_t UserDataEeyeCache::getUserDataCnt() {
    DBManger::Session s = DBManger::Instance().session();
    return countWhere(s.db(), kEeyeTable, kLive);
}

int32_t UserDataEeyeCache::getNoSendEyeDataCnt(const std::string& category) {
    DBManger::Session s = DBManger::Instance().session();
    return s.db().getDataCountBySql(
        (std::string("select count(*) from UserDataEeye where catgory = ? and ") + kPending + ";").c_str(), {category});
}

// --- the face ---

namespace {

UserDataEeyeCache& eeyes() {
    return UserDataEeyeCache::Instance();
}

void tellCamerasChanged() {
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> guard(listenerLock);
        // Copied under the lock and called after its release: a listener that registers another
        // one would otherwise lock the same mutex twice. A listener replaced just after the copy
        // may still be called once.
        listener = camerasChanged;
    }
    if (listener) listener();
}

// The store call is this function's argument, so the write is finished and its session closed
// before the layer and the listener read again. Both are told after a failed write too; the result
// passes through unchanged.
bool camerasRedrawn(bool result) {
    MapLayerManager::UpdataUserData(kUserLayerCameras);
    tellCamerasChanged();
    return result;
}

}  // namespace

int32_t UserDataEeyeIF::GetUserDataCnt() { return eeyes().getUserDataCnt(); }
std::optional<std::vector<int32_t>> UserDataEeyeIF::GetEyeCnt() { return eeyes().getEyeDataCnt(); }
std::optional<std::vector<userEeyeInfo>> UserDataEeyeIF::GetEyeData(int32_t group) { return eeyes().getEyeData(group); }
std::optional<std::vector<userEeyeInfo>> UserDataEeyeIF::GetUserData(int32_t code) { return eeyes().getUserData(code); }
bool UserDataEeyeIF::InsertUserData(userEeyeInfo& record) { return camerasRedrawn(eeyes().insertUserData(record)); }
bool UserDataEeyeIF::UpdateUserData(const userEeyeInfo& record) { return camerasRedrawn(eeyes().updateUserData(record)); }
bool UserDataEeyeIF::DeleteUserData_deleteForever(const userEeyeInfo& record, bool deleteForever) {
    return camerasRedrawn(eeyes().deleteUserData(record, deleteForever));
}
std::optional<userEeyeInfo> UserDataEeyeIF::getUserDataWithInfoID(const std::string& infoID) {
    return eeyes().getUserDataWithInfoID(infoID);
}
int32_t UserDataEeyeIF::getNoSendEyeDataCnt() {
    return eeyes().getNoSendEyeDataCnt(UserDataCategory::EeyeBug) + eeyes().getNoSendEyeDataCnt(UserDataCategory::Eeye);
}
// The map layer is not redrawn here.
void UserDataEeyeIF::notifyCamerasChanged() { tellCamerasChanged(); }
// Replaces the former listener; an empty function ends the calls. The listener runs on the thread
// that made the change.
void UserDataEeyeIF::setCamerasChangedListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> guard(listenerLock);
    camerasChanged = std::move(listener);
}
