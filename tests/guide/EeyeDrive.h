// What the camera warning tests share: vehicle records made the way guidance makes them
// from matched positions, positions moved along a compass bearing, and a recorder of
// the prompts, map events and speed-limit points that the warnings give out.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/geo/Geodesy.h"
#include "guide/eeye/EeyeGuideHost.h"
#include "guide/eeye/EeyeRecords.h"
#include "guide/eeye/RG_Eeye.h"
#include "guide/request/UFOPlainInfo.h"

namespace eeyetest {

inline GeoLocation moved(const GeoLocation& from, int bearing, int metres) {
    GeoLocation out;
    MovePointByDistance(&out, from, RG_Eeye::convertAngleFromEeyeToMMType(bearing), metres);
    return out;
}

inline UFOPlainInfo vehicle(const GeoLocation& at, int bearing, float speed, int roadClass, int construct = 0) {
    UFOPlainInfo ufo;
    ufo.state = UFOPlainInfo::kOnRoad;
    ufo.onRoad = 1;
    ufo.longitude = at.longitude;
    ufo.latitude = at.latitude;
    ufo.direction = UFODirFromBearing(bearing);
    ufo.speed = speed;
    ufo.nrc = roadClass;
    ufo.construct = construct;
    return ufo;
}

// Takes the prompts (as the sound pipeline gets them), the map events and the
// speed-limit points while it lives.
class WarningLog : public EeyeGuideHost {
  public:
    WarningLog();
    ~WarningLog() override;

    int AddListSpeedPos(const LimitSpeedPosInfo& info) override;
    bool DeleteLimitSpeedPos(const LimitSpeedPosInfo& info) override;
    void removeFirstDrawEEyeData() override;

    std::vector<std::string> prompts();
    std::vector<uint16_t> mapEvents();
    std::vector<LimitSpeedPosInfo> speedPoints();
    int iconsRemoved();

  private:
    std::mutex lock_;
    std::vector<std::string> prompts_;
    std::vector<uint16_t> events_;
    std::vector<LimitSpeedPosInfo> points_;
    int removed_ = 0;
};

}  // namespace eeyetest
