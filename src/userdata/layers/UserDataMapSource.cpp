/*
 * Feeds the map's user-data layers from the stores. attach registers a single source object with
 * MapLayerManager; each request for marks, destinations or cameras then reads the store afresh and
 * copies the records into plain layer items. The day track is different: the recorder is told to
 * draw or remove it, and no items are returned.
 */
#include "userdata/layers/UserDataMapSource.h"

#include "overlay/userdata/MapLayerManager.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkIF.h"
#include "userdata/track/TrackNodeControl.h"

namespace {

// Serves marks and destinations, whose records share these field names. A read that gives no value
// becomes an empty list, so the layers can't tell it from an empty store.
template <typename Record>
std::vector<UserDataLayerItem> pointItems(const std::optional<std::vector<Record>>& records) {
    std::vector<UserDataLayerItem> items;
    if (!records) return items;
    for (const Record& r : *records) {
        UserDataLayerItem item;
        item.infoID = r.infoID;
        item.name = r.name;
        item.stPos = r.stPos;
        item.Address = r.Address;
        item.ZipCode = r.ZipCode;
        item.phone = r.phone;
        item.appraise = r.appraise;
        item.time = r.time;
        items.push_back(std::move(item));
    }
    return items;
}

class StoreLayerSource : public UserDataLayerSource {
  public:
    std::vector<UserDataLayerItem> allMarks() override { return pointItems(UserDataMarkIF::getUserAllMarkData()); }
    std::vector<UserDataLayerItem> groupMarks(int32_t groupType) override {
        return pointItems(UserDataMarkIF::GetUserGroupData(groupType));
    }
    std::vector<UserDataLayerItem> destinations() override { return pointItems(UserDataHistoryDestIF::GetUserData()); }
    // Camera records bring code, speed and direction in place of address and phone, so they are
    // copied here and not by pointItems.
    std::vector<UserDataLayerItem> cameras(int32_t code) override {
        std::vector<UserDataLayerItem> items;
        const auto records = UserDataEeyeIF::GetUserData(code);
        if (!records) return items;
        for (const userEeyeInfo& r : *records) {
            UserDataLayerItem item;
            item.infoID = r.infoID;
            item.name = r.name;
            item.stPos = r.stPos;
            item.time = r.time;
            item.code = r.code;
            item.speed = r.speed;
            item.dir = r.dir;
            items.push_back(std::move(item));
        }
        return items;
    }
    void showDayTrack(bool show) override {
        TrackNodeControl& recorder = TrackNodeControl::Instance();
        // The flag is set in both cases, before the recorder draws or removes anything.
        recorder.setM_bIsDrawDayTrackNodeList(show);
        if (show) {
            recorder.drawDayTrackNodeList();
        } else {
            recorder.removeDayTrackNodeGraphData();
        }
    }
};

// Lives until the program ends, so the pointer given to MapLayerManager stays valid after attach
// returns.
StoreLayerSource& storeSource() {
    static StoreLayerSource source;
    return source;
}

}  // namespace

void UserDataMapSource::attach() {
    MapLayerManager::setSource(&storeSource());
}

// Leaves the manager with a null source; the source object itself stays and can be attached again.
void UserDataMapSource::detach() {
    MapLayerManager::setSource(nullptr);
}
