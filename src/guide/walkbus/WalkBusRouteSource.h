// The walk and bus part of the route source that route drawing reads (RGRouteSource):
// the walk route and the bus alternatives of the walk and bus route controls, with the
// alternative and the stop the user selected. Route calculation's whole source derives
// from it and adds the request and the drive routes; registered with the route drawing
// (RGGraphicDataControl::setRouteSource), walk and bus routes show on the map through
// its switches 4 and 5.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "overlay/route/RGRouteSource.h"

class BusRouteControl;
class WalkRouteControl;

class WalkBusRouteSource : public RGRouteSource {
  public:
    // The process-wide controls, or others (tests).
    WalkBusRouteSource();
    WalkBusRouteSource(const WalkRouteControl& walk, const BusRouteControl& bus);

    // The steps and shapes of the walk route; only route 0 exists.
    std::vector<RGRouteStep> getWalkRouteDetailInfoList() const override;
    RouteNoteLists getWalkRouteNoteDatas(int32_t index) const override;

    int32_t getCurBusRouteSelectIndex() const override;
    std::vector<RGRouteStep> getBusRouteDetailInfoList(int32_t index) const override;
    std::map<int32_t, std::vector<RGBusStop>> getBusRouteStopDatas(int32_t index) const override;
    // Under 0 one shape per ride, under 2 the walks' shapes; the keys are the line
    // styles of rides and walks.
    std::map<int32_t, RouteNoteLists> getBusRouteNoteDatas(int32_t index) const override;
    int32_t getCurBusStopSelectIndex() const override;

  private:
    const WalkRouteControl& m_walk;
    const BusRouteControl& m_bus;
};
