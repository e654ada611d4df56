// The user-data layers drawn into frames of the sample city: a shown layer's bubbles
// centred on their items, gone when the layer is hidden.
#include <gtest/gtest.h>

#include "OverlayFrameFixture.h"
#include "OverlayTestEnv.h"
#include "UserDataPoints.h"
#include "overlay/userdata/MapLayerManager.h"

namespace {

using controltest::Rgb;
using namespace overlaytest;

class UserDataLayerFrameTest : public OverlayFrameFixture {
  protected:
    void TearDown() override {
        // The manager keeps its source in static state and the test's source is a local of the
        // test body, so the pointer is cleared here before it can reach another test.
        MapLayerManager::setSource(nullptr);
        OverlayFrameFixture::TearDown();
    }
    UserDataLayerItem itemAt(float x, float y, const char* name) { return pointItem(at(x, y), name); }
};

TEST_F(UserDataLayerFrameTest, ShownLayersDrawTheirBubblesOnTheItemsAndHiddenOnesDoNot) {
    start(200);
    PointsSource source;
    source.marks = {itemAt(-60, 40, "家"), itemAt(60, -40, "公司")};
    source.cams = {itemAt(0, 0, "测速")};
    MapLayerManager::setSource(&source);
    drawFrame();
    // The surroundings before any layer is shown are the baseline that later frames are compared
    // with. They are taken with the source already set, so a later change comes from the shown
    // layer and not from setting the source.
    const std::vector<Rgb> mark1 = around(-60, 40), mark2 = around(60, -40), camera = around(0, 0);

    MapLayerManager layers;
    layers.setUserDataShowInf(kUserLayerMarks);
    drawFrame();
    savePictureToOutput("user-marks-layer.png");
    EXPECT_GT(changedAround(mark1, -60, 40), 40) << "the first mark's bubble";
    EXPECT_GT(changedAround(mark2, 60, -40), 40) << "the second mark's bubble";
    EXPECT_LT(changedAround(camera, 0, 0), 5) << "the cameras layer is off";

    // Showing the cameras replaces the marks instead of adding to them, so the place of the first
    // mark must return to its baseline.
    layers.setUserDataShowInf(kUserLayerCameras);
    drawFrame();
    savePictureToOutput("user-cameras-layer.png");
    EXPECT_GT(changedAround(camera, 0, 0), 40) << "the camera's bubble";
    EXPECT_LT(changedAround(mark1, -60, 40), 5) << "the marks are gone";
}

}  // namespace
