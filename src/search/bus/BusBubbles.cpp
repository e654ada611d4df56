// The bubbles of bus stops and the shape of a bus line on the map (main thread).
#include "engine/geo/NoteInfo.h"
#include "map/style/DrawParaInterface.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "search/bus/BusSearchManger.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchBubbles.h"

namespace {

constexpr uint32_t kBusStopClass = 0x0D174300;
// Stop bubbles show from this map scale down.
constexpr int32_t kBusStopDispScale = 500;
// The scale the map opens a stop at when it moves there at once.
constexpr int32_t kBusStopMapScale = 200;

}  // namespace

// The stops of a line are the same list for the route-stops and route-detail kinds. They are null
// unless exactly one line detail is shown, so callers must test the pointer before use.
const std::vector<BusStationInfo>* BusSearchManger::stopsOf(SrchType kind) const {
    if (kind == kSrchBusStationsFound) return &shown().m_arrSelectBusStaions;
    if (kind == kSrchBusRouteStops || kind == kSrchBusRouteDetail) return srchGetBusRouteStops();
    return nullptr;
}

// The index is checked twice because the total for found stops is the server's, while the list
// holds only the pages loaded so far. With a total of 40 and 10 stops loaded, index 12 passes the
// first check, becomes the current position and then returns 4 without touching the map.
int32_t BusSearchManger::openPaoPao_index_admin(SrchType kind, int32_t index, bool animate) {
    const int32_t place = getPaoPaoState_index(kind, index);
    if (index < 0 || index >= stopTotalOf(kind)) return place;
    m_curPosition = index;
    const auto* stops = stopsOf(kind);
    if (!stops) return 3;
    if (static_cast<size_t>(index) >= stops->size()) return 4;
    controlSrcData_index(kind, index);
    scollToSrcData_index_admin(kind, index, animate);
    return place;
}

void BusSearchManger::controlSrcData_index(SrchType kind, int32_t index) {
    const int32_t overlayKind = SearchInside::srchTypeChangeOverLayType(kind);
    Srch_EnsureBubbles(overlayKind, index, [&] { makeSrcOverlayData(kind); });
    // The line shape is built only when the overlay manager holds none for this kind, so stepping
    // from stop to stop does not add it again.
    if ((kind == kSrchBusStationsFound || kind == kSrchBusRouteStops) &&
        !BMKOverlayMng::Instance().getLineGraphicData(overlayKind))
        makeSrcOverlayLineData(kind);
}

void BusSearchManger::makeSrcOverlayData(SrchType kind) {
    if (kind != kSrchBusStationsFound && kind != kSrchBusRouteStops) return;
    const auto* stops = stopsOf(kind);
    if (!stops) return;
    OverlayList overlays;
    int32_t index = 0;
    for (const BusStationInfo& stop : *stops) {
        // The bubble index counts from 0 in list order, so it equals the stop's index in stopsOf,
        // which openPaoPao_index_admin relies on.
        auto o = Srch_NewResultOverlay(kind, index++, stop.m_stGeom, stop.m_strName, kBusStopClass);
        // Only found stops carry the text of the lines serving them; the stop records inside a
        // line detail are read without it.
        if (kind == kSrchBusStationsFound) o->setDetailName(stop.m_strRelativeLine);
        o->setIOverlayDispScale(kBusStopDispScale);
        overlays.push_back(std::move(o));
    }
    Srch_AddResultOverlays(SearchInside::srchTypeChangeOverLayType(kind), overlays);
}

// The shape follows the nodes of the line, not its stops, so it can bend between two stops.
// Without a detail or without nodes nothing is added, and the next controlSrcData_index tries
// again.
void BusSearchManger::makeSrcOverlayLineData(SrchType kind) {
    const auto& detail = shown().m_arrSelectRouteDetail;
    if (kind != kSrchBusRouteStops || detail.empty()) return;
    const std::vector<BusStationNodeInfo>& nodes = detail.front().m_arrBusNodes;
    if (nodes.empty()) return;
    RouteNoteList shape;
    shape.reserve(nodes.size());
    for (const BusStationNodeInfo& node : nodes)
        shape.push_back(NoteInfo{GeoLocation(node.m_stGeom.iLongitude, node.m_stGeom.iLatitude)});
    auto line = std::make_shared<BMKLineOverlay>();
    line->setIOverlayLineType(kLineStyleBusLine);
    line->setIMapDrawMode(DrawParaInterface::getMapViewDrawMode());
    line->makeLineTexture(kLineStyleBusLine);
    // The points with their normals; the line keeps no node list.
    line->setPointsFromNoteLists({shape}, true);
    BMKOverlayMng::Instance().addGraphicLineData_datas(SearchInside::srchTypeChangeOverLayType(kind), {line});
}

void BusSearchManger::scollToSrcData_index_admin(SrchType kind, int32_t index, bool animate) {
    SrchLocation at;
    const auto* stops = stopsOf(kind);
    if (stops && index >= 0 && static_cast<size_t>(index) < stops->size()) at = (*stops)[static_cast<size_t>(index)].m_stGeom;
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(
        SearchInside::srchTypeChangeOverLayType(kind), GeoLocation(at.iLongitude, at.iLatitude), animate,
        kBusStopMapScale);
}

void BusSearchManger::makeSrcPopup_index(SrchType kind, int32_t index) {
    Srch_ShowBubblePopup(SearchInside::srchTypeChangeOverLayType(kind), index, false);
}

void BusSearchManger::clearDraw(SrchType kind) {
    const int32_t overlayKind = SearchInside::srchTypeChangeOverLayType(kind);
    BMKOverlayMng::Instance().removeAnnotationsByType(overlayKind);
    // The shape has to go with the bubbles: if it stayed, controlSrcData_index would find it and
    // not build the shape of the next detailed line.
    if (kind == kSrchBusRouteStops) BMKOverlayMng::Instance().removeLineDataByType(overlayKind);
}
