/*
 * Stores recorded tracks in the table UserDataTrackManger and answers the queries for lists,
 * counts and single tracks. Most methods open a session on the current store and run one
 * statement; readTracks builds the records for the list and lookup queries. The state column
 * decides which tracks a query sees, and writes that need sending also queue a category for the
 * sync. UserDataTrackIF passes its calls on to the single instance. Optional results keep a failed
 * query apart from an empty list.
 */
#include "userdata/track/UserDataTrackManger.h"

#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"

using namespace userstore;

namespace {

constexpr const char* kTrackTable = "UserDataTrackManger";
// The condition for tracks the user may see. 128 and 384 are the states getUserData reads for
// WaitingPoints, so a track whose points have not arrived stays out of the lists.
constexpr const char* kVisible = "state not in (32, 288, 128, 384)";
// start_time is a TEXT column, and compared as text "999" would rank above "1000". The cast makes
// the order numeric.
constexpr const char* kTrackNewestFirst = " order by cast(start_time as real) desc";

// where and order are pasted into the statement, so they must be text from the code; values from
// outside go through params. Without points an empty literal takes the column's place, which keeps
// the cell positions the same and avoids loading long texts. No value means that the query failed,
// an empty list that nothing matched.
std::optional<std::vector<userTrackInfo>> readTracks(DataBaseTemplate& db, const std::string& where,
                                                     const DBParams& params, const char* order, bool withPoints) {
    const std::string sql = std::string("select infoid, catgory, name, infotype, start_time, travel_time, distince, ") +
                            (withPoints ? "points" : "''") + ", state from UserDataTrackManger where " + where + order +
                            ";";
    const auto rows = db.getDataBySql(sql.c_str(), params);
    if (!rows) return std::nullopt;
    std::vector<userTrackInfo> list;
    for (const DBRow& row : *rows) {
        // The cells are read by position, in the order of the nine selected columns. A change to
        // the select must be carried into the indexes below.
        if (row.size() < 9) continue;
        userTrackInfo t;
        t.infoID = row[0].data.toText();
        t.category = row[1].data.toText();
        t.name = row[2].data.toText();
        t.infotype = row[3].data.toText();
        t.start_time = row[4].data.toText();
        t.travel_time = static_cast<uint32_t>(row[5].data.toInt64());
        t.distince = static_cast<uint32_t>(row[6].data.toInt64());
        t.points = row[7].data.toText();
        t.state = static_cast<int32_t>(row[8].data.toInt64());
        list.push_back(std::move(t));
    }
    return list;
}

}  // namespace

UserDataTrackManger& UserDataTrackManger::Instance() {
    static UserDataTrackManger instance;
    return instance;
}

// Works on the connection it is given and opens no session. An existing table is left as it is, so
// a column added here would not reach files that already have the table.
void UserDataTrackManger::creatTable(DataBaseTemplate& db) {
    db.execSql("create table if not exists UserDataTrackManger (infoid TEXT PRIMARY KEY, catgory TEXT, name TEXT, "
               "infotype TEXT, start_time TEXT, travel_time integer, distince integer, points TEXT, state integer);");
}

// Tells whether the track is already stored. With an infoID only the ID counts. Without one the
// points text is compared, and on a match the ID of the first such row is written into track,
// which the update in insertUserData then needs.
bool UserDataTrackManger::checkUserData(userTrackInfo& track) {
    DBManger::Session s = DBManger::Instance().session();
    if (!track.infoID.empty()) return hasRow(s.db(), kTrackTable, track.infoID);
    const auto rows =
        s.db().getDataBySql("select infoid from UserDataTrackManger where points = ? order by rowid;",
                            {DBValue::borrowed(track.points)});
    if (!rows || rows->empty() || rows->front().empty()) return false;
    track.infoID = rows->front()[0].data.toText();
    return true;
}

// Inserts a new track or updates the stored one. A fresh recording has state New, points and no
// ID: it gets a new ID and queues Track. The record may come back changed, with the ID of a
// matching row or the state WaitingPoints, but a newly made ID is not written into it.
bool UserDataTrackManger::insertUserData(userTrackInfo& track) {
    DBManger::Session s = DBManger::Instance().session();
    // The update is asked not to queue a sending, so storing a known track again does not start a
    // sync by itself.
    if (checkUserData(track)) return updateUserData_isSendService(track, false);
    // A track that has an ID but no points is a header whose points are still to come. The state
    // hides it from the lists, and the TrackPoint category is queued for it below.
    if (!track.infoID.empty() && track.points.empty()) track.state = UserDataSyncState::WaitingPoints;
    const std::string id = track.infoID.empty() ? newInfoID() : track.infoID;
    const bool ok = s.db().execSql("insert into UserDataTrackManger (infoid, catgory, name, infotype, start_time, "
                                   "travel_time, distince, points, state) values (?, ?, ?, ?, ?, ?, ?, ?, ?);",
                                   {id, track.category, track.name, track.infotype, track.start_time,
                                    track.travel_time, track.distince, DBValue::borrowed(track.points),
                                    track.state}) == 0;
    if (!ok) return false;
    if (track.state == UserDataSyncState::New) queueCategory(UserDataCategory::Track);
    if (track.state == UserDataSyncState::WaitingPoints) queueCategory(UserDataCategory::TrackPoint);
    return true;
}

// Changes name, start time, travel time and state only; points and distance stay, so a record read
// without points can be passed here. The state is bound twice because kRewrittenState holds two
// placeholders: six values, three before it and the ID after it.
bool UserDataTrackManger::updateUserData_isSendService(const userTrackInfo& track, bool send) {
    DBManger::Session s = DBManger::Instance().session();
    const std::string sql =
        std::string("update UserDataTrackManger set name = ?, start_time = ?, travel_time = ?, state = ") +
        kRewrittenState + " where infoid = ?;";
    const bool ok = s.db().execSql(sql.c_str(), {track.name, track.start_time, track.travel_time, track.state,
                                                 track.state, track.infoID}) == 0;
    if (ok && send) queueCategory(UserDataCategory::Track);
    return ok;
}

// Fills in the points and stores the record's state as given, without the kRewrittenState rule of
// the ordinary update. Set track.state before the call; nothing is queued.
bool UserDataTrackManger::updateUserDataGeom(const userTrackInfo& track) {
    DBManger::Session s = DBManger::Instance().session();
    return s.db().execSql("update UserDataTrackManger set points = ?, state = ? where infoid = ?;",
                          {DBValue::borrowed(track.points), track.state, track.infoID}) == 0;
}

// An ordinary delete only marks the row as Deleted and queues Track, so the sync still finds the
// row. With deleteForever the row itself goes and nothing is queued.
bool UserDataTrackManger::deleteUserData(const userTrackInfo& track, bool deleteForever) {
    DBManger::Session s = DBManger::Instance().session();
    if (deleteForever) return deleteRow(s.db(), kTrackTable, track.infoID);
    const bool ok = updateState(s.db(), kTrackTable, UserDataSyncState::Deleted, track.infoID);
    queueCategory(UserDataCategory::Track);
    return ok;
}

// Removes the row at once and queues nothing, like deleteUserData with deleteForever.
bool UserDataTrackManger::deleteUserDataWithInfoID(const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return deleteRow(s.db(), kTrackTable, infoID);
}

bool UserDataTrackManger::updateUserDataState(int32_t state, const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return updateState(s.db(), kTrackTable, state, infoID);
}

int32_t UserDataTrackManger::getUserDataState(const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return getState(s.db(), kTrackTable, infoID);
}

// Picks the rows for one kind of work. WaitingPoints is answered here, the other operations by
// operationCondition; an operation without a condition gives no value, as a failed query does.
// Live lists are sorted newest first, the others by rowid.
std::optional<std::vector<userTrackInfo>> UserDataTrackManger::getUserData(int32_t operation) {
    std::optional<std::string> condition = operation == UserDataOperation::WaitingPoints
                                               ? std::optional<std::string>("state in (128, 384)")
                                               : operationCondition(operation);
    if (!condition) return std::nullopt;
    DBManger::Session s = DBManger::Instance().session();
    return readTracks(s.db(), *condition, {}, operation == UserDataOperation::Live ? kTrackNewestFirst : " order by rowid",
                      true);
}

std::optional<std::vector<userTrackInfo>> UserDataTrackManger::getUserData() {
    DBManger::Session s = DBManger::Instance().session();
    return readTracks(s.db(), kVisible, {}, kTrackNewestFirst, true);
}

// Looks among the visible tracks only, so a hidden track is not found even by its right ID. On
// false the caller's record is left unchanged.
bool UserDataTrackManger::getUserDataByUUID_uuid(userTrackInfo& track, const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    const auto list = readTracks(s.db(), std::string(kVisible) + " and infoid = ?", {infoID}, "", true);
    if (!list || list->size() != 1) return false;
    track = list->front();
    return true;
}

// The position in the result is the period number that getTrackData takes, 0 to 3. The period
// starts are computed once, so the four counts refer to the same moment even if midnight passes in
// between.
std::optional<std::vector<int32_t>> UserDataTrackManger::getTrackCnt() {
    const auto starts = periodStarts(nowSeconds());
    if (!starts) return std::nullopt;
    DBManger::Session s = DBManger::Instance().session();
    std::vector<int32_t> counts;
    for (int32_t period = 0; period < 4; ++period) {
        const auto condition = periodCondition(period, *starts, "start_time");
        const std::string sql =
            std::string("select count(*) from UserDataTrackManger where ") + kVisible + " and " + condition->first + ";";
        counts.push_back(s.db().getDataCountBySql(sql.c_str(), condition->second));
    }
    return counts;
}

// The records come back with empty points, which keeps long lists light; getUserDataByUUID_uuid
// loads the points of one track. Do not hand such a record to updateUserDataGeom, which would
// overwrite the stored points with nothing.
std::optional<std::vector<userTrackInfo>> UserDataTrackManger::getTrackData(int32_t period) {
    const auto starts = periodStarts(nowSeconds());
    if (!starts) return std::nullopt;
    const auto condition = periodCondition(period, *starts, "start_time");
    if (!condition) return std::nullopt;
    DBManger::Session s = DBManger::Instance().session();
    return readTracks(s.db(), std::string(kVisible) + " and " + condition->first, condition->second, kTrackNewestFirst,
                      false);
}

// Reads a connection the caller supplies, not the current session. Only state 32 is left out, so
// unlike the visible lists this one includes tracks that still wait for their points.
std::optional<std::vector<userTrackInfo>> UserDataTrackManger::getUserDBData(DataBaseTemplate* db) {
    if (!db) return std::nullopt;
    return readTracks(*db, "state <> 32", {}, " order by rowid", true);
}

// Counts by kLive, while the lists filter by kVisible; compare the two conditions before relying
// on the count matching a list's length.
int32_t UserDataTrackManger::getUserDataCnt() {
    DBManger::Session s = DBManger::Instance().session();
    return countWhere(s.db(), kTrackTable, kLive);
}

int32_t UserDataTrackManger::getNoSendTrackDataCnt() {
    DBManger::Session s = DBManger::Instance().session();
    return countWhere(s.db(), kTrackTable, kPending);
}

// --- the face: forwards, redraws nothing ---

std::optional<std::vector<userTrackInfo>> UserDataTrackIF::GetUserData() {
    return UserDataTrackManger::Instance().getUserData();
}
std::optional<std::vector<int32_t>> UserDataTrackIF::GetTrackCnt() { return UserDataTrackManger::Instance().getTrackCnt(); }
std::optional<std::vector<userTrackInfo>> UserDataTrackIF::GetTrackData(int32_t period) {
    return UserDataTrackManger::Instance().getTrackData(period);
}
bool UserDataTrackIF::GetUserDataByUUID_uuid(userTrackInfo& track, const std::string& infoID) {
    return UserDataTrackManger::Instance().getUserDataByUUID_uuid(track, infoID);
}
// Takes the record by reference because insertUserData may set its infoID or state.
bool UserDataTrackIF::InsertUserData(userTrackInfo& track) { return UserDataTrackManger::Instance().insertUserData(track); }
// Passes true for send, so a successful edit made through the face queues the Track category,
// unlike the update inside insertUserData.
bool UserDataTrackIF::UpdateUserData(const userTrackInfo& track) {
    return UserDataTrackManger::Instance().updateUserData_isSendService(track, true);
}
bool UserDataTrackIF::DeleteUserData_deleteForever(const userTrackInfo& track, bool deleteForever) {
    return UserDataTrackManger::Instance().deleteUserData(track, deleteForever);
}
int32_t UserDataTrackIF::getNoSendTrackDataCnt() { return UserDataTrackManger::Instance().getNoSendTrackDataCnt(); }
