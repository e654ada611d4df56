// A map that nothing moves draws no frame, and shows each change of what it shows at the
// display link's next tick whoever made it: the overlay groups, lines and single lines,
// the user's layers, the popup record, the draw mode and the cursor's circle. Frames of
// the sample city on the hand-driven interface clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "OverlayFrameFixture.h"
#include "OverlayTestEnv.h"
#include "UserDataPoints.h"
#include "map/style/DrawParaInterface.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/cursor/UserLocationHooks.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/line/BMKSingleLineOverlay.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "overlay/userdata/MapLayerManager.h"
#include "platform/foundation/UiClock.h"

namespace {

using controltest::Rgb;
using pellox::foundation::UiClock;
using namespace overlaytest;

// The render loop's pacing: the next tick after a change is at most this far.
constexpr int64_t kFramePeriodMs = 35;

class StillMapFrameTest : public OverlayFrameFixture {
  protected:
    void SetUp() override {
        OverlayFrameFixture::SetUp();
        start(200);
        // The facade's map, as the app has it.
        MapInterface::setMapControl(control_.get());
        UserLocation_Attach(*control_, cursor_);
        MapLayerManager::setSource(&marks_);
    }
    void TearDown() override {
        MapLayerManager::setSource(nullptr);
        if (control_) UserLocation_Detach(*control_, cursor_);
        MapInterface::setMapControl(nullptr);
        DrawParaInterface::setMapViewDrawMode(0);
        OverlayFrameFixture::TearDown();
    }

    uint64_t frames() const { return layer_->presentCount(); }
    void advance(int64_t ms) { ASSERT_TRUE(UiClock::shared().advance(ms)); }
    // Ticks until the loop has gone idle; whether it did within a bound.
    bool standStill() {
        for (int i = 0; i < 20; ++i) {
            const uint64_t before = frames();
            advance(500);
            if (renderer_->isBusy() && frames() == before) return true;
        }
        return false;
    }
    // What the rows leave behind.
    void clearAll() {
        resetOverlays();
        layers_.setUserDataShowInf(0);
        cursor_.locationState(false);
        cursor_.setIsDrawUFOAccuracyCircle(true);
        DrawParaInterface::setMapViewDrawMode(0);
    }
    void measureLineTo(float x) { manager.addSingleLinePoint_category(at(x, 0), kOverlayMeasureLine); }
    void routeLine() {
        RouteNoteList nodes;
        for (float x = -200; x <= 200; x += 50) nodes.push_back(NoteInfo{at(x, 40)});
        RGGraphicDataControl::makeOverlinedata_type_iOverlayLineType({nodes}, kOverlayDriveRoutes, kLineStyleDrive1);
    }
    void guideLine() {
        auto line = std::make_shared<BMKSingleLineOverlay>();
        line->setPositionData({at(-200, -60), at(200, -60)});
        manager.addGraphicSigleLineData_datas(kOverlayGuideLine, {line});
    }
    void located() {
        cursor_.locationState(true);
        cursor_.SetDAccuracy(150);  // at scale 200 a circle of 70 pixels
        cursor_.onLocationChanged(matchedAt(kLon, kLat, 0));
    }

    UserLocation cursor_;
    MapLayerManager layers_;
    PointsSource marks_;
};

TEST_F(StillMapFrameTest, EachChangeShowsAtTheNextTickAndNothingElseDraws) {
    marks_.marks = {pointItem(at(-60, -100), "家")};
    struct Row {
        const char* what;
        std::function<void()> before;  // in place, and drawn, before the map stands still
        std::function<void()> change;
        GeoPoint probe;     // the middle of the box where it shows
        bool drawn = true;  // the popup record has no picture on the map
    };
    const std::vector<Row> rows = {
        {"a pin filed", nullptr, [] { fileGroup(kOverlayRouteDest, {overlayAt(kRedPin, "终")}); }, {0, kPinTipY}},
        {"the pin removed", [] { fileGroup(kOverlayRouteDest, {overlayAt(kRedPin, "终")}); },
         [this] { manager.removeAnnotationsByType(kOverlayRouteDest); }, {0, kPinTipY}},
        {"a route line filed", nullptr, [this] { routeLine(); }, {0, 40}},
        {"the route line removed", [this] { routeLine(); },
         [this] { manager.removeLineDataByType(kOverlayDriveRoutes); }, {0, 40}},
        {"the guide line filed", nullptr, [this] { guideLine(); }, {0, -60}},
        {"the guide line removed", [this] { guideLine(); },
         [this] { manager.removeSigleLineDataByType(kOverlayGuideLine); }, {0, -60}},
        {"a measuring point added", [this] { measureLineTo(-150); }, [this] { measureLineTo(150); }, {0, 0}},
        {"the last measuring point taken back",
         [this] {
             measureLineTo(-150);
             measureLineTo(150);
         },
         [this] { manager.deleteLastSingleLinePoint(kOverlayMeasureLine); }, {0, 0}},
        {"the marks layer shown", nullptr, [this] { layers_.setUserDataShowInf(kUserLayerMarks); }, {-60, -100}},
        {"a mark stored while shown", [this] { layers_.setUserDataShowInf(kUserLayerMarks); },
         [this] {
             marks_.marks.push_back(pointItem(at(60, -100), "公司"));
             layers_.updateUserLayerData(kUserLayerMarks);
         },
         {60, -100}},
        {"the marks layer hidden", [this] { layers_.setUserDataShowInf(kUserLayerMarks); },
         [this] { layers_.setUserDataShowInf(0); }, {-60, -100}},
        {"the popup filled", nullptr, [this] { manager.setOverlayOfPopup(overlayAt(kRedPin, "终")); }, {}, false},
        {"the popup cleared", [this] { manager.setOverlayOfPopup(overlayAt(kRedPin, "终")); },
         [this] { manager.deleteOverlayPopup(); }, {}, false},
        {"night", nullptr, [] { DrawParaInterface::setMapViewDrawMode(1); }, {100, 100}},
        {"day again", [] { DrawParaInterface::setMapViewDrawMode(1); },
         [] { DrawParaInterface::setMapViewDrawMode(0); }, {100, 100}},
        {"the cursor's circle switched off", [this] { located(); },
         [this] { cursor_.setIsDrawUFOAccuracyCircle(false); }, {40, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clearAll();
        marks_.marks.resize(1);  // the mark a row stored goes
        if (row.before) row.before();
        ASSERT_TRUE(standStill());
        const uint64_t still = frames();
        advance(1000);
        EXPECT_EQ(frames(), still) << "a frame of a map where nothing changed";

        const std::vector<Rgb> before = around(row.probe.fX, row.probe.fY);
        row.change();
        advance(kFramePeriodMs);
        EXPECT_GT(frames(), still) << "no frame at the next tick";
        if (row.drawn) EXPECT_GT(changedAround(before, row.probe.fX, row.probe.fY), 20) << "not on the map";
    }
    clearAll();
}

// Fixes that move the car less than the wake distance are drawn by the frames something
// else asks for, and ask for none themselves: the cursor the frame moves, and the overlay
// of the own position it files then, must not keep the loop drawing.
TEST_F(StillMapFrameTest, ACarCreepingBelowTheWakeDistanceLetsTheMapIdle) {
    located();
    ASSERT_TRUE(standStill());
    // 0.15 m every paced frame for two seconds: 8 m, under the 10 m that wakes the map at
    // scale 200.
    constexpr int32_t kStepUnits = 12;
    uint64_t lastSecond = 0;
    for (int i = 1; i <= 56; ++i) {
        if (i == 28) lastSecond = frames();
        cursor_.onLocationChanged(matchedAt(kLon, kLat + i * kStepUnits, 0));
        if (i == 1) control_->requestDraw();  // something else wakes the map once
        advance(kFramePeriodMs);
    }
    EXPECT_EQ(frames(), lastSecond) << "frames while only the car crept";
}

}  // namespace
