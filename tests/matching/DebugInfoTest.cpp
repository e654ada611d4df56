// The diagnostics' records: the bits of what is drawn and recorded, the blocks each kind
// keeps, the GPS ring, and the road-network download reporting its blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "StoreTestEnv.h"
#include "engine/os/Tuning.h"
#include "engine/diag/DebugInfo.h"
#include "matching/store/NetWork.h"

namespace {

constexpr int kKinds[] = {DebugInfoType::kMapView, DebugInfoType::kRoadNetPrefetch,
                          DebugInfoType::kRoadNetMatching, DebugInfoType::kCamera};

size_t received(int kind) {
    return DebugInfo::recorder(kind)->lists().received.size();
}
size_t failed(int kind) {
    return DebugInfo::recorder(kind)->lists().failed.size();
}

// Every bit off and every record empty, before and after.
class DebugInfoTest : public ::testing::Test {
  protected:
    void SetUp() override { allOff(); }
    void TearDown() override { allOff(); }
    static void allOff() {
        if (int on = DebugInfo::getDrawDebugInfoType()) DebugInfo::setDrawDebugInfoType(on);
        if (int on = DebugInfo::getSaveDrawDebugInfoType()) DebugInfo::setSaveDrawDebugInfoType(on);
        DebugInfo::clearData();
        GpsGraphicInfo::Instance().initData();
    }
};

TEST_F(DebugInfoTest, DrawBitsToggleTogether) {
    DebugInfo::setDrawDebugInfoType(1);
    EXPECT_EQ(1, DebugInfo::getDrawDebugInfoType());
    // One of them drawn: both off; then both on.
    DebugInfo::setDrawDebugInfoType(3);
    EXPECT_EQ(0, DebugInfo::getDrawDebugInfoType());
    DebugInfo::setDrawDebugInfoType(3);
    EXPECT_EQ(3, DebugInfo::getDrawDebugInfoType());
    DebugInfo::setDrawDebugInfoType(8);
    EXPECT_EQ(11, DebugInfo::getDrawDebugInfoType());
}

TEST_F(DebugInfoTest, AKindRecordsWhileItsBitIsSetAndForgetsWhenSwitchedOffAlone) {
    const DebugBlock block{0, 100, 200};
    for (int kind : kKinds) DebugInfo::addPreBlock_Type(block, kind);
    for (int kind : kKinds) EXPECT_EQ(0u, received(kind)) << kind;

    DebugInfo::setSaveDrawDebugInfoType(2 | 4 | 16);
    EXPECT_EQ(22, DebugInfo::getSaveDrawDebugInfoType());
    DebugInfo::addPreBlock_Type(block, DebugInfoType::kRoadNetPrefetch);
    DebugInfo::addPreBlock_Type(block, DebugInfoType::kRoadNetPrefetch);
    DebugInfo::addPreBlock_Type(block, DebugInfoType::kRoadNetMatching);
    DebugInfo::addPreBlock_Type(block, DebugInfoType::kMapView);
    EXPECT_EQ(2u, received(DebugInfoType::kRoadNetPrefetch));  // a block reported twice is kept twice
    EXPECT_EQ(1u, received(DebugInfoType::kRoadNetMatching));
    EXPECT_EQ(0u, received(DebugInfoType::kMapView));

    // Kinds 2 and 4 off in one call: both stop recording, what they hold stays.
    DebugInfo::setSaveDrawDebugInfoType(2 | 4);
    EXPECT_EQ(16, DebugInfo::getSaveDrawDebugInfoType());
    EXPECT_EQ(2u, received(DebugInfoType::kRoadNetPrefetch));
    EXPECT_EQ(1u, received(DebugInfoType::kRoadNetMatching));
    // Kind 2 on and off alone: its blocks go.
    DebugInfo::setSaveDrawDebugInfoType(2);
    DebugInfo::setSaveDrawDebugInfoType(2);
    EXPECT_EQ(0u, received(DebugInfoType::kRoadNetPrefetch));
    EXPECT_EQ(1u, received(DebugInfoType::kRoadNetMatching));
    DebugInfo::clearData();
    EXPECT_EQ(0u, received(DebugInfoType::kRoadNetMatching));
}

TEST_F(DebugInfoTest, FailuresAreKeptForTheMapThePrefetchAndTheCameras) {
    DebugInfo::setSaveDrawDebugInfoType(1 | 2 | 4 | 8);
    for (int kind : kKinds) DebugInfo::addFailPreBlock_Type(DebugBlock{0, 1, 2}, kind);
    EXPECT_EQ(1u, failed(DebugInfoType::kMapView));
    EXPECT_EQ(1u, failed(DebugInfoType::kRoadNetPrefetch));
    EXPECT_EQ(0u, failed(DebugInfoType::kRoadNetMatching));
    EXPECT_EQ(1u, failed(DebugInfoType::kCamera));
    // Kinds and colours.
    EXPECT_EQ(0xFF0000, DebugInfo::recorder(DebugInfoType::kMapView)->color());
    EXPECT_EQ(-1, DebugInfo::recorder(DebugInfoType::kMapView)->width());
    EXPECT_EQ(0x00FF00, DebugInfo::recorder(DebugInfoType::kRoadNetPrefetch)->color());
    EXPECT_EQ(72000, DebugInfo::recorder(DebugInfoType::kRoadNetPrefetch)->width());
    EXPECT_EQ(0x00FFFF, DebugInfo::recorder(DebugInfoType::kRoadNetMatching)->lineColor());
    EXPECT_EQ(768000, DebugInfo::recorder(DebugInfoType::kCamera)->height());
    EXPECT_EQ(nullptr, DebugInfo::recorder(16));
}

TEST_F(DebugInfoTest, TheGpsRingKeepsTheFiveNewestArrows) {
    GpsGraphicInfo& trail = GpsGraphicInfo::Instance();
    for (int i = 0; i < 6; ++i)
        trail.makeGraphicData_angle(GeoLocation(1000 + i, 2000), std::numbers::pi / 6);
    const GpsGraphicInfo::Ring ring = trail.ring();
    EXPECT_EQ(5, ring.iGpsCount);
    // The sixth went into the first slot, over the oldest.
    EXPECT_EQ(1, ring.iCurGpsInfoIndex);
    EXPECT_EQ(GeoLocation(1005, 2000), ring.positions[0]);
    EXPECT_EQ(GeoLocation(1001, 2000), ring.positions[1]);
    // A narrow triangle along the angle: its tip four half-widths ahead.
    const float c = std::cos(std::numbers::pi_v<float> / 6), s = std::sin(std::numbers::pi_v<float> / 6);
    const float expected[9] = {4 * c, 4 * s, 0, s, -c, 0, -s, c, 0};
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(expected[i], ring.pfOffsetData[static_cast<size_t>(i)]) << i;
    // Without match logging no fix is kept.
    DebugInfo::addGpsDebugInfo_angle(GeoLocation(1, 1), 90.0);
    EXPECT_EQ(GeoLocation(1005, 2000), trail.ring().positions[0]);
}

class DebugDownloadTest : public storetest::DownloadFixture {
  protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        DebugInfo::setSaveDrawDebugInfoType(2 | 4);
    }
    void TearDown() override {
        DebugInfo::setSaveDrawDebugInfoType(DebugInfo::getSaveDrawDebugInfoType());
        DebugInfo::clearData();
        DownloadFixture::TearDown();
    }
};

// The road-network download reports prefetched blocks as kind 2 and the blocks of
// matching as kind 4; a failed prefetch as a failed block of kind 2.
TEST_F(DebugDownloadTest, DownloadsAreReportedByWhyTheyWereFetched) {
    const auto city = storetest::middleOf(12328, 7662);
    net_->reqPrefetchData({BlockDataID(12330, 7662, BlockDataID::kPrefetch)});
    net_->make(city);
    ASSERT_TRUE(downloadUntilIdle(1));
    const auto prefetched = DebugInfo::recorder(DebugInfoType::kRoadNetPrefetch)->lists().received;
    ASSERT_EQ(1u, prefetched.size());
    EXPECT_TRUE(prefetched[0].isEqual(DebugBlock{0, 12330, 7662}));
    EXPECT_EQ(9u, DebugInfo::recorder(DebugInfoType::kRoadNetMatching)->lists().received.size());

    // Every request, the channel's own retries included, meets the fault.
    pellox::tuning::override("matching.download.timeout", 1000);
    ASSERT_TRUE(service({{"fault", "drop"}, {"count", -1}}));
    net_->reqPrefetchData({BlockDataID(12331, 7662, BlockDataID::kPrefetch)});
    net_->downloadDataFromService();
    const auto lost = DebugInfo::recorder(DebugInfoType::kRoadNetPrefetch)->lists().failed;
    ASSERT_EQ(1u, lost.size());
    EXPECT_TRUE(lost[0].isEqual(DebugBlock{0, 12331, 7662}));
}

}  // namespace
