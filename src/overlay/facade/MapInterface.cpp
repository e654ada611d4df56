/*
 * Passes calls from the rest of the program to the attached map control, the vehicle cursor, the
 * overlay manager and the bubble manager. The only state kept here is the pointer to the control,
 * which MapFacade_Attach sets and MapFacade_Detach clears. Calls on the map load that pointer and
 * fall back to nothing or a default value when it is null. Calls on the cursor, overlays and
 * bubble go to single instances and so are passed on without a map too. A few operations combine
 * several targets, and there the order of the steps matters.
 */
#include "overlay/facade/MapInterface.h"

#include <atomic>

#include "map/control/BMKMapControl.h"
#include "map/data/BMKMapDataMng.h"
#include "map/style/DrawParaInterface.h"
#include "engine/diag/DebugInfo.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/line/BMKSingleLineOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/route/BMKRGOverlay.h"

namespace {

// Read from any thread by the calls that may come from one.
std::atomic<BMKMapControl*> g_control{nullptr};

// The scale at which a guide point is shown.
constexpr int32_t kGuidePointScale = 50;

}  // namespace

// The control is not owned. It has to be cleared here before it is destroyed, since the calls
// below use whatever pointer they load.
void MapInterface::setMapControl(BMKMapControl* control) {
    g_control = control;
}

// Callers load the pointer once into a local, so that the null check and the use see the same
// value even if another thread's call overlaps a change.
BMKMapControl* MapInterface::mapControl() {
    return g_control.load();
}

// --- view and scale ---------------------------------------------------------------------

void MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(const GeoLocation& coordinate, int32_t scale,
                                                                    int32_t azimuth, bool animated) {
    if (BMKMapControl* c = mapControl()) c->setCenterCoordinate_MapScale_mapAzimuth_animated(coordinate, scale, azimuth, animated);
}

// The result is 0 without a map as well, so it does not tell the caller whether anything happened.
int MapInterface::returnUserLocation_state_animated(int32_t scale, uint32_t azimuth, bool animated) {
    BMKMapControl* c = mapControl();
    if (!c) return 0;
    // The scale is set by a call of its own, ahead of the one that takes the animated flag, so the
    // scale itself does not animate.
    c->setMapViewScale(scale);
    return c->DrawMapByUFO_state_animated(scale, azimuth, animated);
}

void MapInterface::setMapViewNormalState() {
    if (BMKMapControl* c = mapControl()) c->setMapViewNormalState();
}

void MapInterface::setMapAzimuth(int32_t azimuth) {
    // The cast keeps the bits: -1 reaches the control as 0xFFFFFFFF.
    if (BMKMapControl* c = mapControl()) c->setMapAzimuth(static_cast<uint32_t>(azimuth));
}

int32_t MapInterface::getMapAzimuth() {
    BMKMapControl* c = mapControl();
    // The 0 given without a map looks like a state word with no bits set; a caller that must tell
    // them apart has to check mapControl().
    return c ? static_cast<int32_t>(c->getMapAzimuth()) : 0;
}

int32_t MapInterface::getMapViewState() {
    BMKMapControl* c = mapControl();
    return c ? static_cast<int32_t>(c->getIMapViewState()) : 0;
}

bool MapInterface::isHeadUpMapMode() {
    BMKMapControl* c = mapControl();
    return c && c->isHeadUpMapMode();
}

void MapInterface::setMapScale_animated(int32_t scale, bool animated) {
    BMKMapControl* c = mapControl();
    if (!c) return;
    // The target is set in both cases. An animation needs it before its first frame, and an
    // immediate change needs it equal to the drawn scale, so that no zoom is left pending.
    c->setIDestZoomScale(scale);
    if (animated) {
        // Each frame takes the drawn scale a step toward the target.
        c->setBIsAnimated(true);
        c->startAnimated();
        return;
    }
    c->setFDrawMapScale(scale);
    // An idle render loop would not show it otherwise.
    c->requestDraw();
}

void MapInterface::zoomIn() {
    if (BMKMapControl* c = mapControl()) c->zoomIn();
}

void MapInterface::zoomOut() {
    if (BMKMapControl* c = mapControl()) c->zoomOut();
}

void MapInterface::getScaleLevel_scaleLevel(int kind, int32_t* scale) {
    // Without a map the caller's variable is left untouched, so it should hold a sensible value
    // before the call.
    if (BMKMapControl* c = mapControl()) c->getScaleLevel_scaleLevel(kind, scale);
}

double MapInterface::getMapDrawScale() {
    BMKMapControl* c = mapControl();
    // A caller that divides by the scale must allow for the 0.0 returned without a map.
    return c ? c->getFDrawMapScale() : 0.0;
}

void MapInterface::setViewMapAngle(double angle) {
    if (BMKMapControl* c = mapControl()) c->setViewMapAngle(angle);
}

void MapInterface::scrollViewToPos(const GeoLocation& coordinate) {
    if (BMKMapControl* c = mapControl()) c->scrollViewToPos(coordinate);
}

void MapInterface::upDataCenPoint(const GeoLocation& coordinate) {
    if (BMKMapControl* c = mapControl()) c->upDataCenPoint(coordinate);
}

GeoLocation MapInterface::getMapCenterPoint() {
    BMKMapControl* c = mapControl();
    return c ? c->getMapCenterPoint() : GeoLocation();
}

GeoLocation MapInterface::getDestMapCenterPoint() {
    BMKMapControl* c = mapControl();
    return c ? c->getDestMapCenterPoint() : GeoLocation();
}

GeoPoint MapInterface::convertPointFromCoordinate(const GeoLocation& coordinate) {
    BMKMapControl* c = mapControl();
    // Points count from the centre's place on screen, so the zero point returned without a map is
    // also the valid answer for the centre itself.
    return c ? c->convertPointFromCoordinate(coordinate) : GeoPoint{};
}

GeoLocation MapInterface::convertCoordinateFromPoint(GeoPoint point) {
    BMKMapControl* c = mapControl();
    return c ? c->convertCoordinateFromPoint(point) : GeoLocation();
}

pellox::gfx::Rect MapInterface::getMapViewFrame() {
    BMKMapControl* c = mapControl();
    return c ? c->getMapViewFrame() : pellox::gfx::Rect();
}

// --- drawing, style and map data ------------------------------------------------------

void MapInterface::requestDrawMapView() {
    if (BMKMapControl* c = mapControl()) c->requestDraw();
}

void MapInterface::drawMapInterFace() {
    if (BMKMapControl* c = mapControl()) c->drawMapInterFace();
}

int MapInterface::getMapDrawMode() {
    // The colour mode belongs to the drawing parameters and not to the control, so it can be read
    // and set before a map is attached.
    return DrawParaInterface::getMapViewDrawMode();
}

// The mode changes first, then the cached textures go, then a frame is requested. Requesting the
// frame earlier could show textures made in the old colours. Without a map the mode is still
// stored and the cache still emptied; only the redraw falls away.
void MapInterface::setMapDrawMode(int mode) {
    DrawParaInterface::setMapViewDrawMode(mode);
    clearViewMemoryCache();
    requestDrawMapView();
}

// The block data are dropped also before a map is shown: the start-up's data-version
// check asks for it.
void MapInterface::clearViewData() {
    if (BMKMapControl* c = mapControl()) {
        c->clearViewData();
    } else {
        BMKMapDataMng::Instance()->clearViewData();
    }
    // The recorded diagnostics go in both cases, with or without a map, so that they do not
    // outlast the block data they describe.
    DebugInfo::clearData();
}

void MapInterface::clearViewMemoryCache() {
    // As in clearViewData, the control does the clearing when there is one, and the data manager
    // is asked directly otherwise. Here only the cached memory goes, and the diagnostics records
    // stay.
    if (BMKMapControl* c = mapControl()) {
        c->clearMemoryCache();
    } else {
        BMKMapDataMng::Instance()->clearTextureMemData();
    }
}

void MapInterface::pauseMap() {
    if (BMKMapControl* c = mapControl()) c->ViewPause();
}

void MapInterface::resumeMap() {
    if (BMKMapControl* c = mapControl()) c->ViewResume();
}

void MapInterface::setIsNotUserAppData() {
    // This goes to the data manager directly, so it takes effect without a map.
    BMKMapDataMng::Instance()->setIsNotUserAppData();
}

// --- gestures -------------------------------------------------------------------------

void MapInterface::setLongPressGestureState(int state) {
    // Nothing is remembered here: a gesture state set while no map is attached is lost and has to
    // be set again after attaching.
    if (BMKMapControl* c = mapControl()) c->setLongPressGestureState(state);
}

int MapInterface::getLongPressGestureState() {
    BMKMapControl* c = mapControl();
    // Without a map the answer is 0, the same as for long presses not being handled.
    return c ? c->getLongPressGestureState() : 0;
}

void MapInterface::setTapGestureState(int state) {
    if (BMKMapControl* c = mapControl()) c->setTapGestureState(state);
}

int MapInterface::getTapGestureState() {
    BMKMapControl* c = mapControl();
    return c ? c->getTapGestureState() : 0;
}

void MapInterface::setTapGestureMeasureActionState(int state) {
    if (BMKMapControl* c = mapControl()) c->setTapGestureMeasureActionState(state);
}

int MapInterface::getTapGestureMeasureActionState() {
    BMKMapControl* c = mapControl();
    return c ? c->getTapGestureMeasureActionState() : 0;
}

// --- the vehicle cursor ---------------------------------------------------------------

void MapInterface::setUFOAngle(float degrees) {
    UserLocation::Instance().setUFOAngle(degrees);
}

GeoLocation MapInterface::getUFOLocation() {
    return UserLocation::Instance().drawGeoLocation();
}

GeoLocation MapInterface::getUFOUserLocation() {
    return UserLocation::Instance().stUserGeoLocation();
}

void MapInterface::setUFOAccuracy(double accuracy) {
    UserLocation::Instance().SetDAccuracy(accuracy);
}

void MapInterface::setDrawUFOAccuracyCircle(bool draw) {
    UserLocation::Instance().setIsDrawUFOAccuracyCircle(draw);
}

void MapInterface::setUFOLocationState(bool known) {
    UserLocation::Instance().locationState(known);
    // The change of state asks for a frame itself, while the setters for heading, accuracy and the
    // accuracy circle above request none here.
    requestDrawMapView();
}

bool MapInterface::getUFOLocationState() {
    return UserLocation::Instance().locationState();
}

// --- overlays -------------------------------------------------------------------------

void MapInterface::deleteOverlayPopup() {
    BMKOverlayMng::Instance().deleteOverlayPopup();
}

void MapInterface::removeAllOverlay() {
    BMKOverlayMng::Instance().removeAllAnnotations();
}

void MapInterface::removeOverlayByType(int32_t type) {
    BMKOverlayMng::Instance().removeAnnotationsByType(type);
}

// Each call creates a separate line, so calling twice with the same type hands over two lines. To
// extend a line use addSingleLinePoint_category. An empty point list is not filtered out and still
// hands over a line object.
void MapInterface::makeSignleLineDrawData_category(const std::vector<GeoLocation>& points, int32_t type) {
    auto line = std::make_shared<BMKSingleLineOverlay>();
    line->setPositionData(points);
    BMKOverlayMng::Instance().addGraphicSigleLineData_datas(type, {line});
}

void MapInterface::addSingleLinePoint_category(const GeoLocation& coordinate, int32_t type) {
    BMKOverlayMng::Instance().addSingleLinePoint_category(coordinate, type);
}

void MapInterface::deleteLastSingleLinePoint(int32_t type) {
    BMKOverlayMng::Instance().deleteLastSingleLinePoint(type);
}

void MapInterface::addOneOverlay_category(const std::shared_ptr<BMKOverlayBase>& overlay, int32_t type) {
    BMKOverlayMng::Instance().addOneOverlay_category(overlay, type);
}

void MapInterface::deleteLastOverlay(int32_t type) {
    BMKOverlayMng::Instance().deleteLastOverlay(type);
}

void MapInterface::removeSingleLineDataByType(int32_t type) {
    BMKOverlayMng::Instance().removeSigleLineDataByType(type);
}

void MapInterface::drawGuidePoint_category(const GeoLocation& coordinate, int32_t type) {
    // The map is moved before the popup is made, and the -1 leaves the azimuth as it is. Without a
    // map the move does nothing, but the popup is made all the same.
    setCenterCoordinate_MapScale_mapAzimuth_animated(coordinate, kGuidePointScale, -1, false);
    BMKRGOverlay::makeGuideNotePopup_category(coordinate, type);
}

void MapInterface::highLightedDispOverlay_overlayGeo(int32_t type, const GeoLocation& coordinate) {
    BMKMapControl* c = mapControl();
    // The manager looks for overlays by screen point, so the coordinate is converted with the
    // map's current view first, and that view goes along with it. Without a map a zero point and
    // default view parameters are passed on.
    const GeoPoint point = convertPointFromCoordinate(coordinate);
    const MapViewDrawPar view = c ? c->getMapViewDrawPar() : MapViewDrawPar{};
    BMKOverlayMng::Instance().highLightedDispSelect_bubbleType_WithViewPar(point, type, view);
}

// --- the bubble -----------------------------------------------------------------------

void MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(int32_t type,
                                                                                 const GeoLocation& coordinate,
                                                                                 bool animated, int32_t scale,
                                                                                 int32_t step) {
    // The step goes through unchanged: DriveOpenMap passes the index of a guide point, while
    // callers that leave it out send the default -1.
    BMKAnimateMng::Instance().setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(type, coordinate,
                                                                                            animated, scale, step);
}

void MapInterface::deleteAnimate() {
    // This closes the bubble through the bubble manager, whereas deleteOverlayPopup goes to the
    // overlay manager; the two are separate calls.
    BMKAnimateMng::Instance().deleteAnimate();
}
