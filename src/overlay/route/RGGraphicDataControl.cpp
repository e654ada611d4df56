// Route drawing: the switches of the route overlay kinds, the lines and the drive routes.
#include "overlay/route/RGGraphicDataControl.h"

#include <algorithm>

#include "map/control/BMKMapControl.h"
#include "map/style/DrawParaInterface.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/manager/OverlayThread.h"
#include "overlay/route/RGRouteSource.h"

RGGraphicDataControl& RGGraphicDataControl::Instance() {
    static RGGraphicDataControl instance;
    return instance;
}

// --- switches ---------------------------------------------------------------------------

void RGGraphicDataControl::setRouteDispState_state(int32_t type, bool state) {
    Overlay_CheckMainThread("setRouteDispState_state");
    if (type == kOverlayDriveRoutes) {
        // The argument picks the question: switching on asks whether the current route is drawn,
        // switching off asks the drive switch. So switching on while the switch is already on
        // still draws the current route if it is not on the map yet.
        if (getDriveDispState(state) == state) {
            drawDriveCurRouteUp(currentDriveRoute());
            return;
        }
        driveDisp_ = state;
    } else {
        // An unknown type reads as off, so switching it off ends here, and switching it on passes
        // only default branches and draws nothing.
        if (getRouteDispState(type) == state) return;
        switch (type) {
            case kOverlayWalkRoute: walkDisp_ = state; break;
            case kOverlayBusRoute: busDisp_ = state; break;
            case kOverlayDriveGuidePoints: driveGuideDisp_ = state; break;
            case kOverlayRouteStart: startDisp_ = state; break;
            case kOverlayRouteDest: destDisp_ = state; break;
            default: break;
        }
    }
    if (state)
        makeRouteGraphicData(type);
    else
        deleteRouteGraphicData(type);
}

bool RGGraphicDataControl::getRouteDispState(int32_t type) const {
    switch (type) {
        case kOverlayWalkRoute: return walkDisp_;
        case kOverlayBusRoute: return busDisp_;
        case kOverlayDriveGuidePoints: return driveGuideDisp_;
        case kOverlayRouteStart: return startDisp_;
        case kOverlayRouteDest: return destDisp_;
        default: return false;
    }
}

bool RGGraphicDataControl::getDriveDispState(bool currentDrawn) const {
    if (!currentDrawn) return driveDisp_;
    // The source's list of drawn routes answers this, not driveDisp_: with route 1 current and
    // only route 2 shown, the switch is on but the result is false.
    const std::vector<int32_t> drawn = drawnDriveRoutes();
    return std::find(drawn.begin(), drawn.end(), currentDriveRoute()) != drawn.end();
}

void RGGraphicDataControl::makeRouteGraphicData(int32_t type) {
    Overlay_CheckMainThread("makeRouteGraphicData");
    switch (type) {
        case kOverlayWalkRoute:
            makeWalkRouteGuideRouteData();
            makeWalkRouteGuidePointData();
            break;
        case kOverlayBusRoute:
            makeBusRouteGuideRouteData();
            makeBusRouteGuidePointData();
            break;
        case kOverlayDriveRoutes: makeDriveRouteGraphicData(-1); break;
        case kOverlayDriveGuidePoints: makeDriveRouteGuidePointData(); break;
        case kOverlayRouteStart: makeRouteStartPointGraphicData(); break;
        case kOverlayRouteDest: makeRouteDestPointGraphicData(false); break;
        default: break;
    }
}

// For the drive routes, the source's drawn list and the lines on the map are cleared together.
// They must stay in step, because makeDriveRouteGraphicData decides from that list whether to
// raise a line or build one.
void RGGraphicDataControl::deleteRouteGraphicData(int32_t type) {
    Overlay_CheckMainThread("deleteRouteGraphicData");
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    switch (type) {
        case kOverlayDriveRoutes:
            // The drive routes' bubbles (none of route drawing's own) stay.
            if (source_) source_->clearDriveScreenDrawRouteType();
            manager.removeLineDataByType(type);
            break;
        case kOverlayDriveGuidePoints:
        case kOverlayRouteStart:
        case kOverlayRouteDest:
            manager.removeAnnotationsByType(type);
            break;
        // Besides the walk and bus routes this takes any type not named above, and removes the
        // lines and bubbles filed under it.
        default:
            deleteGuideNotePopup();
            manager.removeLineDataByType(type);
            manager.removeAnnotationsByType(type);
            break;
    }
}

// --- lines ------------------------------------------------------------------------------

std::shared_ptr<BMKLineOverlay> RGGraphicDataControl::makeOverlinedata_type_iOverlayLineType(
    const RouteNoteLists& lists, int32_t type, int32_t style) {
    Overlay_CheckMainThread("makeOverlinedata_type_iOverlayLineType");
    // One node in any list is enough: two empty lists give null, while an empty list beside a
    // filled one gives a line.
    const bool hasNodes = std::any_of(lists.begin(), lists.end(), [](const RouteNoteList& l) { return !l.empty(); });
    if (!hasNodes) return nullptr;
    auto line = std::make_shared<BMKLineOverlay>();
    line->setLineNoteList(lists);
    line->setIOverlayLineType(style);
    // What the map facade reads as the map's draw mode.
    line->setIMapDrawMode(DrawParaInterface::getMapViewDrawMode());
    line->makeLineTexture(style);
    // Today's track stamps icons only: it has no outline, so no normals.
    line->setPointsFromNoteLists(lists, style != kLineStyleDayTrack);
    // The line joins those already filed under the type, so a caller that redraws has to remove
    // the old ones first.
    BMKOverlayMng::Instance().addGraphicLineData_datas(type, {line});
    return line;
}

void RGGraphicDataControl::makeWalkRouteGuideRouteData() {
    if (!source_) return;
    makeOverlinedata_type_iOverlayLineType(source_->getWalkRouteNoteDatas(0), kOverlayWalkRoute, kLineStyleWalk);
}

void RGGraphicDataControl::makeBusRouteGuideRouteData() {
    if (!source_) return;
    // The node lists are keyed by their line style: the ride legs and the walk legs.
    for (const auto& [style, lists] : source_->getBusRouteNoteDatas(source_->getCurBusRouteSelectIndex())) {
        // Each leg is wrapped as a list of its own and becomes a separate line. Passed together,
        // two ride legs would be joined end to end across the walk between them.
        for (const RouteNoteList& list : lists)
            makeOverlinedata_type_iOverlayLineType({list}, kOverlayBusRoute, style);
    }
}

// --- drive routes -----------------------------------------------------------------------

int32_t RGGraphicDataControl::driveRouteStyle(int32_t routeIndex) {
    switch (routeIndex) {
        case 1: return kLineStyleDrive1;
        case 2: return kLineStyleDrive2;
        case 3: return kLineStyleDrive3;
        default: return routeIndex;
    }
}

std::vector<int32_t> RGGraphicDataControl::drawnDriveRoutes() const {
    return source_ ? source_->getDriveScreenDrawRouteType() : std::vector<int32_t>{};
}

int32_t RGGraphicDataControl::currentDriveRoute() const {
    return source_ ? source_->getDriveRouteTypeIndex() : 0;
}

void RGGraphicDataControl::makeDriveRouteGraphicData(int32_t routeIndex) {
    if (!source_) return;
    // Resolved before the lookup, since the drawn list holds real indexes and -1 would not be
    // found there. A route that is found is only raised, which keeps it from being drawn twice.
    if (routeIndex == -1) routeIndex = currentDriveRoute();
    const std::vector<int32_t> drawn = drawnDriveRoutes();
    if (std::find(drawn.begin(), drawn.end(), routeIndex) != drawn.end())
        drawDriveCurRouteUp(routeIndex);
    else
        makeDriveRouteGuideRouteData(routeIndex);
}

void RGGraphicDataControl::makeDriveRouteGuideRouteData(int32_t routeIndex) {
    if (!source_) return;
    if (routeIndex == -1) routeIndex = currentDriveRoute();
    // Marked before its shape is looked up, so a route without a shape counts as drawn too.
    // Building it later takes clearing the list first, as redrawDriveRoutes does.
    source_->setDriveScreenDrawRouteType(routeIndex);
    std::optional<RouteNoteLists> lists;
    if (source_->getDriveIsSimpleRoute()) {
        lists = source_->getDriveRouteSimpleNodeList(routeIndex);
        // An empty simplified shape counts as none, so the full shape is drawn in its place.
        if (lists && lists->empty()) lists.reset();
    }
    if (!lists) lists = source_->getDriveRouteNodeList(routeIndex);
    if (lists)
        makeOverlinedata_type_iOverlayLineType(*lists, kOverlayDriveRoutes, driveRouteStyle(routeIndex));
}

void RGGraphicDataControl::makeDriveAllRouteGraphicData() {
    if (!source_) return;
    // Drawn afresh, so that no route is drawn twice and the current one ends on top.
    source_->clearDriveScreenDrawRouteType();
    BMKOverlayMng::Instance().removeLineDataByType(kOverlayDriveRoutes);
    const int32_t current = currentDriveRoute();
    for (const int32_t index : source_->getDriveRouteAllKeys()) {
        // With keys 1, 2 and 3 and route 2 current, the order of drawing is 1, 3, 2.
        if (index != current) makeDriveRouteGuideRouteData(index);
    }
    makeDriveRouteGuideRouteData(current);
}

void RGGraphicDataControl::drawDriveCurRouteUp(int32_t routeIndex) {
    // The line is found by its style, not by its index, so the routes need different styles for
    // the right one to come up.
    BMKOverlayMng::Instance().raiseLine_lineStyle(kOverlayDriveRoutes, driveRouteStyle(routeIndex));
}

void RGGraphicDataControl::showRoute_showAllORCurrentRoute(int32_t type, int mode) {
    Overlay_CheckMainThread("showRoute_showAllORCurrentRoute");
    if (type == kOverlayWalkRoute || type == kOverlayBusRoute) {
        setRouteDispState_state(type, true);
        return;
    }
    if (type != kOverlayDriveRoutes) return;
    switch (mode) {
        case kShowAllDriveRoutes:
            driveDisp_ = true;
            makeDriveAllRouteGraphicData();
            return;
        case kShowCurrentDriveRoute: {
            // Counted before switching off, which empties the list. With two or more drawn, all
            // are removed and the current route is built below; with exactly one, nothing changes;
            // with none, the current route is built below.
            const size_t drawn = drawnDriveRoutes().size();
            if (drawn > 1) switchDriveRoutesOff();
            if (drawn == 1) return;
            break;
        }
        case kShowDriveRoute1:
        case kShowDriveRoute1 + 1:
        case kShowDriveRoute1 + 2:
            driveDisp_ = true;
            // Mode 4 gives 4 - 3 + 1 = route 2. Routes already on the map stay, and the chosen one
            // is added or raised.
            makeDriveRouteGraphicData(mode - kShowDriveRoute1 + 1);
            return;
        default: break;
    }
    driveDisp_ = true;
    makeDriveRouteGraphicData(-1);
}

void RGGraphicDataControl::showDriveAllRouteMap_animated(int32_t azimuth, bool animated) {
    Overlay_CheckMainThread("showDriveAllRouteMap_animated");
    if (!source_) return;
    const RGDriveRoutesExtent extent = source_->getDriveAllRouteResultData();
    // Set before the routes are switched on, because makeDriveRouteGuideRouteData reads this flag
    // to choose the shape. An extent scale of exactly 50000 already takes the simplified one.
    source_->setDriveIsSimpleRoute(extent.iScaleErect >= kDriveSimpleRouteScale);
    setRouteDispState_state(kOverlayDriveRoutes, true);
    // As the map facade moves the map.
    if (map_) map_->setCenterCoordinate_MapScale_mapAzimuth_animated(extent.routeCenterGeo, extent.iScaleErect,
                                                                     azimuth, animated);
}

// Redraws only when the scale has crossed the limit: 50000 with full shapes on show switches to
// simplified, 49999 with simplified ones switches back. Any other zoom step returns without
// touching the lines. With no drive route drawn the flag stays as it is.
void RGGraphicDataControl::judgeDriveRouteGraphData(int32_t mapScale) {
    Overlay_CheckMainThread("judgeDriveRouteGraphData");
    if (!source_ || drawnDriveRoutes().empty()) return;
    const bool simple = source_->getDriveIsSimpleRoute();
    if (mapScale >= kDriveSimpleRouteScale && !simple)
        source_->setDriveIsSimpleRoute(true);
    else if (mapScale < kDriveSimpleRouteScale && simple)
        source_->setDriveIsSimpleRoute(false);
    else
        return;
    redrawDriveRoutes();
}

void RGGraphicDataControl::DownLoadFinishLowDataOfLongRoute() {
    Overlay_CheckMainThread("DownLoadFinishLowDataOfLongRoute");
    if (!source_) return;
    const std::optional<RouteNoteLists> simple = source_->getDriveRouteSimpleNodeList(-1);
    // What the map facade gives as the drawn scale.
    const double drawScale = map_ ? map_->getFDrawMapScale() : BMKOverlayMng::Instance().currentMapScale();
    // A drawn scale of 60000 returns here, while 50000 or 20000 goes on if the simplified shape
    // has nodes.
    if (drawScale > kDriveSimpleRouteScale || !simple || simple->empty()) return;
    source_->setDriveIsSimpleRoute(false);
    // Only drive routes on show are drawn again: the switch serves the next drawing.
    if (!drawnDriveRoutes().empty()) redrawDriveRoutes();
}

void RGGraphicDataControl::redrawDriveRoutes() {
    // Read first, because switching off clears the list. With three drawn, all are shown again.
    // With one, the current-route mode then finds none drawn, so it builds the route with the new
    // shape instead of returning early.
    const size_t drawn = drawnDriveRoutes().size();
    switchDriveRoutesOff();
    showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, drawn < 2 ? kShowCurrentDriveRoute : kShowAllDriveRoutes);
}

void RGGraphicDataControl::switchDriveRoutesOff() {
    // Set directly, not through setRouteDispState_state, whose test for an unchanged state would
    // skip the removal if the switch were already off.
    driveDisp_ = false;
    deleteRouteGraphicData(kOverlayDriveRoutes);
}
