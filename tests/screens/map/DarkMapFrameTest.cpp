// The dark-colours row over a drawn map: the map panel of the screen shows the frames of
// a real renderer (no blocks are served, so a frame is the map's ground colour).
#include <gtest/gtest.h>

#include <memory>

#include "DrawnScreenMap.h"
#include "MapScreenCase.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/widgets/Actor_ShortCut_View.h"

namespace pellox::test {
namespace {

const ui::Color kDayGround = ui::Color::rgb(0xF0F0F0);
const ui::Color kNightGround = ui::Color::rgb(0x283440);

class DarkMapFrameTest : public MapScreenCase {
  protected:
    void SetUp() override {
        MapScreenCase::SetUp();
        ASSERT_TRUE(drawn_.attach(*control_));
    }
    void TearDown() override {
        h.reset();
        navi_.reset();
        drawn_.detach(*control_);
        MapInterface::setMapDrawMode(0);
        MapScreenCase::TearDown();
    }
    // Draws a frame and lets the map view paint it.
    ui::Color groundAfterFrame() {
        drawn_.renderer->fireDrawMapEvent();
        drawn_.renderer->render(nullptr);
        h->settle();
        return h->pixel({260, 400});
    }

    DrawnScreenMap drawn_;
};

TEST_F(DarkMapFrameTest, DarkColoursTurnTheMapToNightAtOnceAndBack) {
    auto screen = startMapScreen();
    EXPECT_TRUE(UiHarness::near(groundAfterFrame(), kDayGround));
    ASSERT_TRUE(h->tap(*screen->shortcutBtn()));
    h->advance(250);
    auto& rows = dynamic_cast<Actor_ShortCut_View&>(*screen->shortcutPanel()->viewWithTag(Cell_MapBase::kShortcutTag));
    ui::TableViewCell* row = rows.tableView().cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(0, 0));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(h->tap(*row->accessoryView()));
    EXPECT_TRUE(UiHarness::near(groundAfterFrame(), kNightGround));
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) h->saveScreenshot(std::string(dir) + "/map-dark-shortcuts.png");
    ASSERT_TRUE(h->tap(*row->accessoryView()));
    EXPECT_TRUE(UiHarness::near(groundAfterFrame(), kDayGround));
}

// The scale's text stands on a light ground of its own, so that it reads on the night map.
TEST_F(DarkMapFrameTest, TheScaleReadsOnTheNightMap) {
    auto screen = startMapScreen();
    MapInterface::setMapDrawMode(1);
    ASSERT_TRUE(UiHarness::near(groundAfterFrame(), kNightGround));
    SDKMap& panel = *screen->mapPanel();
    ui::Label& scale = panel.scaleLabel();
    if (scale.isHidden()) panel.mapView_ChangeScale(*drawn_.view, 200);
    h->settle();
    ASSERT_FALSE(scale.isHidden());
    const ui::Rect shown = scale.convertRect_toView(scale.bounds(), nullptr);
    const ui::Color ground = h->pixel({shown.minX() + 2, shown.minY() + 2});
    EXPECT_GT(ground.r + ground.g + ground.b, 2.4f) << "a light ground under the text";
    const ui::Color text = scale.textColor();
    EXPECT_LT(text.r + text.g + text.b, 1.0f) << "dark text on it";
}

}  // namespace
}  // namespace pellox::test
