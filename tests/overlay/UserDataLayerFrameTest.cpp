// The user-data layers drawn into frames of the sample city: a shown layer's bubbles
// centred on their items, gone when the layer is hidden, and drawn on a still map as soon
// as they change.
#include <gtest/gtest.h>

#include "OverlayFrameFixture.h"
#include "OverlayTestEnv.h"
#include "map/render/MapGLRender.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/userdata/MapLayerManager.h"

namespace {

using controltest::Rgb;
using namespace overlaytest;

// Items at given view points.
class PointsSource : public UserDataLayerSource {
  public:
    std::vector<UserDataLayerItem> marks;
    std::vector<UserDataLayerItem> cams;
    std::vector<UserDataLayerItem> allMarks() override { return marks; }
    std::vector<UserDataLayerItem> groupMarks(int32_t) override { return marks; }
    std::vector<UserDataLayerItem> cameras(int32_t) override { return cams; }
    std::vector<UserDataLayerItem> destinations() override { return {}; }
    void showDayTrack(bool) override {}
};

class UserDataLayerFrameTest : public OverlayFrameFixture {
  protected:
    void TearDown() override {
        MapInterface::setMapControl(nullptr);
        MapLayerManager::setSource(nullptr);
        OverlayFrameFixture::TearDown();
    }
    UserDataLayerItem itemAt(float x, float y, const char* name) {
        UserDataLayerItem item;
        item.stPos = at(x, y);
        item.name = name;
        return item;
    }
    // Pixels round (x, y) that differ from the same pixels before.
    int changedAround(const std::vector<Rgb>& before, float x, float y) {
        int n = 0;
        size_t i = 0;
        for (float dy = -8; dy <= 8; dy += 1)
            for (float dx = -8; dx <= 8; dx += 1) n += before[i++].near(pixelAt(x + dx, y + dy), 12) ? 0 : 1;
        return n;
    }
    // Frames of a map that nothing moves until the loop idles: the next is drawn only when
    // something asks for it.
    bool idle() {
        for (int i = 0; i < 10 && !renderer_->isBusy(); ++i) renderer_->render(nullptr);
        return renderer_->isBusy();
    }
    std::vector<Rgb> around(float x, float y) {
        std::vector<Rgb> out;
        for (float dy = -8; dy <= 8; dy += 1)
            for (float dx = -8; dx <= 8; dx += 1) out.push_back(pixelAt(x + dx, y + dy));
        return out;
    }
};

TEST_F(UserDataLayerFrameTest, ShownLayersDrawTheirBubblesOnTheItemsAndHiddenOnesDoNot) {
    start(200);
    PointsSource source;
    source.marks = {itemAt(-60, 40, "家"), itemAt(60, -40, "公司")};
    source.cams = {itemAt(0, 0, "测速")};
    MapLayerManager::setSource(&source);
    drawFrame();
    const std::vector<Rgb> mark1 = around(-60, 40), mark2 = around(60, -40), camera = around(0, 0);

    MapLayerManager layers;
    layers.setUserDataShowInf(kUserLayerMarks);
    drawFrame();
    savePictureToOutput("user-marks-layer.png");
    EXPECT_GT(changedAround(mark1, -60, 40), 40) << "the first mark's bubble";
    EXPECT_GT(changedAround(mark2, 60, -40), 40) << "the second mark's bubble";
    EXPECT_LT(changedAround(camera, 0, 0), 5) << "the cameras layer is off";

    layers.setUserDataShowInf(kUserLayerCameras);
    drawFrame();
    savePictureToOutput("user-cameras-layer.png");
    EXPECT_GT(changedAround(camera, 0, 0), 40) << "the camera's bubble";
    EXPECT_LT(changedAround(mark1, -60, 40), 5) << "the marks are gone";
}

TEST_F(UserDataLayerFrameTest, AStillMapDrawsALayerAsSoonAsItIsSwitchedOnOrItsItemsChange) {
    start(200);
    MapInterface::setMapControl(control_.get());
    PointsSource source;
    source.marks = {itemAt(-60, 40, "家")};
    MapLayerManager::setSource(&source);
    drawFrame();
    const std::vector<Rgb> mark1 = around(-60, 40), mark2 = around(60, -40);

    MapLayerManager layers;
    ASSERT_TRUE(idle());
    layers.setUserDataShowInf(kUserLayerMarks);
    renderer_->render(nullptr);
    EXPECT_GT(changedAround(mark1, -60, 40), 40) << "the layer switched on";

    // A mark stored while the map stands still.
    ASSERT_TRUE(idle());
    source.marks.push_back(itemAt(60, -40, "公司"));
    layers.updateUserLayerData(kUserLayerMarks);
    renderer_->render(nullptr);
    EXPECT_GT(changedAround(mark2, 60, -40), 40) << "the new mark";

    ASSERT_TRUE(idle());
    layers.setUserDataShowInf(0);
    renderer_->render(nullptr);
    EXPECT_LT(changedAround(mark1, -60, 40), 5) << "the layer switched off";
}

}  // namespace
