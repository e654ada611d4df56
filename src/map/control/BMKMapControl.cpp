/*
 * Keeps the map's state and joins it to the renderer, the view and the block supply. setRenderer
 * gives the renderer callbacks that lead back into this control, and getMapViewDrawPar gathers the
 * state into the parameters both coordinate conversions use. The store functions write centre and
 * scale together with the atomic copies for the supply's threads; the centre and scale setters go
 * through them and then tell the view. Those threads find the control only through
 * g_supplyControl, under g_supplyLock.
 */
#include "map/control/BMKMapControl.h"

#include <cmath>
#include <mutex>

#include "engine/geo/Geodesy.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "map/change/MapChangeHook.h"
#include "map/data/BMKMapDataMng.h"
#include "map/data/MapDataHooks.h"
#include "map/data/TextureDataPool.h"
#include "map/grid/MapScreen.h"
#include "map/grid/ViewLibrary.h"
#include "map/render/MapGLRender.h"
#include "map/shader/LineTextureMng.h"
#include "map/style/ConfigurationDrawPara.h"
#include "map/style/DrawParaInterface.h"
#include "map/style/ElementDrawPara.h"

namespace {

// The block supply's threads reach the attached map and its renderer through these; a
// control that goes detaches first, under the lock.
std::mutex g_supplyLock;
BMKMapControl* g_supplyControl = nullptr;

// The lock keeps the control from detaching during the reads. The values are atomics because the
// main thread writes them without taking this lock.
MapDataView supplyView() {
    std::lock_guard<std::mutex> guard(g_supplyLock);
    if (!g_supplyControl) return MapDataView{};
    return MapDataView{g_supplyControl->publishedLon.load(), g_supplyControl->publishedLat.load(),
                       g_supplyControl->publishedScale.load(), g_supplyControl->publishedWidth.load(),
                       g_supplyControl->publishedHeight.load()};
}

void supplyRedraw() {
    std::lock_guard<std::mutex> guard(g_supplyLock);
    // The event is fired with the lock held, so a renderer being detached on another thread stays
    // attached until the call returns. The event must not lead back into setRenderer on this
    // thread, since the lock is not recursive.
    if (g_supplyControl && g_supplyControl->renderer()) g_supplyControl->renderer()->fireDrawMapEvent();
}

}  // namespace

BMKMapControl& BMKMapControl::Instance() {
    static BMKMapControl* control = new BMKMapControl();  // lives for the process, like the renderer
    return *control;
}

BMKMapControl::BMKMapControl() {
    init();
}

BMKMapControl::~BMKMapControl() {
    // The renderer's callbacks, the draw mode hook and g_supplyControl all point to this object,
    // so they are cleared before its members go.
    setRenderer(nullptr);
}

float BMKMapControl::pixelScale() {
    return MapScreen_Get().scale;
}

void BMKMapControl::init() {
    PointDrawPara::instance();
    PolylineDrawPara::instance();
    ConfigurationDrawPara::instance();
    LineTextureMng::instance();

    mainView = nullptr;
    // The store functions are used in place of the setters: they fill the published copies even
    // when the value is unchanged, and notify nobody.
    storeCentre(GeoLocation(kMapFirstLongitude, kMapFirstLatitude));
    storeScale(kMapFirstScale);
    fDrawMapScale = kMapFirstScale;
    dRotateAngle = 0.0;
    rect = GeoRect();
    // Target equal to centre, and below the zoom target equal to the drawn scale, so that the map
    // starts at rest for getDrawViewState.
    DestMapCenterPoint = MapCenterPoint;
    iMapViewState = kMapAzimuthNorthUp | kMapViewBrowse;
    iMapGestureState = 0x11;
    iTapGestureActionState = 0;
    iStartZoomFlag = kZoomIdle;
    iStartZoomScale = 0;
    iDestZoomScale = kMapFirstScale;
    // Taken after the fields above are set, because the parameters are computed from them.
    stLastTypeSetViewPar = getMapViewDrawPar();
    // 0 day, 1 night; a stored 2 (and anything else) draws with day colours.
    const int stored = EDBManger::Instance().edb_db_get_single_val(EDBSettingSlot::Int::MapColorMode);
    DrawParaInterface::setMapViewDrawMode(stored == 1 ? 1 : 0);
}

void BMKMapControl::setRenderer(MapGLRender* renderer) {
    if (renderer_ == renderer) return;
    // The old renderer lives on after the change, and its callbacks hold this control, so they are
    // emptied.
    if (renderer_) renderer_->hooks() = MapRenderHooks{};
    // The draw mode is drawn by the map that draws.
    if (renderer) {
        ConfigurationDrawPara::drawModeChanged().attach(this, [this] { requestDraw(); });
    } else {
        ConfigurationDrawPara::drawModeChanged().detach(this);
    }
    {
        std::lock_guard<std::mutex> guard(g_supplyLock);
        if (renderer) {
            g_supplyControl = this;
        } else if (g_supplyControl == this) {
            // Only the registered control clears the pointer; if another has taken the place
            // since, it stays registered.
            g_supplyControl = nullptr;
        }
        // Written under the lock because supplyRedraw reads it on the supply's threads.
        renderer_ = renderer;
    }
    if (!renderer) return;
    // Both functions look up g_supplyControl at each call, so they can stay set after a detach:
    // the view is then a default one and a redraw does nothing.
    MapData_SetViewSource(supplyView);
    MapData_SetRedraw(supplyRedraw);

    MapRenderHooks& h = renderer->hooks();
    h.textureIndexCnt = [] { return static_cast<int>(TextureDataPool::Instance()->getTextureIndexCnt()); };
    h.deleteTextures = [] { TextureDataPool::Instance()->deleteData(); };
    h.setDrawparmMapCenHandle = [this] { setDrawparmMapCenHandle(); };
    h.getMapDrawMode = [this] { return getMapDrawMode(); };
    h.getDrawMapScale = [this] { return fDrawMapScale; };
    h.drawScreen = [this](float w, float hgt, const ShaderDrawPar& line, const ShaderDrawPar& area,
                          const ShaderDrawPar& point, const ShaderDrawPar& lineTexture) {
        return DrawScreen_polylinePar_polygonPar_pointPar_lineTexture(w, hgt, line, area, point, lineTexture);
    };
    h.getDrawViewState = [this] { return getDrawViewState(); };
    h.firstScreenIn = [this] { return firstScreenIn(); };
}

// --- the view -------------------------------------------------------------------------

MapViewDrawPar BMKMapControl::getMapViewDrawPar() {
    MapViewDrawPar par;
    // First: in the follow and north-up modes it sets the rotation the frame is drawn at.
    par.fUFOAngle = calcUFOAngle();
    par.stGeoLocation = MapCenterPoint;
    par.iMapScale = iMapScale;
    // The fraction is dropped, so a drawn scale of 199.6 gives 199, and the longitude and latitude
    // per pixel below are worked out for that whole step.
    par.iDrawMapScale = static_cast<int32_t>(fDrawMapScale);
    par.fZoomRate = getZoomRate();
    par.dAngle = dRotateAngle;
    par.anglesin = std::sin(dRotateAngle);
    par.anglecos = std::cos(dRotateAngle);
    float lon = 0.0f, lat = 0.0f;
    DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(par.iDrawMapScale, &lon, &lat);
    par.dLonPerPiex = lon;
    par.dLatPerPiex = lat;
    par.fHeadUpViewHeight = isHeadUpMapMode() ? kHeadUpViewHeightPoints * pixelScale() : 0.0f;
    // These two are pointers into this control, not copies: the result must not outlive it, and
    // later changes to either show through.
    par.rect = &rect;
    par.covered = &coveredAreas_;
    return par;
}

GeoPoint BMKMapControl::convertPointFromCoordinate(const GeoLocation& coordinate) {
    return ViewLibrary::convertPointFromCoordinate_withDrawPar(coordinate.longitude, coordinate.latitude,
                                                               getMapViewDrawPar());
}

GeoLocation BMKMapControl::convertCoordinateFromPoint(GeoPoint point) {
    return ClampToEarth(ViewLibrary::convertCoordinateFromPoint_withDrawPar(point, getMapViewDrawPar()));
}

pellox::gfx::Rect BMKMapControl::getMapViewFrame() const {
    return mainView ? mainView->mapViewFrame() : pellox::gfx::Rect();
}

bool BMKMapControl::getDrawViewState() const {
    // The zoom part is an exact comparison: with a target of 200, a drawn scale of 199.5 still
    // counts as moving and only 200.0 ends it.
    return !scroll_.bIsFinishScroll() || isCentreMoving() || fDrawMapScale != iDestZoomScale;
}

pellox::gfx::Size BMKMapControl::blockSearchSize(float width, float height) const {
    if (!isHeadUpMapMode()) return pellox::gfx::Size(width, height);
    // A turned map must still cover the screen.
    const MapScreenInfo screen = MapScreen_Get();
    const double w = screen.widthPx, h = screen.heightPx;
    // The size passed in is not used here. A screen of 1080 by 1920 pixels gives a search area of
    // 1440 by 2560.
    return pellox::gfx::Size(w + w / 3.0, h + h / 3.0);
}

// --- redraw, pause and caches ---------------------------------------------------------

void BMKMapControl::requestDraw() {
    // Without a renderer the request is dropped, not kept for one attached later; the renderer
    // calls below do the same.
    if (renderer_) renderer_->requestDraw();
}

void BMKMapControl::drawMapInterFace() {
    if (renderer_) renderer_->DrawMapInterFace();
}

void BMKMapControl::startAnimated() {
    if (renderer_) renderer_->setupDisplayLink();
}

void BMKMapControl::pauseAnimated() {
    if (renderer_) renderer_->reMoveDisplayLink();
}

void BMKMapControl::ViewPause() {
    if (renderer_) renderer_->setBackRunViewState(true);
}

void BMKMapControl::ViewResume() {
    if (renderer_) renderer_->setBackRunViewState(false);
}

void BMKMapControl::clearMemoryCache() {
    IsClearData = true;
    BMKMapDataMng::Instance()->clearTextureMemData();
}

void BMKMapControl::clearViewData() {
    IsClearData = true;
    BMKMapDataMng::Instance()->clearViewData();
}

void BMKMapControl::setIsNotUserAppData() {
    BMKMapDataMng::Instance()->setIsNotUserAppData();
}

int BMKMapControl::getMapDrawMode() const {
    return DrawParaInterface::getMapViewDrawMode();
}

// --- state ----------------------------------------------------------------------------

void BMKMapControl::storeCentre(const GeoLocation& centre) {
    // Clamped first, so the published copies match the centre the map really has.
    MapCenterPoint = ClampToEarth(centre);
    publishedLon = MapCenterPoint.longitude;
    publishedLat = MapCenterPoint.latitude;
}

void BMKMapControl::setDestMapCenterPoint(const GeoLocation& centre) {
    // Clamped like the centre, so the two can become equal. A target beyond the edge could never
    // be reached, and isCentreMoving would stay true.
    DestMapCenterPoint = ClampToEarth(centre);
}

void BMKMapControl::storeScale(int32_t scale) {
    iMapScale = scale;
    publishedScale = scale;
}

void BMKMapControl::setIMapScale(int32_t scale) {
    if (scale == iMapScale) return;
    // Stored before the calls below, so a hook or view that reads the scale back gets the new one.
    storeScale(scale);
    if (hooks_.prefetchMapScale) hooks_.prefetchMapScale(scale);
    if (mainView) mainView->upDataScale(scale);
}

void BMKMapControl::setMapCenterPoint(const GeoLocation& centre) {
    // Compared after clamping: pushing further past an edge the centre already stands on is no
    // change, and the view hears nothing.
    if (ClampToEarth(centre) == MapCenterPoint) return;
    storeCentre(centre);
    if (mainView) mainView->upDataCenter_Angle(MapCenterPoint, dRotateAngle);
}

void BMKMapControl::setDRotateAngle(double angle) {
    if (angle == dRotateAngle) return;
    dRotateAngle = angle;
    if (mainView) mainView->upDataCenter_Angle(MapCenterPoint, angle);
}

void BMKMapControl::setIMapViewState(uint32_t state) {
    if (state == iMapViewState) return;
    iMapViewState = state;
    if (mainView) mainView->UpdataMapMode(state);
}

void BMKMapControl::dealUpdataActorState() {
    // Sends the whole state whether or not it changed, where the setters stay silent on an equal
    // value.
    if (!mainView) return;
    mainView->upDataScale(iMapScale);
    mainView->upDataCenter_Angle(MapCenterPoint, dRotateAngle);
    mainView->UpdataMapMode(iMapViewState);
}

void BMKMapControl::dealUpdataCenterActor() {
    if (!mainView) return;
    // An empty position hook or a longitude of 0 counts as not known and ends the call; outside
    // browse mode the view is told without this test.
    if (iMapViewState & kMapViewBrowse) {
        // While browsing, only once the own position is known.
        if (!hooks_.cursorPosition || hooks_.cursorPosition().longitude == 0) return;
    }
    mainView->upDataCenter_Angle(MapCenterPoint, dRotateAngle);
}
