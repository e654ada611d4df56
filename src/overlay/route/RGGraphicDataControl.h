// Route drawing: turns the routes of route calculation into overlays of the map. One
// on/off switch per route overlay kind (walk route, bus route, drive routes, drive guide
// points, start and destination bubbles) builds the kind's overlays when switched on and
// removes them when switched off. Of several drive routes the current one is drawn on
// top; drive routes are drawn from their simplified shapes from map scale 50000 on and
// from their full shapes below it.
//
// The routes come from the route source that route calculation registers (see
// RGRouteSource.h); without one, switching a kind on draws nothing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "overlay/line/RouteNoteLists.h"

class BMKLineOverlay;
class BMKMapControl;
class RGRouteSource;

// Mode of showRoute_showAllORCurrentRoute for the drive routes.
inline constexpr int kShowAllDriveRoutes = 1;
inline constexpr int kShowCurrentDriveRoute = 2;
inline constexpr int kShowDriveRoute1 = 3;  // 4 and 5: routes 2 and 3
// From this map scale on drive routes are drawn from their simplified shapes.
inline constexpr int32_t kDriveSimpleRouteScale = 50000;

class RGGraphicDataControl {
  public:
    static RGGraphicDataControl& Instance();
    RGGraphicDataControl(const RGGraphicDataControl&) = delete;
    RGGraphicDataControl& operator=(const RGGraphicDataControl&) = delete;

    // Where the routes come from; not held: a source clears itself (nullptr) before it goes.
    void setRouteSource(RGRouteSource* source) { source_ = source; }
    RGRouteSource* routeSource() const { return source_; }
    // The map whose drawn scale and view the drive routes follow; the overlay manager's
    // attachment to a map sets it.
    void setMapControl(BMKMapControl* control) { map_ = control; }

    // Shows or hides one route overlay kind: 4 walk route, 5 bus route, 6 drive routes,
    // 8 drive guide points, 18 start, 19 destination. An unchanged state does nothing, but
    // for the drive routes brings the current one to the top.
    void setRouteDispState_state(int32_t type, bool state);
    // The switch of 4, 5, 8, 18 or 19; false for any other type.
    bool getRouteDispState(int32_t type) const;
    // false: the drive switch; true: whether the current drive route is drawn.
    bool getDriveDispState(bool currentDrawn) const;
    // 4, 5: shows that kind. 6: mode 1 every drive route with the current one on top,
    // mode 2 only the current one, modes 3 to 5 route 1 to 3, any other the current one.
    void showRoute_showAllORCurrentRoute(int32_t type, int mode);
    // Shows the drive routes and moves the map to where all of them fit, upright.
    void showDriveAllRouteMap_animated(int32_t azimuth, bool animated);
    // The destination bubble again, in its arrival form (selectable, with its buttons).
    void makeRouteArriveDestPointGraphicData();
    // The drawn drive routes switch to their simplified shapes at 50000 and above and to
    // their full ones below.
    void judgeDriveRouteGraphData(int32_t mapScale);
    // The simplified shape of the current drive route has arrived: at a drawn scale of
    // 50000 or finer the drawn routes take their full shapes again.
    void DownLoadFinishLowDataOfLongRoute();

    // One line of the node lists (joined end to end) in the style, filed in the line
    // group of the type; none for lists without nodes. Also the track recorder's.
    static std::shared_ptr<BMKLineOverlay> makeOverlinedata_type_iOverlayLineType(const RouteNoteLists& lists,
                                                                                  int32_t type, int32_t style);
    // The manoeuvre icon shown in a drive guide point's bubble for its guide code.
    static uint32_t makeGuiedIconCodeIndex(uint16_t guideCode);
    // Whether the icon kind is one of a drive guide point.
    static bool IsDrivePupop(uint32_t kind);
    // The line style of drive route 1, 2, 3 (any other index is its own style).
    static int32_t driveRouteStyle(int32_t routeIndex);

    // What switching a kind on builds and switching it off removes.
    void makeRouteGraphicData(int32_t type);
    void deleteRouteGraphicData(int32_t type);

  private:
    RGGraphicDataControl() = default;

    void makeWalkRouteGuideRouteData();
    void makeWalkRouteGuidePointData();
    void makeBusRouteGuideRouteData();
    void makeBusRouteGuidePointData();
    void makeDriveRouteGuidePointData();
    void makeRouteStartPointGraphicData();
    void makeRouteDestPointGraphicData(bool arrival);
    // Routes by index, -1 for the current one.
    void makeDriveRouteGraphicData(int32_t routeIndex);
    void makeDriveRouteGuideRouteData(int32_t routeIndex);
    void makeDriveAllRouteGraphicData();
    void drawDriveCurRouteUp(int32_t routeIndex);
    // Draws the drive routes again after their shape switch changed.
    void redrawDriveRoutes();
    void switchDriveRoutesOff();
    void deleteGuideNotePopup();
    std::vector<int32_t> drawnDriveRoutes() const;
    int32_t currentDriveRoute() const;

    RGRouteSource* source_ = nullptr;
    BMKMapControl* map_ = nullptr;
    bool walkDisp_ = false;
    bool busDisp_ = false;
    bool driveDisp_ = false;
    bool driveGuideDisp_ = false;
    bool startDisp_ = false;
    bool destDisp_ = false;
};
