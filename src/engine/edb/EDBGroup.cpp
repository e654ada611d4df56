// Favourite groups (table poigroup of "userdata.db").
#include <set>
#include <string>

#include "engine/edb/EDBInternal.h"

using namespace edb;

namespace {

constexpr size_t kGroupName = sizeof(EDB_UserGroup::name);

}  // namespace

namespace edb {

// The caller holds the lock. The name is compared and stored in GBK, and the record is changed
// only after the insert succeeded.
int insertGroup(DataBaseTemplate& db, EDB_UserGroup* group) {
    const int groups = count(db, "select count(*) from poigroup;", {});
    if (groups < 0 || groups >= EDB_GROUP_MAX) return -1;
    const std::string name = toGBK(group->name);
    const int same = count(db, "select count(*) from poigroup where name = ?;", {name});
    // Also refuses when the count failed and gave -1.
    if (same != 0) return -1;
    const auto rows = db.getDataBySql("select type from poigroup;", {});
    if (!rows) return -1;
    // With 256, 512 and 1024 in use, the search stops at 768.
    std::set<int> used;
    for (const DBRow& row : *rows) used.insert(cellInt(row, 0));
    // The first multiple of 256 that no group uses; with types from 256 upward and no gap
    // this is the one after the last.
    int type = 256;
    while (used.count(type)) type += 256;
    if (db.execSql("insert into poigroup (type, def, name) values (?, ?, ?);", {type, group->def, name}) != 0) {
        return -1;
    }
    group->type = type;
    return 0;
}

}  // namespace edb

int EDB_GetUserDataGroupCnt() {
    Lock lock;
    return count(state().user, "select count(*) from poigroup;", {});
}

// start is the number of rows to skip, not a type. The count is zeroed before the query, so a
// failed read reports no records.
int EDB_GetUserDataGroup(int start, int max, EDB_UserGroup* records, int* count) {
    if (!pageArgsValid(start, max, records, count)) return -1;
    Lock lock;
    *count = 0;
    const auto rows =
        state().user.getDataBySql("select type, def, name from poigroup order by type asc limit ?, ?;", {start, max});
    if (!rows) return -1;
    for (const DBRow& row : *rows) {
        if (*count >= max) break;
        EDB_UserGroup& g = records[(*count)++];
        g.type = cellInt(row, 0);
        g.def = cellInt(row, 1);
        toUTF8(cellText(row, 2), g.name);
    }
    return 0;
}

int EDB_CheckUserDataGroup(const char* name) {
    if (!name) return -1;
    Lock lock;
    return count(state().user, "select count(*) from poigroup where name = ?;", {toGBK(name, kGroupName)});
}

// 0 can stand for "none" because the types given out on insert start at 256.
int EDB_GetUserDataFlag(const char* name) {
    if (!name) return -1;
    Lock lock;
    const auto rows =
        state().user.getDataBySql("select type from poigroup where name = ? limit 1;", {toGBK(name, kGroupName)});
    if (!rows) return -1;
    return rows->empty() ? 0 : cellInt(rows->front(), 0);
}

int EDB_InsertUserDataGroup(EDB_UserGroup* group) {
    if (!group) return -1;
    Lock lock;
    return insertGroup(state().user, group);
}

// The default group cannot be edited, not even to drop its flag; the default moves only when
// another group is updated with def 1.
int EDB_UpdateUserDataGroup(const EDB_UserGroup* group) {
    if (!group || group->type == EDB_TYPE_CAMERA) return -1;
    Lock lock;
    DataBaseTemplate& db = state().user;
    const auto stored = db.getDataBySql("select def, name from poigroup where type = ? limit 1;", {group->type});
    if (!stored || stored->empty()) return -1;
    const int storedDef = cellInt(stored->front(), 0);
    if (storedDef == 1) return -1;
    const std::string name = toGBK(group->name);
    // Both sides are GBK here, so the stored text is compared without converting it back.
    const bool renamed = name != cellText(stored->front(), 1);
    if (renamed) {
        // The group's own row is left out of the count; a failed count of -1 refuses as well.
        const int taken =
            count(db, "select count(*) from poigroup where name = ? and type != ?;", {name, group->type});
        if (taken != 0) return -1;
    }
    // Nothing to write, so this succeeds without opening a transaction.
    if (!renamed && group->def == storedDef) return 0;

    // The rename and the clearing of the old default belong together: every return before the
    // commit lets the destructor undo both, so a failure between them cannot leave two defaults.
    Transaction tx(db);
    if (!tx.ok()) return -1;
    if (db.execSql("update poigroup set name = ?, def = ? where type = ? and def = 0;",
                   {name, group->def, group->type}) != 0) {
        return -1;
    }
    // The new default is the only one.
    if (group->def == 1 &&
        db.execSql("update poigroup set def = 0 where type != ?;", {group->type}) != 0) {
        return -1;
    }
    return tx.commit() ? 0 : -1;
}

int EDB_DeleteUserGroupData(int type) {
    if (type == EDB_TYPE_CAMERA) return -1;
    Lock lock;
    DataBaseTemplate& db = state().user;
    const auto stored =
        db.getDataBySql("select def from poigroup where type = ? order by name asc limit 0, 1;", {type});
    // No such group: its type could be one that a clear reads as "all" (0).
    if (!stored || stored->empty() || cellInt(stored->front(), 0) == 1) return -1;

    // The group and its points go in one transaction, so a failure cannot leave points whose group
    // is gone. The points are counted first because that decides whether listeners are told.
    Transaction tx(db);
    if (!tx.ok()) return -1;
    const int points = count(db, "select count(*) from userpoi where type = ?;", {type});
    if (points < 0 || db.execSql("delete from poigroup where type = ?;", {type}) != 0) return -1;
    if (points > 0 && db.execSql("delete from userpoi where type = ?;", {type}) != 0) return -1;
    if (!tx.commit()) return -1;
    // Told only after the commit, so listeners never hear of a clear that was then rolled back.
    // The lock is still held here, as notify needs.
    if (points > 0) notify(type, EDB_CHANGE_CLEAR, nullptr);
    return 0;
}
