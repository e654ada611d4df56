// Overlays in real frames of the sample city: higher keys drawn over lower ones, a group
// hidden above its display scale, the measuring line with its first, middle and last
// nodes, and the order and widths of the line pass. The frames are written to the test
// output for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OverlayFrameFixture.h"
#include "OverlayTestEnv.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/texture/BMKOverlayTextureMng.h"

namespace {

using controltest::Rgb;
using namespace overlaytest;

// The bundle's blue pin and the measuring line's dark blue, told apart.
bool isBlue(const Rgb& c) { return c.b > 150 && c.r < 100 && c.g < 150; }
bool isMeasureBlue(const Rgb& c) { return Rgb{28, 28, 133}.near(c, 10); }

class OverlayFrameTest : public OverlayFrameFixture {};

TEST_F(OverlayFrameTest, TheHigherKeyIsDrawnOverTheLower) {
    start(200);
    const Rgb ground = pixelAt(0, kPinTipY);
    ASSERT_FALSE(isRed(ground) || isGreen(ground)) << ground;

    fileGroup(kOverlayUserMarkLayer, {overlayAt(kGreenPin, "下层")});
    fileGroup(kOverlayRouteDest, {overlayAt(kRedPin, "上层")});
    drawFrame();
    EXPECT_TRUE(isRed(pixelAt(0, kPinTipY))) << pixelAt(0, kPinTipY);
    savePictureToOutput("keys-red-over-green.png");
    // A tap on the map (view points) selects the pin drawn on top.
    {
        RecordingDelegate delegate;
        control_->tapEvent(GeoPoint{0, 3});
        ASSERT_EQ(delegate.selections.size(), 1u);
        EXPECT_EQ(delegate.selections[0].key, kOverlayRouteDest);
    }

    resetOverlays();
    fileGroup(kOverlayUserMarkLayer, {overlayAt(kRedPin, "下层")});
    fileGroup(kOverlayRouteDest, {overlayAt(kGreenPin, "上层")});
    drawFrame();
    EXPECT_TRUE(isGreen(pixelAt(0, kPinTipY))) << pixelAt(0, kPinTipY);
}

TEST_F(OverlayFrameTest, AGroupDisappearsAboveItsDisplayScale) {
    start(50000);
    auto pin = overlayAt(kRedPin, "五万");
    pin->setIOverlayDispScale(50000);
    fileGroup(kOverlayNameSearch, {pin});
    RecordingDelegate delegate;
    drawFrame();
    EXPECT_TRUE(isRed(pixelAt(0, kPinTipY))) << pixelAt(0, kPinTipY);
    EXPECT_TRUE(delegate.hidden.empty());

    control_->setMapViewScale(100000);
    ASSERT_TRUE(drawUntilLoaded());
    drawFrame();
    const Rgb hidden = pixelAt(0, kPinTipY);
    EXPECT_FALSE(isRed(hidden)) << hidden;
    ASSERT_FALSE(delegate.hidden.empty());
    EXPECT_EQ(delegate.hidden.back(), kOverlayNameSearch);
    savePictureToOutput("hidden-above-its-scale.png");
    // The map as it is without the group.
    manager.removeAnnotationsByType(kOverlayNameSearch);
    drawFrame();
    EXPECT_TRUE(pixelAt(0, kPinTipY).near(hidden, 2)) << pixelAt(0, kPinTipY) << " " << hidden;

    // Back under the limit, the group filed again shows again.
    fileGroup(kOverlayNameSearch, {pin});
    control_->setMapViewScale(50000);
    ASSERT_TRUE(drawUntilLoaded());
    drawFrame();
    EXPECT_TRUE(isRed(pixelAt(0, kPinTipY))) << pixelAt(0, kPinTipY);
}

TEST_F(OverlayFrameTest, TheMeasuringLineIs20PixelsWideInDarkBlueWithItsNodes) {
    start(200);
    const float xs[] = {-150, 0, 150};
    for (size_t i = 0; i < 3; ++i) {
        manager.addSingleLinePoint_category(at(xs[i], 0), kOverlayMeasureLine);
        auto node = std::make_shared<BMKOverlayBase>();
        node->setUlIconKind(i == 0 ? kMeasureFirstNodeKind : kMeasureLastNodeKind);
        node->setCoor(at(xs[i], 0));
        manager.addOneOverlay_category(node, kOverlayMeasureNodes);
    }
    drawFrame();
    savePictureToOutput("measuring-line.png");
    EXPECT_TRUE(isGreen(pixelAt(-150, 0))) << pixelAt(-150, 0);
    EXPECT_TRUE(isBlue(pixelAt(0, 0))) << pixelAt(0, 0);
    EXPECT_TRUE(isRed(pixelAt(150, 0))) << pixelAt(150, 0);
    for (float x : {-75.0f, 75.0f}) {
        for (float y : {0.0f, 8.0f, -8.0f}) EXPECT_TRUE(isMeasureBlue(pixelAt(x, y))) << x << ", " << y << pixelAt(x, y);
        for (float y : {12.5f, -12.5f}) EXPECT_FALSE(isMeasureBlue(pixelAt(x, y))) << x << ", " << y << pixelAt(x, y);
    }

    // The last node taken back: the line ends at the middle node, which shows as the last.
    manager.deleteLastSingleLinePoint(kOverlayMeasureLine);
    manager.deleteLastOverlay(kOverlayMeasureNodes);
    drawFrame();
    EXPECT_TRUE(isGreen(pixelAt(-150, 0))) << pixelAt(-150, 0);
    EXPECT_TRUE(isRed(pixelAt(0, 0))) << pixelAt(0, 0);
    EXPECT_TRUE(isMeasureBlue(pixelAt(-75, 0))) << pixelAt(-75, 0);
    EXPECT_FALSE(isMeasureBlue(pixelAt(75, 0))) << pixelAt(75, 0);
    EXPECT_FALSE(isRed(pixelAt(150, 0))) << pixelAt(150, 0);
}

// Records the calls of the line pass.
class RecordingLine : public BMKLineOverlay {
  public:
    explicit RecordingLine(std::vector<std::string>* calls, std::string name) : calls_(calls), name_(std::move(name)) {}
    void makeOverlayLineBkgDataTest_drawParams(const MapViewDrawPar&, const ShaderDrawPar&) override {
        calls_->push_back(name_ + " outline geometry");
    }
    void drawOverlaylineBkgTest_roadWidth(const MapViewDrawPar&, const ShaderDrawPar&, float width) override {
        calls_->push_back(name_ + " outline " + std::to_string(static_cast<int>(width)));
    }
    void makeLineTextureVertexDatasTest_drawParams(const MapViewDrawPar&) override {
        calls_->push_back(name_ + " texture geometry");
    }
    void drawOverlayLineTest_roadWidth(const MapViewDrawPar&, const ShaderDrawPar&, float width) override {
        calls_->push_back(name_ + " textured " + std::to_string(static_cast<int>(width)));
    }

  private:
    std::vector<std::string>* calls_;
    std::string name_;
};

TEST_F(OverlayFrameTest, TheLinePassDrawsKeysInOrderWithTheirWidths) {
    start(200);
    std::vector<std::string> calls;
    manager.addGraphicLineData_datas(kOverlayDayTrack, {std::make_shared<RecordingLine>(&calls, "track")});
    manager.addGraphicLineData_datas(kOverlaySearchOther, {std::make_shared<RecordingLine>(&calls, "stored")});
    manager.addGraphicLineData_datas(kOverlayDriveRoutes, {std::make_shared<RecordingLine>(&calls, "route1"),
                                                           std::make_shared<RecordingLine>(&calls, "route2")});
    drawFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "stored outline geometry", "stored outline 10", "stored texture geometry",
                         "route1 outline geometry", "route1 outline 10", "route1 texture geometry", "route1 textured 12",
                         "route2 outline geometry", "route2 outline 10", "route2 texture geometry", "route2 textured 12",
                         "track outline geometry", "track outline 10", "track texture geometry", "track textured 18"}));

    // While the map zooms the lines draw from the geometry they have.
    calls.clear();
    manager.drawLineOverlay_pointPar_linePar_viewPar(true, renderer_->pointDrawParameters(),
                                                     renderer_->polylineDrawParameters(),
                                                     control_->getMapViewDrawPar());
    EXPECT_EQ(calls, (std::vector<std::string>{"stored outline 10", "route1 outline 10", "route1 textured 12",
                                               "route2 outline 10", "route2 textured 12", "track outline 10",
                                               "track textured 18"}));
}

}  // namespace
