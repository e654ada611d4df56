// The on-map diagnostics: which recorded blocks a frame draws at which scale, the GPS
// trail fading with age, the blocks in real frames of the sample city, and the memory
// and traffic label.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "OverlayFrameFixture.h"
#include "map/grid/ViewLibrary.h"
#include "map/style/DrawParaInterface.h"
#include "engine/diag/DebugInfo.h"
#include "matching/network/makeBlockData.h"
#include "overlay/debug/DebugInfoDraw.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"

namespace {

using controltest::Rgb;

constexpr int32_t kLon = 1072000000;
constexpr int32_t kLat = 367777468;

void allOff() {
    if (int on = DebugInfo::getDrawDebugInfoType()) DebugInfo::setDrawDebugInfoType(on);
    if (int on = DebugInfo::getSaveDrawDebugInfoType()) DebugInfo::setSaveDrawDebugInfoType(on);
    DebugInfo::clearData();
}

// The map block of a level holding the position.
DebugBlock mapBlock(int level, int32_t lon, int32_t lat, int dx = 0) {
    int32_t w = 0, h = 0;
    ViewLibrary::getLevel_Lon_Lat(level, &w, &h);
    return DebugBlock{static_cast<int8_t>(level), (lon - 184320000) / w + dx, lat / h};
}

DebugBlock roadBlock(int32_t lon, int32_t lat, int dx = 0) {
    const BlockDataID id = makeBlockData::getBlockIDbyGeoPoint_lat(lon, lat);
    return DebugBlock{0, id.m_iIndexX + dx, id.m_iIndexY};
}

class DebugPlanTest : public ::testing::Test {
  protected:
    void SetUp() override { allOff(); }
    void TearDown() override { allOff(); }
};

TEST_F(DebugPlanTest, FarAwayOnlyTheMapBlocksOnScreenCloseByEveryRecordedBlock) {
    DebugInfo::setSaveDrawDebugInfoType(1 | 2 | 4);
    DebugInfo::setDrawDebugInfoType(1 | 2 | 4);
    const int far = DrawParaInterface::getTeleLevelByMapScale(10000);
    const DebugBlock onScreen = mapBlock(far, kLon, kLat);
    const DebugBlock offScreen = mapBlock(far, kLon, kLat, 30);
    DebugInfo::addPreBlock_Type(offScreen, DebugInfoType::kMapView);
    DebugInfo::addPreBlock_Type(onScreen, DebugInfoType::kMapView);
    DebugInfo::addFailPreBlock_Type(onScreen, DebugInfoType::kMapView);
    DebugInfo::addPreBlock_Type(roadBlock(kLon, kLat), DebugInfoType::kRoadNetPrefetch);
    DebugInfo::addPreBlock_Type(roadBlock(kLon, kLat), DebugInfoType::kRoadNetPrefetch);
    DebugInfo::addFailPreBlock_Type(roadBlock(kLon, kLat, 1), DebugInfoType::kRoadNetPrefetch);
    DebugInfo::addPreBlock_Type(roadBlock(kLon, kLat, 2), DebugInfoType::kRoadNetMatching);

    // Above 5000: the map blocks of the screen that are held (both diagonals for one
    // received and failed), nothing of the road network.
    DebugFrame frame = DebugInfoDraw::planFrame(GeoLocation(kLon, kLat), 10000, 640, 960);
    ASSERT_EQ(2u, frame.blocks.size());
    for (const auto& b : frame.blocks) {
        EXPECT_TRUE(b.block.isEqual(onScreen));
        EXPECT_EQ(0xFF0000, b.colour);
    }
    EXPECT_FALSE(frame.blocks[0].failed);
    EXPECT_TRUE(frame.blocks[1].failed);

    // At 5000: every held block of the three kinds, in that order; one reported twice
    // is drawn twice.
    frame = DebugInfoDraw::planFrame(GeoLocation(kLon, kLat), 5000, 640, 960);
    std::vector<int> kinds;
    for (const auto& b : frame.blocks) kinds.push_back(b.kind);
    EXPECT_EQ((std::vector<int>{1, 1, 1, 2, 2, 2, 4}), kinds);
    EXPECT_TRUE(frame.blocks[3].block.isEqual(frame.blocks[4].block));
    EXPECT_TRUE(frame.blocks[5].failed);
    EXPECT_EQ(0x00FFFF, frame.blocks[6].colour);
    // A road-network block is 72000 x 48000 from the grid's origin.
    const auto& corners = frame.blocks[6].corners;
    EXPECT_EQ(72000, corners[1].longitude - corners[0].longitude);
    EXPECT_EQ(48000, corners[3].latitude - corners[0].latitude);
    EXPECT_EQ(makeBlockData::getRect(BlockDataID(frame.blocks[6].block.iNo_x, frame.blocks[6].block.iNo_y))
                  .LocationA,
              corners[0]);

    // Not drawn: nothing of that kind.
    DebugInfo::setDrawDebugInfoType(2 | 4);
    frame = DebugInfoDraw::planFrame(GeoLocation(kLon, kLat), 5000, 640, 960);
    EXPECT_EQ(3u, frame.blocks.size());
    EXPECT_FALSE(frame.gpsTrail);
}

TEST_F(DebugPlanTest, TheTrailFadesFromNewestToOldest) {
    GpsGraphicInfo& trail = GpsGraphicInfo::Instance();
    trail.initData();
    EXPECT_TRUE(DebugInfoDraw::gpsTrail(trail.ring()).empty());
    for (int i = 0; i < 6; ++i) trail.makeGraphicData_angle(GeoLocation(kLon + 100 * i, kLat), 0.0);
    const auto arrows = DebugInfoDraw::gpsTrail(trail.ring());
    ASSERT_EQ(5u, arrows.size());
    const float alphas[5] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    for (size_t i = 0; i < arrows.size(); ++i) {
        EXPECT_EQ(GeoLocation(kLon + 100 * static_cast<int32_t>(5 - i), kLat), arrows[i].position);
        EXPECT_NEAR(alphas[i], arrows[i].alpha, 1e-6);
    }
    trail.initData();
}

TEST_F(DebugPlanTest, TheLabelShowsMemoryAndTrafficWhileItIsRecorded) {
    pellox::ui::Application::ensureQtApplication();
    auto view = std::make_shared<pellox::ui::View>(pellox::ui::Rect(0, 0, 320, 480));
    DebugInfoDraw::setView(view.get());
    DebugInfoDraw::setTestLable();
    EXPECT_TRUE(view->subviews().empty());
    DebugInfo::setSaveDrawDebugInfoType(DebugInfoType::kLabel);
    DebugInfoDraw::setTestLable();
    ASSERT_EQ(1u, view->subviews().size());
    const std::string text = DebugInfoDraw::testLabelText();
    EXPECT_EQ(0u, text.find("user memory: ")) << text;
    EXPECT_NE(std::string::npos, text.find("\n free memory : ")) << text;
    EXPECT_NE(std::string::npos, text.find("\n send: ")) << text;
    EXPECT_NE(std::string::npos, text.find(", recv: ")) << text;
    EXPECT_EQ(pellox::ui::Rect(40, 40, 200, 200), view->subviews()[0]->frame());
    DebugInfo::setSaveDrawDebugInfoType(DebugInfoType::kLabel);
    DebugInfoDraw::setTestLable();
    EXPECT_TRUE(view->subviews().empty());
    DebugInfoDraw::setView(nullptr);
}

class DebugFrameTest : public overlaytest::OverlayFrameFixture {
  protected:
    void SetUp() override {
        OverlayFrameFixture::SetUp();
        allOff();
    }
    void TearDown() override {
        if (control_) DebugInfo_Detach(*control_);
        allOff();
        OverlayFrameFixture::TearDown();
    }
    // A point a quarter along from one corner of a block to the opposite one.
    GeoPoint quarterAlong(const GeoLocation& from, const GeoLocation& to) {
        const GeoPoint a = control_->convertPointFromCoordinate(from);
        const GeoPoint b = control_->convertPointFromCoordinate(to);
        return GeoPoint{a.fX + (b.fX - a.fX) / 4, a.fY + (b.fY - a.fY) / 4};
    }
};

// In real frames: a received block with its diagonal from the south-west corner, a failed
// one with the other, in green at 2000; nothing of them at 10000.
TEST_F(DebugFrameTest, RoadNetworkBlocksInTheFrameAtCloseScales) {
    start(2000);
    DebugInfo_Attach(*control_);
    const GeoLocation centre = control_->getMapCenterPoint();
    DebugInfo::setSaveDrawDebugInfoType(2);
    DebugInfo::setDrawDebugInfoType(2);
    const DebugBlock got = roadBlock(centre.longitude, centre.latitude);
    const DebugBlock lost = roadBlock(centre.longitude, centre.latitude, -1);
    DebugInfo::addPreBlock_Type(got, DebugInfoType::kRoadNetPrefetch);
    DebugInfo::addFailPreBlock_Type(lost, DebugInfoType::kRoadNetPrefetch);
    const auto gotCorners = DebugInfoDraw::blockCorners(got, 72000, 48000);
    const auto lostCorners = DebugInfoDraw::blockCorners(lost, 72000, 48000);
    // Large enough on screen that the probes stay clear of the lines they must miss.
    ASSERT_GT(control_->convertPointFromCoordinate(gotCorners[1]).fX -
                  control_->convertPointFromCoordinate(gotCorners[0]).fX,
              24.0f);
    drawFrame();
    savePictureToOutput("debug-blocks-2000.png");
    const Rgb green{0, 255, 0};
    EXPECT_TRUE(pixelAt(quarterAlong(gotCorners[0], gotCorners[2])).near(green, 40))
        << pixelAt(quarterAlong(gotCorners[0], gotCorners[2]));
    EXPECT_FALSE(pixelAt(quarterAlong(gotCorners[1], gotCorners[3])).near(green, 40));
    EXPECT_TRUE(pixelAt(quarterAlong(lostCorners[1], lostCorners[3])).near(green, 40));
    EXPECT_FALSE(pixelAt(quarterAlong(lostCorners[0], lostCorners[2])).near(green, 40));

    control_->setMapViewScale(10000);
    ASSERT_TRUE(drawUntilLoaded());
    drawFrame();
    EXPECT_FALSE(pixelAt(quarterAlong(gotCorners[0], gotCorners[2])).near(green, 40));
}

}  // namespace
