// The user's stored marks and cameras as the map layers read them, set by a test.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "overlay/userdata/UserDataLayerSource.h"

namespace overlaytest {

class PointsSource : public UserDataLayerSource {
  public:
    std::vector<UserDataLayerItem> marks;
    std::vector<UserDataLayerItem> cams;
    std::vector<UserDataLayerItem> allMarks() override { return marks; }
    std::vector<UserDataLayerItem> groupMarks(int32_t) override { return marks; }
    std::vector<UserDataLayerItem> cameras(int32_t) override { return cams; }
    std::vector<UserDataLayerItem> destinations() override { return {}; }
    void showDayTrack(bool) override {}
};

inline UserDataLayerItem pointItem(const GeoLocation& at, std::string name) {
    UserDataLayerItem item;
    item.stPos = at;
    item.name = std::move(name);
    return item;
}

}  // namespace overlaytest
