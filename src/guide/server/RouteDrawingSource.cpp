/*
 * Answers route drawing by asking RGServer anew on each call, so no route data is kept here and
 * the drawing state set through this object lands in the facade. Some answers pass through
 * unchanged; node lists, guide points and the extent are first reshaped into the plain records
 * route drawing takes. Walk and bus routes are left to the base class.
 */
#include "guide/server/RouteDrawingSource.h"

#include "guide/server/RGServer.h"

// Created on the first call and never deleted, so a pointer kept by a user stays valid while the
// process shuts down.
RouteDrawingSource& RouteDrawingSource::Instance() {
    static RouteDrawingSource* source = new RouteDrawingSource;  // route drawing holds it until exit
    return *source;
}

GeoLocation RouteDrawingSource::getRouteStartPoint() const {
    return RGServer::getRouteStartPoint();
}

GeoLocation RouteDrawingSource::getRouteDestPoint() const {
    return RGServer::getRouteDestPoint();
}

std::string RouteDrawingSource::getDriveRouteDestName() const {
    return RGServer::getDriveRouteCalcInfo().DestPtName;
}

int32_t RouteDrawingSource::getDriveRouteTypeIndex() const {
    return RGServer::getDriveRouteTypeIndex();
}

std::vector<int32_t> RouteDrawingSource::getDriveRouteAllKeys() const {
    return RGServer::getDriveRouteAllKeys();
}

// No value means the facade has no lists for this index; an empty result means it has them but
// they hold nothing.
std::optional<RouteNoteLists> RouteDrawingSource::getDriveRouteNodeList(int32_t index) const {
    auto lists = RGServer::getDriveRouteNodeList(index);
    if (!lists) return std::nullopt;
    RouteNoteLists out;
    // Copies each list out of the snapshot, so the caller's result does not depend on the route
    // data afterwards.
    for (const std::vector<NoteInfo>& nodes : lists->snapshot()) out.push_back(nodes);
    return out;
}

std::optional<RouteNoteLists> RouteDrawingSource::getDriveRouteSimpleNodeList(int32_t index) const {
    auto lists = RGServer::getDriveRouteSimpleNodeList(index);
    if (!lists) return std::nullopt;
    return RouteNoteLists(lists->begin(), lists->end());
}

std::vector<RGDriveGuidePoint> RouteDrawingSource::getDriveRouteDetailInfo() const {
    std::vector<RGDriveGuidePoint> points;
    // Keeps the order of the steps, so point n belongs to step n.
    for (const DriveRouteDetailInfo& step : RGServer::getDriveRouteDetailInfo()) {
        points.push_back({step.stPos, step.acDetailStr, step.usGuideCode});
    }
    return points;
}

RGDriveRoutesExtent RouteDrawingSource::getDriveAllRouteResultData() const {
    // Of the whole result only the centre and the scale are handed on.
    const DriveAllRouteResltInfo shown = RGServer::getDriveAllRouteResultData();
    return {shown.routeCenterGeo, shown.iScaleErect};
}

std::vector<int32_t> RouteDrawingSource::getDriveScreenDrawRouteType() const {
    return RGServer::getDriveScreenDrawRouteType();
}

void RouteDrawingSource::setDriveScreenDrawRouteType(int32_t index) {
    RGServer::setDriveScreenDrawRouteType(index);
}

void RouteDrawingSource::clearDriveScreenDrawRouteType() {
    RGServer::clearDriveScreenDrawRouteType();
}

bool RouteDrawingSource::getDriveIsSimpleRoute() const {
    return RGServer::getDriveIsSimpleRoute();
}

void RouteDrawingSource::setDriveIsSimpleRoute(bool simple) {
    RGServer::setDriveIsSimpleRoute(simple);
}
