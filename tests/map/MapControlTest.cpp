// The map control without a frame: its first state and settings, notices to the view,
// gesture words, azimuth modes, zoom and move animations step by step, drags and flings,
// taps and long presses, and when labels are laid out again.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ControlTestEnv.h"
#include "engine/geo/Geodesy.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "map/control/BMKMapControl.h"
#include "map/grid/ViewLibrary.h"
#include "map/style/DrawParaInterface.h"

namespace {

using controltest::NoticeRecorder;

constexpr uint32_t kBrowseNorthUp = kMapAzimuthNorthUp | kMapViewBrowse;
constexpr uint32_t kFollowNorthUp = kMapAzimuthNorthUp | kMapViewFollow;
constexpr uint32_t kFollowHeadingUp = kMapAzimuthHeadingUp | kMapViewFollow;
constexpr uint32_t kBrowseHeadingUp = kMapAzimuthHeadingUp | kMapViewBrowse;

float lonPerPixel(int32_t scale) {
    float lon = 0, lat = 0;
    DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(scale, &lon, &lat);
    return lon;
}
float latPerPixel(int32_t scale) {
    float lon = 0, lat = 0;
    DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(scale, &lon, &lat);
    return lat;
}

class MapControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        control.setView(&view);
        control.hooks().cursorAngle = [this] { return cursorAngle; };
        control.hooks().cursorPosition = [this] { return cursorPosition; };
        control.hooks().closeBubble = [this] { ++bubbleClosed; };
        control.hooks().prefetchMapScale = [this](int32_t s) { prefetchScales.push_back(s); };
    }
    // Animation steps until nothing moves, at most a bound; the drawn scales on the way.
    std::vector<double> settle(int bound = 100) {
        std::vector<double> drawn;
        for (int i = 0; i < bound && control.getDrawViewState(); ++i) {
            control.setDrawparmMapCenHandle();
            drawn.push_back(control.getFDrawMapScale());
        }
        return drawn;
    }
    void atScale(int32_t scale) {
        control.setMapViewScale(scale);
        view.clear();
        prefetchScales.clear();
    }

    BMKMapControl control;
    NoticeRecorder view;
    double cursorAngle = 0.0;
    GeoLocation cursorPosition{kMapFirstLongitude + 5000, kMapFirstLatitude + 7000};
    int bubbleClosed = 0;
    std::vector<int32_t> prefetchScales;
};

TEST_F(MapControlTest, StartsBrowsingNorthUpAtScale200WithTheDrawModeOfTheSettings) {
    EXPECT_EQ(200, control.getIMapScale());
    EXPECT_EQ(200.0, control.getFDrawMapScale());
    EXPECT_EQ(200, control.getIDestZoomScale());
    EXPECT_EQ(0x1000002u, control.getIMapViewState());
    EXPECT_EQ(0x11u, control.getIMapGestureState());
    EXPECT_EQ(GeoLocation(1072000000, 367777468), control.getMapCenterPoint());
    EXPECT_EQ(control.getMapCenterPoint(), control.getDestMapCenterPoint());
    EXPECT_EQ(kZoomIdle, control.getFreeZoomState());
    EXPECT_FALSE(control.getDrawViewState());

    EDBManger& settings = EDBManger::Instance();
    for (const auto& [stored, mode] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{0, 0}}) {
        ASSERT_EQ(0, settings.edb_db_set_single_val_type(stored, EDBSettingSlot::Int::MapColorMode));
        BMKMapControl fresh;
        EXPECT_EQ(mode, fresh.getMapDrawMode()) << "stored " << stored;
    }
}

TEST_F(MapControlTest, TheViewHearsOfScaleCentreRotationAndModeOnlyWhenTheyChange) {
    control.setIMapScale(200);
    control.setMapCenterPoint(control.getMapCenterPoint());
    control.setDRotateAngle(0.0);
    control.setIMapViewState(control.getIMapViewState());
    EXPECT_EQ(0u, view.count());
    EXPECT_TRUE(prefetchScales.empty());

    control.setIMapScale(500);
    control.setMapCenterPoint(GeoLocation(1072001000, 367777000));
    control.setDRotateAngle(0.25);
    control.setIMapViewState(kFollowNorthUp);
    EXPECT_EQ(std::vector<int32_t>{500}, view.scales);
    EXPECT_EQ(std::vector<int32_t>{500}, prefetchScales);
    ASSERT_EQ(2u, view.centres.size());
    EXPECT_EQ(GeoLocation(1072001000, 367777000), view.centres[1]);
    EXPECT_EQ(0.25, view.angles[1]);
    EXPECT_EQ(std::vector<uint32_t>{kFollowNorthUp}, view.modes);

    // Pushing the whole state at once (a view entering a window).
    view.clear();
    control.dealUpdataActorState();
    EXPECT_EQ(std::vector<int32_t>{500}, view.scales);
    EXPECT_EQ(1u, view.centres.size());
    EXPECT_EQ(std::vector<uint32_t>{kFollowNorthUp}, view.modes);
}

TEST_F(MapControlTest, GestureWordsKeepTheirNibbles) {
    struct Case {
        void (BMKMapControl::*set)(int);
        int value;
        int (BMKMapControl::*get)() const;
        int read;
    };
    const Case cases[] = {
        {&BMKMapControl::setTapGestureState, 0, &BMKMapControl::getTapGestureState, 0},
        {&BMKMapControl::setTapGestureState, 1, &BMKMapControl::getTapGestureState, 1},
        {&BMKMapControl::setTapGestureState, 3, &BMKMapControl::getTapGestureState, 1},
        {&BMKMapControl::setLongPressGestureState, 0, &BMKMapControl::getLongPressGestureState, 0},
        {&BMKMapControl::setLongPressGestureState, 16, &BMKMapControl::getLongPressGestureState, 0x10},
        {&BMKMapControl::setTapGestureMeasureActionState, 1, &BMKMapControl::getTapGestureMeasureActionState, 1},
        {&BMKMapControl::setTapGestureMeasureActionState, 0, &BMKMapControl::getTapGestureMeasureActionState, 0},
    };
    for (const Case& c : cases) {
        (control.*c.set)(c.value);
        EXPECT_EQ(c.read, (control.*c.get)()) << c.value;
    }
    // Each setter touches its own nibble only.
    control.setTapGestureState(1);
    control.setLongPressGestureState(0);
    EXPECT_EQ(0x1u, control.getIMapGestureState());
    control.setLongPressGestureState(16);
    control.setTapGestureState(0);
    EXPECT_EQ(0x10u, control.getIMapGestureState());
}

TEST_F(MapControlTest, TheAzimuthModeDecidesRotationCursorAngleAndHeadingUpShift) {
    struct Case {
        uint32_t state;
        double presetRotation;
        double rotation;   // after the view is built
        float cursorDrawn; // fUFOAngle
        float shift;       // fHeadUpViewHeight
    };
    cursorAngle = -0.7;
    const Case cases[] = {
        {kFollowHeadingUp, 0.3, 0.7, 0.0f, 160.0f},          // the map turns, the cursor points up
        {kBrowseHeadingUp, 0.3, 0.3, -0.4f, 0.0f},           // rotation kept
        {kFollowNorthUp, 0.3, 0.0, -0.7f, 0.0f},             // north up whatever was set
        {kBrowseNorthUp, 1.0, 0.0, -0.7f, 0.0f},
    };
    for (const Case& c : cases) {
        control.setIMapViewState(c.state);
        control.setViewMapAngle(c.presetRotation);
        const MapViewDrawPar par = control.getMapViewDrawPar();
        EXPECT_DOUBLE_EQ(c.rotation, control.getDRotateAngle()) << std::hex << c.state;
        EXPECT_DOUBLE_EQ(c.rotation, par.dAngle);
        EXPECT_NEAR(std::sin(c.rotation), par.anglesin, 1e-12);
        EXPECT_NEAR(c.cursorDrawn, par.fUFOAngle, 1e-6) << std::hex << c.state;
        EXPECT_EQ(c.shift, par.fHeadUpViewHeight) << std::hex << c.state;
    }
    // Heading-up follow searches blocks for a screen enlarged by a third on each side.
    control.setIMapViewState(kFollowHeadingUp);
    const pellox::gfx::Size search = control.blockSearchSize(640, 960);
    EXPECT_NEAR(853.33, search.width, 0.01);
    EXPECT_NEAR(1280.0, search.height, 0.01);
    control.setIMapViewState(kBrowseHeadingUp);
    EXPECT_EQ(640.0, control.blockSearchSize(640, 960).width);
}

TEST_F(MapControlTest, SwitchingToHeadingUpTurnsTheMapAtOnceAndTheSameModeChangesNothing) {
    cursorAngle = 1.2;
    control.setMapAzimuth(kMapAzimuthNorthUp);
    EXPECT_TRUE(view.modes.empty());
    control.setMapAzimuth(kMapAzimuthHeadingUp);
    EXPECT_EQ(std::vector<uint32_t>{kBrowseHeadingUp}, view.modes);
    EXPECT_DOUBLE_EQ(-1.2, control.getDRotateAngle());
    control.setMapAzimuth(kMapAzimuthNorthUp);
    EXPECT_DOUBLE_EQ(0.0, control.getDRotateAngle());
}

TEST_F(MapControlTest, ZoomAnimationsTakeAFifthOfTheWayAndSnapNearTheStep) {
    struct Case {
        const char* name;
        int32_t start;         // scale step and drawn scale before
        double drawn;          // drawn scale to start from (a pinch may leave it off the steps)
        void (*go)(BMKMapControl&);
        std::vector<double> frames;
        int32_t end;
    };
    const Case cases[] = {
        {"zoom in from 1000", 1000, 1000, [](BMKMapControl& c) { c.zoomIn(); }, {900, 820, 756, 705, 500}, 500},
        {"zoom out from 500", 500, 500, [](BMKMapControl& c) { c.zoomOut(); }, {600, 680, 744, 795, 1000}, 1000},
        {"zoom in at the smallest step", 10, 10, [](BMKMapControl& c) { c.zoomIn(); }, {}, 10},
        {"zoom out at the largest step", 1000000, 1000000, [](BMKMapControl& c) { c.zoomOut(); }, {}, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        atScale(c.start);
        control.setBIsAnimated(false);
        c.go(control);
        EXPECT_EQ(!c.frames.empty(), control.getBIsAnimated());
        EXPECT_EQ(c.frames, settle());
        EXPECT_EQ(c.end, control.getIMapScale());
        EXPECT_EQ(c.end, control.getIDestZoomScale());
    }
}

TEST_F(MapControlTest, APinchFollowsTheFingersStopsAtTheTableEndsAndSettlesOnAStep) {
    atScale(200);
    control.freeZoom(1.6f);  // fingers apart: zoom in
    EXPECT_EQ(kZoomPinching, control.getFreeZoomState());
    EXPECT_EQ(200, control.getIStartZoomScale());
    EXPECT_DOUBLE_EQ(125.0, control.getFDrawMapScale());
    EXPECT_EQ(125, control.getIDestZoomScale());
    control.setDrawparmMapCenHandle();
    EXPECT_EQ(200, control.getIMapScale());  // not yet past the next step (100)
    control.freeZoom(2.5f);
    control.setDrawparmMapCenHandle();
    EXPECT_EQ(100, control.getIMapScale());  // the step follows the fingers, no snap while they pinch
    EXPECT_DOUBLE_EQ(80.0, control.getFDrawMapScale());
    control.endfreeZoom(2.5);
    EXPECT_EQ(kZoomIdle, control.getFreeZoomState());
    EXPECT_EQ(50, control.getIDestZoomScale());
    EXPECT_TRUE(control.getBIsAnimated());
    const std::vector<double> frames = settle();
    EXPECT_EQ((std::vector<double>{74, 50}), frames);  // 4 < (100 - 50) / 10: snap
    EXPECT_EQ(50, control.getIMapScale());

    // At the ends of the table a pinch further out or in changes nothing.
    atScale(10);
    control.freeZoom(2.0f);
    EXPECT_EQ(10.0, control.getFDrawMapScale());
    control.endfreeZoom(2.0);
    atScale(1000000);
    control.freeZoom(0.5f);
    EXPECT_EQ(1000000.0, control.getFDrawMapScale());
    control.endfreeZoom(0.5);
    // One step from an end, a very wide pinch stops at the end (never a drawn scale below 1).
    atScale(25);
    control.freeZoom(30.0f);
    EXPECT_EQ(10.0, control.getFDrawMapScale());
    control.endfreeZoom(30.0);
    EXPECT_EQ(10, control.getIDestZoomScale());
    atScale(500000);
    control.freeZoom(0.01f);
    EXPECT_EQ(1000000.0, control.getFDrawMapScale());
    control.endfreeZoom(0.01);

    // A pinch that ended above the largest step settles on it, and then nothing moves.
    atScale(1000000);
    control.setFDrawMapScale(1200000);
    const std::vector<double> back = settle();
    ASSERT_FALSE(back.empty());
    EXPECT_LT(back.size(), 30u);
    EXPECT_EQ(1000000.0, back.back());
    EXPECT_FALSE(control.getDrawViewState());
    EXPECT_EQ(0.0f, control.getZoomRate());
}

TEST_F(MapControlTest, AMoveTakesAQuarterOfTheWayPerFrameAndEndsOnTheTarget) {
    const GeoLocation start = control.getMapCenterPoint();
    const GeoLocation target(start.longitude + 100000, start.latitude - 40000);
    control.setCenterCoordinate_MapScale_mapAzimuth_animated(target, -1, -1, true);
    EXPECT_EQ(start, control.getMapCenterPoint());
    EXPECT_TRUE(control.getBIsAnimated());
    control.setDrawparmMapCenHandle();
    const GeoLocation first = control.getMapCenterPoint();
    EXPECT_NEAR(25000, first.longitude - start.longitude, 1);
    EXPECT_NEAR(-10000, first.latitude - start.latitude, 1);
    // A quarter of what is left each frame; the last steps, under two pixels, go 5/8 of
    // the way and then jump.
    int frames = 1;
    while (control.getDrawViewState() && frames < 100) {
        const double left = std::hypot(target.longitude - control.getMapCenterPoint().longitude,
                                       target.latitude - control.getMapCenterPoint().latitude);
        const GeoLocation before = control.getMapCenterPoint();
        control.setDrawparmMapCenHandle();
        const GeoLocation after = control.getMapCenterPoint();
        const double step = std::hypot(after.longitude - before.longitude, after.latitude - before.latitude);
        if (left / 4 >= 2 * lonPerPixel(200)) {
            EXPECT_NEAR(left / 4, step, 2.0);
        }
        ++frames;
    }
    EXPECT_EQ(target, control.getMapCenterPoint());
    EXPECT_LT(frames, 25);
    EXPECT_EQ(kMapViewBrowse, control.getIMapViewState() & kMapViewModeMask);
}

TEST_F(MapControlTest, ADragMovesTheCentreWithTheFingerAtAnyRotationAndLeavesFollowMode) {
    control.DrawMapByUFO_state_animated(200, kMapAzimuthHeadingUp, false);
    EXPECT_EQ(cursorPosition, control.getMapCenterPoint());
    EXPECT_EQ(kFollowHeadingUp, control.getIMapViewState());
    EXPECT_EQ(1, bubbleClosed);
    EXPECT_EQ(std::vector<int32_t>{200}, prefetchScales);
    struct Case {
        double rotation;
        float dx, dy;
    };
    for (const Case c : {Case{0.0, 10, -4}, Case{std::numbers::pi / 2, 10, -4}, Case{0.4, -3, 7}}) {
        control.setIMapViewState(kBrowseHeadingUp);
        control.setViewMapAngle(c.rotation);
        const GeoLocation before = control.getMapCenterPoint();
        control.dragVec(c.dx, c.dy);
        const double s = 2.0, cs = std::cos(c.rotation), sn = std::sin(c.rotation);
        const int32_t moveLon = static_cast<int32_t>((c.dx * s * cs + c.dy * s * sn) * lonPerPixel(200));
        const int32_t moveLat = static_cast<int32_t>((c.dy * s * cs - c.dx * s * sn) * latPerPixel(200));
        EXPECT_EQ(GeoLocation(before.longitude - moveLon, before.latitude - moveLat), control.getMapCenterPoint())
            << c.rotation;
        EXPECT_EQ(control.getMapCenterPoint(), control.getDestMapCenterPoint());
        // The finger's movement on screen is the map's: the old centre is now under it.
        const GeoPoint old = control.convertPointFromCoordinate(before);
        EXPECT_NEAR(c.dx * s, old.fX, 1.0);
        EXPECT_NEAR(c.dy * s, old.fY, 1.0);
    }
    // From follow mode a drag goes to browse mode, with the drag bits until it ends.
    control.setIMapViewState(kFollowNorthUp);
    control.dragVec(1, 1);
    EXPECT_EQ(kBrowseNorthUp | kMapViewDragging, control.getIMapViewState());
    control.dragVecEnd();
    EXPECT_EQ(kBrowseNorthUp, control.getIMapViewState());
}

// The map stops at the earth's edges: drags past the date line or a pole stop there, the
// other axis still moving; a move to a place past them ends on the edge and the map then
// stands; points past them convert to the nearest place on the edge. The view hears only
// centres on the earth.
TEST_F(MapControlTest, TheCentreStopsAtTheDateLineAndThePoles) {
    atScale(1000000);
    view.clear();
    auto onEarth = [](const GeoLocation& p) {
        return std::abs(int64_t{p.longitude}) <= GEO_MAX_LONGITUDE && std::abs(int64_t{p.latitude}) <= GEO_MAX_LATITUDE;
    };
    struct Drag {
        const char* what;
        float dx, dy;  // points, x right, y up: the map follows the finger
        GeoLocation edge;  // where the centre ends on the axis it was dragged along
        bool lonEdge, latEdge;
    };
    const Drag drags[] = {
        {"east past the date line", -150, 0, GeoLocation(GEO_MAX_LONGITUDE, 0), true, false},
        {"west past the date line", 150, 0, GeoLocation(-GEO_MAX_LONGITUDE, 0), true, false},
        {"north past the pole", 0, -150, GeoLocation(0, GEO_MAX_LATITUDE), false, true},
        {"south past the pole", 0, 150, GeoLocation(0, -GEO_MAX_LATITUDE), false, true},
        {"south-east into the corner", -150, 150, GeoLocation(GEO_MAX_LONGITUDE, -GEO_MAX_LATITUDE), true, true},
    };
    for (const Drag& d : drags) {
        control.setMapCenterPoint(GeoLocation(kMapFirstLongitude, kMapFirstLatitude));
        for (int i = 0; i < 40; ++i) control.dragVec(d.dx, d.dy);
        const GeoLocation c = control.getMapCenterPoint();
        if (d.lonEdge) EXPECT_EQ(d.edge.longitude, c.longitude) << d.what;
        if (d.latEdge) EXPECT_EQ(d.edge.latitude, c.latitude) << d.what;
        if (!d.lonEdge) EXPECT_EQ(kMapFirstLongitude, c.longitude) << d.what;
        if (!d.latEdge) EXPECT_EQ(kMapFirstLatitude, c.latitude) << d.what;
        EXPECT_EQ(c, control.getDestMapCenterPoint()) << d.what;
        // Along the edge the other axis still follows the finger.
        control.dragVec(d.dy == 0 ? 0.0f : 20.0f, d.dy == 0 ? 20.0f : 0.0f);
        EXPECT_NE(c, control.getMapCenterPoint()) << d.what;
        control.dragVecEnd();
    }
    // A move to a place past the edges ends on them, and then nothing moves.
    control.setCenterCoordinate_MapScale_mapAzimuth_animated(GeoLocation(INT32_MAX, INT32_MIN), -1, -1, true);
    settle(200);
    EXPECT_FALSE(control.getDrawViewState());
    EXPECT_EQ(GeoLocation(GEO_MAX_LONGITUDE, -GEO_MAX_LATITUDE), control.getMapCenterPoint());
    control.upDataCenPoint(GeoLocation(-GEO_MAX_LONGITUDE - 5, GEO_MAX_LATITUDE + 5));
    EXPECT_EQ(GeoLocation(-GEO_MAX_LONGITUDE, GEO_MAX_LATITUDE), control.getMapCenterPoint());
    EXPECT_FALSE(control.getDrawViewState());
    // The screen's corner beyond the corner of the earth is that corner.
    EXPECT_EQ(GeoLocation(-GEO_MAX_LONGITUDE, GEO_MAX_LATITUDE), control.convertCoordinateFromPoint(GeoPoint{-320, 480}));
    for (const GeoLocation& c : view.centres) EXPECT_TRUE(onEarth(c)) << c.longitude << "," << c.latitude;
    EXPECT_FALSE(view.centres.empty());
}

TEST_F(MapControlTest, AFlingQueuesTheDistancesOfASteadySlowdown) {
    const std::vector<int32_t> d = BMKMapViewScroll::getScrollDis_scrollDis(100);
    ASSERT_EQ(50u, d.size());
    EXPECT_EQ((std::vector<int32_t>{99, 196, 291}), std::vector<int32_t>(d.begin(), d.begin() + 3));
    EXPECT_EQ(2500, d.back());
    for (size_t i = 1; i < d.size(); ++i) EXPECT_GT(d[i] - d[i - 1], 0);

    struct Case {
        double vx, vy;
        size_t queued;
    };
    for (const Case c : {Case{3000, 0, 50}, Case{0, -59, 0}, Case{-42, 42, 0}, Case{9e9, 9e9, 50}, Case{180, 240, 5}}) {
        BMKMapViewScroll& scroll = control.scroller();
        scroll.removeAllScrollDatas();
        const MapViewDrawPar view = control.getMapViewDrawPar();
        scroll.fling(c.vx, c.vy, view);
        EXPECT_EQ(c.queued, scroll.count()) << c.vx << ", " << c.vy;
    }
    // The positions move the map the way the finger went: the centre goes the other way.
    BMKMapViewScroll& scroll = control.scroller();
    scroll.removeAllScrollDatas();
    scroll.fling(3000, 0, control.getMapViewDrawPar());
    const GeoPoint first = control.convertPointFromCoordinate(
        GeoLocation(int32_t(scroll.positions().front().ulLongitude), int32_t(scroll.positions().front().ulLatitude)));
    const GeoPoint last = control.convertPointFromCoordinate(
        GeoLocation(int32_t(scroll.positions().back().ulLongitude), int32_t(scroll.positions().back().ulLatitude)));
    EXPECT_NEAR(-99, first.fX, 1.0);
    EXPECT_NEAR(-2500, last.fX, 1.0);
    EXPECT_NEAR(0, last.fY, 1.0);
    EXPECT_TRUE(control.getDrawViewState());  // a fling with steps left moves
    control.zoomIn();                         // any zoom ends it
    EXPECT_TRUE(scroll.bIsFinishScroll());
}

TEST_F(MapControlTest, TapsAndLongPressesGoWhereTheirGestureWordsSay) {
    std::vector<GeoPoint> tapped;
    std::vector<GeoLocation> pins, searches;
    std::vector<GeoPoint> bubblePresses;
    control.hooks().tapOverlay = [&](GeoPoint p, const MapPointLayers&, const MapViewDrawPar&) { tapped.push_back(p); };
    control.hooks().showLongPressPin = [&](const GeoLocation& at) { pins.push_back(at); };
    control.hooks().startLongPressSearch = [&](const GeoLocation& at) { searches.push_back(at); };
    control.hooks().bubbleLongPress = [&](GeoPoint p) { bubblePresses.push_back(p); };

    control.setTapGestureState(0);
    control.setLongPressGestureState(0);
    control.tapEvent(GeoPoint{10, 20});
    control.paopaoLongPress(GeoPoint{100, 100});
    control.srcLongPress(control.getMapCenterPoint());
    EXPECT_TRUE(tapped.empty() && pins.empty() && searches.empty() && bubblePresses.empty());
    EXPECT_EQ(0, bubbleClosed);

    control.setTapGestureState(1);
    control.setLongPressGestureState(16);
    control.tapEvent(GeoPoint{10, 20});
    ASSERT_EQ(1u, tapped.size());
    EXPECT_EQ(20.0f, tapped[0].fX);  // in pixels
    EXPECT_EQ(40.0f, tapped[0].fY);
    EXPECT_EQ(1, bubbleClosed);

    // Measuring: the view gets the coordinate, no bubble is closed, no overlay asked.
    control.setTapGestureMeasureActionState(1);
    control.tapEvent(GeoPoint{10, 20});
    ASSERT_EQ(1u, view.measured.size());
    EXPECT_EQ(control.convertCoordinateFromPoint(GeoPoint{20, 40}), view.measured[0]);
    EXPECT_EQ(1, bubbleClosed);
    EXPECT_EQ(1u, tapped.size());

    control.paopaoLongPress(GeoPoint{100, 100});
    control.srcLongPress(GeoLocation(1072000100, 367777500));
    EXPECT_EQ(2, bubbleClosed);
    EXPECT_EQ(1u, bubblePresses.size());
    EXPECT_EQ(std::vector<GeoLocation>{GeoLocation(1072000100, 367777500)}, pins);
    EXPECT_EQ(pins, searches);

    // The search's answer counts only while the map was not moved since.
    struct Case {
        bool stillWanted;
        int code;
        int events;
        int shown;
    };
    for (const Case c : {Case{true, 0x4400, 1, 1}, Case{true, 0x4404, 1, 0}, Case{true, 0x4405, 1, 0},
                         Case{false, 0x4400, 0, 0}}) {
        int events = 0, shown = 0;
        control.hooks().longPressSearchStillWanted = [&] { return c.stillWanted; };
        control.hooks().sendLongPressEvent = [&](int) { ++events; };
        control.hooks().showLongPressResult = [&] { ++shown; };
        control.showLongPressOverlay(c.code);
        EXPECT_EQ(c.events, events) << std::hex << c.code;
        EXPECT_EQ(c.shown, shown) << std::hex << c.code;
    }
}

TEST_F(MapControlTest, LabelsWaitForTheEndOfAnAnimationAndForDistance) {
    EXPECT_FALSE(control.isNeedTypeset());
    const GeoLocation start = control.getMapCenterPoint();
    // About 108 units to the metre here: 150 m and 250 m east at scale 200 (metres).
    control.setMapCenterPoint(GeoLocation(start.longitude + 16200, start.latitude));
    control.setDestMapCenterPoint(control.getMapCenterPoint());
    EXPECT_FALSE(control.isNeedTypeset());
    control.setMapCenterPoint(GeoLocation(start.longitude + 27000, start.latitude));
    control.setDestMapCenterPoint(control.getMapCenterPoint());
    EXPECT_TRUE(control.isNeedTypeset());

    // Not while a drag runs.
    control.setIMapViewState(kBrowseNorthUp | kMapViewDragging);
    EXPECT_FALSE(control.isNeedTypeset());
    control.dragVecEnd();

    // One layout when an animation has settled, not before.
    control.setBIsAnimated(true);
    control.setDestMapCenterPoint(start);
    EXPECT_FALSE(control.isNeedTypeset());
    EXPECT_TRUE(control.getBIsAnimated());
    settle();
    EXPECT_TRUE(control.isNeedTypeset());
    EXPECT_FALSE(control.getBIsAnimated());
}

TEST_F(MapControlTest, ScaleLevelsAndZoomRate) {
    atScale(500);
    struct Case {
        int kind;
        int32_t scale;
    };
    for (const Case c : {Case{0, 1000000}, Case{1, 200}, Case{2, 1000}, Case{3, 500}, Case{4, 10}, Case{7, -5}}) {
        int32_t got = -5;
        control.getScaleLevel_scaleLevel(c.kind, &got);
        EXPECT_EQ(c.scale, got) << c.kind;
    }
    atScale(10);
    int32_t below = 0;
    control.getScaleLevel_scaleLevel(1, &below);
    EXPECT_EQ(-1, below);

    atScale(500);
    EXPECT_EQ(0.0f, control.getZoomRate());
    control.setFDrawMapScale(750);
    EXPECT_FLOAT_EQ(1.5f, control.getZoomRate());  // 750 / (1000 - 500)
    control.setFDrawMapScale(350);
    EXPECT_FLOAT_EQ(350.0f / 300.0f, control.getZoomRate());
}

TEST_F(MapControlTest, FollowingTheCursorAndMovingAwayFromHeadingUp) {
    control.DrawMapByUFO_state_animated(1000, kMapAzimuthHeadingUp, true);
    EXPECT_EQ(kFollowHeadingUp, control.getIMapViewState());
    EXPECT_EQ(cursorPosition, control.getDestMapCenterPoint());
    EXPECT_EQ(1000, control.getIDestZoomScale());
    EXPECT_TRUE(control.getBIsAnimated());
    settle();
    EXPECT_EQ(cursorPosition, control.getMapCenterPoint());
    EXPECT_EQ(1000, control.getIMapScale());

    // Leaving heading-up follow keeps the picture: the middle of the view becomes the centre.
    cursorAngle = 0.5;
    control.getMapViewDrawPar();
    const GeoLocation middle = control.convertCoordinateFromPoint(GeoPoint{0, 160});
    const GeoLocation target(cursorPosition.longitude + 50000, cursorPosition.latitude);
    control.scrollViewToPos(target);
    EXPECT_EQ(middle, control.getMapCenterPoint());
    EXPECT_EQ(kBrowseHeadingUp, control.getIMapViewState());
    EXPECT_EQ(target, control.getDestMapCenterPoint());
}

}  // namespace
