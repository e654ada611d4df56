// Route drawing against routes of the test's own source: the switches of the kinds,
// drive routes with the current one on top, the simplified and full shapes across scale
// 50000, guide-point, stop, start and destination bubbles, and the guide icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RouteTestEnv.h"
#include "map/labels/PointGraphicData.h"
#include "overlay/base/BMKOverlayDelegate.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/popup/BMKPopupOverlay.h"
#include "overlay/route/BMKRGOverlay.h"

namespace {

using namespace overlaytest;
using routetest::FakeRouteSource;
using routetest::nodes;

// Runs the route control against a source the test fills, then reads the outcome from two sides:
// the lines and bubbles the overlay manager holds, and the `drawn` and `simple` fields of the
// source. A test sets up the source first, calls a switch or a mode on `control`, and then checks
// `manager`. Control and manager are singletons, so what a test draws or sets lives outside the
// fixture object, and the order of calls within a test matters because each step starts from what
// the previous one left drawn.
class RouteDrawingTest : public OverlaySuite {
  protected:
    void SetUp() override {
        OverlaySuite::SetUp();
        // Three drive routes, each with a full and a simplified shape.
        for (int32_t i = 1; i <= 3; ++i) {
            // The full shape has three nodes and the simplified one two, so a line's pointCnts()
            // alone tells which shape was drawn. Route 2, for example, runs (0,0), (2000,200),
            // (4000,8000) in full and drops the middle node when simplified.
            source.full[i] = {nodes({{0, 0}, {1000 * i, 200}, {4000, 4000 * i}})};
            source.simplified[i] = {nodes({{0, 0}, {4000, 4000 * i}})};
        }
    }

    // The styles of the drive lines in drawing order.
    std::vector<int32_t> driveStyles() const {
        std::vector<int32_t> styles;
        // The manager gives null, not an empty list, for a kind without lines. Such a kind yields
        // an empty vector here, so a comparison fails with a readable difference instead of
        // dereferencing null.
        if (const LineOverlayList* group = manager.getLineGraphicData(kOverlayDriveRoutes))
            for (const auto& line : *group) styles.push_back(line->iOverlayLineType());
        return styles;
    }
    // Stands in an empty list for a null group, so size checks work on kinds with nothing shown.
    // The result is a reference to the manager's group, not a copy: look it up again after a call
    // that removes or rebuilds the kind.
    const OverlayList& bubbles(int32_t key) const {
        // Static because the function returns a reference to it; a plain local would be gone by
        // the time the caller reads it.
        static const OverlayList none;
        const OverlayList* group = manager.getBubbleOverlayData(key);
        return group ? *group : none;
    }
    // The cast is to a reference, so an overlay of another class throws std::bad_cast and fails
    // the test. The pointer itself must not be null.
    static const BMKRGOverlay& guide(const std::shared_ptr<BMKOverlayBase>& overlay) {
        return dynamic_cast<const BMKRGOverlay&>(*overlay);
    }

    FakeRouteSource source;
    RGGraphicDataControl& control = RGGraphicDataControl::Instance();
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
};

TEST_F(RouteDrawingTest, AllDriveRoutesAreDrawnWithTheCurrentOneLast) {
    // The current route is set before drawing since the control takes the order from it: the
    // others ascending, then the current one. With 2 current that gives 1, 3, 2.
    source.current = 2;
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowAllDriveRoutes);
    EXPECT_EQ(driveStyles(), (std::vector<int32_t>{kLineStyleDrive1, kLineStyleDrive3, kLineStyleDrive2}));
    EXPECT_EQ(source.drawn, (std::vector<int32_t>{1, 3, 2}));
    EXPECT_TRUE(control.getDriveDispState(false));
    EXPECT_TRUE(control.getDriveDispState(true));

    // Shown all again (coming back to the overview): every route once, current on top.
    source.current = 1;
    // All three are already drawn as 1, 3, 2. Expecting exactly 2, 3, 1 shows that the second call
    // neither doubles the lines nor keeps the old order.
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowAllDriveRoutes);
    EXPECT_EQ(driveStyles(), (std::vector<int32_t>{kLineStyleDrive2, kLineStyleDrive3, kLineStyleDrive1}));
    EXPECT_EQ(source.drawn, (std::vector<int32_t>{2, 3, 1}));

    // Switching the drive routes on while the current one is drawn only brings it up.
    source.current = 3;
    // A copy of the list, so it keeps the old order while the manager's own list changes. It holds
    // 2, 3, 1, which makes before[1] the line of route 3.
    const LineOverlayList before = *manager.getLineGraphicData(kOverlayDriveRoutes);
    control.setRouteDispState_state(kOverlayDriveRoutes, true);
    // Route 3 moves from the middle to the end and the other two keep their order: 2, 3, 1 becomes
    // 2, 1, 3. A full redraw would have given 1, 2, 3.
    EXPECT_EQ(driveStyles(), (std::vector<int32_t>{kLineStyleDrive2, kLineStyleDrive1, kLineStyleDrive3}));
    EXPECT_EQ(source.drawn.size(), 3u);
    // Compares pointers: the line now on top is the very object drawn earlier, moved and not built
    // anew.
    EXPECT_EQ(before[1], manager.getLineGraphicData(kOverlayDriveRoutes)->back());

    // Mode 2 leaves the current one alone.
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowCurrentDriveRoute);
    // Route 3 is still current, so the lines of 1 and 2 go, and the source's own list of drawn
    // routes has to shrink with them.
    EXPECT_EQ(driveStyles(), (std::vector<int32_t>{kLineStyleDrive3}));
    EXPECT_EQ(source.drawn, (std::vector<int32_t>{3}));
    // With one drawn, mode 2 changes nothing.
    const auto only = manager.getLineGraphicData(kOverlayDriveRoutes)->front();
    // The kept pointer shows that the line object survives; comparing styles alone would not
    // notice a redraw of the same route.
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowCurrentDriveRoute);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes)->front(), only);

    // Switched off: no line, nothing listed as drawn.
    control.setRouteDispState_state(kOverlayDriveRoutes, false);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes), nullptr);
    EXPECT_TRUE(source.drawn.empty());
    EXPECT_FALSE(control.getDriveDispState(false));
}

TEST_F(RouteDrawingTest, ModesThreeToFiveDrawOneRouteEach) {
    // Mode minus 2 is the route drawn: 4 gives route 2, 5 gives route 3 and 3 gives route 1. These
    // modes add to what is on show, so calling 4, 5, 3 leaves 2, 3, 1 in order of the calls,
    // whichever route is current.
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, 4);
    EXPECT_EQ(driveStyles(), (std::vector<int32_t>{kLineStyleDrive2}));
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, 5);
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, 3);
    EXPECT_EQ(driveStyles(), (std::vector<int32_t>{kLineStyleDrive2, kLineStyleDrive3, kLineStyleDrive1}));
    // Drawing a drawn one again brings it up instead.
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, 4);
    // Route 2 goes from the front to the end, and the count stays at three because a drawn route
    // is not added a second time.
    EXPECT_EQ(driveStyles(), (std::vector<int32_t>{kLineStyleDrive3, kLineStyleDrive1, kLineStyleDrive2}));
    EXPECT_TRUE(control.getDriveDispState(false));
}

TEST_F(RouteDrawingTest, ASingleRouteShownAllIsDrawn) {
    // Only the full shapes are erased; the simplified ones of routes 2 and 3 remain in the source.
    // Asking for all must then draw route 1 alone.
    source.full.erase(2);
    source.full.erase(3);
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowAllDriveRoutes);
    EXPECT_EQ(driveStyles(), (std::vector<int32_t>{kLineStyleDrive1}));
}

TEST_F(RouteDrawingTest, TheShapeSwitchesOnceEachWayAcrossScale50000) {
    // Nothing drawn: nothing to switch.
    control.judgeDriveRouteGraphData(50000);
    EXPECT_FALSE(source.simple);

    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowAllDriveRoutes);
    // One below the limit still counts as the fine side, so the lines keep their three nodes.
    control.judgeDriveRouteGraphData(49999);
    EXPECT_FALSE(source.simple);
    const auto full = manager.getLineGraphicData(kOverlayDriveRoutes)->back();
    EXPECT_EQ(full->pointCnts(), 3);

    // The limit itself belongs to the simplified side when judging: 49999 gives full, 50000 gives
    // simplified.
    control.judgeDriveRouteGraphData(50000);
    EXPECT_TRUE(source.simple);
    // Copying the list keeps the line pointers, so the later comparison with the manager's list
    // holds only if no line was rebuilt or reordered.
    const LineOverlayList simple = *manager.getLineGraphicData(kOverlayDriveRoutes);
    ASSERT_EQ(simple.size(), 3u);
    for (const auto& line : simple) EXPECT_EQ(line->pointCnts(), 2);
    // The switch replaces all three lines, and the current route has to end up on top again.
    EXPECT_EQ(driveStyles().back(), kLineStyleDrive1);
    // Again at the same side: the lines stay as they are.
    control.judgeDriveRouteGraphData(50000);
    control.judgeDriveRouteGraphData(1000000);
    EXPECT_EQ(*manager.getLineGraphicData(kOverlayDriveRoutes), simple);

    control.judgeDriveRouteGraphData(49999);
    EXPECT_FALSE(source.simple);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes)->size(), 3u);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes)->back()->pointCnts(), 3);

    // With only the current route drawn, it stays the only one.
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowCurrentDriveRoute);
    // Switching the shape redraws just the routes that were on show. With route 1 alone drawn,
    // routes 2 and 3 must not come back with the new shape.
    control.judgeDriveRouteGraphData(50000);
    EXPECT_EQ(driveStyles(), (std::vector<int32_t>{kLineStyleDrive1}));
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes)->front()->pointCnts(), 2);

    // A route without a simplified shape keeps its full one.
    source.simplified[1].clear();
    // The source is still on the simplified side from the judging at 50000. Switching off and on
    // forces a fresh draw, which finds no simplified nodes for route 1 and falls back to the three
    // of the full shape.
    control.setRouteDispState_state(kOverlayDriveRoutes, false);
    control.setRouteDispState_state(kOverlayDriveRoutes, true);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes)->front()->pointCnts(), 3);
}

TEST_F(RouteDrawingTest, TheSimplifiedShapeArrivingAt50000BringsBackTheFullShape) {
    int32_t drawnScale = 50000;
    // The lambda captures drawnScale by reference, so assigning the variable later changes the
    // scale the manager reads, with no further call.
    manager.setMapScaleSource([&drawnScale] { return drawnScale; });
    control.judgeDriveRouteGraphData(50000);  // nothing drawn yet
    // Set by hand, as judging with nothing drawn does not turn it on. The first draw then uses the
    // two-node shape, giving the arrival something to switch back from.
    source.simple = true;
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowCurrentDriveRoute);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes)->front()->pointCnts(), 2);

    // At exactly 50000 the arrival switches to the full shape (judging would keep the
    // simplified one there).
    control.DownLoadFinishLowDataOfLongRoute();
    EXPECT_FALSE(source.simple);
    EXPECT_EQ(driveStyles(), (std::vector<int32_t>{kLineStyleDrive1}));
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes)->front()->pointCnts(), 3);

    // Coarser than 50000 nothing changes.
    source.simple = true;
    drawnScale = 100000;
    // Here `simple` was put back to true by hand, so its staying true shows that the arrival at
    // 100000 leaves it alone.
    control.DownLoadFinishLowDataOfLongRoute();
    EXPECT_TRUE(source.simple);

    // No drive route on show: only the switch changes, nothing is drawn.
    control.setRouteDispState_state(kOverlayDriveRoutes, false);
    drawnScale = 1000;
    // At 1000 the switch goes to full even without a line, and the arrival must not draw the route
    // the user has switched off.
    control.DownLoadFinishLowDataOfLongRoute();
    EXPECT_FALSE(source.simple);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes), nullptr);
}

TEST_F(RouteDrawingTest, ShowingAllRoutesOnTheMapSetsTheShapeByTheFittingScale) {
    // The source supplies the fitting scale through `extent`. 100000 lies on the simplified side
    // of 50000, so the line comes out with two nodes.
    source.extent = {GeoLocation(kLon + 10, kLat + 20), 100000};
    control.showDriveAllRouteMap_animated(0x1000000, false);
    EXPECT_TRUE(source.simple);
    // Although the source holds three routes, the line on show after this call is that of the
    // current route alone.
    EXPECT_EQ(driveStyles(), (std::vector<int32_t>{kLineStyleDrive1}));
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes)->front()->pointCnts(), 2);
    // The same call at 25000 has to undo the simplified choice, so the shape follows the new
    // extent and not the state left by the first call.
    source.extent.iScaleErect = 25000;
    control.showDriveAllRouteMap_animated(0x1000000, false);
    EXPECT_FALSE(source.simple);
}

TEST_F(RouteDrawingTest, GuideCodesGiveTheirManoeuvreIcons) {
    struct Case {
        uint16_t code;
        uint32_t icon;
    };
    // Several codes share an icon: 24, 34 and 37 all give 0xC0100206. Codes 0 and 36 get
    // 0xC010020C, as do 251 and 253.
    const Case cases[] = {{24, 0xC0100206}, {34, 0xC0100206}, {37, 0xC0100206}, {25, 0xC0100202}, {38, 0xC0100202},
                          {39, 0xC0100204}, {46, 0xC0100204}, {40, 0xC0100200}, {47, 0xC0100200}, {43, 0xC0100205},
                          {44, 0xC0100201}, {45, 0xC0100203}, {53, 0xC0100203}, {52, 0xC0100207}, {249, 0xC010020B},
                          {250, 0xC0100209}, {252, 0xC0100013}, {254, 0xC0100208}, {255, 0xC010020A},
                          {251, 0xC010020C}, {253, 0xC010020C}, {0, 0xC010020C},   {36, 0xC010020C}};
    // The streamed code names the failing row, since the icon values alone would not tell apart
    // codes that share an icon.
    for (const Case c : cases) EXPECT_EQ(RGGraphicDataControl::makeGuiedIconCodeIndex(c.code), c.icon) << c.code;
    // Both ends of the range are included, thirteen kinds in all.
    for (uint32_t kind = 0xC0100200; kind <= 0xC010020C; ++kind) EXPECT_TRUE(RGGraphicDataControl::IsDrivePupop(kind));
    // The icon of code 252 lies outside that range yet must count as well. Just past the upper
    // end, 0xC010020D does not, and neither does 0xC0100005, the icon a walking step carries.
    EXPECT_TRUE(RGGraphicDataControl::IsDrivePupop(0xC0100013));
    EXPECT_FALSE(RGGraphicDataControl::IsDrivePupop(0xC010020D));
    EXPECT_FALSE(RGGraphicDataControl::IsDrivePupop(0xC0100005));
}

TEST_F(RouteDrawingTest, DriveGuidePointsStartAndDestinationBecomeBubbles) {
    // Codes 24 and 252 are chosen for icons on either side of the main range: 0xC0100206 within it
    // and 0xC0100013 outside it.
    source.guidePoints = {{GeoLocation(kLon + 100, kLat), "左转进入长乐路", 24},
                          {GeoLocation(kLon + 200, kLat), "到达终点", 252}};
    source.start = GeoLocation(kLon - 500, kLat);
    source.dest = GeoLocation(kLon + 500, kLat);
    source.destName = "中关村";
    control.setRouteDispState_state(kOverlayDriveGuidePoints, true);
    control.setRouteDispState_state(kOverlayRouteStart, true);
    control.setRouteDispState_state(kOverlayRouteDest, true);

    const OverlayList& points = bubbles(kOverlayDriveGuidePoints);
    ASSERT_EQ(points.size(), 2u);
    // A guide bubble carries two codes: the outer kind, and the manoeuvre icon held inside it,
    // which is what differs between the points.
    EXPECT_EQ(points[0]->ulIconKind(), 0xC0100011u);
    EXPECT_EQ(guide(points[0]).iInsideIconCode(), 0xC0100206u);
    EXPECT_EQ(guide(points[1]).iInsideIconCode(), 0xC0100013u);
    EXPECT_EQ(guide(points[0]).iType(), kRGTypeDriveGuide);
    EXPECT_EQ(points[0]->strTitle(), "左转进入长乐路");
    EXPECT_EQ(points[0]->bCanSelect(), 1);
    EXPECT_EQ(points[0]->iOverlayDispScale(), 500);
    EXPECT_EQ(points[0]->overlayBubbleType(), 2);
    EXPECT_EQ(points[0]->overlayBubblePosition(), 2);
    ASSERT_NE(manager.getBubbleGraphicData(kOverlayDriveGuidePoints), nullptr);
    // The inner icon must also reach the data that is drawn, as the graphic kind of the first text
    // entry, and not just stay on the overlay.
    EXPECT_EQ(manager.getBubbleGraphicData(kOverlayDriveGuidePoints)->front()->arTxtData.front()->sGraphicKind,
              0xC0100206u);

    const OverlayList& start = bubbles(kOverlayRouteStart);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]->ulIconKind(), 0xC0100000u);
    EXPECT_EQ(start[0]->strTitle(), "起点");
    EXPECT_EQ(start[0]->coor(), source.start);
    EXPECT_EQ(start[0]->bCanSelect(), 0);
    const OverlayList& dest = bubbles(kOverlayRouteDest);
    ASSERT_EQ(dest.size(), 1u);
    EXPECT_EQ(dest[0]->ulIconKind(), 0xC0100001u);
    // Until arrival the title is the fixed word, even though the source already has a destination
    // name; that name appears in the arrival form below.
    EXPECT_EQ(dest[0]->strTitle(), "终点");
    EXPECT_EQ(dest[0]->overlayInfoClass(), 3);
    EXPECT_EQ(dest[0]->popupDelegate(), &BMKOverlayDelegate::Instance());
    EXPECT_EQ(BMKOverlayDelegate::Instance().type(), kOverlayPopupRouteDest);

    // Arrived: the destination in its arrival form, its switch on.
    control.makeRouteArriveDestPointGraphicData();
    const OverlayList& arrived = bubbles(kOverlayRouteDest);
    // Still one bubble: the arrival form takes the place of the plain destination and does not
    // join it.
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0]->ulIconKind(), 0xC0100002u);
    EXPECT_EQ(arrived[0]->strTitle(), "中关村");
    EXPECT_EQ(arrived[0]->bCanSelect(), 1);
    EXPECT_EQ(arrived[0]->bDispLeftIcon(), 1);
    // The getter is signed and the literal does not fit a signed 32-bit value, so the cast
    // compares the same bits: 0xC0100006 becomes -1072693242.
    EXPECT_EQ(arrived[0]->iLeftIconType(), static_cast<int32_t>(0xC0100006));
    EXPECT_EQ(arrived[0]->strLeftIcon(), "trash.png");
    EXPECT_EQ(arrived[0]->iRightIconType(), static_cast<int32_t>(0xC0100005));
    EXPECT_EQ(arrived[0]->strRightIcon(), "button_bleb_right.png");
    EXPECT_TRUE(control.getRouteDispState(kOverlayRouteDest));

    // Switching a kind on twice adds nothing; off removes its bubbles.
    control.setRouteDispState_state(kOverlayRouteStart, true);
    EXPECT_EQ(bubbles(kOverlayRouteStart).size(), 1u);
    control.setRouteDispState_state(kOverlayDriveGuidePoints, false);
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayDriveGuidePoints), nullptr);
    EXPECT_FALSE(control.getRouteDispState(kOverlayDriveGuidePoints));
}

TEST_F(RouteDrawingTest, WalkAndBusRoutesBringTheirLinesStepsAndStops) {
    // The two pieces meet at (300,0). They are joined into one line and the shared node is kept
    // twice, hence 2 + 2 = 4 points.
    source.walkShape = {nodes({{0, 0}, {300, 0}}), nodes({{300, 0}, {300, 300}})};
    source.walkSteps = {{GeoLocation(kLon, kLat), "向东步行300米", 'W'}, {GeoLocation(kLon + 300, kLat), "到达", 'E'}};
    control.showRoute_showAllORCurrentRoute(kOverlayWalkRoute, 1);
    ASSERT_NE(manager.getLineGraphicData(kOverlayWalkRoute), nullptr);
    const auto& walkLines = *manager.getLineGraphicData(kOverlayWalkRoute);
    ASSERT_EQ(walkLines.size(), 1u);
    EXPECT_EQ(walkLines[0]->iOverlayLineType(), kLineStyleWalk);
    EXPECT_EQ(walkLines[0]->pointCnts(), 4);
    ASSERT_EQ(bubbles(kOverlayWalkRoute).size(), 2u);
    EXPECT_EQ(guide(bubbles(kOverlayWalkRoute)[0]).iInsideIconCode(), 0xC0100005u);
    EXPECT_EQ(guide(bubbles(kOverlayWalkRoute)[0]).iType(), kRGTypeWalkStep);
    EXPECT_TRUE(control.getRouteDispState(kOverlayWalkRoute));

    // Unlike the walk, each node list becomes a line of its own in the style of its part: two ride
    // lines and one walking line.
    source.busShape = {{kLineStyleBusRide, {nodes({{0, 0}, {0, 900}}), nodes({{0, 900}, {900, 900}})}},
                       {kLineStyleWalk, {nodes({{900, 900}, {900, 1000}})}}};
    source.busSteps = {{GeoLocation(kLon, kLat), "乘坐1路", 'B'},
                       {GeoLocation(kLon + 900, kLat + 900), "换乘", 'M'},
                       {GeoLocation(kLon + 900, kLat + 1000), "步行", 'W'}};
    // Stops are grouped under the index of their step: one for step 0 and two for step 1. Three
    // steps and three stops make the six bubbles expected below.
    source.busStops = {{0, {{GeoLocation(kLon, kLat + 450), "中街站"}}},
                       {1, {{GeoLocation(kLon + 450, kLat + 900), "西门站"}, {GeoLocation(kLon + 800, kLat + 900), "东门站"}}}};
    control.setRouteDispState_state(kOverlayBusRoute, true);
    const auto& busLines = *manager.getLineGraphicData(kOverlayBusRoute);
    ASSERT_EQ(busLines.size(), 3u);
    EXPECT_EQ(busLines[0]->iOverlayLineType(), kLineStyleBusRide);
    EXPECT_EQ(busLines[1]->iOverlayLineType(), kLineStyleBusRide);
    EXPECT_EQ(busLines[2]->iOverlayLineType(), kLineStyleWalk);
    // The steps first, then every stop.
    const OverlayList& bus = bubbles(kOverlayBusRoute);
    ASSERT_EQ(bus.size(), 6u);
    EXPECT_EQ(guide(bus[0]).iInsideIconCode(), 0xC0100006u);
    EXPECT_EQ(guide(bus[0]).iType(), kRGTypeBusRide);
    // The 'M' step gets the same inner icon as the 'B' step; the 'W' step after it gets the
    // walking one.
    EXPECT_EQ(guide(bus[1]).iInsideIconCode(), 0xC0100006u);
    EXPECT_EQ(guide(bus[2]).iInsideIconCode(), 0xC0100005u);
    EXPECT_EQ(guide(bus[2]).iType(), kRGTypeWalkStep);
    // Indices 3 to 5 are the stops. They share the ride type with the riding steps, so the icon
    // kind and not being selectable are what set them apart.
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(bus[i]->ulIconKind(), kRGBusStopKind);
        EXPECT_EQ(guide(bus[i]).iType(), kRGTypeBusRide);
        EXPECT_EQ(bus[i]->bCanSelect(), 0);
    }
    EXPECT_EQ(bus[5]->strTitle(), "东门站");

    // A guide point's popup goes with its kind; the lines and bubbles with it.
    BMKRGOverlay::makeGuideNotePopup_category(GeoLocation(kLon + 900, kLat + 1000), kOverlayBusRoute);
    ASSERT_NE(manager.popupOverlay().popupData(), nullptr);
    control.setRouteDispState_state(kOverlayBusRoute, false);
    EXPECT_EQ(manager.popupOverlay().popupData(), nullptr);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayBusRoute), nullptr);
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayBusRoute), nullptr);
    // The walk route stays.
    EXPECT_NE(manager.getLineGraphicData(kOverlayWalkRoute), nullptr);
}

// What the bubble container is asked to show.
class ShownBubbles : public paopaoPro {
  public:
    void paopaoSrcShow_datas(pellox::ui::Point, const OverlayList& overlays) override {
        // An empty list or a null first overlay is recorded as an empty title, so a show without a
        // bubble still adds an entry and upsets the sequence compared later.
        titles.push_back(overlays.empty() || !overlays.front() ? "" : overlays.front()->strTitle());
    }
    void paopaoShow_overlayBubbleType_overlayInfoClass(pellox::ui::Point, int, int) override {}
    void paopaoTapPOISucess_animateData(pellox::ui::Point, const std::shared_ptr<BMKOverlayBase>&) override {}
    void paopaolongPressage(pellox::ui::Point) override {}
    void paopaolongPressageSucess_animateData(pellox::ui::Point, const std::shared_ptr<BMKOverlayBase>&) override {}
    void deletePaopaoAnimate() override {}
    std::vector<std::string> titles;
};

// Steps of a route that share a point (getting off at a stop and walking on from it, two
// manoeuvres at one junction): each opens the bubble of its own text, stepping either
// way, and is drawn above the others there while open.
TEST_F(RouteDrawingTest, StepsOnOnePointEachOpenTheirOwnBubble) {
    // Steps 1 and 2 both lie on `shared`, so a position alone cannot tell which of them is meant.
    const GeoLocation a(kLon, kLat), shared(kLon + 900, kLat + 900), c(kLon + 900, kLat + 1500);
    const std::vector<RGRouteStep> steps = {
        {a, "乘坐1路", 'B'}, {shared, "在中街站下车", 'W'}, {shared, "从中街站向南出发", 'W'}, {c, "到达终点", 'E'}};
    source.walkSteps = steps;
    source.busSteps = steps;
    // For the bus kind a stop sits on the shared point too. Stops come after the steps, so step 1
    // or 2 must be raised above it as well as above the other step.
    source.busStops = {{0, {{shared, "中街站"}}}};
    for (const RGRouteStep& step : steps)
        source.guidePoints.push_back(RGDriveGuidePoint{step.routePos, step.strDetail});
    ShownBubbles shown;
    BMKAnimateMng& bubblesShown = BMKAnimateMng::Instance();
    // The recorder is a local object while the animation manager outlives the test, so the earlier
    // delegate is kept and put back at the end.
    paopaoPro* before = bubblesShown.paoPaoDelegte();
    bubblesShown.setPaoPaoDelegte(&shown);
    for (const int32_t key : {kOverlayWalkRoute, kOverlayBusRoute, kOverlayDriveGuidePoints}) {
        SCOPED_TRACE(key);
        control.setRouteDispState_state(key, true);
        shown.titles.clear();
        // Goes forward to the end, back over the shared point, then forward again, so the pair is
        // crossed as 1 to 2, 2 to 1 and 1 to 2.
        const std::vector<int> order = {0, 1, 2, 3, 2, 1, 2};
        for (const int i : order) {
            const RGRouteStep& step = steps[static_cast<size_t>(i)];
            // The last argument is the step's index, which picks between bubbles on the same
            // point; the position passed is identical for steps 1 and 2.
            MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(key, step.routePos, false, 50, i);
            ASSERT_NE(bubblesShown.animateData(), nullptr) << i;
            EXPECT_EQ(guide(bubblesShown.animateData()).dataIndex(), i);
            // Drawn last of those on its point.
            const OverlayList& group = bubbles(key);
            // Searching from the back finds the last drawn overlay on the point, the one on top,
            // whatever else lies there.
            const auto last = std::find_if(group.rbegin(), group.rend(),
                                           [&](const auto& o) { return o->coor() == step.routePos; });
            ASSERT_NE(last, group.rend());
            EXPECT_EQ(guide(*last).dataIndex(), i);
            bubblesShown.paopaoAnimateFinish();  // the map stands: the bubble shows
        }
        std::vector<std::string> expected;
        for (const int i : order) expected.push_back(steps[static_cast<size_t>(i)].strDetail);
        // Compares the whole run, so a missing, repeated or swapped bubble fails: seven titles,
        // with step 1 at positions 1 and 5 and step 2 at 2, 4 and 6, counting from 0.
        EXPECT_EQ(shown.titles, expected);
        control.setRouteDispState_state(key, false);
    }
    bubblesShown.setPaoPaoDelegte(before);
}

TEST_F(RouteDrawingTest, EmptyRoutesAndNoSourceDrawNothing) {
    // Route 1 stays listed but has no nodes, which differs from a route missing from the source;
    // no line may come of it.
    source.full[1] = {};
    control.setRouteDispState_state(kOverlayDriveRoutes, true);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes), nullptr);
    control.setRouteDispState_state(kOverlayWalkRoute, true);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayWalkRoute), nullptr);
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayWalkRoute), nullptr);
    // Two lists without a node count as no line at all: the result is null, and nothing is there
    // to register.
    EXPECT_EQ(RGGraphicDataControl::makeOverlinedata_type_iOverlayLineType({{}, {}}, kOverlayDriveRoutes, 4), nullptr);

    // With no source, both the switch and the show mode must return without drawing and without
    // dereferencing it.
    control.setRouteSource(nullptr);
    control.setRouteDispState_state(kOverlayRouteStart, true);
    control.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowAllDriveRoutes);
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayRouteStart), nullptr);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDriveRoutes), nullptr);
    // The control outlives this test, so the source is put back before the fixture is torn down.
    control.setRouteSource(&source);
}

TEST_F(RouteDrawingTest, TrackLinesTakeTheirStyleAndTodaysTrackHasNoNormals) {
    const RouteNoteLists track = {nodes({{0, 0}, {100, 100}, {200, 100}})};
    const auto day = RGGraphicDataControl::makeOverlinedata_type_iOverlayLineType(track, kOverlayDayTrack,
                                                                                 kLineStyleDayTrack);
    ASSERT_NE(day, nullptr);
    // The same three nodes are used for both tracks, so the difference comes from kind and style:
    // the day track gets no offsets, the history track one per node.
    EXPECT_TRUE(day->pstOffset().empty());
    EXPECT_EQ(day->lineNoteList().size(), 1u);
    const auto history = RGGraphicDataControl::makeOverlinedata_type_iOverlayLineType(track, kOverlaySearchOther,
                                                                                     kLineStyleHistoryTrack);
    EXPECT_EQ(history->pstOffset().size(), 3u);
    // The builder both returns the line and registers it under the given kind; the pointer
    // comparison shows they are one object.
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDayTrack)->front(), day);
    EXPECT_EQ(manager.getLineGraphicData(kOverlaySearchOther)->front(), history);
}

}  // namespace
