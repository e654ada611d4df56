// The map view in a window, driven by synthesized touches: pans that drag and fling,
// pinches with their dead zone, zoom taps, taps and long presses in heading-up follow
// mode, and the notices that reach the panel only while the view is in a window.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ControlTestEnv.h"
#include "map/mapview/BMKMapView.h"
#include "platform/ui/ViewController.h"
#include "ui/UiHarness.h"

namespace {

using pellox::ui::Point;

struct PanelRecorder : BMKMapViewStateChangeDelegate {
    void mapView_ChangeScale(BMKMapView&, int32_t s) override { scales.push_back(s); }
    void mapView_ChangeCenter_Angle(BMKMapView&, const GeoLocation&, double) override { ++centres; }
    void mapView_ChangeMode(BMKMapView&, uint32_t m) override { modes.push_back(m); }
    std::vector<int32_t> scales;
    std::vector<uint32_t> modes;
    int centres = 0;
};

struct GestureRecorder : BMKMapViewGestureRecognizerDelegate {
    void mapView_dragBegan(BMKMapView&, Point) override { calls.push_back("dragBegan"); }
    void mapView_dragEnd(BMKMapView&, Point) override { calls.push_back("dragEnd"); }
    void mapView_pinchBegan(BMKMapView&, double) override { calls.push_back("pinchBegan"); }
    void mapView_pinchEnd(BMKMapView&, double) override { calls.push_back("pinchEnd"); }
    void mapView_clickdouble(BMKMapView&, Point) override { calls.push_back("clickdouble"); }
    void mapView_doubleclick(BMKMapView&, Point) override { calls.push_back("doubleclick"); }
    std::vector<std::string> calls;
};

class MapViewTest : public controltest::MapFrameFixture {
  protected:
    void SetUp() override {
        MapFrameFixture::SetUp();
        if (HasFatalFailure()) return;
        addReadOnlyStore();
        harness_.emplace();
        control_ = std::make_unique<BMKMapControl>();
        renderer_ = std::make_unique<MapGLRender>();
        // A small view: frames of a quarter of the screen's pixels draw fast enough.
        view_ = std::make_shared<BMKMapView>(pellox::ui::Rect(0, 0, 160, 240));
        ASSERT_TRUE(view_->initWithCoder(*renderer_, *control_)) << renderer_->lastError();
        view_->setStateChangeDelegate(&panel_);
        view_->setGestureDelegate(&gestures_);
        root_ = std::make_shared<pellox::ui::ViewController>();
        harness_->start(root_);
        root_->view()->addSubview(view_);
        // The first frame waits for the first screen's blocks and labels, which load on
        // threads of their own in real time, not on the hand-driven clock.
        ASSERT_TRUE(harness_->waitUntil([&] { return renderer_->hooks().firstScreenIn(); }, 20000));
    }
    void TearDown() override {
        if (view_) view_->removeFromSuperview();
        harness_.reset();
        view_.reset();
        root_.reset();
        MapFrameFixture::TearDown();
    }
    // The window point over the middle of the map view (it starts below the status bar).
    Point middle() const { return {80, 20 + 120}; }

    std::optional<pellox::test::UiHarness> harness_;
    std::shared_ptr<BMKMapView> view_;
    std::shared_ptr<pellox::ui::ViewController> root_;
    PanelRecorder panel_;
    GestureRecorder gestures_;
};

TEST_F(MapViewTest, TheDrawingBufferIsFourTimesTheViewInPoints) {
    // Twice the screen's pixels in each direction at screen scale 2, not four times.
    EXPECT_EQ(4 * 160, renderer_->getBackingWidth());
    EXPECT_EQ(4 * 240, renderer_->getBackingHeight());
}

TEST_F(MapViewTest, APanDragsTheMapUnderTheFingerAndEndsInAFling) {
    control_->hooks().cursorPosition = [&] { return control_->getMapCenterPoint(); };
    control_->DrawMapByUFO_state_animated(200, kMapAzimuthNorthUp, false);
    const GeoLocation start = control_->getMapCenterPoint();
    // The finger goes 60 points right and 40 down, slowly enough to drag it all.
    harness_->swipe(Point{40, 60}, Point{100, 100}, 400, 8);
    EXPECT_EQ(BMKMapView::kNone, view_->gestureStatus());
    EXPECT_EQ((std::vector<std::string>{"dragBegan", "dragEnd"}), gestures_.calls);
    EXPECT_EQ(kMapAzimuthNorthUp | kMapViewBrowse, control_->getIMapViewState());  // left follow mode
    // What lay under the finger where it began lies under it where it ended, less the
    // pan's hysteresis (10 points before a pan begins).
    const GeoPoint moved = control_->convertPointFromCoordinate(start);
    EXPECT_GT(moved.fX, 2 * 50);
    EXPECT_LT(moved.fX, 2 * 60 + 1);
    EXPECT_LT(moved.fY, -2 * 30);
    EXPECT_GT(moved.fY, -2 * 40 - 1);
    // The finger was still moving when it lifted: a fling runs on.
    EXPECT_FALSE(control_->scroller().bIsFinishScroll());
    EXPECT_TRUE(control_->getBIsAnimated());

    // A finger that rests before lifting throws nothing, and the drag still ends.
    control_->scroller().removeAllScrollDatas();
    const int f = 77;
    harness_->window().sendTouches({{f, pellox::ui::TouchPhase::Began, {30, 200}}});
    for (int i = 1; i <= 4; ++i) {
        harness_->advance(20);
        harness_->window().sendTouches({{f, pellox::ui::TouchPhase::Moved, {30.0 + 10 * i, 200}}});
    }
    harness_->advance(300);
    harness_->window().sendTouches({{f, pellox::ui::TouchPhase::Ended, {70, 200}}});
    EXPECT_TRUE(control_->scroller().bIsFinishScroll());
    EXPECT_EQ(0u, control_->getIMapViewState() & kMapViewDragMask);

    // Two fingers that pan do not fling.
    harness_->swipe(Point{30, 60}, Point{30, 200}, 100, 4, 2);
    EXPECT_TRUE(control_->scroller().bIsFinishScroll());
}

TEST_F(MapViewTest, APinchZoomsOnlyOnceOutsideItsDeadZoneAndSettlesOnAStep) {
    harness_->pinch(middle(), 100, 108, 160, 4);  // 1.08: inside the dead zone
    EXPECT_EQ(200, control_->getIDestZoomScale());
    EXPECT_EQ(200.0, control_->getFDrawMapScale());
    EXPECT_EQ(kZoomIdle, control_->getFreeZoomState());

    harness_->pinch(middle(), 100, 250, 160, 6);  // 2.5: zoom in
    EXPECT_EQ((std::vector<std::string>{"pinchBegan", "pinchEnd", "pinchBegan", "pinchEnd"}), gestures_.calls);
    EXPECT_EQ(kZoomIdle, control_->getFreeZoomState());
    EXPECT_EQ(50, control_->getIDestZoomScale());
    harness_->advance(400);
    EXPECT_EQ(50, control_->getIMapScale());
    EXPECT_EQ(50.0, control_->getFDrawMapScale());
    EXPECT_TRUE(std::find(panel_.scales.begin(), panel_.scales.end(), 50) != panel_.scales.end());
}

TEST_F(MapViewTest, ADoubleTapZoomsInAndATwoFingerTapZoomsOut) {
    harness_->doubleTap(middle());
    harness_->advance(pellox::ui::kTapIntervalMs);
    EXPECT_EQ(100, control_->getIDestZoomScale());
    harness_->advance(400);
    EXPECT_EQ(100, control_->getIMapScale());
    harness_->twoFingerTap(middle());
    harness_->advance(pellox::ui::kTapIntervalMs);
    EXPECT_EQ(200, control_->getIDestZoomScale());
    EXPECT_EQ((std::vector<std::string>{"clickdouble", "doubleclick"}), gestures_.calls);
}

TEST_F(MapViewTest, TapsAndLongPressesFindTheMapUnderTheFingerInHeadingUpFollowMode) {
    std::vector<GeoPoint> tapped;
    std::vector<GeoLocation> pins;
    control_->hooks().tapOverlay = [&](GeoPoint p, const MapPointLayers&, const MapViewDrawPar&) { tapped.push_back(p); };
    control_->hooks().showLongPressPin = [&](const GeoLocation& at) { pins.push_back(at); };
    control_->hooks().cursorPosition = [&] { return GeoLocation(kMapFirstLongitude, kMapFirstLatitude); };
    control_->hooks().cursorAngle = [] { return 0.3; };
    control_->DrawMapByUFO_state_animated(200, kMapAzimuthHeadingUp, false);

    harness_->tap(middle());
    harness_->advance(pellox::ui::kTapIntervalMs + 10);
    ASSERT_EQ(1u, tapped.size());
    EXPECT_EQ(0.0f, tapped[0].fX);  // (0, 80) points from the centre's place, in pixels
    EXPECT_EQ(160.0f, tapped[0].fY);

    // A long press at the middle marks the map point drawn there.
    const GeoLocation drawnAtMiddle = control_->convertCoordinateFromPoint(GeoPoint{0, 160});
    harness_->longPress(middle());
    ASSERT_EQ(1u, pins.size());
    EXPECT_NEAR(drawnAtMiddle.longitude, pins[0].longitude, 400);
    EXPECT_NEAR(drawnAtMiddle.latitude, pins[0].latitude, 400);
    EXPECT_EQ(BMKMapView::kNone, view_->gestureStatus());

    // A long press the platform cancels leaves no gesture behind: the next pinch zooms.
    harness_->window().sendTouches({{90, pellox::ui::TouchPhase::Began, {50, 100}}});
    harness_->advance(pellox::ui::kLongPressMinimumMs + 50);
    EXPECT_EQ(BMKMapView::kLongPress, view_->gestureStatus());
    harness_->window().sendTouches({{90, pellox::ui::TouchPhase::Cancelled, {50, 100}}});
    EXPECT_EQ(BMKMapView::kNone, view_->gestureStatus());
    harness_->pinch(middle(), 100, 40, 160, 4);
    EXPECT_GT(control_->getIDestZoomScale(), 200);

    // A pinch during a long press zooms by its own fingers, not by the last pinch's scale
    // (2.5 above): inside the dead zone it changes nothing.
    harness_->settle();
    control_->DrawMapByUFO_state_animated(200, kMapAzimuthNorthUp, false);
    using pellox::ui::TouchPhase;
    auto& window = harness_->window();
    window.sendTouches({{91, TouchPhase::Began, {30, 200}}});
    harness_->advance(pellox::ui::kLongPressMinimumMs + 50);
    ASSERT_EQ(BMKMapView::kLongPress, view_->gestureStatus());
    // A second finger joins the pressing one and the two spread by 9 %.
    window.sendTouches({{92, TouchPhase::Began, {130, 200}}});
    for (int i = 1; i <= 3; ++i) {
        harness_->advance(20);
        window.sendTouches({{92, TouchPhase::Moved, {130.0 + 3 * i, 200}}});
    }
    harness_->advance(20);
    window.sendTouches({{91, TouchPhase::Ended, {30, 200}}, {92, TouchPhase::Ended, {139, 200}}});
    EXPECT_EQ(200, control_->getIDestZoomScale());
    EXPECT_EQ(200.0, control_->getFDrawMapScale());
}

// The mouse wheel: one step of the scale table a notch (200 goes to 100, not on to 50
// as a pinch of twice the span lands), and the map point under the pointer stays under
// it, also on a map turned heading up; over the centre's place the mode is kept.
TEST_F(MapViewTest, TheWheelZoomsAStepANotchAboutThePointer) {
    control_->hooks().cursorPosition = [] { return GeoLocation(kMapFirstLongitude, kMapFirstLatitude); };
    control_->hooks().cursorAngle = [] { return 0.6; };
    const double s = 2;  // pixels a point
    struct Row {
        const char* what;
        uint32_t azimuth;
        Point at;  // in the view
        int notches;
        int32_t scale;
        uint32_t mode;  // afterwards
    };
    const Row rows[] = {
        {"a notch forward", kMapAzimuthNorthUp, {30, 50}, 1, 100, kMapViewBrowse},
        {"a notch back", kMapAzimuthNorthUp, {130, 200}, -1, 500, kMapViewBrowse},
        {"two notches at once", kMapAzimuthNorthUp, {60, 30}, 2, 50, kMapViewBrowse},
        {"heading up, the map turned", kMapAzimuthHeadingUp, {20, 40}, 1, 100, kMapViewBrowse},
        {"over the centre's place", kMapAzimuthNorthUp, {80, 120}, 1, 100, kMapViewFollow},
        {"over the centre's place heading up", kMapAzimuthHeadingUp, {80, 200}, -1, 500, kMapViewFollow},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        control_->DrawMapByUFO_state_animated(200, row.azimuth, false);
        harness_->advance(100);
        // Where the pointer is, relative to the centre's place, in pixels and y up.
        const bool headUp = row.azimuth == kMapAzimuthHeadingUp;
        const GeoPoint before{float((row.at.x - 80) * s), float((120 + (headUp ? 80 : 0) - row.at.y) * s)};
        const GeoLocation pointed = control_->convertCoordinateFromPoint(before);
        harness_->wheel({row.at.x, row.at.y + 20}, row.notches);
        EXPECT_EQ(row.scale, control_->getIDestZoomScale());
        ASSERT_TRUE(harness_->advanceUntil([&] {
            return control_->getIMapScale() == row.scale && control_->getFDrawMapScale() == row.scale &&
                   control_->getMapCenterPoint() == control_->getDestMapCenterPoint();
        }, 3000));
        EXPECT_EQ(row.mode, control_->getIMapViewState() & kMapViewModeMask);
        // Browsing, the centre is drawn in the middle of the view.
        const bool middle = (control_->getIMapViewState() & kMapViewBrowse) || !headUp;
        const GeoPoint after{float((row.at.x - 80) * s), float((120 + (middle ? 0 : 80) - row.at.y) * s)};
        const GeoPoint now = control_->convertPointFromCoordinate(pointed);
        EXPECT_NEAR(after.fX, now.fX, 1.5) << "the pointed place stays under the pointer";
        EXPECT_NEAR(after.fY, now.fY, 1.5);
    }
    // At the end of the table a notch changes nothing.
    control_->DrawMapByUFO_state_animated(10, kMapAzimuthNorthUp, false);
    harness_->wheel(middle(), 1);
    EXPECT_EQ(10, control_->getIDestZoomScale());
    EXPECT_EQ(kMapViewFollow, control_->getIMapViewState() & kMapViewModeMask);
}

TEST_F(MapViewTest, ThePanelHearsNothingWhileTheViewIsOutOfTheWindow) {
    EXPECT_TRUE(view_->mapGestureEffect());
    EXPECT_FALSE(panel_.scales.empty());  // entering the window pushed the whole state
    panel_ = PanelRecorder();
    view_->removeFromSuperview();
    EXPECT_FALSE(view_->mapGestureEffect());
    control_->setMapViewScale(1000);
    control_->setMapAzimuth(kMapAzimuthHeadingUp);
    EXPECT_TRUE(panel_.scales.empty());
    EXPECT_TRUE(panel_.modes.empty());
    root_->view()->addSubview(view_);
    EXPECT_EQ(std::vector<int32_t>{1000}, panel_.scales);
    EXPECT_EQ(std::vector<uint32_t>{kMapAzimuthHeadingUp | kMapViewBrowse}, panel_.modes);
}

}  // namespace
