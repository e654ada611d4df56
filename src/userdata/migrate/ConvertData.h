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

// The kinds of old data, for saying which could not be converted.
namespace ConvertPart {
inline constexpr unsigned Marks = 1;
inline constexpr unsigned Destinations = 2;
inline constexpr unsigned Cameras = 4;
inline constexpr unsigned Tracks = 8;
inline constexpr unsigned Accounts = 16;
}  // namespace ConvertPart

class ConvertData {
  public:
    // The old databases: the EDB layer's open "userdata.db" and the file "usertrack.db".
    struct Source {
        sqlite3* user = nullptr;
        std::string trackFile;
    };
    // The EDB layer's handle and the configured data folder's track file.
    static Source currentSource();

    // Each converts every old table that reads, and gives true when everything was carried
    // over. On false the kinds not carried over are added to *missed (none when only the
    // old file is not whole): a step whose store failed leaves the store as before it, and
    // the old tables are kept for another try.
    static bool convertQJUserService(const Source& source, unsigned* missed = nullptr);
    static bool convertOldDataToNewData();
    static bool convertOldDataToNewData(const Source& source, unsigned* missed = nullptr);
    // Destinations, cameras and marks with their groups: one transaction.
    static bool convertPOIData(const migrate::OldUserData& old, unsigned* missed = nullptr);
    static bool convertUserTrackData(const Source& source, unsigned* missed = nullptr);

    // Within convertPOIData's transaction: false when storing failed; a table that does
    // not read adds its kind to *unread and stores nothing.
    static bool convertHistroyData(const migrate::OldUserData& old, unsigned* unread);
    static bool convertEyeeData(const migrate::OldUserData& old, unsigned* unread);
    // The new group type of an old group (0 when the store has no room); false when
    // storing the group failed.
    static bool convertGroup_newGroupType(const migrate::OldGroup& group, int32_t* newType);
    static bool convertUserMarkData_newGroupType(const migrate::OldUserData& old, int32_t oldType, int32_t newType,
                                                 unsigned* unread);

    // One record each: a new id, state new.
    static UserDataCollectInf convertData_newData(const migrate::OldPoint& point);
    static UserDataHistoryDestInfo convertHistoryDestData_newData(const migrate::OldPoint& point);
    static userEeyeInfo convertToEyeeData_newData(const migrate::OldPoint& point);
    static userTrackInfo convertToTrackData_newData(const migrate::OldTrack& track);

    // The stores' time text of an old "yyyyMMddHHmmss" (now when it is not a time).
    static std::string timeText(const std::string& oldTime);
};
