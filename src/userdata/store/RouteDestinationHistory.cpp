/*
 * Keeps route destinations in an SQLite file of its own, which follows DBManger's data folder. The
 * public reads and the insert take lock_ and then go through db(), which opens or reopens the file
 * when needed, so no separate opening call exists. As lock_ is not recursive, these methods must
 * not call one another while holding it.
 */
#include "userdata/store/RouteDestinationHistory.h"

#include <cmath>
#include <ctime>

#include "engine/db/StoreOpen.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"

RouteDestinationHistory& RouteDestinationHistory::Instance() {
    static RouteDestinationHistory instance;
    return instance;
}

DataBaseTemplate& RouteDestinationHistory::db() {
    const std::string folder = DBManger::Instance().dataFolder();
    // Reopens when the data folder has changed, and tries again on the next call when the last
    // opening left no handle. dataFolder() takes DBManger's lock while lock_ is held, so lock_
    // comes first in the order of the two.
    if (folder != openedFolder_ || !db_.g_handle_db()) {
        db_.initDB();
        openedFolder_ = folder;
        pellox::db::StoreKind kind;
        kind.holds = "目的地记录";
        // The file name is appended directly: the folder "/data/" gives "/data/RGDB".
        if (pellox::db::DB_OpenChecked(db_, folder + "RGDB", kind).opened())
            db_.execSql("create table if not exists RouteHistroyDest (name TEXT, address TEXT, tel TEXT, "
                        "lon integer, lat integer, time TEXT, remark TEXT);");
    }
    return db_;
}

bool RouteDestinationHistory::insertRouteDestinationHistoryData(const std::string& name, const std::string& address,
                                                                const GeoLocation& point) {
    const time_t now = static_cast<time_t>(std::floor(userstore::nowSeconds()));
    std::tm local{};
    // Stays empty when the local time cannot be worked out, and the row is then written without a
    // time. A normal value such as "2024-03-05  09:07:02", with two spaces, takes 20 characters.
    char text[32] = "";
    // The calendar year, never the week-based one.
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%d  %H:%M:%S", &local);
    std::lock_guard<std::mutex> guard(lock_);
    return db().execSql("insert into RouteHistroyDest (name, address, tel, lon, lat, time, remark) "
                        "values (?, ?, '', ?, ?, ?, '');",
                        {name, address, point.longitude, point.latitude, std::string(text)}) == 0;
}

int32_t RouteDestinationHistory::getRouteDestinationHistoryDataCnt() {
    std::lock_guard<std::mutex> guard(lock_);
    return db().getDataCountBySql("select count(*) from RouteHistroyDest;");
}

std::vector<RouteHistroyDestRow> RouteDestinationHistory::getRouteDestinationHistoryData() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<RouteHistroyDestRow> list;
    const auto rows =
        db().getDataBySql("select name, address, tel, lon, lat, time, remark from RouteHistroyDest order by rowid;");
    // A failed query gives the same empty list as an empty table.
    if (!rows) return list;
    for (const DBRow& row : *rows) {
        // The cells up to index 6 are read below, so a shorter row is skipped rather than read
        // past its end.
        if (row.size() < 7) continue;
        RouteHistroyDestRow d;
        d.strName = row[0].data.toText();
        d.strAddress = row[1].data.toText();
        d.strTel = row[2].data.toText();
        d.destPos = GeoLocation(static_cast<int32_t>(row[3].data.toInt64()), static_cast<int32_t>(row[4].data.toInt64()));
        d.strTime = row[5].data.toText();
        d.remark = row[6].data.toText();
        list.push_back(std::move(d));
    }
    return list;
}
