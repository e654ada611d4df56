// The sample city's centre drawn by the map control with its labels: icons, names, road
// numbers and road names show without overlap and stay put from frame to frame. The
// frame is written to the test output for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

    // The screen rectangles of every shown text, by its item's full text, in the whole view
    // now (the layout's record of its view keeps only the scale, turn and centre).
    std::vector<std::pair<std::string, RectF>> shownTextRects() const {
        const MapViewDrawPar view = control_->getMapViewDrawPar();
        std::vector<std::pair<std::string, RectF>> drawn;
        for (const auto& entry : control_->getPointDatas()) {
            const PointGraphicData* layer = PointGraphicData::cast(entry.get());
            if (!layer) continue;
            for (const auto& item : layer->arTxtData) {
                if (!item->bIsDispText) continue;
                for (const RectF& r : PointGraphicData::getSubRects_WithViewPar_rationX_rationY(*item, view, 1, 1))
                    drawn.emplace_back(item->strFullTxt, r);
            }
        }
        return drawn;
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

    // The whole city is a few pixels wide; the islands offshore show all the same.
    control_->setMapViewScale(200000);
    ASSERT_TRUE(drawUntilLabelled());
    drawFrame();
    const Shown far = shown();
    EXPECT_EQ(far.names.count("钓鱼岛"), 1u);
    EXPECT_EQ(far.names.count("赤尾屿"), 1u);
    savePictureToOutput("far-labels.png");
}

// At each scale where the island names must show, seen from the city (and, from 1:200000
// out, from each island), no shown name stands on another's: the islands lie apart from
// each other and from the city's names.
TEST_F(LabelFrameTest, TheIslandNamesStandClearOfEachOtherAndOfTheCitysNames) {
    startMap();
    MapLabels_Attach(control_->hooks());
    control_->setMapViewScale(500000);
    ASSERT_TRUE(drawUntilLabelled());
    drawFrame();
    const GeoLocation city = control_->getLastTypeSetViewPar().stGeoLocation;
    std::vector<std::pair<std::string, GeoLocation>> places{{"the city", city}};
    for (const auto& entry : control_->getPointDatas()) {
        const PointGraphicData* layer = PointGraphicData::cast(entry.get());
        if (!layer) continue;
        for (const auto& item : layer->arTxtData)
            if ((item->strFullTxt == "钓鱼岛" || item->strFullTxt == "赤尾屿") && !item->arSubTxts.empty())
                places.emplace_back(item->strFullTxt,
                                    GeoLocation(item->arSubTxts.back()->sPointX, item->arSubTxts.back()->sPointY));
    }
    ASSERT_EQ(places.size(), 3u) << "both islands in view from the city at 1:500000";

    const auto overlap = [](const RectF& a, const RectF& b) {
        return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
    };
    for (const int32_t scale : {100000, 200000, 500000}) {
        control_->setMapViewScale(scale);
        for (size_t place = 0; place < (scale > 100000 ? places.size() : 1); ++place) {
            const auto& [from, centre] = places[place];
            SCOPED_TRACE("scale " + std::to_string(scale) + " from " + from);
            control_->setMapCenterPoint(centre);
            ASSERT_TRUE(drawUntilLabelled());
            drawFrame();
            const std::vector<std::pair<std::string, RectF>> drawn = shownTextRects();
            if (from != "the city") {
                int found = 0;
                for (const auto& [name, r] : drawn) found += name == from;
                EXPECT_GE(found, 1) << from << " shows over itself";
            }
            for (size_t i = 0; i < drawn.size(); ++i) {
                if (drawn[i].first != "钓鱼岛" && drawn[i].first != "赤尾屿") continue;
                for (size_t k = 0; k < drawn.size(); ++k)
                    if (k != i && drawn[k].first != drawn[i].first)
                        EXPECT_FALSE(overlap(drawn[i].second, drawn[k].second))
                            << drawn[i].first << " on " << drawn[k].first;
            }
            savePictureToOutput("islands-" + std::to_string(scale) + "-" + std::to_string(place) + ".png");
        }
    }
}

// The far scales seen from the city on both screen heights: the city's name and both
// islands' are placed on the screen, at 1:1000000 as well, where the islands' names are
// not forced and show only where they have room.
class LabelFrameHeightTest : public LabelFrameTest, public ::testing::WithParamInterface<int> {};

TEST_P(LabelFrameHeightTest, TheFarScalesPlaceTheCitysNameAndBothIslandNames) {
    layer_->setFrame(pellox::gfx::Rect(0, 0, 320, GetParam()));
    startMap();
    MapLabels_Attach(control_->hooks());
    for (const int32_t scale : {500000, 1000000}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        control_->setMapViewScale(scale);
        ASSERT_TRUE(drawUntilLabelled());
        drawFrame();
        // A name counts where every part of it lies on the screen.
        const float halfWidth = renderer_->frameWidth() / 2.0f, halfHeight = renderer_->frameHeight() / 2.0f;
        std::set<std::string> placed, cut;
        for (const auto& [name, r] : shownTextRects()) {
            const bool inside = r.left >= -halfWidth && r.right <= halfWidth && r.bottom >= -halfHeight &&
                                r.top <= halfHeight;
            (inside ? placed : cut).insert(name);
        }
        for (const std::string& name : cut) placed.erase(name);
        for (const char* name : {"北平市", "钓鱼岛", "赤尾屿"}) EXPECT_EQ(placed.count(name), 1u) << name;
        savePictureToOutput("far-" + std::to_string(GetParam()) + "-" + std::to_string(scale) + ".png");
    }
}

INSTANTIATE_TEST_SUITE_P(BothHeights, LabelFrameHeightTest, ::testing::Values(480, 568),
                         [](const ::testing::TestParamInfo<int>& info) { return "h" + std::to_string(info.param); });

}  // namespace
