// The sample city's centre drawn by the map control with its labels: icons, names, road
// numbers and road names show without overlap and stay put from frame to frame. The
// frame is written to the test output for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "ControlTestEnv.h"
#include "LabelsTestEnv.h"
#include "MapTestEnv.h"
#include "engine/config/Config.h"
#include "engine/icon/IconMgr.h"
#include "map/labels/MapLabelHooks.h"
#include "map/labels/PointGraphicData.h"
#include "platform/graphics/Font.h"
#include "wait/WaitFor.h"

namespace fs = std::filesystem;

namespace {

class LabelFrameTest : public controltest::MapFrameFixture {
  protected:
    void SetUp() override {
        controltest::MapFrameFixture::SetUp();
        fs::copy_file(maptest::bundleDir() / "EMG_1082424.DAT", fs::path(UPF_Config_GetResPath()) / "EMG_1082424.DAT",
                      fs::copy_options::overwrite_existing);
        ASSERT_EQ(IconMgr_Create(), 0);
        ASSERT_TRUE(pellox::gfx::startText());
    }
    void TearDown() override {
        controltest::MapFrameFixture::TearDown();
        IconMgr_Destroy();
    }

    // Draws until the view and text data of every block on screen are in.
    bool drawUntilLabelled() {
        return pellox::test::waitFor(
            [&] {
                drawFrame();
                const size_t wanted = control_->getScreenBlockID().size();
                return wanted > 0 && control_->getBlockDatas().size() == wanted &&
                       control_->getBlockPointDatas().size() == wanted;
            },
            std::chrono::milliseconds(20000));
    }

    // The picture for a person to look at.
    void savePictureToOutput(const std::string& name) {
        if (const char* out = std::getenv("PELLOX_LABELS_OUTPUT")) {
            fs::create_directories(out);
            EXPECT_TRUE(savePicture((fs::path(out) / name).string()));
        }
    }

    // What shows: the full texts of the shown items, by kind of item.
    struct Shown {
        std::set<std::string> names;
        int roadNames = 0, signs = 0, icons = 0;
    };
    Shown shown() const {
        Shown s;
        for (const auto& entry : control_->getPointDatas()) {
            const PointGraphicData* layer = PointGraphicData::cast(entry.get());
            if (!layer) continue;
            for (const auto& item : layer->arTxtData) {
                if (item->bIsDispIcon && item->hasIcon()) ++s.icons;
                if (!item->bIsDispText) continue;
                s.names.insert(item->strFullTxt);
                if (item->bIsAlongRoadTxt) ++s.roadNames;
                if (item->isRoadNO()) ++s.signs;
            }
        }
        return s;
    }
};

TEST_F(LabelFrameTest, TheCityCentreShowsItsLabelsAndKeepsThemFromFrameToFrame) {
    startMap();
    MapLabels_Attach(control_->hooks());
    control_->setMapViewScale(200);
    ASSERT_TRUE(drawUntilLabelled());
    drawFrame();
    const Shown first = shown();
    EXPECT_GE(first.names.size(), 6u);
    EXPECT_GE(first.roadNames, 2);
    EXPECT_GE(first.icons, 1);

    savePictureToOutput("city-centre-labels.png");

    // A step shorter than the scale's distance lays nothing out again: the same labels.
    const int layouts = control_->typeSetCount();
    GeoLocation centre = control_->getMapCenterPoint();
    centre.longitude += 2000;  // about 20 metres
    control_->setMapCenterPoint(centre);
    control_->setDestMapCenterPoint(centre);
    drawFrame();
    drawFrame();
    EXPECT_EQ(control_->typeSetCount(), layouts);
    EXPECT_EQ(shown().names, first.names);

    // Moved further: laid out again, and what was shown before and is still on the screen
    // keeps showing.
    centre.longitude += 40000;  // about 370 metres
    control_->setMapCenterPoint(centre);
    control_->setDestMapCenterPoint(centre);
    drawFrame();
    EXPECT_GT(control_->typeSetCount(), layouts);
    const Shown moved = shown();
    int kept = 0;
    for (const std::string& name : first.names) kept += moved.names.count(name) ? 1 : 0;
    EXPECT_GE(kept, static_cast<int>(first.names.size()) / 2);
}

// Zoomed in closest, the streets on screen are still named.
TEST_F(LabelFrameTest, TheClosestScalesStillNameTheStreets) {
    startMap();
    MapLabels_Attach(control_->hooks());
    for (const int32_t scale : {10, 25}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        control_->setMapViewScale(scale);
        ASSERT_TRUE(drawUntilLabelled());
        drawFrame();
        EXPECT_GE(shown().roadNames, 1);
        savePictureToOutput("closest-" + std::to_string(scale) + ".png");
    }
}

TEST_F(LabelFrameTest, TheWholeCityShowsRoadNumbersAndFarOutTheIslandNamesAlwaysShow) {
    startMap();
    MapLabels_Attach(control_->hooks());
    control_->setMapViewScale(5000);
    ASSERT_TRUE(drawUntilLabelled());
    drawFrame();
    EXPECT_GE(shown().signs, 1);
    savePictureToOutput("city-labels.png");

    // The whole city is a few pixels wide: its name and the two islands' stand on one
    // another, and the islands show all the same.
    control_->setMapViewScale(200000);
    ASSERT_TRUE(drawUntilLabelled());
    drawFrame();
    const Shown far = shown();
    EXPECT_EQ(far.names.count("钓鱼岛"), 1u);
    EXPECT_EQ(far.names.count("赤尾屿"), 1u);
    savePictureToOutput("far-labels.png");
}

}  // namespace
