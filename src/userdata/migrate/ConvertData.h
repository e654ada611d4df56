// Conversion of the previous version's user database into the current stores: groups,
// favourites, destination history and own cameras into the user-data store (the
// logged-out one at start-up), tracks into the track store, and the accounts, login
// settings and tokens for the account store.
#pragma once

#include <cstdint>
#include <string>

#include "userdata/migrate/OldUserData.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/track/UserDataTrackManger.h"

struct sqlite3;

class ConvertData {
  public:
    // The old databases: the EDB layer's open "userdata.db" and the file "usertrack.db".
    struct Source {
        sqlite3* user = nullptr;
        std::string trackFile;
    };
    // The EDB layer's handle and the configured data folder's track file.
    static Source currentSource();

    // Each gives true when everything was carried over; on false the store is as before
    // the failing step and the old tables are kept.
    static bool convertQJUserService(const Source& source);
    static bool convertOldDataToNewData();
    static bool convertOldDataToNewData(const Source& source);
    static bool convertPOIData(const migrate::OldUserData& old);
    static bool convertUserTrackData(const Source& source);

    // Within convertPOIData's transaction.
    static bool convertHistroyData(const migrate::OldUserData& old);
    static bool convertEyeeData(const migrate::OldUserData& old);
    // The new group type of an old group (0 when the store has no room); false when
    // storing the group failed.
    static bool convertGroup_newGroupType(const migrate::OldGroup& group, int32_t* newType);
    static bool convertUserMarkData_newGroupType(const migrate::OldUserData& old, int32_t oldType, int32_t newType);

    // One record each: a new id, state new.
    static UserDataCollectInf convertData_newData(const migrate::OldPoint& point);
    static UserDataHistoryDestInfo convertHistoryDestData_newData(const migrate::OldPoint& point);
    static userEeyeInfo convertToEyeeData_newData(const migrate::OldPoint& point);
    static userTrackInfo convertToTrackData_newData(const migrate::OldTrack& track);

    // The stores' time text of an old "yyyyMMddHHmmss" (now when it is not a time).
    static std::string timeText(const std::string& oldTime);
};
