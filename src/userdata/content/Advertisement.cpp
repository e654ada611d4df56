/*
 * Keeps the start-up advertisements with their pictures and show counts in a small database table,
 * fetches new ones from the content service and reports the counts back. A refresh asks for the
 * list, compares its ids with the table, downloads and stores what is new, drops the oldest row
 * beyond the limit and writes the id to show at start into the settings. The store takes its own
 * lock for each call, while the manager holds a second lock over a whole refresh or count report,
 * so these two never interleave.
 */
#include "userdata/content/Advertisement.h"

#include "engine/net/ServiceCodes.h"
#include "engine/net/UINetDeal.h"
#include "engine/net/URLEnCode.h"
#include "engine/os/UPF.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "userdata/content/ContentReplies.h"
#include "userdata/content/ContentService.h"

namespace Slot = EDBSettingSlot;

namespace {

// "num" is the age order: the smallest is the oldest row and the next to go. The primary key on
// "adid" is what lets the insert ignore an advertisement already held.
constexpr const char* kCreateAds =
    "create table AdvertisementEDB(adid TEXT PRIMARY KEY,count integer,showtime double,title TEXT, image blob, "
    "num integer);";
// One degree is 9216000 units, so a raw coordinate of 23040000 becomes 2.5 degrees.
constexpr double kUnitsPerDegree = 3600.0 * 2560.0;

// Reads by position, so the indexes must follow the column order of kAdColumns; callers check for
// at least five columns first.
AdvertisementInfo adFromRow(const DBRow& row) {
    AdvertisementInfo info;
    info.ID = row[0].data.toText();
    info.count = static_cast<int>(row[1].data.toInt64());
    info.showTime = row[2].data.toDouble();
    info.title = row[3].data.toText();
    if (const auto* bytes = row[4].data.bytes()) info.imageData.assign(bytes->begin(), bytes->end());
    return info;
}

// The trailing space lets a "where" or "order by" clause be appended directly.
constexpr const char* kAdColumns = "select adid, count, showtime, title, image from AdvertisementEDB ";

}  // namespace

AdvertisementEDB& AdvertisementEDB::Instance() {
    static AdvertisementEDB instance(pellox::content::dataFile(kFileName));
    return instance;
}

AdvertisementEDB::AdvertisementEDB(const std::string& path) {
    pellox::content::openTable(db_, path, kCreateAds);
}

// True only when a row was added. A duplicate id is ignored by the statement without an error, so
// the row count before and after tells the two apart; both counts are taken under one lock.
bool AdvertisementEDB::db_AdvertisementEDB_insert_data(const AdvertisementInfo& info) {
    std::lock_guard lock(lock_);
    if (!isOpen()) return false;
    const int before = db_.getDataCountBySql("select count(*) from AdvertisementEDB;");
    // A new row goes to the end of the order: with nums 1, 2, 3 it gets 4, and in an empty table
    // coalesce turns the null maximum into 0, giving 1.
    const int next = db_.getDataCountBySql("select coalesce(max(num), 0) from AdvertisementEDB;") + 1;
    db_.execSql("insert or ignore into AdvertisementEDB(adid, count, showtime, title, image, num) "
                "values(?,?,?,?,?,?);",
                {info.ID, info.count, info.showTime, info.title,
                 DBValue::blob(info.imageData.data(), info.imageData.size()), next});
    return db_.getDataCountBySql("select count(*) from AdvertisementEDB;") > before;
}

std::vector<AdvertisementInfo> AdvertisementEDB::db_AdvertisementEDB_get_allInfo() {
    std::lock_guard lock(lock_);
    std::vector<AdvertisementInfo> out;
    if (!isOpen()) return out;
    auto rows = db_.getDataBySql((std::string(kAdColumns) + "order by num;").c_str());
    if (!rows) {
        UPF_DebugLog("[EDB]get data:%s\n", "AdvertisementEDB");
        return out;
    }
    for (const DBRow& row : *rows)
        if (row.size() >= 5) out.push_back(adFromRow(row));
    return out;
}

std::unique_ptr<AdvertisementInfo> AdvertisementEDB::db_AdvertisementEDB_get_one_allInfo(const std::string& id) {
    std::lock_guard lock(lock_);
    if (!isOpen()) return nullptr;
    // The id comes from the server's reply and is bound as a parameter, never joined into the
    // statement text.
    auto rows = db_.getDataBySql((std::string(kAdColumns) + "where adid = ?;").c_str(), {id});
    if (!rows || rows->empty() || rows->front().size() < 5) return nullptr;
    return std::make_unique<AdvertisementInfo>(adFromRow(rows->front()));
}

bool AdvertisementEDB::db_AdvertisementEDB_isAbsent(const std::string& id) {
    std::lock_guard lock(lock_);
    // A store that is not open holds nothing, so an id counts as absent; inserting it later
    // returns false.
    if (!isOpen()) return true;
    return db_.getDataCountBySql("select count(*) from AdvertisementEDB where adid = ?;", {id}) == 0;
}

int AdvertisementEDB::db_AdvertisementEDB_cnt() {
    std::lock_guard lock(lock_);
    return isOpen() ? db_.getDataCountBySql("select count(*) from AdvertisementEDB;") : 0;
}

bool AdvertisementEDB::db_AdvertisementEDB_updatCount(const AdvertisementInfo& info) {
    std::lock_guard lock(lock_);
    if (!isOpen()) return false;
    if (db_.execSql("update AdvertisementEDB set count = ? where adid = ?;", {info.count, info.ID}) != 0) {
        UPF_DebugLog("[EDB]insert table:%s\n", "AdvertisementEDB");
        return false;
    }
    return true;
}

// Returns false and leaves *num alone when the store is closed or the query fails, so 0 with true
// means an empty table.
bool AdvertisementEDB::extremeNum(const char* sql, int* num) {
    std::lock_guard lock(lock_);
    if (!isOpen()) return false;
    auto rows = db_.getDataBySql(sql);
    if (!rows) return false;
    if (num) *num = rows->empty() ? 0 : static_cast<int>(rows->front()[0].data.toInt64());
    return true;
}

bool AdvertisementEDB::db_AdvertisementEDB_getmaxdata(int* num) {
    return extremeNum("select coalesce(max(num), 0) from AdvertisementEDB;", num);
}

bool AdvertisementEDB::db_AdvertisementEDB_getmindata(int* num) {
    return extremeNum("select coalesce(min(num), 0) from AdvertisementEDB;", num);
}

// Drops the oldest row and closes the gap: nums 1, 2, 3, 4 become 1, 2, 3. Both statements run in
// one transaction, as a delete without the shift would leave the order starting at 2.
bool AdvertisementEDB::db_AdvertisementEDB_delete() {
    std::lock_guard lock(lock_);
    if (!isOpen()) return false;
    db_.begin_transaction();
    // The shift runs only if the delete succeeded; a failure of either one rolls back both.
    const bool ok =
        db_.execSql("delete from AdvertisementEDB where num = (select min(num) from AdvertisementEDB);") == 0 &&
        db_.execSql("update AdvertisementEDB set num = num - 1;") == 0;
    if (ok)
        db_.commit_transaction();
    else
        db_.rollback_rollback();
    return ok;
}

std::vector<std::pair<std::string, int>> AdvertisementEDB::order() {
    std::lock_guard lock(lock_);
    std::vector<std::pair<std::string, int>> out;
    auto rows = isOpen() ? db_.getDataBySql("select adid, num from AdvertisementEDB order by num;") : std::nullopt;
    if (rows)
        for (const DBRow& r : *rows) out.emplace_back(r[0].data.toText(), static_cast<int>(r[1].data.toInt64()));
    return out;
}

AdvertisementManger& AdvertisementManger::Instance() {
    // The manager keeps references to both, so they must outlive it. Calling
    // AdvertisementEDB::Instance() here finishes the store's construction first, and static
    // objects are destroyed in reverse order.
    static AdvertisementManger instance(AdvertisementEDB::Instance(), EDBManger::Instance());
    return instance;
}

AdvertisementManger::AdvertisementManger(AdvertisementEDB& store, EDBManger& settings)
    : store_(store), settings_(settings) {}

std::string AdvertisementManger::dealUrl() {
    using pellox::content::enc;
    using pellox::content::encInt;
    const pellox::content::ContentLinks links = pellox::content::contentLinks();
    int32_t lon = 0, lat = 0;
    // A failed lookup may have written one of the two values, so both are reset; without a
    // position the request carries 0,0.
    if (links.matchedPosition && !links.matchedPosition(&lon, &lat)) lon = lat = 0;
    // Latitude comes first in the address, although the lookup delivers longitude first.
    const std::string loc = URLEnCode::url_encode_double(lat / kUnitsPerDegree) + "," +
                            URLEnCode::url_encode_double(lon / kUnitsPerDegree);
    // The height sent is reduced by 20 units times the screen scale: 1920 pixels at scale 2 are
    // reported as 1880.
    return std::string(pellox::net::kServiceAdvertisements) + enc(pellox::content::serviceKey()) + "/" +
           encInt(links.screenWidthPx) + "/" + encInt(links.screenHeightPx - 20 * links.screenScale) + "?limit=" +
           encInt(1) + "&loc=" + enc(loc);
}

std::string AdvertisementManger::dealPostAdvCntUrl_cnt(const std::string& id, int count) {
    return std::string(pellox::net::kServiceAdCounts) + pellox::content::enc(id) +
           "?count=" + pellox::content::encInt(count);
}

std::vector<std::string> AdvertisementManger::pariseAdvertisementID(std::string_view reply) {
    auto ids = pellox::content::readAdvertisementIds(reply);
    // An unreadable reply and one without ids look the same to the caller, which treats both as no
    // advertisement.
    return ids ? std::move(*ids) : std::vector<std::string>{};
}

bool AdvertisementManger::download(const std::string& address, std::string* bytes) {
    // The picture address comes from the reply, so it is checked before the request and the bytes
    // after it. On false *bytes may already hold data that is no picture.
    if (!pellox::content::isWebAddress(address)) return false;
    if (!UINetDeal::Instance()->sendRequest_body_returnData(address.c_str(), nullptr, bytes)) return false;
    return pellox::content::isPicture(*bytes);
}

// Stores the items one by one and collects the ids that were really added. A failed picture ends
// the run with false, but rows stored before it stay in the table.
bool AdvertisementManger::pariseAdvertisementList_array(std::string_view reply, std::vector<std::string>* stored) {
    auto read = pellox::content::readAdvertisements(reply);
    if (!read) return false;
    for (const AdvertisementItem& item : read->items) {
        AdvertisementInfo info;
        info.ID = item.id;
        info.title = item.name;
        info.showTime = item.showTime;
        if (!download(item.icon, &info.imageData)) return false;
        // An id already in the table keeps its row, and with it the count not yet reported; it
        // does not appear in `stored`.
        if (!store_.db_AdvertisementEDB_insert_data(info)) continue;
        if (stored) stored->push_back(item.id);
        // Each pass adds at most one row, so a single delete is enough to get back to the limit.
        if (store_.db_AdvertisementEDB_cnt() > AdvertisementEDB::kKept) store_.db_AdvertisementEDB_delete();
    }
    return read->whole;
}

bool AdvertisementManger::getAdvList() {
    std::lock_guard refresh(refreshLock_);
    // Shared by the failing exits: the start-up setting gets the marker for no advertisement, so
    // an earlier id is not shown on.
    const auto noAd = [this] {
        settings_.edb_db_set_single_str_val_type(EDBSettingSlot::Str::NoAdvertisement, Slot::Str::StartupAdId);
        return false;
    };
    auto reply = pellox::content::serviceRequest(dealUrl(), kTimeoutSeconds);
    if (!reply || reply->empty()) return noAd();
    const std::vector<std::string> ids = pariseAdvertisementID(*reply);
    if (ids.empty()) return noAd();
    bool anyNew = false;
    // Once one id is new, the store is no longer asked. With nothing new the downloads are skipped
    // and the list's first id is set.
    for (const std::string& id : ids) anyNew = anyNew || store_.db_AdvertisementEDB_isAbsent(id);
    if (!anyNew) {
        settings_.edb_db_set_single_str_val_type(ids.front(), Slot::Str::StartupAdId);
        return true;
    }
    std::vector<std::string> stored;
    if (!pariseAdvertisementList_array(*reply, &stored)) return noAd();
    // The first newly stored id is chosen, not the list's first. When nothing could be stored the
    // setting keeps its previous value.
    if (!stored.empty()) settings_.edb_db_set_single_str_val_type(stored.front(), Slot::Str::StartupAdId);
    return true;
}

void AdvertisementManger::postToServerAdvCount() {
    std::lock_guard refresh(refreshLock_);
    for (AdvertisementInfo& ad : store_.db_AdvertisementEDB_get_allInfo()) {
        if (ad.count <= 0) continue;
        // Unlike the list request, an empty reply is enough here. Without a reply the count stays
        // in the table and goes out with the next report.
        if (!pellox::content::serviceRequest(dealPostAdvCntUrl_cnt(ad.ID, ad.count), kTimeoutSeconds)) continue;
        // `ad` is a copy read from the table, so the zero takes effect only through the update
        // below.
        ad.count = 0;
        store_.db_AdvertisementEDB_updatCount(ad);
    }
}
