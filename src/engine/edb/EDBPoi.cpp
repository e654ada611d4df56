// User points (table userpoi of "userdata.db").
#include <string>
#include <vector>

#include "engine/edb/EDBInternal.h"

using namespace edb;

namespace {

// Type 0 reads as every type but the destination history.
std::string typeFilter(int type) { return type == EDB_TYPE_ALL ? "type != ?" : "type = ?"; }
// Gives the value for the placeholder in typeFilter, so the two must be used together with the
// same type. For EDB_TYPE_ALL the condition is "type != ?" and the value bound is the history
// type, the one left out.
int typeParam(int type) { return type == EDB_TYPE_ALL ? EDB_TYPE_DEST_HISTORY : type; }

// Passes on the -1 of count, so callers must test for a negative result before comparing with a
// limit.
int countOfType(DataBaseTemplate& db, int type) {
    return count(db, ("select count(*) from userpoi where " + typeFilter(type) + ";").c_str(), {typeParam(type)});
}

// Deletes by type, position and name; the number of rows deleted, -1 on an error.
int deletePoint(DataBaseTemplate& db, int type, int lon, int lat, const std::string& gbkName) {
    const DBParams key{type, lon, lat, gbkName};
    // Counting first with the same key gives the caller the number of rows, which tells it whether
    // a delete must be notified. The name must already be GBK, since it is compared with the
    // stored text.
    const int n = count(db, "select count(*) from userpoi where type = ? and lon = ? and lat = ? and name = ?;", key);
    if (n < 0) return -1;
    if (n > 0 && db.execSql("delete from userpoi where type = ? and lon = ? and lat = ? and name = ?;", key) != 0) {
        return -1;
    }
    return n;
}

}  // namespace

namespace edb {

// The cell numbers follow the order of kPointColumns; a change to that list must be made here too.
// Texts are converted from GBK and cut to their fields.
void readPoint(const DBRow& row, EDB_UserPOI* p) {
    p->type = cellInt(row, 0);
    p->lon = cellInt(row, 1);
    p->lat = cellInt(row, 2);
    toUTF8(cellText(row, 3), p->name);
    toUTF8(cellText(row, 4), p->addrname);
    toUTF8(cellText(row, 5), p->postcode);
    toUTF8(cellText(row, 6), p->tel);
    toUTF8(cellText(row, 7), p->appraise);
    toUTF8(cellText(row, 8), p->time);
}

}  // namespace edb

int EDB_GetUserPOIDataCnt(int type) {
    Lock lock;
    return countOfType(state().user, type);
}

int EDB_GetUserPOIData(int type, int start, int max, EDB_UserPOI* records, int* count) {
    if (!pageArgsValid(start, max, records, count)) return -1;
    Lock lock;
    *count = 0;
    // Equal times (one second) keep the order of insertion, newest first.
    const std::string sql = std::string("select ") + kPointColumns + " from userpoi where " + typeFilter(type) +
                            " order by time desc, rowid desc limit ?, ?;";
    // The limit takes the offset first and then the number of rows: start 20 and max 10 skip
    // twenty rows and read the next ten.
    const auto rows = state().user.getDataBySql(sql.c_str(), {typeParam(type), start, max});
    if (!rows) return -1;
    for (const DBRow& row : *rows) {
        if (*count >= max) break;
        readPoint(row, &records[(*count)++]);
    }
    return 0;
}

// Replaces a point of the same type, position and name, makes room in a full history or checks the
// limit for other points, then inserts with a fresh time. Everything up to the commit is one
// transaction, so each early return puts the deleted rows back.
int EDB_InsertUserPOIData(EDB_UserPOI* point) {
    if (!point) return -1;
    Lock lock;
    DataBaseTemplate& db = state().user;
    const std::string name = toGBK(point->name);
    std::vector<EDB_UserPOI> dropped;  // told to the listeners once the change holds

    Transaction tx(db);
    if (!tx.ok()) return -1;
    // The old copy goes before the rows are counted. Adding a place again to a full history or a
    // full table therefore neither pushes out another entry nor gets refused.
    const int replaced = deletePoint(db, point->type, point->lon, point->lat, name);
    if (replaced < 0) return -1;
    if (point->type == EDB_TYPE_DEST_HISTORY) {
        const int n = countOfType(db, EDB_TYPE_DEST_HISTORY);
        if (n < 0) return -1;
        if (n >= EDB_DEST_HISTORY_MAX) {
            // The limit leaves one place free for the new row: with exactly EDB_DEST_HISTORY_MAX
            // entries one is dropped, with two more than that three are. The rowid settles equal
            // times, so the earliest inserted goes first.
            const auto oldest = db.getDataBySql(
                (std::string("select rowid, ") + kPointColumns +
                 " from userpoi where type = ? order by time asc, rowid asc limit ?;")
                    .c_str(),
                {EDB_TYPE_DEST_HISTORY, n - EDB_DEST_HISTORY_MAX + 1});
            if (!oldest) return -1;
            for (const DBRow& row : *oldest) {
                if (db.execSql("delete from userpoi where rowid = ?;", {row.front().data}) != 0) return -1;
                EDB_UserPOI old{};
                // The rowid in front is skipped so that the remaining cells line up with the order
                // readPoint expects.
                readPoint(DBRow(row.begin() + 1, row.end()), &old);
                dropped.push_back(old);
            }
        }
    } else {
        // All types but the history share this one limit, whatever the type of the new point.
        const int n = countOfType(db, EDB_TYPE_ALL);
        if (n < 0 || n >= EDB_POINT_MAX) return -1;
    }
    char time[16];
    stampNow(time);
    if (db.execSql("insert into userpoi (type, lon, lat, name, addrname, postcode, tel, appraise, time) "
                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?);",
                   {point->type, point->lon, point->lat, name, toGBK(point->addrname), toGBK(point->postcode),
                    toGBK(point->tel), toGBK(point->appraise), fieldText(time)}) != 0) {
        return -1;
    }
    if (!tx.commit()) return -1;
    // The caller gets the time only once the row is stored. It needs it later, as
    // EDB_UpdateUserPOIData finds the row by time and position.
    copyField(fieldText(time), point->time, sizeof point->time);

    // Notifications wait for the commit, so listeners never hear of a change that was rolled back.
    // The deletions are told before the insertion; the lock is still held meanwhile.
    if (replaced > 0) notify(point->type, EDB_CHANGE_DELETE, point);
    for (const EDB_UserPOI& old : dropped) notify(old.type, EDB_CHANGE_DELETE, &old);
    notify(point->type, EDB_CHANGE_INSERT, point);
    return 0;
}

// Time, longitude and latitude are the key and must be as stored; type, name and the other texts
// are the new values. The time itself does not change, so an edited point keeps its place in the
// list.
int EDB_UpdateUserPOIData(const EDB_UserPOI* point) {
    if (!point) return -1;
    Lock lock;
    return state().user.execSql(
        "update userpoi set type = ?, name = ?, addrname = ?, postcode = ?, tel = ?, appraise = ? "
        "where time = ? and lon = ? and lat = ?;",
        {point->type, toGBK(point->name), toGBK(point->addrname), toGBK(point->postcode), toGBK(point->tel),
         toGBK(point->appraise), fieldText(point->time), point->lon, point->lat});
}

int EDB_DeleteUserPOIData(const EDB_UserPOI* points, int n) {
    if (n < 0 || (!points && n > 0)) return -1;
    Lock lock;
    DataBaseTemplate& db = state().user;
    // Each point is deleted and notified on its own, with no transaction around the loop. When one
    // fails, those before it stay deleted and those after it are not tried.
    for (int i = 0; i < n; ++i) {
        const EDB_UserPOI& p = points[i];
        if (db.execSql("delete from userpoi where type = ? and lon = ? and lat = ? and name = ?;",
                       {p.type, p.lon, p.lat, toGBK(p.name)}) != 0) {
            return -1;
        }
        notify(p.type, EDB_CHANGE_DELETE, &p);
    }
    return 0;
}

int EDB_ClearUserPOIData(int type) {
    Lock lock;
    DataBaseTemplate& db = state().user;
    const int n = countOfType(db, type);
    // Nothing to clear returns 0 without a notification, and a failed count returns its -1.
    // EDB_TYPE_ALL leaves the destination history in place.
    if (n <= 0) return n;
    if (db.execSql(("delete from userpoi where " + typeFilter(type) + ";").c_str(), {typeParam(type)}) != 0) {
        return -1;
    }
    notify(type, EDB_CHANGE_CLEAR, nullptr);
    return 0;
}
