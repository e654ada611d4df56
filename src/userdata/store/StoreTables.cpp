/*
 * Makes the user-data tables in the given database, then asks the schema whether they exist.
 */
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/track/UserDataTrackManger.h"

bool createUserStoreTables(DataBaseTemplate& db) {
    db.execSql("create table if not exists CategoryTimestamp (category TEXT PRIMARY KEY, timestamp TEXT);");
    UserDataMarkManger::createTable(db);
    UserDataHistoryDestManger::creatTable(db);
    UserDataEeyeCache::creatTable(db);
    UserDataTrackManger::creatTable(db);
    // The results of the steps above are not looked at; this count decides. A seventh table needs
    // its name here and the 6 raised.
    return db.getDataCountBySql(
               "select count(*) from sqlite_master where type = 'table' and name in ('CategoryTimestamp', "
               "'MarkGroup', 'UserMark', 'UserDataHistoryDest', 'UserDataEeye', 'UserDataTrackManger');") == 6;
}
