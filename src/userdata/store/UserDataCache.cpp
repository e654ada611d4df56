/*
 * Keeps one time per category as text in CategoryTimestamp, written with six fraction digits and
 * read back as a number; each call takes its own store session.
 */
#include "userdata/store/UserDataCache.h"

#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"

UserDataCache& UserDataCache::Instance() {
    static UserDataCache instance;
    return instance;
}

bool UserDataCache::updateDataTimeStamp_category(double time, const std::string& category) {
    DBManger::Session s = DBManger::Instance().session();
    const std::string text = userstore::secondsText(time);
    const int rows =
        s.db().getDataCountBySql("select count(*) from CategoryTimestamp where category = ?;", {category});
    // Count and write run under one session. A category's first call counts 0 and inserts its row;
    // a later one counts 1 and rewrites it.
    if (rows == 0)
        return s.db().execSql("insert into CategoryTimestamp (category, timestamp) values (?, ?);", {category, text}) == 0;
    return s.db().execSql("update CategoryTimestamp set timestamp = ? where category = ?;", {text, category}) == 0;
}

double UserDataCache::getDataTimeStampWithCategory(const std::string& category) {
    DBManger::Session s = DBManger::Instance().session();
    const auto rows = s.db().getDataBySql("select timestamp from CategoryTimestamp where category = ?;", {category});
    if (!rows || rows->size() != 1 || rows->front().empty()) return 0;
    return rows->front()[0].data.toDouble();
}
