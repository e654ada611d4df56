/*
 * Turns the results of the walk and bus controls into the step, stop and shape types that route
 * drawing reads. Each getter asks its control anew and returns its own copy, so the drawing does
 * not depend on a result that a later request replaces. Where the control has nothing to give, the
 * lists and maps come back empty.
 */
#include "guide/walkbus/WalkBusRouteSource.h"

#include "guide/walkbus/BusRouteControl.h"
#include "guide/walkbus/WalkRouteControl.h"

namespace {

std::vector<RGRouteStep> drawnSteps(const std::vector<RouteDetailInfo>* steps) {
    std::vector<RGRouteStep> out;
    if (!steps) return out;
    out.reserve(steps->size());
    for (const RouteDetailInfo& step : *steps)
        out.push_back({step.routePos, step.strDetail, step.iRouteType});
    return out;
}

}  // namespace

WalkBusRouteSource::WalkBusRouteSource()
    : WalkBusRouteSource(WalkRouteControl::Instance(), BusRouteControl::Instance()) {}

// Keeps references, so both controls must outlive this object.
WalkBusRouteSource::WalkBusRouteSource(const WalkRouteControl& walk, const BusRouteControl& bus)
    : m_walk(walk), m_bus(bus) {}

std::vector<RGRouteStep> WalkBusRouteSource::getWalkRouteDetailInfoList() const {
    // The temporary shared pointer lives until the end of the full expression, so the steps stay
    // valid while drawnSteps copies them.
    return drawnSteps(m_walk.getWalkRouteDetailInfoList().get());
}

RouteNoteLists WalkBusRouteSource::getWalkRouteNoteDatas(int32_t index) const {
    const auto shapes = m_walk.getWalkDataRouteNotes(index);
    return shapes ? *shapes : RouteNoteLists();
}

int32_t WalkBusRouteSource::getCurBusRouteSelectIndex() const {
    return m_bus.getCurSelectRouteIndex();
}

std::vector<RGRouteStep> WalkBusRouteSource::getBusRouteDetailInfoList(int32_t index) const {
    return drawnSteps(m_bus.getBusDataRouteDetailInfoList(index).get());
}

std::map<int32_t, std::vector<RGBusStop>> WalkBusRouteSource::getBusRouteStopDatas(int32_t index) const {
    std::map<int32_t, std::vector<RGBusStop>> out;
    const auto stops = m_bus.getBusStopDatas(index);
    if (!stops) return out;
    for (const auto& [firstStep, list] : *stops) {
        // The entry is made before its stops are copied, so a bus link without stops keeps its
        // key.
        std::vector<RGBusStop>& drawn = out[firstStep];
        for (const BusStopInfo& stop : list) drawn.push_back({stop.stopPos, stop.strStopName});
    }
    return out;
}

std::map<int32_t, RouteNoteLists> WalkBusRouteSource::getBusRouteNoteDatas(int32_t index) const {
    const auto notes = m_bus.getBusRouteNoteDatas(index);
    return notes ? std::map<int32_t, RouteNoteLists>(notes->begin(), notes->end())
                 : std::map<int32_t, RouteNoteLists>();
}

int32_t WalkBusRouteSource::getCurBusStopSelectIndex() const {
    return m_bus.getCurSelectStopIndex();
}
