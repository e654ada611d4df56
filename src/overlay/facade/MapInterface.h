// The one door through which screens, guidance, search, user data and the application
// reach the map: the map control's view, scale, modes and gestures, the renderer, the
// vehicle cursor, the overlay manager and the bubble. Every operation is class-level and
// forwards to one of those, except the fitting of a route's rectangle to the screen.
//
// The facade drives the map attached with MapFacade_Attach; while none is, the
// operations on the map do nothing and its readers answer zeros. Main thread, except
// clearViewData and requestDrawMapView, which any thread may call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoPoint.h"
#include "engine/geo/GeoRect.h"
#include "platform/graphics/GraphicsTypes.h"

class BMKMapControl;
class BMKOverlayBase;
struct DriveAllRouteResltInfo;

class MapInterface {
  public:
    MapInterface() = delete;

    // The map the facade drives (nullptr: none). Set by MapFacade_Attach.
    static void setMapControl(BMKMapControl* control);
    static BMKMapControl* mapControl();

    // --- view and scale; azimuth: the bits 24-27 of the view state word, -1 keeps ---
    // Browse mode, a new target centre (and scale, azimuth; -1 keeps), moved there
    // through the display link or at once.
    static void setCenterCoordinate_MapScale_mapAzimuth_animated(const GeoLocation& coordinate, int32_t scale,
                                                                 int32_t azimuth, bool animated);
    // The scale at once, then follow mode centred on the own position (only the centre
    // moves animated); the open bubble closes. Returns 0.
    static int returnUserLocation_state_animated(int32_t scale, uint32_t azimuth, bool animated);
    static void setMapViewNormalState();
    // North up turns the map to angle 0, heading up by the cursor's heading.
    static void setMapAzimuth(int32_t azimuth);
    // The whole view state word (callers mask the bits they want).
    static int32_t getMapAzimuth();
    static int32_t getMapViewState();
    static bool isHeadUpMapMode();
    // The target scale; unless animated also the drawn scale at once.
    static void setMapScale_animated(int32_t scale, bool animated);
    static void zoomIn();
    static void zoomOut();
    // kind 0 the largest scale, 1 the next smaller step, 2 the next larger, 3 the current,
    // 4 the smallest; -1 past the table's end; other kinds leave the value.
    static void getScaleLevel_scaleLevel(int kind, int32_t* scale);
    // The scale being drawn (fractional while a zoom runs).
    static double getMapDrawScale();
    static void setViewMapAngle(double angle);
    static void scrollViewToPos(const GeoLocation& coordinate);
    // Current and target centre at once, without a redraw request.
    static void upDataCenPoint(const GeoLocation& coordinate);
    static GeoLocation getMapCenterPoint();
    static GeoLocation getDestMapCenterPoint();
    // Points in pixels from the centre's place on screen, y up.
    static GeoPoint convertPointFromCoordinate(const GeoLocation& coordinate);
    static GeoLocation convertCoordinateFromPoint(GeoPoint point);
    static pellox::gfx::Rect getMapViewFrame();

    // --- drawing, style and map data ---
    static void requestDrawMapView();
    static void drawMapInterFace();
    // 0 day colours, 1 night colours; setting it empties the map's texture cache.
    static int getMapDrawMode();
    static void setMapDrawMode(int mode);
    static void clearViewData();
    static void clearViewMemoryCache();
    static void pauseMap();
    static void resumeMap();
    static void setIsNotUserAppData();

    // --- gestures ---
    // 0x10 long presses handled, 0 not.
    static void setLongPressGestureState(int state);
    static int getLongPressGestureState();
    // 1 taps handled, 0 not.
    static void setTapGestureState(int state);
    static int getTapGestureState();
    // 1 taps go to the distance measurement, 0 normal.
    static void setTapGestureMeasureActionState(int state);
    static int getTapGestureMeasureActionState();

    // --- the vehicle cursor ---
    // Compass heading in degrees.
    static void setUFOAngle(float degrees);
    // Where the cursor is drawn; the last matched own position.
    static GeoLocation getUFOLocation();
    static GeoLocation getUFOUserLocation();
    // Accuracy of the last fix in metres.
    static void setUFOAccuracy(double accuracy);
    static void setDrawUFOAccuracyCircle(bool draw);
    static void setUFOLocationState(bool known);
    static bool getUFOLocationState();

    // --- overlays ---
    static void deleteOverlayPopup();
    static void removeAllOverlay();
    static void removeOverlayByType(int32_t type);
    // One new single line through the points, added to the type's single-line group.
    static void makeSignleLineDrawData_category(const std::vector<GeoLocation>& points, int32_t type);
    static void addSingleLinePoint_category(const GeoLocation& coordinate, int32_t type);
    static void deleteLastSingleLinePoint(int32_t type);
    static void addOneOverlay_category(const std::shared_ptr<BMKOverlayBase>& overlay, int32_t type);
    static void deleteLastOverlay(int32_t type);
    static void removeSingleLineDataByType(int32_t type);
    // Centres the map on the coordinate at scale 50 (azimuth kept, not animated) and opens
    // the guide point's popup there.
    static void drawGuidePoint_category(const GeoLocation& coordinate, int32_t type);
    // Of several overlays of the type under the coordinate, the first is drawn on top.
    static void highLightedDispOverlay_overlayGeo(int32_t type, const GeoLocation& coordinate);

    // --- the bubble ---
    // Opens the bubble of the type's overlay at the coordinate and moves the map there:
    // animated keeping the scale, else centred at once at the scale. A route's step is
    // opened by its index too, as steps may share a point.
    static void setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(int32_t type,
                                                                              const GeoLocation& coordinate,
                                                                              bool animated, int32_t scale,
                                                                              int32_t step = -1);
    static void deleteAnimate();

    // --- the route fit ---
    // Keeps the rectangle in the record and fits it, unless the record holds an equal
    // rectangle already.
    static void makeAllRouteShowInfo_result(const GeoRect& rect, DriveAllRouteResltInfo& result);
    // Widens the record's rectangle by the coordinate; fits it again and answers true
    // only when that changed it.
    static bool makeAllRouteShowInfoByGeo_result(const GeoLocation* coordinate, DriveAllRouteResltInfo& result);
    // Moves the corners in place so that the rectangle holds the coordinate; true when
    // one moved, false (nothing changed) without a rectangle or a coordinate.
    static bool refreshRectByGeo_geoLocation(GeoRect* rect, const GeoLocation* coordinate);
    // The record's centre and the smallest scales at which its rectangle fits the
    // screen's box upright and turned by a right angle.
    static void calcAllRouteInfo(DriveAllRouteResltInfo& result);
    // Whether a width and height in pixels lie strictly inside the screen's box: 280 x
    // 304 on a 480-pixel-high screen, 560 x 608 on 960, 560 x 672 on any other.
    static bool CompareInScreen_offsetLat(double width, double height);
    static bool IsTheSameRect_rectB(const GeoRect* rectA, const GeoRect* rectB);
    // Centres the map on the rectangle at the scale that fits it upright.
    static void openMapByRect_mapAzimuth_animated(const GeoRect& rect, int32_t azimuth, bool animated);
    // North up, the rectangle centred in an area of the map view (points of a view of the
    // size) at the smallest scale at which it fits there: where a screen's bars leave the
    // map free.
    static void openMapByRect_inArea_ofView(const GeoRect& rect, const pellox::gfx::Rect& area,
                                            const pellox::gfx::Size& view, bool animated);
    // What a route's drawing takes beyond its points, in points: the marks that stand on
    // its ends reach above them and to either side.
    struct RouteMarkRoom {
        double above = 0, below = 0, across = 0;
    };
    // North up, the rectangle in the part of the view (points of a view of the size) that
    // none of the covered areas reaches, with room for its marks: about the view's centre
    // at leastScale (0: none) where nothing covers it there, as openMapByRect_mapAzimuth_
    // animated shows it; otherwise, of the free stretches between the covered areas, in
    // the one where it shows at the smallest scale not below leastScale (the roomiest of
    // those), centred there. Where none holds it, about the view's centre.
    static void openMapByRect_clearOf_inView(const GeoRect& rect, const std::vector<pellox::gfx::Rect>& covered,
                                             const pellox::gfx::Size& view, const RouteMarkRoom& room,
                                             int32_t leastScale, bool animated);
};
