/*
 * Moves the data of an old user database and track file into the current stores. Points (marks,
 * destinations, cameras) and tracks each go in under a transaction of their own, and the old
 * tables are dropped only after the commit and only when the old file read whole. Whatever fails
 * before that leaves the old data for another try, and records the store already holds are
 * skipped. Accounts are converted by a separate call, without a transaction here. Where a caller
 * passes `missed`, the ConvertPart bits of what was not converted are added to it.
 */
#include "userdata/migrate/ConvertData.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/config/Config.h"
#include "engine/edb/EDB.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/track/TrackPoints.h"

namespace {

using migrate::OldGroup;
using migrate::OldPoint;
using migrate::OldTrack;
using migrate::OldUserData;

// Old cameras are points of this type. The group loop passes over a group that has it, so cameras
// don't also come in as marks.
constexpr int32_t kOldCameraType = 256;
constexpr const char* kTrackInfoType = "tarck";  // the stores' own spelling
constexpr const char* kCameraCategory = "eeye";

// A transaction on the current user-data store, rolled back unless committed.
class StoreTransaction {
  public:
    // The session is held for the object's whole life and is released only after the destructor
    // body, so a rollback still has its database.
    StoreTransaction() : session_(DBManger::Instance().session()) {
        ok_ = session_.db().execSql("begin transaction;") == 0;
    }
    ~StoreTransaction() {
        if (ok_ && !done_) session_.db().execSql("rollback transaction;");
    }
    bool ok() const { return ok_; }
    bool commit() {
        // Set before the attempt, because both outcomes are settled here: a failed commit is
        // rolled back at once, and the destructor must not do it again.
        done_ = true;
        if (session_.db().execSql("commit transaction;") == 0) return true;
        session_.db().execSql("rollback transaction;");
        return false;
    }

  private:
    DBManger::Session session_;
    bool ok_ = false;
    bool done_ = false;
};

// A record the store does not hold yet (looked up as the store looks up a record without
// id) goes in under its new id; false when that insert fails.
template <typename Store, typename Record>
bool storeUnlessPresent(Store& store, Record record) {
    // The new id is set aside for the lookup and put back for the insert. True means the store
    // holds the record, old or new; false is left for a failed insert, on which the callers give
    // up the transaction.
    std::string id = std::move(record.infoID);
    record.infoID.clear();
    if (store.checkUserData(record)) return true;
    record.infoID = std::move(id);
    return store.insertUserData(record);
}

// A null target is allowed, for callers that don't ask what was missed.
void add(unsigned* to, unsigned parts) {
    if (to) *to |= parts;
}

// Each old point of the type, made a record and stored unless present; false when a store
// failed. Points that do not read add their kind to `unread`.
template <typename Store, typename Convert>
bool storePoints(const OldUserData& old, int32_t type, unsigned part, unsigned* unread, Store& store,
                 Convert convert) {
    // Unreadable points are not a store failure: the result stays true, so the other kinds are
    // still converted and committed, and the bit in `unread` later keeps the old tables from being
    // dropped.
    const auto points = old.points(type);
    if (!points) {
        add(unread, part);
        return true;
    }
    for (const OldPoint& p : *points) {
        if (!storeUnlessPresent(store, convert(p))) return false;
    }
    return true;
}

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// Common to marks and destinations. The old type copied here is provisional: marks get their new
// group's type and destinations get kHistoryDestType from the callers.
template <typename Record>
void fillPoint(const OldPoint& p, Record& r) {
    r.infoID = userstore::newInfoID();
    r.state = UserDataSyncState::New;
    r.iType = p.type;
    r.name = p.name;
    r.stPos = GeoLocation(p.lon, p.lat);
    r.Address = p.address;
    r.ZipCode = p.postcode;
    r.phone = p.phone;
    r.appraise = p.comment;
    r.time = ConvertData::timeText(p.time);
}

}  // namespace

// The folder has to end in a separator, as the file name is simply appended. Without a folder the
// track file is empty, which convertUserTrackData takes as tracks not converted.
ConvertData::Source ConvertData::currentSource() {
    const char* folder = UPF_Config_GetEDBPath();
    return Source{EDB_GetDBHandle(), folder && *folder ? std::string(folder) + "usertrack.db" : std::string()};
}

// A time that does not read becomes the present time, so each record gets one.
std::string ConvertData::timeText(const std::string& oldTime) {
    const auto seconds = migrate::oldTimeSeconds(oldTime);
    return userstore::secondsText(seconds ? *seconds : userstore::nowSeconds());
}

// The three parts are read first and converted independently: one that does not read costs only
// itself, though the result is then false and Accounts is added to `missed`.
bool ConvertData::convertQJUserService(const Source& source, unsigned* missed) {
    const OldUserData old(source.user);
    const auto history = old.accountHistory();
    const auto settings = old.loginSettings();
    const auto tokens = old.oauth();
    UserQJEDBManger& accounts = UserQJEDBManger::Instance();
    if (history) {
        for (const std::string& account : *history) accounts.addHistroyAccout(account);
    }
    // The stored password is not carried over.
    if (settings) {
        for (const migrate::OldLoginSettings& row : *settings) {
            // Only the columns that hold a value are carried over, so an absent one leaves the
            // current setting alone.
            if (row.autologin) accounts.setLoginState(*row.autologin);
            if (row.skip) accounts.setUserSkip(*row.skip != 0);
            if (row.loginaccount) accounts.setAutoLoginAccount(*row.loginaccount);
        }
    }
    // The tokens go to the keychain.
    if (tokens) {
        for (const migrate::OldOauth& row : *tokens) {
            OauthInfo info;
            info.setUserAccount(row.userid);
            info.setAccessToken(row.accesstoken);
            info.setRefreshToken(row.refreshtoken);
            // The new field has 32 bits. Clamping keeps a far expiry far: 3000000000 becomes
            // 2147483647, where a bare cast would turn it negative.
            info.setExpireTime(static_cast<int32_t>(std::clamp<int64_t>(row.expiretime, INT32_MIN, INT32_MAX)));
            accounts.refleshUserOauthInfo(&info);
        }
    }
    if (history && settings && tokens) return true;
    add(missed, ConvertPart::Accounts);
    return false;
}

bool ConvertData::convertOldDataToNewData() { return convertOldDataToNewData(currentSource()); }

bool ConvertData::convertOldDataToNewData(const Source& source, unsigned* missed) {
    // Each result is taken before they are combined, so tracks are converted even when the points
    // fail.
    const bool points = convertPOIData(OldUserData(source.user), missed);
    const bool tracks = convertUserTrackData(source, missed);
    return points && tracks;
}

// All kinds of points share one transaction: a store failure undoes them all and reports all three
// as missed, while an unreadable kind reports only itself and the rest is kept.
bool ConvertData::convertPOIData(const OldUserData& old, unsigned* missed) {
    constexpr unsigned kAll = ConvertPart::Marks | ConvertPart::Destinations | ConvertPart::Cameras;
    StoreTransaction tx;
    if (!tx.ok()) {
        add(missed, kAll);
        return false;
    }
    unsigned unread = 0;
    // The destinations and cameras do not hang on the groups: converted with or without them.
    bool stored = convertHistroyData(old, &unread) && convertEyeeData(old, &unread);
    const auto groups = old.groups();
    if (!groups) unread |= ConvertPart::Marks;
    for (const OldGroup& group : groups.value_or(std::vector<OldGroup>{})) {
        if (!stored) break;
        if (group.type == kOldCameraType) continue;
        // A group type that is not alone names no one group for its marks.
        const auto alone = old.groupsOfType(group.type);
        // Two old groups of type 5, say, give a count of 2; marks of type 5 could belong to
        // either, so both groups are passed over and Marks is noted as unread.
        if (!alone || *alone != 1) {
            unread |= ConvertPart::Marks;
            continue;
        }
        int32_t newType = 0;
        stored = convertGroup_newGroupType(group, &newType) &&
                 convertUserMarkData_newGroupType(old, group.type, newType, &unread);
    }
    // After a store failure the commit is not tried, and the transaction's destructor rolls back.
    if (!stored || !tx.commit()) {
        add(missed, kAll);
        return false;
    }
    add(missed, unread);
    // What a damaged file gave is kept, but the file stays as it is for another try.
    if (unread || !old.readsWhole()) return false;
    // Reached only with everything committed. The points table goes only once the group table is
    // gone; a drop that fails does not change the result, since the data is already in the new
    // store.
    if (old.exec("drop table poigroup;")) old.exec("drop table userpoi;");
    return true;
}

bool ConvertData::convertHistroyData(const OldUserData& old, unsigned* unread) {
    return storePoints(old, kHistoryDestType, ConvertPart::Destinations, unread, UserDataHistoryDestManger::Instance(),
                       &convertHistoryDestData_newData);
}

// On success newType is what the group's marks are to be stored under. It stays 0 for the camera
// group and when MaxGroups groups exist already: no group is made then, and the marks go in under
// 0. False means only that the insert failed.
bool ConvertData::convertGroup_newGroupType(const OldGroup& group, int32_t* newType) {
    *newType = 0;
    if (group.type == kOldCameraType) return true;
    UserDataMarkManger& marks = UserDataMarkManger::Instance();
    if (marks.getGroupCount() > MarkGroupType::MaxGroups - 1) return true;
    UserDataGroup made;
    made.iGroupID = group.type;
    made.iSDefaultGroup = group.def;
    made.GroupName = group.name;
    // A group the store already knows is reused, and its type is then looked up by name just like
    // a new one's.
    if (!marks.checkGroupData(made) && marks.InsertGroupData(made) != 0) return false;
    *newType = marks.getGroupTypeByName(group.name);
    return true;
}

bool ConvertData::convertUserMarkData_newGroupType(const OldUserData& old, int32_t oldType, int32_t newType,
                                                   unsigned* unread) {
    return storePoints(old, oldType, ConvertPart::Marks, unread, UserDataMarkManger::Instance(),
                       [newType](const OldPoint& p) {
                           // The new type is set before the store sees the mark, so both the
                           // duplicate lookup and the insert work with it.
                           UserDataCollectInf mark = convertData_newData(p);
                           mark.iType = newType;
                           return mark;
                       });
}

bool ConvertData::convertEyeeData(const OldUserData& old, unsigned* unread) {
    return storePoints(old, kOldCameraType, ConvertPart::Cameras, unread, UserDataEeyeCache::Instance(),
                       &convertToEyeeData_newData);
}

// The tracks have a file and a transaction of their own. Each early return after the transaction
// has begun rolls back the tracks inserted so far.
bool ConvertData::convertUserTrackData(const Source& source, unsigned* missed) {
    const auto notConverted = [missed] {
        add(missed, ConvertPart::Tracks);
        return false;
    };
    if (source.trackFile.empty()) return notConverted();
    // Tells a missing file, which counts as success, from one whose presence could not be checked,
    // which counts as not converted.
    std::error_code error;
    // A missing file holds no tracks; it is not made here.
    if (!std::filesystem::exists(source.trackFile, error)) return error ? notConverted() : true;
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(source.trackFile.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Takes the handle before the result is checked, because sqlite3_open_v2 can hand one back
    // even when it fails, and that too must be closed.
    std::unique_ptr<sqlite3, SqliteCloser> file(raw);
    if (opened != SQLITE_OK) return notConverted();
    const OldUserData old(file.get());
    const auto tracks = old.tracks();
    if (!tracks) return notConverted();
    StoreTransaction tx;
    if (!tx.ok()) return notConverted();
    UserDataTrackManger& store = UserDataTrackManger::Instance();
    std::vector<userTrackInfo> fresh;
    // Looked up before any is inserted: the lookup compares whole points texts, and
    // against the tracks being inserted it would grow with their square.
    for (const OldTrack& t : *tracks) {
        userTrackInfo track = convertToTrackData_newData(t);
        std::string id = std::move(track.infoID);
        track.infoID.clear();
        if (store.checkUserData(track)) continue;
        track.infoID = std::move(id);
        fresh.push_back(std::move(track));
    }
    // Catches repeats within the old file, which the lookup above could not see: of two tracks
    // with the same points text the first goes in and the second is skipped. The views point into
    // `fresh`, so it must not grow, nor its points change, during the loop.
    std::unordered_set<std::string_view> inserted;
    for (userTrackInfo& track : fresh) {
        if (!inserted.insert(track.points).second) continue;
        if (!store.insertUserData(track)) return notConverted();
    }
    if (!tx.commit()) return notConverted();
    // What could be read stays committed, but the old table is kept and the result is false.
    if (!old.readsWhole()) return false;
    old.exec("drop table trackdat;");
    return true;
}

UserDataCollectInf ConvertData::convertData_newData(const OldPoint& point) {
    UserDataCollectInf mark;
    fillPoint(point, mark);
    return mark;
}

UserDataHistoryDestInfo ConvertData::convertHistoryDestData_newData(const OldPoint& point) {
    UserDataHistoryDestInfo record;
    fillPoint(point, record);
    record.iType = kHistoryDestType;
    return record;
}

// Code, direction and speed are fixed starting values, not taken from the old point. The category
// marks the record as a camera.
userEeyeInfo ConvertData::convertToEyeeData_newData(const OldPoint& point) {
    userEeyeInfo camera;
    camera.infoID = userstore::newInfoID();
    camera.state = UserDataSyncState::New;
    camera.code = 0;
    camera.name = point.name;
    camera.stPos = GeoLocation(point.lon, point.lat);
    camera.category = kCameraCategory;
    camera.dir = -1.0f;
    camera.speed = 0;
    camera.time = timeText(point.time);
    return camera;
}

userTrackInfo ConvertData::convertToTrackData_newData(const OldTrack& old) {
    userTrackInfo track;
    track.infoID = userstore::newInfoID();
    track.state = UserDataSyncState::New;
    track.infotype = kTrackInfoType;
    track.name = old.name;
    track.start_time = timeText(old.stime);
    track.travel_time = static_cast<uint32_t>(old.ctime);
    track.distince = static_cast<uint32_t>(old.distance);
    // This text is what duplicates are recognised by, in the store and within the old file, so a
    // change in its format would make tracks converted earlier look new.
    track.points = trackpoints::format(old.points);
    return track;
}
