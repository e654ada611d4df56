// The map block prefetch on its own: the blocks of the rectangles ahead up to the distance,
// the rest after a completed prefetch, simulated positions, the screen state and the zoom
// that must hold 30 seconds, route changes, resets. The block supply here has no threads:
// what the prefetch asked for waits in its parse queue.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "edbfixture/TempFolder.h"
#include "map/data/BMKMapDataMng.h"
#include "map/data/MapDataHooks.h"
#include "map/data/MapViewDataParseControl.h"
#include "map/data/MemoryDataPool.h"
#include "map/data/NetDataControl.h"
#include "map/data/SqliteDataPool.h"
#include "map/grid/ViewLibrary.h"
#include "map/prefetch/MapDataPrefetchMng.h"
#include "map/style/DrawParaInterface.h"
#include "matching/prefetch/PrefetchDistances.h"
#include "matching/records/LocationInt.h"

namespace {

constexpr int32_t kLon = 1072000000;
constexpr int32_t kLat = 367777468;
// Scale 50 draws level 0, whose blocks are as large as the prefetch's cells; 200 level 1.
constexpr int32_t kCloseScale = 50;
constexpr int32_t kFarScale = 200;

GeoLocation north(double metres) {
    const double unitsPerMetre = 3600.0 * 2560.0 / (6378137.0 * std::numbers::pi / 180.0);
    return GeoLocation(kLon, kLat + static_cast<int32_t>(std::lround(metres * unitsPerMetre)));
}

// A cell-sized rectangle centred on a point.
GeoRect cellAt(const GeoLocation& c) {
    return GeoRect::getRectLeft_Top_Right_Bottom(c.longitude - 18000, c.latitude + 12000, c.longitude + 18000,
                                                 c.latitude - 12000);
}

class MapPrefetchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        prefetch_.setClockForTest([this] { return clock_; });
        prefetch_.setMapScale(kCloseScale);
        clock_ += MapDataPrefetchMng::kSteadySeconds;
    }
    void TearDown() override { PrefetchDistances::instance().reset(); }

    void at(const GeoLocation& p, int32_t provider = PositionProvider::kGpsFine) {
        LocationOut position;
        position.longitude = p.longitude;
        position.latitude = p.latitude;
        position.provider = provider;
        prefetch_.onLocationChanged(position);
    }
    // Rectangles north of the start, centred 5 m past every `spacing` metres, `count` of
    // them (cells are about 290 m tall: at 250 m they leave no gap).
    void rectsEvery(double spacing, int count) {
        std::vector<GeoRect> rects;
        for (int i = 0; i < count; ++i) rects.push_back(cellAt(north(spacing * i + 5.0)));
        prefetch_.receiveRect(rects);
    }
    // The block at the scale of the point that many metres north.
    static BlockID blockAt(double metres, int32_t scale = kCloseScale) {
        const GeoLocation c = north(metres);
        return ViewLibrary::GetBlockID_Scale(c.longitude, c.latitude, scale);
    }
    // The blocks of the rectangles 1 km apart, from i to j km.
    static std::vector<BlockID> blocksKm(int from, int to) {
        std::vector<BlockID> ids;
        for (int i = from; i <= to; ++i) ids.push_back(blockAt(1000.0 * i + 5.0));
        return ids;
    }
    // What the prefetch asked for, taken from the parse queue.
    std::vector<BlockID> takeRequests() {
        std::vector<BlockID> asked = parse_.queued(MemoryDataPool::kViewData);
        for (const BlockID& id : asked) EXPECT_EQ(2, id.iDataType());
        parse_.removeAllPrefetchTask();
        return asked;
    }
    static void expectBlocks(const std::vector<BlockID>& expected, const std::vector<BlockID>& actual) {
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(expected[i].isEqual(actual[i])) << "block " << i;
    }

    double clock_ = 1.0e9;
    edbfixture::TempFolder folder_;
    SqliteDataPool stores_{"", folder_.file("cache")};
    MemoryDataPool memory_;
    NetDataControl download_{stores_, false};
    MapViewDataParseControl parse_{stores_, memory_, download_, false};
    BMKMapDataMng manager_{stores_, memory_, download_, parse_};
    MapDataPrefetchMng prefetch_{&manager_};
};

// Rectangles 1 km apart: one step collects those up to the first 6 km or more away, that
// one included; then nothing until the car has driven a step (1000 m without a route).
TEST_F(MapPrefetchTest, CollectsUpToTheDistanceAheadThenRestsForAStep) {
    rectsEvery(1000, 11);
    at(north(0));
    expectBlocks(blocksKm(0, 6), takeRequests());
    EXPECT_TRUE(prefetch_.prefetchCompleted());
    at(north(500));
    EXPECT_TRUE(takeRequests().empty());
    at(north(990));
    EXPECT_TRUE(takeRequests().empty());
    // A step driven: on from where it stopped, to the first rectangle 6 km from here, and
    // the one passed rectangle dropped.
    at(north(1010));
    expectBlocks(blocksKm(6, 8), takeRequests());
    EXPECT_EQ(10u, prefetch_.prefetchRects().size());
    EXPECT_EQ(7, prefetch_.endRectIndex());
}

TEST_F(MapPrefetchTest, NothingForASimulatedPositionOrAPositionAwayFromTheRectangles) {
    rectsEvery(1000, 11);
    at(north(0), PositionProvider::kSimulated);
    EXPECT_TRUE(takeRequests().empty());
    EXPECT_EQ(-1, prefetch_.lastPrefetchLevel());
    at(GeoLocation(kLon + 500000, kLat));
    EXPECT_TRUE(takeRequests().empty());
    // Far from the rectangles no prefetch completes: the next position near them goes on.
    at(north(0));
    expectBlocks(blocksKm(0, 6), takeRequests());
}

TEST_F(MapPrefetchTest, AScreenStateCountsOnceItHeldThirtySeconds) {
    rectsEvery(250, 80);
    at(north(0));
    ASSERT_FALSE(takeRequests().empty());
    prefetch_.onScreenStatusChanged(false);
    // Off for less than 30 s: it goes on.
    clock_ += 29;
    at(north(1100));
    EXPECT_FALSE(takeRequests().empty());
    clock_ += 1;
    at(north(2200));
    EXPECT_FALSE(prefetch_.stableScreenOn());
    EXPECT_TRUE(takeRequests().empty());
    // On again: only once it has held 30 s.
    prefetch_.onScreenStatusChanged(true);
    clock_ += 29;
    at(north(3300));
    EXPECT_TRUE(takeRequests().empty());
    clock_ += 1;
    at(north(4400));
    EXPECT_TRUE(prefetch_.stableScreenOn());
    EXPECT_FALSE(takeRequests().empty());
}

TEST_F(MapPrefetchTest, ANewLevelTakesEffectThirtySecondsAfterTheLastZoomOrTouch) {
    ASSERT_NE(DrawParaInterface::getTeleLevelByMapScale(kCloseScale),
              DrawParaInterface::getTeleLevelByMapScale(kFarScale));
    rectsEvery(250, 80);
    at(north(0));
    ASSERT_FALSE(takeRequests().empty());
    prefetch_.setMapScale(kFarScale);
    clock_ += 20;
    prefetch_.setMapTouch();
    clock_ += 29;
    at(north(1100));
    // Still the old level: collecting goes on from where it stopped.
    EXPECT_EQ(DrawParaInterface::getTeleLevelByMapScale(kCloseScale), prefetch_.lastPrefetchLevel());
    const auto before = takeRequests();
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(before.front().isEqual(blockAt(1100, kFarScale)));
    // Now the new level: the queued prefetches go, and collecting starts over from the
    // car's rectangle.
    parse_.addReqParseBlockID_Type(BlockID(0, 1, 1, 2), MemoryDataPool::kViewData);
    clock_ += 1;
    at(north(1200));
    EXPECT_EQ(DrawParaInterface::getTeleLevelByMapScale(kFarScale), prefetch_.lastPrefetchLevel());
    const auto after = takeRequests();
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(after.front().isEqual(blockAt(1255, kFarScale)));
    for (const BlockID& id : after) {
        EXPECT_EQ(DrawParaInterface::getTeleLevelByMapScale(kFarScale), id.iLevel());
        EXPECT_FALSE(id.isEqual(BlockID(0, 1, 1, 2)));
    }
}

// A route change empties the rectangles and switches to the route's distances at the next
// position; a reset goes back to the distances without a route and starts over at once.
TEST_F(MapPrefetchTest, RouteChangesAndResets) {
    PrefetchDistances::instance().setHasRoute(2000, 2000);
    rectsEvery(1000, 11);
    at(north(0));
    ASSERT_EQ(7u, takeRequests().size());
    prefetch_.routeChange(1);
    EXPECT_EQ(11u, prefetch_.prefetchRects().size());
    at(north(10));
    EXPECT_TRUE(prefetch_.prefetchRects().empty());
    EXPECT_EQ(2000, prefetch_.carForwordKeepDis());
    EXPECT_EQ(2000, prefetch_.changePrefetchStep());
    rectsEvery(1000, 11);
    at(north(20));
    expectBlocks(blocksKm(0, 3), takeRequests());
    // With a route the step is 2000 m.
    at(north(1020));
    EXPECT_TRUE(takeRequests().empty());
    at(north(2030));
    EXPECT_FALSE(takeRequests().empty());

    // A reset removes the queued prefetches and starts over at the next position.
    at(north(2040));
    EXPECT_TRUE(takeRequests().empty());
    parse_.addReqParseBlockID_Type(BlockID(0, 1, 1, 2), MemoryDataPool::kViewData);
    prefetch_.setResetPrefetch();
    at(north(2050));
    EXPECT_EQ(6000, prefetch_.carForwordKeepDis());
    EXPECT_EQ(1000, prefetch_.changePrefetchStep());
    const auto asked = takeRequests();
    ASSERT_FALSE(asked.empty());
    for (const BlockID& id : asked) EXPECT_FALSE(id.isEqual(BlockID(0, 1, 1, 2)));
}

// The block supply's clear tells the prefetch to start over.
TEST_F(MapPrefetchTest, ClearingTheBlockDataResetsThePrefetch) {
    static MapDataPrefetchMng* target = nullptr;
    target = &prefetch_;
    MapData_SetPrefetchReset([] { target->setResetPrefetch(); });
    struct Unhook {
        ~Unhook() { MapData_SetPrefetchReset(nullptr); }
    } unhook;
    rectsEvery(250, 40);
    at(north(0));
    ASSERT_FALSE(takeRequests().empty());
    at(north(100));
    ASSERT_TRUE(takeRequests().empty());
    manager_.clearViewData();
    at(north(200));
    EXPECT_FALSE(takeRequests().empty());
}

}  // namespace
