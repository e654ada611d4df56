// Where route drawing reads the routes it draws: the route calculation's current routes
// and the drive drawing state that the drive route control keeps. Route drawing sits
// below route calculation, so calculation registers its implementation here
// (RGGraphicDataControl::setRouteSource); without one no route is drawn. The operations
// bear the names of the route-guidance facade (RGServer) that answers them; the bus node
// lists come from the bus route control (BusRouteControl::getBusRouteNoteDatas).
//
// The records are the route records' fields that drawing reads, under their own names,
// so that a source fills them field by field.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "overlay/line/RouteNoteLists.h"

// One step of a walk or bus route.
struct RGRouteStep {
    GeoLocation routePos;
    std::string strDetail;   // the step text, UTF-8
    int32_t iRouteType = 0;  // the link type letter: 'B', 'M', 'U' ride, 'W', 'V' walk, 'E' the end
};

// One stop of a bus route.
struct RGBusStop {
    GeoLocation stopPos;
    std::string strStopName;
};

// One guide point of a drive route.
struct RGDriveGuidePoint {
    GeoLocation stPos;
    std::string acDetailStr;  // the step text, UTF-8
    uint16_t usGuideCode = 0;
};

// Of the summary of all drive routes: their centre and the scale that fits them on an
// upright screen.
struct RGDriveRoutesExtent {
    GeoLocation routeCenterGeo;
    int32_t iScaleErect = 0;
};

class RGRouteSource {
  public:
    virtual ~RGRouteSource() = default;

    // --- the route request ---
    virtual GeoLocation getRouteStartPoint() const { return {}; }
    virtual GeoLocation getRouteDestPoint() const { return {}; }
    // The destination name of the drive route request.
    virtual std::string getDriveRouteDestName() const { return {}; }

    // --- drive routes, by index 1 to 3; -1 names the current one ---
    virtual int32_t getDriveRouteTypeIndex() const { return 1; }
    // The indexes of all calculated drive routes.
    virtual std::vector<int32_t> getDriveRouteAllKeys() const { return {}; }
    // Nothing when there is no such route.
    virtual std::optional<RouteNoteLists> getDriveRouteNodeList(int32_t /*index*/) const { return std::nullopt; }
    virtual std::optional<RouteNoteLists> getDriveRouteSimpleNodeList(int32_t /*index*/) const {
        return std::nullopt;
    }
    // The guide points of the current drive route.
    virtual std::vector<RGDriveGuidePoint> getDriveRouteDetailInfo() const { return {}; }
    virtual RGDriveRoutesExtent getDriveAllRouteResultData() const { return {}; }

    // --- drive drawing state, kept with the drive routes ---
    // The indexes of the drive routes drawn on the map, in drawing order.
    virtual std::vector<int32_t> getDriveScreenDrawRouteType() const = 0;
    virtual void setDriveScreenDrawRouteType(int32_t index) = 0;  // appends
    virtual void clearDriveScreenDrawRouteType() = 0;
    // Whether drive routes are drawn from their simplified node lists.
    virtual bool getDriveIsSimpleRoute() const = 0;
    virtual void setDriveIsSimpleRoute(bool simple) = 0;

    // --- the walk route ---
    virtual std::vector<RGRouteStep> getWalkRouteDetailInfoList() const { return {}; }
    virtual RouteNoteLists getWalkRouteNoteDatas(int32_t /*index*/) const { return {}; }

    // --- bus routes, by index of the alternative ---
    virtual int32_t getCurBusRouteSelectIndex() const { return 0; }
    virtual std::vector<RGRouteStep> getBusRouteDetailInfoList(int32_t /*index*/) const { return {}; }
    // The stops, keyed by the index of each ride leg's first step.
    virtual std::map<int32_t, std::vector<RGBusStop>> getBusRouteStopDatas(int32_t /*index*/) const { return {}; }
    // The node lists keyed by line style: 0 the ride legs, 2 the walk legs.
    virtual std::map<int32_t, RouteNoteLists> getBusRouteNoteDatas(int32_t /*index*/) const { return {}; }
    // The stop chosen on the current bus route, -1 for none.
    virtual int32_t getCurBusStopSelectIndex() const { return -1; }
};
