// Routes in real frames of the sample city: a drive route's outline and arrows with its
// start and destination bubbles, day and night at once, and a long route whose visible
// part lies past 65,535 vertices. The frames go to the test output for a person to see.
#include <gtest/gtest.h>

#include <optional>

#include "OverlayFrameFixture.h"
#include "RouteTestEnv.h"
#include "map/style/DrawParaInterface.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/manager/BMKOverlayType.h"

namespace {

using controltest::Rgb;
using namespace overlaytest;

// Drive route 1's outline, the walk route's by day and by night, the arrows by day and
// by night.
const Rgb kDriveOutline{230, 102, 128};
const Rgb kWalkDay{170, 119, 62};
const Rgb kWalkNight{255, 255, 0};
bool isYellowArrow(const Rgb& c) { return c.r > 200 && c.g > 200 && c.b < 80; }
bool isBlueArrow(const Rgb& c) { return c.b > 200 && c.r < 60 && c.g < 60; }

class RouteFrameTest : public OverlayFrameFixture {
  protected:
    void SetUp() override {
        OverlayFrameFixture::SetUp();
        DrawParaInterface::setMapViewDrawMode(0);
        source_.emplace();
    }
    void TearDown() override {
        source_.reset();
        DrawParaInterface::setMapViewDrawMode(0);
        OverlayFrameFixture::TearDown();
    }
    RouteNoteList line(float fromX, float toX, float y, int steps) {
        RouteNoteList list;
        for (int i = 0; i <= steps; ++i) list.push_back(NoteInfo{at(fromX + (toX - fromX) * i / steps, y)});
        return list;
    }
    // How many pixels along y = row, x from -280 to 280, pass the test.
    template <typename Test>
    int countAlong(float row, Test test) {
        int n = 0;
        for (float x = -280; x <= 280; x += 1) n += test(pixelAt(x, row)) ? 1 : 0;
        return n;
    }

    std::optional<routetest::FakeRouteSource> source_;
    RGGraphicDataControl& control = RGGraphicDataControl::Instance();
};

TEST_F(RouteFrameTest, ADriveRouteShowsItsOutlineArrowsAndItsEnds) {
    start(200);
    source_->full[1] = {line(-300, 300, 0, 12)};
    source_->start = at(-300, 0);
    source_->dest = at(300, 0);
    control.setRouteDispState_state(kOverlayDriveRoutes, true);
    control.setRouteDispState_state(kOverlayRouteStart, true);
    control.setRouteDispState_state(kOverlayRouteDest, true);
    drawFrame();
    savePictureToOutput("drive-route.png");

    // The outline is 10 pixels wide: its colour 3 pixels off the line between arrows,
    // the map 7 pixels off it.
    const int outline = countAlong(3, [](const Rgb& c) { return kDriveOutline.near(c, 12); });
    EXPECT_GT(outline, 300) << pixelAt(0, 3);
    EXPECT_EQ(countAlong(8, [](const Rgb& c) { return kDriveOutline.near(c, 12); }), 0) << pixelAt(0, 8);
    // Yellow arrows along it, about one every 48 pixels.
    int arrows = 0;
    bool inArrow = false;
    for (float x = -280; x <= 280; x += 1) {
        const bool yellow = isYellowArrow(pixelAt(x, 0));
        if (yellow && !inArrow) ++arrows;
        inArrow = yellow;
    }
    EXPECT_GE(arrows, 9);
    EXPECT_LE(arrows, 13);
    // The start and destination pins stand on the route's ends: their tips just above.
    EXPECT_TRUE(isGreen(pixelAt(-300, 8))) << pixelAt(-300, 8);
    EXPECT_TRUE(isRed(pixelAt(300, 8))) << pixelAt(300, 8);

    // Hidden again: the map shows through.
    control.setRouteDispState_state(kOverlayDriveRoutes, false);
    drawFrame();
    EXPECT_EQ(countAlong(3, [](const Rgb& c) { return kDriveOutline.near(c, 12); }), 0);
}

TEST_F(RouteFrameTest, NightTurnsTheArrowsBlueAndTheWalkLineYellowInTheFirstFrame) {
    start(200);
    source_->full[1] = {line(-300, 300, 60, 6)};
    source_->walkShape = {line(-300, 300, -60, 6)};
    control.setRouteDispState_state(kOverlayDriveRoutes, true);
    control.setRouteDispState_state(kOverlayWalkRoute, true);
    drawFrame();
    EXPECT_GT(countAlong(60, isYellowArrow), 20);
    EXPECT_GT(countAlong(-57, [](const Rgb& c) { return kWalkDay.near(c, 12); }), 300) << pixelAt(0, -57);

    DrawParaInterface::setMapViewDrawMode(1);
    control_->clearMemoryCache();
    drawFrame();
    savePictureToOutput("routes-night.png");
    EXPECT_EQ(countAlong(60, isYellowArrow), 0);
    EXPECT_GT(countAlong(60, isBlueArrow), 20);
    EXPECT_GT(countAlong(-57, [](const Rgb& c) { return kWalkNight.near(c, 12); }), 300) << pixelAt(0, -57);
    // The drive outline keeps its colour by night.
    EXPECT_GT(countAlong(63, [](const Rgb& c) { return kDriveOutline.near(c, 12); }), 300) << pixelAt(0, 63);
}

TEST_F(RouteFrameTest, ALongRouteDrawsPastSixteenBitIndices) {
    start(50);
    // 100 km east to west through the centre in 200,000 points; the centre lies at point
    // 150,000, so the part on screen comes far past vertex 65,535 of the outline.
    constexpr int kPoints = 200000;
    constexpr int32_t kStep = 54;  // map units: about half a metre here
    const GeoLocation centre = at(0, 0);
    RouteNoteList nodes;
    nodes.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i)
        nodes.push_back(NoteInfo{GeoLocation(centre.longitude + (i - 150000) * kStep, centre.latitude)});
    source_->full[1] = {std::move(nodes)};
    control.setRouteDispState_state(kOverlayDriveRoutes, true);
    drawFrame();
    drawFrame();
    savePictureToOutput("long-route.png");

    const auto& route = *manager.getLineGraphicData(kOverlayDriveRoutes)->front();
    const BMKLineGraphicMemory* memory = route.graphicMemory(DrawParaInterface::getTeleLevelByMapScale(50));
    ASSERT_NE(memory, nullptr);
    EXPECT_GT(memory->iBkgVertexPointCnt / 3, 65536 * 2);
    ASSERT_FALSE(route.drawLineRangList().empty());
    EXPECT_GT(route.drawLineRangList().front().location * 2, 65536u);
    EXPECT_GT(countAlong(3, [](const Rgb& c) { return kDriveOutline.near(c, 12); }), 500) << pixelAt(0, 3);
}

}  // namespace
