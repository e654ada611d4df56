// The map's one controller: the state of the map (centre, scale step, drawn scale,
// rotation and the state words of view mode, azimuth mode and gestures), the blocks on
// screen and the display data made from them, the frame it draws when the renderer asks,
// and the gestures, zooms, moves and follow modes that change what the map shows.
// Everything runs on the main thread; the block supply's threads read only the published
// centre and scale.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoPoint.h"
#include "engine/geo/GeoRect.h"
#include "map/control/BMKMapViewScroll.h"
#include "map/control/MapControlHooks.h"
#include "map/control/MapPlaceholderTile.h"
#include "map/control/MapViewNotice.h"
#include "map/grid/BlockID.h"
#include "map/grid/RectF.h"
#include "map/shader/ShaderDrawPar.h"
#include "platform/graphics/GraphicsTypes.h"

class MapGLRender;
class MapViewDataParse;
class PolygonGraphicData;
class PolylineGraphicData;

// MapViewState: bits 0-3 the view mode, 12-15 a drag runs, 24-27 the azimuth mode.
inline constexpr uint32_t kMapViewFollow = 0x1;
inline constexpr uint32_t kMapViewBrowse = 0x2;
inline constexpr uint32_t kMapViewModeMask = 0xF;
inline constexpr uint32_t kMapViewDragging = 0x1000;
inline constexpr uint32_t kMapViewDragMask = 0xF000;
inline constexpr uint32_t kMapAzimuthNorthUp = 0x1000000;
inline constexpr uint32_t kMapAzimuthHeadingUp = 0x2000000;
inline constexpr uint32_t kMapAzimuthMask = 0x0F000000;

// The map's first view: 116.32 degrees east, 39.91 degrees north, scale step 200.
inline constexpr int32_t kMapFirstLongitude = 1072000000;
inline constexpr int32_t kMapFirstLatitude = 367777468;
inline constexpr int32_t kMapFirstScale = 200;
// iStartZoomFlag: no pinch zoom runs, a pinch zoom runs.
inline constexpr int kZoomIdle = 16;
inline constexpr int kZoomPinching = 1;
// In follow mode with heading up the centre is drawn this many points below the middle.
inline constexpr float kHeadUpViewHeightPoints = 80.0f;
// Result code of a long-press search that found something.
inline constexpr int kLongPressSearchSuccess = 0x4400;

class BMKMapControl {
  public:
    using MapBlocks = std::vector<std::shared_ptr<MapViewDataParse>>;

    // The controller of the process, made (and initialised) on first use on the main thread.
    static BMKMapControl& Instance();

    // A controller of its own, initialised; tests make their own.
    BMKMapControl();
    ~BMKMapControl();
    BMKMapControl(const BMKMapControl&) = delete;
    BMKMapControl& operator=(const BMKMapControl&) = delete;

    // Loads the style tables and line textures, sets the first state and the draw mode
    // from the settings (slot 20; a stored 2 draws with day colours).
    void init();
    // The view that hears of changes (nullptr: none).
    void setView(BMKMapViewNotice* view) { mainView = view; }
    BMKMapViewNotice* getView() const { return mainView; }
    // The renderer that draws this map: fills its hooks (animation step, clear colour,
    // frame, whether anything moves) and lets the block supply see this map's view and
    // wake the renderer. nullptr detaches. The renderer must outlive the attachment.
    void setRenderer(MapGLRender* renderer);
    MapGLRender* renderer() const { return renderer_; }
    MapControlHooks& hooks() { return hooks_; }
    BMKMapViewScroll& scroller() { return scroll_; }

    // --- the frame ---
    // Before the first frame, while the GL still comes up: asks the block supply for the
    // view and text data of the screen that frame will show (drawable size in pixels), so
    // that they load meanwhile.
    void requestFirstScreen(float width, float height);
    // Whether the view data of that screen is all in memory (true when none was asked for).
    bool firstScreenIn();
    int DrawScreen_polylinePar_polygonPar_pointPar_lineTexture(float width, float height, ShaderDrawPar line,
                                                               ShaderDrawPar area, ShaderDrawPar point,
                                                               ShaderDrawPar lineTexture);
    // The view of this moment; working out the cursor angle may turn the map to the
    // rotation its azimuth mode asks for.
    MapViewDrawPar getMapViewDrawPar();
    GeoPoint convertPointFromCoordinate(const GeoLocation& coordinate);
    // The map position under a point; past the earth's edges, the nearest one on them.
    GeoLocation convertCoordinateFromPoint(GeoPoint point);
    GeoLocation getMapCenterPoint() const { return MapCenterPoint; }
    GeoLocation getDestMapCenterPoint() const { return DestMapCenterPoint; }
    pellox::gfx::Rect getMapViewFrame() const;
    // Whether anything still moves: a fling, a move or a zoom.
    bool getDrawViewState() const;
    // The block search size of a frame of this drawable size, in pixels.
    pellox::gfx::Size blockSearchSize(float width, float height) const;
    // The same, handed to the block supply as the area it keeps requests for.
    pellox::gfx::Size publishSearchSize(float width, float height);
    // The blocks a search area round the centre covers at the current scale; *area the
    // geographic rectangle.
    std::vector<BlockID> blocksOnScreen(const pellox::gfx::Size& search, GeoRect* area) const;

    // --- redraw, pause and caches ---
    void requestDraw();
    void drawMapInterFace();
    void startAnimated();
    void pauseAnimated();
    void ViewPause();
    void ViewResume();
    void clearMemoryCache();
    void clearViewData();
    void setIsNotUserAppData();
    int getMapDrawMode() const;

    // --- state; the setters notify only on a change ---
    void setIMapScale(int32_t scale);
    void setMapCenterPoint(const GeoLocation& centre);
    void setDRotateAngle(double angle);
    void setIMapViewState(uint32_t state);
    int32_t getIMapScale() const { return iMapScale; }
    double getFDrawMapScale() const { return fDrawMapScale; }
    void setFDrawMapScale(double scale) { fDrawMapScale = scale; }
    int32_t getIDestZoomScale() const { return iDestZoomScale; }
    void setIDestZoomScale(int32_t scale) { iDestZoomScale = scale; }
    void setDestMapCenterPoint(const GeoLocation& centre);
    double getDRotateAngle() const { return dRotateAngle; }
    uint32_t getIMapViewState() const { return iMapViewState; }
    int getIStartZoomScale() const { return iStartZoomScale; }
    const GeoRect& getRect() const { return rect; }
    bool getIsClearData() const { return IsClearData.load(); }
    void setIsClearData(bool v) { IsClearData = v; }
    bool getBIsAnimated() const { return bIsAnimated.load(); }
    void setBIsAnimated(bool v) { bIsAnimated = v; }
    void dealUpdataActorState();
    void dealUpdataCenterActor();

    // --- display data and layer drawing ---
    // type 0 compares with the loaded view data, 1 with the loaded text data.
    bool isBlockDataExistAll_type(const std::vector<BlockID>& ids, int type) const;
    bool isBlockDataChange_type(const MapBlocks& blocks, int type) const;
    void makeDisplayDatas();
    void makeDisplayPointDatas();
    void drawBackground(MapDrawPar& par);
    void drawPolygon(MapDrawPar& par);
    void drawPolyline_polylinePar_lineTexture(MapDrawPar& par, ShaderDrawPar line, ShaderDrawPar lineTexture);
    void drawPoint(MapDrawPar& par);
    bool isNeedTypeset();
    const std::vector<BlockID>& getScreenBlockID() const { return screenBlockID; }
    const MapBlocks& getBlockDatas() const { return blockDatas; }
    void setBlockDatas(MapBlocks blocks) { blockDatas = std::move(blocks); }
    void setBlockPointDatas(MapBlocks blocks) { blockPointDatas = std::move(blocks); }
    const MapBlocks& getBlockPointDatas() const { return blockPointDatas; }
    const std::vector<std::shared_ptr<PolylineGraphicData>>& getPolylineDatas() const { return polylineDatas; }
    const std::vector<std::shared_ptr<PolygonGraphicData>>& getPolygonDatas() const { return polygonDatas; }
    const MapPointLayers& getPointDatas() const { return pointDatas; }
    const MapViewDrawPar& getLastTypeSetViewPar() const { return stLastTypeSetViewPar; }
    // Label layouts so far (tests and diagnostics).
    int typeSetCount() const { return typeSetCount_; }
    // What the screen's views over the map cover of it (pixels from the middle of the view,
    // y upward), for the frames to keep clear of; the labels are laid out again on the
    // next frame.
    void setCoveredAreas(std::vector<RectF> areas) {
        coveredAreas_ = std::move(areas);
        labelsStale_ = true;
        requestDraw();
    }

    // --- gestures, zooms, moves and modes ---
    void dragVec(float dx, float dy);
    void dragVecEnd();
    void freeZoom(float scale);
    void endfreeZoom(double scale);
    int getFreeZoomState() const { return iStartZoomFlag; }
    void zoomIn();
    void zoomOut();
    void setMapViewScale(int32_t scale);
    // kind 0 the largest step, 1 the next smaller, 2 the next larger, 3 the current, 4 the
    // smallest; other kinds leave the value.
    void getScaleLevel_scaleLevel(int kind, int32_t* scale) const;
    float getZoomRate() const;
    void setCenterCoordinate_MapScale_mapAzimuth_animated(const GeoLocation& coordinate, int32_t scale,
                                                          int32_t azimuth, bool animated);
    void scrollViewToPos(const GeoLocation& coordinate);
    void upDataCenPoint(const GeoLocation& coordinate);
    int DrawMapByUFO_state_animated(int32_t scale, uint32_t azimuth, bool animated);
    void setMapAzimuth(uint32_t azimuth);
    uint32_t getMapAzimuth() const { return iMapViewState; }
    void setViewMapAngle(double angle);
    bool isHeadUpMapMode() const;
    void setHeadUpMapCenterPoint();
    void setMapViewNormalState();
    float calcUFOAngle();
    // One step of the move and zoom animations, before each frame.
    void setDrawparmMapCenHandle();
    void tapEvent(GeoPoint point);
    void paopaoLongPress(GeoPoint viewPoint);
    void srcLongPress(const GeoLocation& coordinate);
    void showLongPressOverlay(int code);
    void fressPaopao();
    void setTapGestureState(int value);
    int getTapGestureState() const { return static_cast<int>(iMapGestureState & 0x1); }
    void setLongPressGestureState(int value);
    int getLongPressGestureState() const { return static_cast<int>(iMapGestureState & 0x10); }
    void setTapGestureMeasureActionState(int value);
    int getTapGestureMeasureActionState() const { return static_cast<int>(iTapGestureActionState & 0x1); }
    uint32_t getIMapGestureState() const { return iMapGestureState; }

  private:
    // The centre and its target stay on the earth: a drag, a fling or a move towards a
    // place past the date line or a pole stops at that edge.
    void storeCentre(const GeoLocation& centre);
    // An animated zoom to the next larger (up) or smaller step.
    void zoomStep(bool up);
    void storeScale(int32_t scale);
    void layOutLabels(const MapViewDrawPar& view);
    // The cursor's mark showed or went, or moved on the map far enough to stand on a name
    // placed clear of it, since the labels were laid out.
    bool cursorMarkMoved();
    void closeBubble();
    void stopFling() { scroll_.removeAllScrollDatas(); }
    bool isCentreMoving() const { return !(MapCenterPoint == DestMapCenterPoint); }
    static float pixelScale();

    BMKMapViewNotice* mainView = nullptr;
    GeoLocation MapCenterPoint{kMapFirstLongitude, kMapFirstLatitude};
    int32_t iMapScale = kMapFirstScale;
    double fDrawMapScale = kMapFirstScale;
    double dRotateAngle = 0.0;
    GeoRect rect;
    GeoLocation DestMapCenterPoint{kMapFirstLongitude, kMapFirstLatitude};
    uint32_t iMapViewState = kMapAzimuthNorthUp | kMapViewBrowse;
    uint32_t iMapGestureState = 0x11;
    uint32_t iTapGestureActionState = 0;
    int iStartZoomFlag = kZoomIdle;
    int iStartZoomScale = 0;
    int32_t iDestZoomScale = kMapFirstScale;
    std::vector<BlockID> screenBlockID;
    std::vector<BlockID> firstScreen_;  // asked for before the first frame
    pellox::gfx::Size firstScreenSize_;  // the pixels it was asked for
    MapBlocks blockDatas;
    MapBlocks blockPointDatas;
    MapPointLayers pointDatas;
    std::vector<std::shared_ptr<PolylineGraphicData>> polylineDatas;
    std::vector<std::shared_ptr<PolygonGraphicData>> polygonDatas;
    MapViewDrawPar stLastTypeSetViewPar;
    std::vector<RectF> coveredAreas_;  // in the frames' view parameters
    std::atomic<bool> IsClearData{false};
    std::atomic<bool> bIsAnimated{false};

    // The scale the labels were last laid out at (0 before the first frame).
    int32_t layoutScale_ = 0;
    int typeSetCount_ = 0;
    bool labelsStale_ = false;
    // The cursor's mark the labels were last laid out clear of.
    std::optional<CursorMark> layoutMark_;
    MapControlHooks hooks_;
    BMKMapViewScroll scroll_;
    MapPlaceholderTile placeholder_;
    MapGLRender* renderer_ = nullptr;

  public:
    // What the block supply's threads read of the view.
    std::atomic<int32_t> publishedLon{kMapFirstLongitude};
    std::atomic<int32_t> publishedLat{kMapFirstLatitude};
    std::atomic<int32_t> publishedScale{kMapFirstScale};
    // The block search size of the last frame, in pixels (0: the screen's).
    std::atomic<int32_t> publishedWidth{0};
    std::atomic<int32_t> publishedHeight{0};
};
