// Tables of a newly opened file, their first rows, and the carry-over of the oldest
// version's table "poi" into "userpoi".
#include <map>
#include <string>

#include "engine/edb/EDBInternal.h"

namespace edb {

namespace {

bool tableExists(DataBaseTemplate& db, const char* name) {
    // A failed query gives -1 and so reads as a missing table.
    return count(db, "select count(*) from sqlite_master where type = 'table' and name = ?;", {name}) > 0;
}

// Creates the table when it is missing; true when this call created it.
bool createIfMissing(DataBaseTemplate& db, const char* name, const char* create) {
    // An existing table and a failed creation both return false, so callers fill in first rows
    // only for a table that is new and usable.
    if (tableExists(db, name)) return false;
    if (db.execSql(create) != 0) {
        EDB_DebugLog("[EDB]create table %s failed\n", name);
        return false;
    }
    return true;
}

void insertDefaultGroups(DataBaseTemplate& db) {
    struct Default {
        int type;
        int def;
        const char* name;
    };
    // The first entry's type, 512, is also the type TypeMapper falls back to, so points of unknown
    // old types land in this group.
    const Default groups[] = {{512, 1, "家"}, {768, 0, "公司"}, {EDB_TYPE_CAMERA, 0, "电子眼"}};
    for (const Default& g : groups) {
        EDB_UserGroup rec{};
        copyField(g.name, rec.name, sizeof rec.name);
        // A failed row is logged and the loop goes on, so one missing group does not cost the
        // others.
        if (db.execSql("insert into poigroup (type, def, name) values (?, ?, ?);", {g.type, g.def, toGBK(rec.name)}) !=
            0) {
            EDB_DebugLog("[EDB]insert default group %d failed\n", g.type);
        }
    }
}

// The new type of an old point type; the groups of the old kinds are made on first use.
class TypeMapper {
public:
    explicit TypeMapper(DataBaseTemplate& db) : db_(db) {}

    // Two old types have a fixed counterpart, four become groups found or made by name, and the
    // rest go to 512.
    int map(int oldType) {
        switch (oldType) {
            case 1: return EDB_TYPE_CAMERA;
            case 4096: return EDB_TYPE_DEST_HISTORY;
            case 2: return group(oldType, "餐饮");
            case 8: return group(oldType, "好友地址");
            case 16: return group(oldType, "娱乐场所");
            case 2048: return group(oldType, "其他兴趣点");
            default: return 512;
        }
    }

private:
    int group(int oldType, const char* name) {
        // The answer is kept per old type, the fallback included. Many points of one kind cost one
        // lookup, and a refused group is not tried again for each row.
        if (auto it = made_.find(oldType); it != made_.end()) return it->second;
        EDB_UserGroup rec{};
        copyField(name, rec.name, sizeof rec.name);
        // A group of that name from before is the group meant.
        const auto rows = db_.getDataBySql("select type from poigroup where name = ? order by type asc limit 1;",
                                           {toGBK(rec.name)});
        int type = 512;
        if (rows && !rows->empty()) {
            type = cellInt(rows->front(), 0);
        } else if (insertGroup(db_, &rec) == 0) {
            // insertGroup hands the new group's type back in the record.
            type = rec.type;
        }
        made_[oldType] = type;
        return type;
    }

    DataBaseTemplate& db_;
    std::map<int, int> made_;
};

// All or nothing: a failure leaves "poi" and "userpoi" as they were.
bool carryOverPoi(DataBaseTemplate& db) {
    // Any SQL error on this count is taken as a missing table, which means there is nothing to
    // carry over and is no failure.
    if (count(db, "select count(*) from poi;", {}) < 0) return true;  // no such table
    // Opened before the mapper is used, so groups made for old types are rolled back together with
    // the points.
    Transaction tx(db);
    if (!tx.ok()) return false;
    const auto rows = db.getDataBySql((std::string("select ") + kPointColumns + " from poi;").c_str(), {});
    if (!rows) return false;
    TypeMapper mapper(db);
    for (const DBRow& row : *rows) {
        if (row.size() < 9) return false;
        const int type = mapper.map(cellInt(row, 0));
        const DBValue& lon = row[1].data;
        const DBValue& lat = row[2].data;
        const DBValue& name = row[3].data;
        // The comparison uses the new type, so two old points that differ only in types both
        // mapped to 512 become one. The texts are bound as read, since both tables hold GBK.
        const int same = count(db, "select count(*) from userpoi where type = ? and lon = ? and lat = ? and name = ?;",
                               {type, lon, lat, name});
        if (same < 0) return false;
        if (same > 0) continue;
        // The texts go over as they are stored: already GBK.
        if (db.execSql("insert into userpoi (type, lon, lat, name, addrname, postcode, tel, appraise, time) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?);",
                       {type, lon, lat, name, row[4].data, row[5].data, row[6].data, row[7].data, row[8].data}) != 0) {
            return false;
        }
    }
    // The old table is emptied in the same transaction as the copy, so a point is in one table or
    // the other, never lost between them.
    if (db.execSql("delete from poi;") != 0) return false;
    return tx.commit();
}

}  // namespace

void prepareUserTables(DataBaseTemplate& db) {
    // Default groups go only into a table made by this call; groups the user has removed do not
    // come back at the next opening.
    if (createIfMissing(db, "poigroup", "create table poigroup(type integer, def integer, name TEXT);") &&
        count(db, "select count(*) from poigroup;", {}) == 0) {
        insertDefaultGroups(db);
    }
    // This must follow the set-up of poigroup, because the carry-over looks up and inserts groups
    // there. It runs only when userpoi is new.
    if (createIfMissing(db, "userpoi",
                        "create table userpoi(type integer, lon integer, lat integer, name TEXT, addrname TEXT, "
                        "postcode TEXT, tel TEXT, appraise TEXT, time TEXT);")) {
        if (!carryOverPoi(db)) EDB_DebugLog("[EDB]carry over of table poi failed; it is kept\n");
    }
    createIfMissing(db, "history", "create table history(id integer PRIMARY KEY, input TEXT, time TEXT);");
    createIfMissing(db, "setting", "create table setting(type integer, value TEXT);");
    // Checked at every call and not just when the table is new, so a file that lacks this row gets
    // it, while a value already set is kept.
    if (count(db, "select count(*) from setting where type = ?;", {16}) == 0) {
        db.execSql("insert into setting (type, value) values (?, ?);", {16, "1"});
    }
    // The mileage functions only read and update, so this first row with id 1 must exist for them
    // to work on.
    if (createIfMissing(db, "mileage", "create table mileage(id integer, mileage integer, time TEXT);")) {
        db.execSql("insert into mileage (id, mileage, time) values (?, ?, ?);", {1, 0, ""});
    }
}

void prepareTrackTables(DataBaseTemplate& db) {
    createIfMissing(db, "trackdat",
                    "create table trackdat(id integer, ctime integer, distance integer, count integer, name TEXT, "
                    "stime TEXT, loc TEXT);");
}

}  // namespace edb
