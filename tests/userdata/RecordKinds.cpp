/*
 * Builds a table of four record kinds, each a set of functions over one store, so that a test can
 * add, edit, list and compare records without knowing the kind. The functions capture nothing and
 * go to the stores anew on each call, so the table holds no record data. A record is added under
 * the caller's id and state, and the other functions find it again by that id. The text made from
 * its fields leaves out id and state, so two copies of a record can be compared even when their
 * sync states differ.
 */
#include "RecordKinds.h"

#include <algorithm>

#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkIF.h"
#include "userdata/track/UserDataTrackManger.h"

namespace userdatatest {
namespace {

// Gives longitude first, in the stored integer units, for example "1072742400,367718400".
std::string position(const GeoLocation& at) {
    return std::to_string(at.longitude) + "," + std::to_string(at.latitude);
}

// A store that returns no value gives the same empty list as one without records. Sorting lets
// tests compare ids without depending on the order a store lists them in.
template <typename Record>
std::vector<std::string> sortedIDs(const std::optional<std::vector<Record>>& records) {
    std::vector<std::string> ids;
    for (const Record& r : records.value_or(std::vector<Record>{})) ids.push_back(r.infoID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The initialisers follow the member order of RecordKind. The first two are both plain strings, so
// swapping them would still compile.
RecordKind marks() {
    return {
        "mark",
        UserDataCategory::Marker,
        [](const std::string& id, int n, int32_t state) {
            UserDataCollectInf m;
            m.infoID = id;
            m.name = "青云博物馆" + std::to_string(n);
            m.groupName = std::string("公司");
            // The number n moves the mark east by 2560 units a step: 0 gives 1072742400 and 1
            // gives 1072744960. Latitude stays the same.
            m.stPos = GeoLocation(1072742400 + n * 2560, 367718400);
            m.Address = "东城区";
            m.appraise = "周一闭馆";
            m.time = "1765000800.000000";
            m.state = state;
            return UserDataMarkIF::InsertUserData(m);
        },
        [](const std::string& id, const std::string& text) {
            // The edit starts from the stored record, so fields it does not touch keep their
            // values in the update.
            auto m = UserDataMarkIF::getUserDataWithInfoID(id);
            if (!m) return false;
            m->appraise = text;
            // The update saves the state it is handed, so the edit has to mark the record as
            // changed itself.
            m->state = UserDataSyncState::Changed;
            return UserDataMarkIF::UpdateUserData(*m);
        },
        [](const std::string& id) { return UserDataMarkIF::GetUserDataState(id); },
        [](int32_t state, const std::string& id) { return UserDataMarkIF::UpdateUserDataState_uuID(state, id); },
        [] { return UserDataMarkIF::getNoSendMarkDataCnt(); },
        [](const std::string& id) -> std::optional<std::string> {
            const auto m = UserDataMarkIF::getUserDataWithInfoID(id);
            // The lookup by id can also return a record that is marked as deleted. Both deleted
            // states are therefore turned into no value, or a deletion still waiting to be sent
            // would pass for a live mark.
            if (!m || m->state == UserDataSyncState::Deleted || m->state == UserDataSyncState::DeletedSending)
                return std::nullopt;
            // A mark without a group gets "-" in the second place, which keeps it apart from a
            // group with an empty name.
            return m->name + "|" + m->groupName.value_or("-") + "|" + position(m->stPos) + "|" + m->Address + "|" +
                   m->ZipCode + "|" + m->phone + "|" + m->appraise + "|" + m->time;
        },
        [] { return sortedIDs(UserDataMarkIF::getUserAllMarkData()); },
    };
}

// Works as for marks, but there is no group, and the state is read and written through the manager
// singleton, not through the static interface.
RecordKind destinations() {
    return {
        "destination",
        UserDataCategory::Dest,
        [](const std::string& id, int n, int32_t state) {
            UserDataHistoryDestInfo d;
            d.infoID = id;
            d.name = "北京站" + std::to_string(n);
            d.stPos = GeoLocation(1073000000 + n * 2560, 367800000);
            d.Address = "东城区毛家湾胡同甲13号";
            d.time = "1765000900.000000";
            d.state = state;
            return UserDataHistoryDestIF::InsertUserData(d);
        },
        [](const std::string& id, const std::string& text) {
            auto d = UserDataHistoryDestIF::getUserDataWithInfoID(id);
            if (!d) return false;
            d->appraise = text;
            d->state = UserDataSyncState::Changed;
            return UserDataHistoryDestIF::UpdateUserData(*d);
        },
        [](const std::string& id) { return UserDataHistoryDestManger::Instance().getUserDataState(id); },
        [](int32_t state, const std::string& id) {
            return UserDataHistoryDestManger::Instance().updateUserDataState(state, id);
        },
        [] { return UserDataHistoryDestIF::getNoSendHistoryDestDataCnt(); },
        [](const std::string& id) -> std::optional<std::string> {
            const auto d = UserDataHistoryDestIF::getUserDataWithInfoID(id);
            // As with marks, a row waiting for its deletion to be sent counts as absent.
            if (!d || d->state == UserDataSyncState::Deleted || d->state == UserDataSyncState::DeletedSending)
                return std::nullopt;
            return d->name + "|" + position(d->stPos) + "|" + d->Address + "|" + d->ZipCode + "|" + d->phone + "|" +
                   d->appraise + "|" + d->time;
        },
        [] { return sortedIDs(UserDataHistoryDestIF::GetUserData()); },
    };
}

RecordKind cameras() {
    return {
        "camera",
        UserDataCategory::Eeye,
        [](const std::string& id, int n, int32_t state) {
            userEeyeInfo e;
            e.infoID = id;
            // The cameras share one name, so only id and position tell them apart.
            e.name = "限速电子眼";
            e.category = UserDataCategory::Eeye;
            e.code = 4;
            e.speed = 60;
            e.dir = -1.0f;
            e.stPos = GeoLocation(1073100000 + n * 2560, 367900000);
            e.time = "1765001000.000000";
            e.state = state;
            return UserDataEeyeIF::InsertUserData(e);
        },
        [](const std::string& id, const std::string& text) {
            auto e = UserDataEeyeIF::getUserDataWithInfoID(id);
            if (!e) return false;
            // A camera has no remark to edit, so the text goes into its name. Code and speed
            // change too, from 4 and 60 to 1 and 0, which shows whether an edit carries the
            // numeric fields along.
            e->name = text;
            e->code = 1;
            e->speed = 0;
            e->state = UserDataSyncState::Changed;
            return UserDataEeyeIF::UpdateUserData(*e);
        },
        [](const std::string& id) { return UserDataEeyeCache::Instance().getUserDataState(id); },
        [](int32_t state, const std::string& id) { return UserDataEeyeCache::Instance().updateUserDataState(state, id); },
        [] { return UserDataEeyeIF::getNoSendEyeDataCnt(); },
        [](const std::string& id) -> std::optional<std::string> {
            const auto e = UserDataEeyeIF::getUserDataWithInfoID(id);
            if (!e || e->state == UserDataSyncState::Deleted || e->state == UserDataSyncState::DeletedSending)
                return std::nullopt;
            // The direction is cut to a whole number, so -1.0 becomes "-1" and a difference in its
            // fraction does not show up in a comparison.
            return e->name + "|" + e->category + "|" + std::to_string(e->code) + "|" + std::to_string(e->speed) + "|" +
                   std::to_string(static_cast<int>(e->dir)) + "|" + position(e->stPos) + "|" + e->time;
        },
        [] { return sortedIDs(UserDataEeyeIF::GetUserData(kAllEeyeCodes)); },
    };
}

RecordKind tracks() {
    return {
        "track",
        UserDataCategory::Track,
        [](const std::string& id, int n, int32_t state) {
            userTrackInfo t;
            t.infoID = id;
            t.name = "足迹";
            t.start_time = "1765000000.000000";
            // The value is in milliseconds, here 61 seconds. A part below one second would be lost
            // on the way through the server and the copies would differ.
            t.travel_time = 61000;  // whole seconds: the server keeps seconds
            t.distince = 1200;
            // Each number takes ten characters and a point twenty, with no separator. The blank
            // before 367720000 is the padding of a nine-digit number, and n may only grow while
            // the longitude keeps its ten digits.
            t.points = "1072742400 367718400" + std::to_string(1072745000 + n) + " 367720000";
            t.state = state;
            return UserDataTrackIF::InsertUserData(t);
        },
        [](const std::string& id, const std::string& text) {
            userTrackInfo t;
            // The track is filled in through the reference, and the return value tells whether one
            // was found; without it, an empty track would be saved.
            if (!UserDataTrackIF::GetUserDataByUUID_uuid(t, id)) return false;
            t.name = text;
            t.state = UserDataSyncState::Changed;
            return UserDataTrackIF::UpdateUserData(t);
        },
        [](const std::string& id) { return UserDataTrackManger::Instance().getUserDataState(id); },
        [](int32_t state, const std::string& id) {
            return UserDataTrackManger::Instance().updateUserDataState(state, id);
        },
        [] { return UserDataTrackIF::getNoSendTrackDataCnt(); },
        [](const std::string& id) -> std::optional<std::string> {
            userTrackInfo t;
            if (!UserDataTrackIF::GetUserDataByUUID_uuid(t, id)) return std::nullopt;
            return t.name + "|" + t.start_time + "|" + std::to_string(t.travel_time) + "|" + std::to_string(t.distince) +
                   "|" + t.points;
        },
        [] { return sortedIDs(UserDataTrackIF::GetUserData()); },
    };
}

}  // namespace

const std::vector<RecordKind>& recordKinds() {
    // The table is built on the first call and lives until the program ends, so references to its
    // entries stay valid. Tests meet the kinds in this order.
    static const std::vector<RecordKind> all = {marks(), destinations(), cameras(), tracks()};
    return all;
}

}  // namespace userdatatest
