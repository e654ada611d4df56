// The map facade: the route fit (centre, scales for upright and turned screens, the
// screen boxes of the three screen heights), widening a rectangle, the drive-route step
// states, and the forwarding to the map it drives, with zeros while it drives none.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "OverlayTestEnv.h"
#include "guide/records/RouteRecords.h"
#include "map/control/BMKMapControl.h"
#include "map/grid/MapScreen.h"
#include "map/style/DrawParaInterface.h"
#include "matching/location/LocationProvider.h"
#include "matching/service/RoadMatching.h"
#include "matching/service/RoadMatchingService.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/cursor/UserLocationHooks.h"
#include "overlay/facade/DriveOpenMap.h"
#include "overlay/facade/MapFacadeAttach.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/line/BMKSingleLineOverlay.h"
#include "overlay/manager/BMKOverlayType.h"

namespace {

using namespace overlaytest;

// The screen for a scope, back to the 640 x 960 one afterwards.
class ScreenOfHeight {
  public:
    // Height 480 gets 320 pixels of width at a factor of 1.0; other heights get 640 at 2.0, so the
    // 960, 1136 and 1334 screens differ in height alone.
    explicit ScreenOfHeight(int32_t heightPx) {
        MapScreen_Set(MapScreenInfo{heightPx == 480 ? 320 : 640, heightPx, heightPx == 480 ? 1.0f : 2.0f});
    }
    // Restores fixed values, not the screen that was set before, so nesting two of these would
    // leave the outer one with the wrong screen.
    ~ScreenOfHeight() { MapScreen_Set(MapScreenInfo{640, 960, 2.0f}); }
};

// A scale the table refuses fails the test but does not stop it, and whatever the lookup left in
// lon is returned, zero if it wrote nothing.
float lonPerPixel(int32_t scale) {
    float lon = 0, lat = 0;
    EXPECT_TRUE(DrawParaInterface::getLonAndLatPerPiexl_lon_lat(scale, &lon, &lat));
    return lon;
}

float latPerPixel(int32_t scale) {
    float lon = 0, lat = 0;
    EXPECT_TRUE(DrawParaInterface::getLonAndLatPerPiexl_lon_lat(scale, &lon, &lat));
    return lat;
}

// A rectangle from the centre spanning that many pixels at the scale.
GeoRect rectOfPixels(int32_t scale, double width, double height) {
    // Rounding to whole coordinate units makes the size exact only to half a unit, so callers that
    // test a bound stay a little to one side of it.
    const auto w = static_cast<int32_t>(std::lround(width * lonPerPixel(scale)));
    const auto h = static_cast<int32_t>(std::lround(height * latPerPixel(scale)));
    return GeoRect::getRect_LocationB(GeoLocation(kLon, kLat), GeoLocation(kLon + w, kLat + h));
}

TEST(MapRouteFit, TheScreenBoxDependsOnTheScreenHeightAndItsBoundIsStrict) {
    struct Case {
        int32_t screenHeight;
        double boxWidth, boxHeight;
    };
    // The box follows the height only up to 1136: the 1334 screen gets the same 560 x 672.
    for (const Case& c : {Case{480, 280, 304}, Case{960, 560, 608}, Case{1136, 560, 672}, Case{1334, 560, 672}}) {
        SCOPED_TRACE(c.screenHeight);
        ScreenOfHeight screen(c.screenHeight);
        EXPECT_TRUE(MapInterface::CompareInScreen_offsetLat(0, 0));
        EXPECT_TRUE(MapInterface::CompareInScreen_offsetLat(c.boxWidth - 0.01, c.boxHeight - 0.01));
        // One side sits on its bound while the other is a harmless 10, so this and the next check
        // show that either side alone is enough to refuse the fit.
        EXPECT_FALSE(MapInterface::CompareInScreen_offsetLat(c.boxWidth, 10));
        EXPECT_FALSE(MapInterface::CompareInScreen_offsetLat(10, c.boxHeight));
        // Zero was accepted above, so the accepted range is half open: 0 is in, anything negative
        // is out, and the box size itself is out.
        EXPECT_FALSE(MapInterface::CompareInScreen_offsetLat(-0.01, 10));
    }
}

TEST(MapRouteFit, ARectangleGetsItsCentreAndTheSmallestScalesAtWhichItFits) {
    // A single point: the smallest scale both ways, the point as centre.
    DriveAllRouteResltInfo point;
    // A rectangle without extent covers zero pixels at any scale, so the search stops at the first
    // table entry, 10, for both orientations.
    MapInterface::makeAllRouteShowInfo_result(
        GeoRect::getRect_LocationB(GeoLocation(kLon, kLat), GeoLocation(kLon, kLat)), point);
    // Because the two halves are truncated separately, this holds only for even kLon and kLat. An
    // odd value would come back one lower: 7/2 + 7/2 = 6.
    EXPECT_EQ(point.routeCenterGeo, GeoLocation(kLon, kLat));
    EXPECT_EQ(point.iScaleErect, 10);
    EXPECT_EQ(point.iScaleAcross, 10);

    // Halves truncated one by one: -3/2 + 4/2 = 1, -5/2 + 6/2 = 1.
    DriveAllRouteResltInfo small;
    MapInterface::makeAllRouteShowInfo_result(GeoRect::getRect_LocationB(GeoLocation(-3, -5), GeoLocation(4, 6)),
                                              small);
    // Adding before halving would give (-3 + 4) / 2 = 0 and (-5 + 6) / 2 = 0, so the expected 1, 1
    // tells the two ways of computing the centre apart.
    EXPECT_EQ(small.routeCenterGeo, GeoLocation(1, 1));
    EXPECT_EQ(small.iScaleErect, 10);

    // The strict bound on each screen: just inside the box at scale 1000 fits there, the
    // box's size itself needs the next step. A wide rectangle turned needs no larger scale.
    struct Case {
        int32_t screenHeight;
        double boxWidth, boxHeight;
    };
    for (const Case& c : {Case{480, 280, 304}, Case{960, 560, 608}, Case{1136, 560, 672}}) {
        SCOPED_TRACE(c.screenHeight);
        ScreenOfHeight screen(c.screenHeight);
        DriveAllRouteResltInfo inside;
        // One pixel below the bound leaves room for the rounding in rectOfPixels; the height of
        // 100 is far from its own bound, so the width decides.
        MapInterface::makeAllRouteShowInfo_result(rectOfPixels(1000, c.boxWidth - 1, 100), inside);
        EXPECT_EQ(inside.iScaleErect, 1000);
        DriveAllRouteResltInfo atBound;
        // Half a pixel above the bound, because a rectangle of exactly the box width could round
        // down to just under it and still fit at 1000.
        MapInterface::makeAllRouteShowInfo_result(rectOfPixels(1000, c.boxWidth + 0.5, 100), atBound);
        EXPECT_EQ(atBound.iScaleErect, 2000);
        EXPECT_LE(atBound.iScaleAcross, atBound.iScaleErect);
        DriveAllRouteResltInfo tall;
        MapInterface::makeAllRouteShowInfo_result(rectOfPixels(1000, 100, c.boxHeight - 1), tall);
        EXPECT_EQ(tall.iScaleErect, 1000);
        // Turned, the height is measured against the box width. On the 960 screen 607 pixels pass
        // the upright limit of 608 but not the turned one of 560, so the turned scale goes up one
        // step to 2000.
        EXPECT_EQ(tall.iScaleAcross, 2000);
    }

    // Wider than the whole table allows: the largest scale for what does not fit.
    DriveAllRouteResltInfo huge;
    // The longitude span of 1800000000 still fits a signed 32-bit integer, whose maximum is
    // 2147483647. The latitude span is tiny, so the width alone causes the fallback in both
    // orientations.
    MapInterface::makeAllRouteShowInfo_result(
        GeoRect::getRect_LocationB(GeoLocation(kLon - 900000000, kLat), GeoLocation(kLon + 900000000, kLat + 1000)),
        huge);
    // The fallback looks like an ordinary result: a caller cannot tell from 1000000 whether the
    // rectangle fits at that scale or at none.
    EXPECT_EQ(huge.iScaleErect, 1000000);
    EXPECT_EQ(huge.iScaleAcross, 1000000);
}

TEST(MapRouteFit, AnEqualRectangleIsNotFittedAgain) {
    DriveAllRouteResltInfo fit;
    // 300 x 200 pixels at scale 200 lie well inside the 560 x 608 box, which leaves room for the
    // wider rectangle below to need a larger scale.
    const GeoRect first = rectOfPixels(200, 300, 200);
    MapInterface::makeAllRouteShowInfo_result(first, fit);
    EXPECT_EQ(fit.rect, first);
    const int32_t erect = fit.iScaleErect;
    // Stops here if the first call did not fit anything, since the comparisons below would then
    // prove nothing.
    ASSERT_GT(erect, 0);
    fit.iScaleErect = -7;  // a new fit would overwrite it
    MapInterface::makeAllRouteShowInfo_result(first, fit);
    EXPECT_EQ(fit.iScaleErect, -7);
    // A different one is kept and fitted.
    const GeoRect second = rectOfPixels(200, 3000, 200);
    MapInterface::makeAllRouteShowInfo_result(second, fit);
    EXPECT_EQ(fit.rect, second);
    EXPECT_GT(fit.iScaleErect, erect);
    // A null never equals anything, not even another null, so the comparison answers false instead
    // of reading through the pointer.
    EXPECT_FALSE(MapInterface::IsTheSameRect_rectB(&fit.rect, nullptr));
    EXPECT_FALSE(MapInterface::IsTheSameRect_rectB(nullptr, nullptr));
}

TEST(MapRouteFit, WideningARectangleMovesOnlyTheCornersThePointLiesBeyond) {
    struct Case {
        GeoLocation at;
        bool changed;
        GeoRect after;
    };
    const GeoRect start = GeoRect::getRect_LocationB(GeoLocation(10, 20), GeoLocation(30, 40));
    // The coordinates are widened independently. (99, 0) lies beyond the right and lower edges, so
    // it changes the longitude of one corner and the latitude of the other, giving (10, 0) to (99,
    // 40).
    const Case cases[] = {
        {GeoLocation(15, 25), false, start},
        {GeoLocation(10, 40), false, start},  // on the edge
        {GeoLocation(5, 25), true, GeoRect::getRect_LocationB(GeoLocation(5, 20), GeoLocation(30, 40))},
        {GeoLocation(15, 50), true, GeoRect::getRect_LocationB(GeoLocation(10, 20), GeoLocation(30, 50))},
        {GeoLocation(-1, -1), true, GeoRect::getRect_LocationB(GeoLocation(-1, -1), GeoLocation(30, 40))},
        {GeoLocation(99, 0), true, GeoRect::getRect_LocationB(GeoLocation(10, 0), GeoLocation(99, 40))},
    };
    for (const Case& c : cases) {
        // Starts from a fresh copy, because the call widens the rectangle in place and one case
        // would otherwise leak into the next.
        GeoRect rect = start;
        EXPECT_EQ(MapInterface::refreshRectByGeo_geoLocation(&rect, &c.at), c.changed)
            << c.at.longitude << ", " << c.at.latitude;
        EXPECT_EQ(rect, c.after) << c.at.longitude << ", " << c.at.latitude;
    }
    GeoRect rect = start;
    // This point lies outside the start rectangle, so the false answer below comes from the null
    // rectangle and not from a point that was already covered.
    const GeoLocation beyond(0, 0);
    EXPECT_FALSE(MapInterface::refreshRectByGeo_geoLocation(nullptr, &beyond));
    EXPECT_FALSE(MapInterface::refreshRectByGeo_geoLocation(&rect, nullptr));
    EXPECT_EQ(rect, start);

    // Widening the record's rectangle fits it again only when it changed.
    DriveAllRouteResltInfo fit;
    MapInterface::makeAllRouteShowInfo_result(
        GeoRect::getRect_LocationB(GeoLocation(kLon, kLat), GeoLocation(kLon + 1000, kLat + 1000)), fit);
    // The near point is inside on both axes. The far one is beyond in longitude but exactly on the
    // latitude edge, so a single coordinate of the rectangle moves.
    const GeoLocation near(kLon + 500, kLat + 500), far(kLon + 400000, kLat + 1000);
    EXPECT_FALSE(MapInterface::makeAllRouteShowInfoByGeo_result(&near, fit));
    EXPECT_FALSE(MapInterface::makeAllRouteShowInfoByGeo_result(nullptr, fit));
    // Read after the two refused calls, so it is still the scale of the 1000 x 1000 rectangle.
    const int32_t before = fit.iScaleErect;
    EXPECT_TRUE(MapInterface::makeAllRouteShowInfoByGeo_result(&far, fit));
    EXPECT_EQ(fit.rect.LocationB.longitude, kLon + 400000);
    // The new centre is half of each span: 400000 / 2 = 200000 in longitude, and an unchanged 1000
    // / 2 = 500 in latitude.
    EXPECT_EQ(fit.routeCenterGeo, GeoLocation(kLon + 200000, kLat + 500));
    EXPECT_GT(fit.iScaleErect, before);
}

TEST(DriveOpenMapSteps, EachStepKnowsWhetherItHasAPreviousAndANext) {
    struct Case {
        int step;
        int64_t count;
        int state;
    };
    // Steps outside the list still get an answer: a negative step counts as first, a step at or
    // past the count as last. Step 0 of an empty list is therefore last, although step 0 of five
    // is first.
    const Case cases[] = {
        {0, 1, kDriveStepOnly}, {1, 1, kDriveStepLast},   {-1, 1, kDriveStepFirst}, {0, 5, kDriveStepFirst},
        {2, 5, kDriveStepMiddle}, {4, 5, kDriveStepLast}, {5, 5, kDriveStepLast},   {0, 0, kDriveStepLast},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriveOpenMap::positionState(c.step, c.count), c.state) << c.step << " of " << c.count;
    // Without a drive route every step lies beyond the list, and nothing moves.
    EXPECT_EQ(DriveOpenMap::GetDriveDetailOpenMapState(0), kDriveStepLast);
    // A negative step is first even when the list is empty, which sets it apart from step 0 in the
    // line above.
    EXPECT_EQ(DriveOpenMap::DriveDetailOpenMapState_admin(-1, true), kDriveStepFirst);
}

class MapInterfaceTest : public ::testing::Test {
  protected:
    // Only the map is connected here. A test that needs the map to follow a position attaches the
    // cursor itself.
    void SetUp() override { MapInterface::setMapControl(&control); }
    void TearDown() override {
        // Runs after every test of the fixture, also those that never attached the cursor, so
        // detaching has to work without a matching attach.
        UserLocation_Detach(control, cursor);
        // The facade keeps the pointer in static state, so it must be cleared before the control
        // dies with the fixture, or the next caller would reach a destroyed map.
        MapInterface::setMapControl(nullptr);
    }

    BMKMapControl control;
    UserLocation cursor;
};

TEST_F(MapInterfaceTest, WithoutAMapTheReadersAnswerZeros) {
    // Undoes the connection made in SetUp, while the control itself stays alive so that it can be
    // inspected at the end.
    MapInterface::setMapControl(nullptr);
    EXPECT_EQ(MapInterface::getMapCenterPoint(), GeoLocation());
    EXPECT_EQ(MapInterface::getDestMapCenterPoint(), GeoLocation());
    EXPECT_EQ(MapInterface::getMapViewState(), 0);
    EXPECT_EQ(MapInterface::getMapDrawScale(), 0.0);
    const GeoPoint p = MapInterface::convertPointFromCoordinate(GeoLocation(kLon, kLat));
    EXPECT_EQ(p.fX, 0.0f);
    EXPECT_EQ(p.fY, 0.0f);
    EXPECT_EQ(MapInterface::convertCoordinateFromPoint(GeoPoint{10, 10}), GeoLocation());
    EXPECT_EQ(MapInterface::getMapViewFrame().size.width, 0);
    int32_t scale = 77;
    MapInterface::getScaleLevel_scaleLevel(0, &scale);
    // The output is left as it was rather than zeroed, so a caller has to initialise it before
    // asking.
    EXPECT_EQ(scale, 77);
    EXPECT_EQ(MapInterface::returnUserLocation_state_animated(500, 0xFFFFFFFFu, false), 0);
    MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(GeoLocation(1, 1), 500, -1, false);
    // The control still has its starting centre. Had the facade kept the old pointer, the centre
    // would now be (1, 1).
    EXPECT_EQ(control.getMapCenterPoint(), GeoLocation(kLon, kLat));
}

TEST_F(MapInterfaceTest, ScaleLevelsAtTheEndsOfTheTable) {
    struct Case {
        int32_t current;
        int kind;
        int32_t expected;
    };
    // Kind 0 gives the largest scale and 4 the smallest, 1 the next smaller and 2 the next larger,
    // 3 the current one. Past either end the answer is -1, while the unknown kind 5 leaves the
    // caller's 77 untouched.
    const Case cases[] = {
        {200, 0, 1000000}, {200, 1, 100}, {200, 2, 500}, {200, 3, 200}, {200, 4, 10},
        {10, 1, -1},       {1000000, 2, -1}, {200, 5, 77},
    };
    for (const Case& c : cases) {
        // The first call sets the zoom target and the drawn scale, the second the map's own scale
        // along with the centre, so the starting level is the same wherever it is read from.
        MapInterface::setMapScale_animated(c.current, false);
        MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(GeoLocation(kLon, kLat), c.current, -1, false);
        int32_t scale = 77;
        MapInterface::getScaleLevel_scaleLevel(c.kind, &scale);
        EXPECT_EQ(scale, c.expected) << "kind " << c.kind << " at " << c.current;
    }
}

TEST_F(MapInterfaceTest, ScaleTheCentreAndTheModesReachTheMap) {
    MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(GeoLocation(kLon + 100, kLat), 1000,
                                                                   static_cast<int32_t>(kMapAzimuthNorthUp), false);
    EXPECT_EQ(MapInterface::getMapCenterPoint(), GeoLocation(kLon + 100, kLat));
    EXPECT_EQ(control.getIMapScale(), 1000);
    EXPECT_EQ(MapInterface::getMapDrawScale(), 1000.0);
    // The view state holds the azimuth bits as well as the mode, so the mode has to be masked out
    // before it is compared.
    EXPECT_EQ(MapInterface::getMapViewState() & kMapViewModeMask, static_cast<int32_t>(kMapViewBrowse));

    // Animated, the call moves only the target: the drawn scale stays at 1000 until the map is
    // stepped. Without animation, as in the next call, both change together.
    MapInterface::setMapScale_animated(5000, true);
    EXPECT_EQ(control.getIDestZoomScale(), 5000);
    EXPECT_EQ(MapInterface::getMapDrawScale(), 1000.0);
    MapInterface::setMapScale_animated(200, false);
    EXPECT_EQ(control.getIDestZoomScale(), 200);
    EXPECT_EQ(MapInterface::getMapDrawScale(), 200.0);

    // Screen points are counted from the middle of the view. This one lies 1000 units east of the
    // centre and the map is north up, so its x is positive.
    const GeoPoint p = MapInterface::convertPointFromCoordinate(GeoLocation(kLon + 100 + 1000, kLat));
    EXPECT_GT(p.fX, 0.0f);
    const GeoLocation back = MapInterface::convertCoordinateFromPoint(p);
    // The way back goes through float pixels, so the longitude may be off by a unit or two.
    EXPECT_NEAR(back.longitude, kLon + 1100, 2);

    MapInterface::setTapGestureState(0);
    EXPECT_EQ(MapInterface::getTapGestureState(), 0);
    MapInterface::setLongPressGestureState(0);
    EXPECT_EQ(MapInterface::getLongPressGestureState(), 0);
    MapInterface::setTapGestureMeasureActionState(1);
    EXPECT_EQ(MapInterface::getTapGestureMeasureActionState(), 1);
    MapInterface::setTapGestureState(1);
    MapInterface::setLongPressGestureState(0x10);
    MapInterface::setTapGestureMeasureActionState(0);
    // Tap and long press share one state word: 1 and 0x10 combine to 0x11, and clearing the
    // measure action last leaves both in place.
    EXPECT_EQ(control.getIMapGestureState(), 0x11u);
}

TEST_F(MapInterfaceTest, ReturningToTheOwnPositionSetsTheScaleAtOnceAndMovesTheCentreInSteps) {
    // Following needs a position to go to, and the map gets it from the attached cursor.
    UserLocation_Attach(control, cursor);
    const GeoLocation own(kLon + 200000, kLat + 100000);
    cursor.onLocationChanged(matchedAt(own.longitude, own.latitude, 0, true));
    const GeoLocation from = control.getMapCenterPoint();
    // Zero is also what the call returns without a map, so the result says nothing about whether
    // the map moved.
    EXPECT_EQ(MapInterface::returnUserLocation_state_animated(1000, 0xFFFFFFFFu, true), 0);
    EXPECT_EQ(control.getIMapScale(), 1000);
    EXPECT_EQ(control.getFDrawMapScale(), 1000.0);
    EXPECT_EQ(control.getMapCenterPoint(), from);
    EXPECT_EQ(control.getDestMapCenterPoint(), own);
    EXPECT_EQ(MapInterface::getMapViewState() & kMapViewModeMask, static_cast<int32_t>(kMapViewFollow));
    // Each call advances the centre by one step. After the first it is neither at the start nor at
    // the goal, which shows that the move is gradual.
    control.setDrawparmMapCenHandle();
    const GeoLocation step = control.getMapCenterPoint();
    EXPECT_NE(step, from);
    EXPECT_NE(step, own);
    // The limit of 100 steps keeps the test from hanging if the centre never arrives; the check
    // after the loop then reports it.
    for (int i = 0; i < 100 && control.getMapCenterPoint() != own; ++i) control.setDrawparmMapCenHandle();
    EXPECT_EQ(control.getMapCenterPoint(), own);
    EXPECT_EQ(control.getIMapScale(), 1000);

    // Not animated: there at once.
    MapInterface::setMapViewNormalState();
    MapInterface::upDataCenPoint(from);
    EXPECT_EQ(MapInterface::getDestMapCenterPoint(), from);
    MapInterface::returnUserLocation_state_animated(200, static_cast<uint32_t>(kMapAzimuthHeadingUp), false);
    EXPECT_EQ(control.getMapCenterPoint(), own);
    EXPECT_TRUE(MapInterface::isHeadUpMapMode());
    EXPECT_EQ(MapInterface::getMapAzimuth() & static_cast<int32_t>(kMapAzimuthMask),
              static_cast<int32_t>(kMapAzimuthHeadingUp));
}

TEST_F(MapInterfaceTest, TheRouteRectangleOpensTheMapAtTheUprightScale) {
    const GeoRect rect = rectOfPixels(5000, 400, 500);
    DriveAllRouteResltInfo fit;
    MapInterface::makeAllRouteShowInfo_result(rect, fit);
    // Opened without animation, so the centre and the scale can be read straight away and compared
    // with the separately computed fit.
    MapInterface::openMapByRect_mapAzimuth_animated(rect, -1, false);
    EXPECT_EQ(MapInterface::getMapCenterPoint(), fit.routeCenterGeo);
    EXPECT_EQ(control.getIMapScale(), fit.iScaleErect);
}

TEST_F(MapInterfaceTest, ARectangleOpensCentredInAnAreaOfTheViewAtTheScaleThatFitsThere) {
    // A view of 320 x 460 points (two pixels each) whose bars leave 300 x 200 points free,
    // below the middle and to the right.
    const pellox::gfx::Size view(320, 460);
    const pellox::gfx::Rect area(20, 200, 300, 200);
    struct Case {
        double width, height;  // pixels at scale 1000
        int32_t scale;
    };
    // The free area is 300 x 200 points, or 600 x 400 pixels. 598 x 398 fits at scale 1000, while
    // 601 is too wide and 401 too high, so each of those moves on to 2000.
    for (const Case& c : {Case{598, 398, 1000}, Case{601, 300, 2000}, Case{500, 401, 2000}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const GeoRect rect = rectOfPixels(1000, c.width, c.height);
        MapInterface::openMapByRect_inArea_ofView(rect, area, view, false);
        EXPECT_EQ(control.getIMapScale(), c.scale);
        EXPECT_EQ(MapInterface::getMapViewState() & static_cast<int32_t>(kMapAzimuthMask),
                  static_cast<int32_t>(kMapAzimuthNorthUp));
        // The rectangle's centre, in points of the view (pixels from its middle, y up).
        int32_t centre[2] = {0, 0};
        rect.getCenPos(centre);
        const GeoPoint p = MapInterface::convertPointFromCoordinate(GeoLocation(centre[0], centre[1]));
        // The middle of the area is 20 + 300/2 = 170 across and 200 + 200/2 = 300 down. From the
        // view's middle at (160, 230) that is 20 pixels right and 140 down: 160 + 20/2 = 170 and
        // 230 + 140/2 = 300.
        EXPECT_NEAR(view.width / 2 + p.fX / 2, 170, 0.5);
        EXPECT_NEAR(view.height / 2 - p.fY / 2, 300, 0.5);
    }
}

// The facade attached to a map of its own, with the process's cursor and overlays.
class MapFacadeTest : public OverlaySuite {
  protected:
    void SetUp() override {
        OverlaySuite::SetUp();
        // Attaches after the base set-up and detaches before the base tear-down, so the map is
        // connected only while the shared overlay state is in place.
        MapFacade_Attach(control);
    }
    void TearDown() override {
        MapFacade_Detach(control);
        OverlaySuite::TearDown();
    }

    BMKMapControl control;
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
};

TEST_F(MapFacadeTest, TheCursorCallsReachTheProcessCursorAndTheMapFollowsIt) {
    EXPECT_EQ(MapInterface::mapControl(), &control);
    UserLocation& cursor = UserLocation::Instance();
    EXPECT_EQ(cursor.map(), &control);
    MapInterface::setUFOAngle(90.0f);
    // Headings come in as clockwise degrees and are kept as negated radians, so 90 becomes -pi/2.
    EXPECT_DOUBLE_EQ(cursor.dAngle(), -std::numbers::pi / 2);
    MapInterface::setUFOAccuracy(1500);
    // 1500 metres is shown in kilometres with one decimal and labelled as a coarse fix; 30 metres,
    // in a later test, stays in metres and counts as a precise one.
    EXPECT_EQ(cursor.title(), "我的位置( 粗略定位 精度: 1.5km)");
    MapInterface::setDrawUFOAccuracyCircle(false);
    EXPECT_FALSE(cursor.isDrawUFOAccuracyCircle());
    MapInterface::setUFOLocationState(true);
    EXPECT_TRUE(MapInterface::getUFOLocationState());
    EXPECT_EQ(MapInterface::getUFOUserLocation(), cursor.stUserGeoLocation());

    // The map's heading-up mode turns by the cursor's heading; following centres on it.
    MapInterface::returnUserLocation_state_animated(200, static_cast<uint32_t>(kMapAzimuthHeadingUp), false);
    EXPECT_EQ(MapInterface::getMapCenterPoint(), cursor.stUserGeoLocation());
    // The rotation is worked out by this call, so it has to come before the angle is read. The map
    // turns against the cursor: -pi/2 there gives +pi/2 here.
    control.getMapViewDrawPar();
    EXPECT_DOUBLE_EQ(control.getDRotateAngle(), std::numbers::pi / 2);
    cursor.updateUFO();
    EXPECT_EQ(MapInterface::getUFOLocation(), cursor.stUserGeoLocation());

    // The cursor belongs to the process and outlives the fixture, so these settings would carry
    // over into later tests if they were not put back.
    MapInterface::setUFOLocationState(false);
    MapInterface::setDrawUFOAccuracyCircle(true);
    MapInterface::setUFOAngle(0.0f);
    MapInterface::setUFOAccuracy(kUserLocationNotLocated);
}

TEST_F(MapFacadeTest, TheCursorFollowsTheMatchingServicesPositionsWhileAttached) {
    UserLocation& cursor = UserLocation::Instance();
    LocationOut matched;
    matched.longitude = kLon + 1200;
    matched.latitude = kLat - 800;
    matched.bearing = 45;
    matched.speed = 10.0f;  // driving: the course is trusted
    matched.onRoad = 1;
    matched.provider = PositionProvider::kGpsFine;
    // Feeds the matching engine rather than the cursor, so the position can arrive only through
    // the connection that attaching made.
    RoadMatchingService::Instance()->engine().onLocationChanged(matched);
    EXPECT_EQ(cursor.stUserGeoLocation(), GeoLocation(matched.longitude, matched.latitude));
    EXPECT_DOUBLE_EQ(cursor.dAngle(), -std::numbers::pi / 4);
    EXPECT_TRUE(cursor.isOnRoad());

    // Detached, the cursor stays where the last position put it.
    MapFacade_Detach(control);
    matched.longitude += 5000;
    RoadMatchingService::Instance()->engine().onLocationChanged(matched);
    // The second position was 6200 units east of kLon. Staying at 1200 shows that detaching also
    // cuts the cursor off from the matching service.
    EXPECT_EQ(cursor.stUserGeoLocation().longitude, kLon + 1200);
    // Attached again so that TearDown finds the state it expects to undo.
    MapFacade_Attach(control);
}

TEST_F(MapFacadeTest, TheLocationProviderTellsTheCursorItsAccuracyAndCompassHeading) {
    // This local manager hides the fixture's overlay manager of the same name for the rest of the
    // test.
    pellox::location::LocationManager manager;
    pellox::location::Location fix;
    fix.latitude = 39.9;
    fix.longitude = 116.4;
    fix.horizontalAccuracy = 30;
    // Only what the cursor is told counts here, not the fix's way into matching.
    LocationProvider::GetInstance().setFixSink([](const pellox::location::Location&) {});
    LocationProvider::GetInstance().locationManager_didUpdateLocations(manager, {fix});
    // The provider is shared by the process, so the empty sink has to be removed again or it would
    // go on swallowing fixes.
    LocationProvider::GetInstance().setFixSink(nullptr);
    EXPECT_EQ(UserLocation::Instance().title(), "我的位置( 精确定位 精度:30m)");
    pellox::location::Heading heading;
    heading.trueHeading = 90;
    LocationProvider::GetInstance().locationManager_didUpdateHeading(manager, heading);
    EXPECT_DOUBLE_EQ(UserLocation::Instance().dAngle(), -std::numbers::pi / 2);
    MapInterface::setUFOAngle(0.0f);
    MapInterface::setUFOAccuracy(kUserLocationNotLocated);
}

TEST_F(MapFacadeTest, AGuideLineIsOneNewLineThroughThePoints) {
    const std::vector<GeoLocation> points = {GeoLocation(kLon, kLat), GeoLocation(kLon + 5000, kLat + 7000)};
    MapInterface::makeSignleLineDrawData_category(points, kOverlayGuideLine);
    // The same points and category again: the call adds a second line object instead of replacing
    // or reusing the first, so the list grows to two.
    MapInterface::makeSignleLineDrawData_category(points, kOverlayGuideLine);
    const SingleLineList* lines = manager.getSigleLineGraphicData(kOverlayGuideLine);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_NE(lines->at(0).get(), lines->at(1).get());
    EXPECT_EQ(lines->at(1)->iPositionCnt(), 2);
    EXPECT_EQ(lines->at(1)->pointAt(1), points[1]);
    MapInterface::removeSingleLineDataByType(kOverlayGuideLine);
    // Removing the last line of a category makes the lookup return null, not an empty list, so
    // callers must check the pointer before using it.
    EXPECT_EQ(manager.getSigleLineGraphicData(kOverlayGuideLine), nullptr);
}

TEST_F(MapFacadeTest, HighlightingBringsTheOverlayUnderTheCoordinateToTheTop) {
    control.setCenterCoordinate_MapScale_mapAzimuth_animated(GeoLocation(kLon, kLat), 200, -1, false);
    auto first = overlayAt(kRedPin, "甲", 0, 0), second = overlayAt(kGreenPin, "乙", 400, 0);
    fileGroup(kOverlayNameSearch, {first, second});
    // The coordinate is that of the first overlay, which starts at the front of the group. The
    // back of the list is the top, so highlighting has to move it past the second.
    MapInterface::highLightedDispOverlay_overlayGeo(kOverlayNameSearch, GeoLocation(kLon, kLat));
    const OverlayList* group = manager.getBubbleOverlayData(kOverlayNameSearch);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->size(), 2u);
    EXPECT_EQ(group->back(), first);
    // Far from both: nothing changes.
    MapInterface::highLightedDispOverlay_overlayGeo(kOverlayNameSearch, GeoLocation(kLon + 900000, kLat));
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayNameSearch)->back(), first);
}

}  // namespace
