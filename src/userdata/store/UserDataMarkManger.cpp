/*
 * Stores favourite marks and their groups in two SQLite tables that are linked only by the group
 * type, without a foreign key. Instance methods open a database session first, and several call
 * one another while holding it, so sessions have to nest; the static readers work on a handle the
 * caller supplies. Inserting a mark settles its group, then looks for an existing match, and only
 * then updates or inserts. Deletion normally changes the state and keeps the row, which is why
 * lists and duplicate checks filter on state. Edits and deletions queue the marker category for
 * synchronisation.
 */
#include "userdata/store/UserDataMarkManger.h"

#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"

using namespace userstore;

namespace {

constexpr const char* kMarkTable = "UserMark";

// The left join keeps marks whose group row is gone; their group name comes back null. The text
// ends without a semicolon so that callers can append an order clause. Conditions are pasted in as
// they are, so values belong in placeholders.
std::string markSelect(const std::string& where) {
    return "select " + pointColumns("m.") + ", g.groupname from UserMark m left join MarkGroup g on m.infotype = g.type" +
           (where.empty() ? "" : " where " + where);
}

// A failed query gives no list at all, while a query without matches gives an empty one; callers
// can tell the two apart.
std::optional<std::vector<UserDataCollectInf>> readMarks(DataBaseTemplate& db, const std::string& sql,
                                                         const DBParams& params) {
    const auto rows = db.getDataBySql(sql.c_str(), params);
    if (!rows) return std::nullopt;
    std::vector<UserDataCollectInf> marks(rows->size());
    for (size_t i = 0; i < rows->size(); ++i) readPoint((*rows)[i], marks[i]);
    return marks;
}

// Cells are read by position, so each select passed in must list type, def and groupname in that
// order. Rows with fewer than three cells are skipped, and iSumNum stays 0.
std::optional<std::vector<UserDataGroup>> readGroups(DataBaseTemplate& db, const char* sql) {
    const auto rows = db.getDataBySql(sql);
    if (!rows) return std::nullopt;
    std::vector<UserDataGroup> groups;
    for (const DBRow& row : *rows) {
        if (row.size() < 3) continue;
        UserDataGroup g;
        g.iGroupID = static_cast<int32_t>(row[0].data.toInt64());
        g.iSDefaultGroup = static_cast<int32_t>(row[1].data.toInt64());
        g.GroupName = row[2].data.toText();
        groups.push_back(std::move(g));
    }
    return groups;
}

}  // namespace

UserDataMarkManger& UserDataMarkManger::Instance() {
    static UserDataMarkManger instance;
    return instance;
}

void UserDataMarkManger::createTable(DataBaseTemplate& db) {
    // Must be asked before the table is created, as afterwards it would exist in any case. The two
    // starting groups are thus added only with a new table, and one that the user has deleted does
    // not return at the next start.
    const bool fresh = db.getDataCountBySql(
                           "select count(*) from sqlite_master where type = 'table' and name = 'MarkGroup';") == 0;
    if (fresh && db.execSql("create table if not exists MarkGroup (type integer PRIMARY KEY, def integer, "
                            "groupname TEXT);") == 0) {
        db.execSql("insert into MarkGroup (type, def, groupname) values (?, ?, ?);", {MarkGroupType::Home, 1, "家"});
        db.execSql("insert into MarkGroup (type, def, groupname) values (?, ?, ?);", {MarkGroupType::Office, 0, "公司"});
    }
    db.execSql("create table if not exists UserMark (infoid TEXT PRIMARY KEY, infotype integer, name TEXT, "
               "lon integer, lat integer, address TEXT, zipcode TEXT, phone TEXT, appraise TEXT, time TEXT, "
               "state integer);");
}

int32_t UserDataMarkManger::getGroupCount() {
    DBManger::Session s = DBManger::Instance().session();
    return s.db().getDataCountBySql("select count(*) from MarkGroup;");
}

std::optional<std::vector<UserDataGroup>> UserDataMarkManger::getUserGroupData() {
    DBManger::Session s = DBManger::Instance().session();
    // InsertGroupData depends on the ascending order to find the first gap.
    return readGroups(s.db(), "select type, def, groupname from MarkGroup order by type asc;");
}

// Opens no session: the handle may belong to another database, and the caller must keep it usable
// during the call.
std::optional<std::vector<UserDataGroup>> UserDataMarkManger::getUserDBGroupData(DataBaseTemplate* db) {
    if (!db) return std::nullopt;
    return readGroups(*db, "select type, def, groupname from MarkGroup;");
}

// Compares names exactly, upper and lower case being distinct, and ignores the group type.
bool UserDataMarkManger::checkGroupData(const UserDataGroup& group) {
    DBManger::Session s = DBManger::Instance().session();
    return s.db().getDataCountBySql("select count(*) from MarkGroup where groupname = ?;", {group.GroupName}) > 0;
}

int UserDataMarkManger::InsertGroupData(UserDataGroup& group) {
    DBManger::Session s = DBManger::Instance().session();
    const auto groups = getUserGroupData();
    if (!groups || groups->size() >= MarkGroupType::MaxGroups || checkGroupData(group)) return -1;
    int32_t candidate = MarkGroupType::Home;
    int32_t k = 1;
    // Finds the lowest free type by walking the sorted list until one is missing. With 512, 768
    // and 1280 the quotients are 2, 3 and 5; the third should be 4, so the loop stops with
    // candidate 1024. Without a gap the candidate is one step past the last type, at most 2816 for
    // the tenth group.
    for (const UserDataGroup& g : *groups) {
        if (g.iGroupID / MarkGroupType::Step != k + 1) break;
        candidate += MarkGroupType::Step;
        ++k;
    }
    group.iGroupID = candidate;
    return s.db().execSql("insert into MarkGroup (type, def, groupname) values (?, ?, ?);",
                          {candidate, group.iSDefaultGroup, group.GroupName}) == 0
               ? 0
               : -1;
}

// The group row goes first, and if that fails the marks stay untouched. A -1 can also mean that
// the group is gone but its marks could not be changed; the category is queued in that case as
// well.
int UserDataMarkManger::DeleteGroupData(const UserDataGroup& group) {
    DBManger::Session s = DBManger::Instance().session();
    if (s.db().execSql("delete from MarkGroup where type = ?;", {group.iGroupID}) != 0) return -1;
    const bool marks = s.db().execSql("update UserMark set state = 32 where infotype = ?;", {group.iGroupID}) == 0;
    queueCategory(UserDataCategory::Marker);
    return marks ? 0 : -1;
}

// The type identifies the group and cannot be changed here. A -1 after the first statement means
// that the new name is stored but the marks were not updated.
int UserDataMarkManger::UpdataGroupData(const UserDataGroup& group) {
    DBManger::Session s = DBManger::Instance().session();
    if (s.db().execSql("update MarkGroup set groupname = ?, def = ? where type = ?;",
                       {group.GroupName, group.iSDefaultGroup, group.iGroupID}) != 0)
        return -1;
    // Its live marks are edited: they go up again, as additions where never acknowledged.
    const std::string edit =
        std::string("update UserMark set state = ") + kRewrittenState + " where infotype = ? and state not in (288, 32);";
    // The state expression has two placeholders, so the new state is bound twice, ahead of the
    // group type.
    const bool marks = s.db().execSql(edit.c_str(), {UserDataSyncState::Changed, UserDataSyncState::Changed,
                                                     group.iGroupID}) == 0;
    queueCategory(UserDataCategory::Marker);
    return marks ? 0 : -1;
}

std::optional<std::string> UserDataMarkManger::getGroupNameByType(int32_t type) {
    DBManger::Session s = DBManger::Instance().session();
    const auto rows = s.db().getDataBySql("select groupname from MarkGroup where type = ?;", {type});
    if (!rows || rows->size() != 1 || rows->front().empty()) return std::nullopt;
    return rows->front()[0].data.toText();
}

// Falls back to type 512 when the query fails, the name is unknown or several groups bear it, so
// the result alone does not prove that the group exists.
int32_t UserDataMarkManger::getGroupTypeByName(const std::string& name) {
    DBManger::Session s = DBManger::Instance().session();
    const auto rows = s.db().getDataBySql("select type from MarkGroup where groupname = ?;", {name});
    if (!rows || rows->size() != 1 || rows->front().empty()) return MarkGroupType::Home;
    return static_cast<int32_t>(rows->front()[0].data.toInt64());
}

// Succeeds only when exactly one group has def 1; otherwise the argument is left as it was.
bool UserDataMarkManger::getDefualtGroupInfo(UserDataGroup& group) {
    DBManger::Session s = DBManger::Instance().session();
    const auto groups = readGroups(s.db(), "select type, def, groupname from MarkGroup where def = 1;");
    if (!groups || groups->size() != 1) return false;
    // Rows read from the table have iSumNum 0, so the caller's count is saved across the
    // assignment: a 5 stays a 5.
    const int32_t sum = group.iSumNum;
    group = groups->front();
    group.iSumNum = sum;
    return true;
}

bool UserDataMarkManger::checkUserData(UserDataCollectInf& mark) {
    DBManger::Session s = DBManger::Instance().session();
    if (!mark.infoID.empty()) return hasRow(s.db(), kMarkTable, mark.infoID);
    // Positions are stored quantised, so the search values must go through the same quantize to
    // compare equal. Marks in states 288 and 32 do not match, so adding a deleted place again
    // creates a new row. If several rows match, the first one returned is taken.
    const auto rows = s.db().getDataBySql(
        "select infoid from UserMark where infotype = ? and lon = ? and lat = ? and name = ? and "
        "state not in (288, 32);",
        {mark.iType, quantize(mark.stPos.longitude), quantize(mark.stPos.latitude), mark.name});
    if (!rows || rows->empty() || rows->front().empty()) return false;
    mark.infoID = rows->front()[0].data.toText();
    return true;
}

bool UserDataMarkManger::insertUserData(UserDataCollectInf& mark) {
    DBManger::Session s = DBManger::Instance().session();
    // A group name overrides iType, and this has to come before checkUserData, which matches on
    // the type. A missing group is created with def 0. When ten groups exist already, the creation
    // is refused, the lookup falls back, and the mark lands in type 512.
    if (mark.groupName) {
        UserDataGroup group;
        group.GroupName = *mark.groupName;
        if (!checkGroupData(group)) InsertGroupData(group);
        mark.iType = getGroupTypeByName(*mark.groupName);
    }
    // On a match the mark now holds the id of the existing row, which updateUserData needs to find
    // it. An id that is not in the table yet is kept for the insert below.
    if (checkUserData(mark)) return updateUserData(mark);
    const std::string id = mark.infoID.empty() ? newInfoID() : mark.infoID;
    const std::string sql = "insert into UserMark (" + pointColumns() + ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
    if (s.db().execSql(sql.c_str(), pointValues(mark, id)) != 0) return false;
    mark.infoID = id;  // the caller can change or delete what it stored
    if (mark.state == UserDataSyncState::New) queueCategory(UserDataCategory::Marker);
    return true;
}

// The mark's state is bound twice for the state expression, just before the id. An id without a
// row changes nothing and is no SQL error, so true does not prove that a mark was there.
bool UserDataMarkManger::updateUserData(const UserDataCollectInf& mark) {
    DBManger::Session s = DBManger::Instance().session();
    const std::string sql = std::string("update UserMark set infotype = ?, name = ?, lon = ?, lat = ?, address = ?, "
                                        "zipcode = ?, phone = ?, appraise = ?, time = ?, state = ") +
                            kRewrittenState + " where infoid = ?;";
    const bool ok = s.db().execSql(sql.c_str(), {mark.iType, mark.name, quantize(mark.stPos.longitude),
                                                 quantize(mark.stPos.latitude), mark.Address, mark.ZipCode, mark.phone,
                                                 mark.appraise, mark.time, mark.state, mark.state, mark.infoID}) == 0;
    if (ok && mark.state == UserDataSyncState::Changed) queueCategory(UserDataCategory::Marker);
    return ok;
}

// Deleting forever removes the row and queues nothing. Otherwise the row stays with the deleted
// state, and the category is queued whether or not the update succeeded.
bool UserDataMarkManger::deleteUserData(const UserDataCollectInf& mark, bool deleteForever) {
    DBManger::Session s = DBManger::Instance().session();
    if (deleteForever) return deleteRow(s.db(), kMarkTable, mark.infoID);
    const bool ok = updateState(s.db(), kMarkTable, UserDataSyncState::Deleted, mark.infoID);
    queueCategory(UserDataCategory::Marker);
    return ok;
}

bool UserDataMarkManger::deleteUserDataWithInfoID(const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return deleteRow(s.db(), kMarkTable, infoID);
}

bool UserDataMarkManger::updateUserDataState(int32_t state, const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return updateState(s.db(), kMarkTable, state, infoID);
}

int32_t UserDataMarkManger::getUserDataState(const std::string& infoID) {
    DBManger::Session s = DBManger::Instance().session();
    return getState(s.db(), kMarkTable, infoID);
}

// Filters by id alone, so a mark in a deleted state is found as well.
std::optional<UserDataCollectInf> UserDataMarkManger::getUserDataWithInfoID(const std::string& infoID) {
    if (infoID.empty()) return std::nullopt;
    DBManger::Session s = DBManger::Instance().session();
    const auto marks = readMarks(s.db(), markSelect("m.infoid = ?"), {infoID});
    if (!marks || marks->size() != 1) return std::nullopt;
    return marks->front();
}

std::optional<std::vector<UserDataCollectInf>> UserDataMarkManger::getUserData(int32_t operation) {
    const auto condition = operationCondition(operation);
    if (!condition) return std::nullopt;
    DBManger::Session s = DBManger::Instance().session();
    // The prefix is put directly before the condition, which therefore has to begin with a column
    // name. Both tables have a rowid, so the order clause must name the one of UserMark.
    return readMarks(s.db(), markSelect("m." + *condition) + " order by m.rowid;", {});
}

std::optional<std::vector<UserDataCollectInf>> UserDataMarkManger::getUserGroupData(int32_t type) {
    DBManger::Session s = DBManger::Instance().session();
    // The session stays open until the static reader has finished with its handle.
    return getUserDBGroupMarkData_dbHandle(type, &s.db());
}

std::optional<std::vector<UserDataCollectInf>> UserDataMarkManger::getUserDBGroupMarkData_dbHandle(
    int32_t type, DataBaseTemplate* db) {
    if (!db) return std::nullopt;
    // The time column is text, so it is cast to order by number: as text "9" would come before
    // "10" in descending order.
    return readMarks(*db, markSelect("m.infotype = ? and m.state not in (32, 288)") + " order by cast(m.time as real) desc;",
                     {type});
}

int32_t UserDataMarkManger::getUserDataCnt() {
    DBManger::Session s = DBManger::Instance().session();
    return countWhere(s.db(), kMarkTable, kLive);
}

// Uses the same filter as the group's list, so count and list agree on which marks are live.
int32_t UserDataMarkManger::getUserGroupDataCnt(int32_t type) {
    DBManger::Session s = DBManger::Instance().session();
    return s.db().getDataCountBySql("select count(*) from UserMark where infotype = ? and state not in (32, 288);",
                                    {type});
}

int32_t UserDataMarkManger::getNoSendMarkDataCnt() {
    DBManger::Session s = DBManger::Instance().session();
    return countWhere(s.db(), kMarkTable, kPending);
}
