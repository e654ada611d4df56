// What the user-data layers draw: the user's stored items and today's track. The
// stores sit above the overlays, so they register their implementation here
// (MapLayerManager::setSource); without one every layer is empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"

// Layer bits of the mask (settings slot 19), also the kinds of a redraw request.
inline constexpr int32_t kUserLayerMarks = 2;
inline constexpr int32_t kUserLayerCameras = 4;
inline constexpr int32_t kUserLayerTrack = 8;
inline constexpr int32_t kUserLayerHistory = 16;

// One stored item as a bubble shows it.
struct UserDataLayerItem {
    std::string infoID;
    std::string name;
    GeoLocation stPos;
    std::string Address;
    std::string ZipCode;
    std::string phone;
    std::string appraise;
    std::string time;
    // Cameras only.
    int32_t code = 0;
    int32_t speed = 0;
    float dir = 0.0f;
};

class UserDataLayerSource {
  public:
    virtual ~UserDataLayerSource() = default;
    virtual std::vector<UserDataLayerItem> allMarks() = 0;
    virtual std::vector<UserDataLayerItem> groupMarks(int32_t groupType) = 0;
    // Code 16: every code.
    virtual std::vector<UserDataLayerItem> cameras(int32_t code) = 0;
    virtual std::vector<UserDataLayerItem> destinations() = 0;
    // Today's track drawn live (true) or taken off (false).
    virtual void showDayTrack(bool show) = 0;
};
