// The road-network prefetch along a guided route: distances and steps by the route's
// length, the first prefetch after 200 m on the route, the cells of the shape ahead and
// the road-network blocks under them, the rectangles kept behind the car, the end of the
// route, a reset, and the prefetch thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "PrefetchTestEnv.h"
#include "StoreTestEnv.h"
#include "matching/network/makeBlockData.h"
#include "matching/prefetch/DataPrefetch.h"
#include "matching/prefetch/DataPrefetchService.h"
#include "matching/prefetch/PrefetchBlockID.h"
#include "matching/prefetch/PrefetchDistances.h"
#include "wait/WaitFor.h"

namespace {

using namespace prefetchtest;

const GeoLocation kStart(kCentreLon, kCentreLat);

class RoutePrefetchTest : public storetest::StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        fresh();
    }
    // A prefetch of its own, and nothing recorded.
    void fresh() {
        recorder_.clear();
        prefetch_ = std::make_unique<DataPrefetch>(net_.get(), &pool_);
        prefetch_->setDataPrefetchDel(&recorder_);
    }
    void TearDown() override {
        prefetch_.reset();
        PrefetchDistances::instance().reset();
        StoreFixture::TearDown();
    }
    void run(const CarInfo& car) {
        prefetch_->addPos(car);
        prefetch_->dataPrefetchRun();
    }
    // Drives the shape in steps; the metres driven when each prefetch told its cells.
    struct Prefetch {
        double along;
        GeoLocation at;
        std::vector<GeoRect> rects;
    };
    std::vector<Prefetch> drive(const RoutePoints& shape, double step, double until, bool onRoute = true) {
        std::vector<Prefetch> prefetches;
        for (const DrivePoint& p : driveAlong(shape, step)) {
            if (p.along > until) break;
            const size_t before = recorder_.rects().size();
            run(carAt(p.at, onRoute));
            const auto told = recorder_.rects();
            for (size_t i = before; i < told.size(); ++i) prefetches.push_back({p.along, p.at, told[i]});
        }
        return prefetches;
    }

    Recorder recorder_;
    std::unique_ptr<DataPrefetch> prefetch_;
};

TEST_F(RoutePrefetchTest, DistancesAndStepsFollowTheRouteLength) {
    struct Case {
        const char* name;
        double metres;
        int32_t dis, step, mapDis, mapStep;
    };
    const Case cases[] = {
        {"15 km", 15000, 3000, 1000, 2000, 1000},
        {"just under 20 km", 19990, 3000, 1000, 2000, 1000},
        {"just over 20 km", 20010, 4000, 1000, 2000, 1000},
        {"30 km", 30000, 4000, 1000, 2000, 1000},
        {"100 km", 99990, 4000, 1000, 2000, 1000},
        {"150 km", 150000, 8000, 2000, 6000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        prefetch_->setRgRouteList(northRoute(kStart, c.metres, 5000.0));
        // The map's prefetch reads its distances at once; the prefetch takes the route at
        // its next run.
        EXPECT_EQ(c.mapDis, PrefetchDistances::instance().vHasRoutePrefetchDis.load());
        EXPECT_EQ(c.mapStep, PrefetchDistances::instance().vHasRoutePrefetchStep.load());
        run(carAt(kStart));
        EXPECT_TRUE(prefetch_->hasRoute());
        EXPECT_EQ(c.dis, prefetch_->hasRoutePrefetchDis());
        EXPECT_EQ(c.step, prefetch_->hasRoutePrefetchStep());
        EXPECT_EQ(std::vector<uint8_t>{1}, recorder_.routeChanges());
        EXPECT_EQ(DataPrefetch::kAlongRoute, prefetch_->dataPrefetchType());
    }

    // A single point sets the distances of a short route but is no route to walk.
    PrefetchDistances::instance().reset();
    fresh();
    prefetch_->setRgRouteList(
        std::make_shared<RoutePoints>(RoutePoints{{kStart.longitude, kStart.latitude}}));
    EXPECT_EQ(2000, PrefetchDistances::instance().vHasRoutePrefetchDis.load());
    run(carAt(kStart));
    EXPECT_FALSE(prefetch_->hasRoute());
    EXPECT_TRUE(recorder_.routeChanges().empty());
    EXPECT_EQ(DataPrefetch::kAlongRoad, prefetch_->dataPrefetchType());
}

// Along a straight route: the first prefetch once 200 m were driven, then one every step;
// each reaches the distance ahead with the cell it added last, and no segment further.
TEST_F(RoutePrefetchTest, PrefetchesReachTheDistanceAheadEveryStep) {
    struct Case {
        double metres;
        double reach, step;
    };
    for (const Case c : {Case{30000, 4000, 1000}, Case{150000, 8000, 2000}}) {
        SCOPED_TRACE(c.metres);
        fresh();
        const auto shape = northRoute(kStart, c.metres, 500.0);
        prefetch_->setRgRouteList(shape);
        constexpr double kStep = 20.0;
        const auto prefetches = drive(*shape, kStep, 12000.0);
        ASSERT_GE(prefetches.size(), 5u);
        EXPECT_GE(prefetches[0].along, DataPrefetch::kRouteStableDistance - 1.0);
        EXPECT_LE(prefetches[0].along, DataPrefetch::kRouteStableDistance + kStep + 1e-6);
        for (size_t k = 1; k < prefetches.size(); ++k) {
            const double driven = prefetches[k].along - prefetches[k - 1].along;
            EXPECT_GE(driven, c.step - 1.0) << "prefetch " << k;
            EXPECT_LE(driven, c.step + kStep + 1e-6) << "prefetch " << k;
        }
        for (const auto& p : prefetches) {
            ASSERT_FALSE(p.rects.empty());
            EXPECT_GE(toCentre(p.at, p.rects.back()), c.reach) << "at " << p.along;
            double farthest = 0;
            for (const GeoRect& r : p.rects) farthest = std::max(farthest, toCentre(p.at, r));
            // At most one segment (500 m) and a cell beyond the distance.
            EXPECT_LT(farthest, c.reach + 500.0 + 300.0) << "at " << p.along;
        }
    }
}

// The road-network blocks under the cells go to the download as prefetches, each once.
TEST_F(RoutePrefetchTest, BlocksUnderTheCellsAreQueuedAsPrefetches) {
    const auto shape = northRoute(kStart, 30000, 500.0);
    prefetch_->setRgRouteList(shape);
    const auto prefetches = drive(*shape, 20.0, 250.0);
    ASSERT_EQ(1u, prefetches.size());
    std::vector<std::string> wanted;
    for (const GeoRect& r : prefetches[0].rects) {
        int32_t c[2];
        r.getCenPos(c);
        const std::string id = storetest::idText(makeBlockData::getBlockIDbyGeoPoint_lat(c[0], c[1]));
        if (std::find(wanted.begin(), wanted.end(), id) == wanted.end()) wanted.push_back(id);
    }
    std::vector<std::string> queued;
    for (const BlockDataID& id : net_->queued()) {
        EXPECT_EQ(BlockDataID::kPrefetch, id.iDataType);
        queued.push_back(storetest::idText(id));
    }
    EXPECT_EQ(wanted, queued);
    // A cell is a quarter of a block: a block is asked for once for its cells.
    EXPECT_LT(queued.size(), prefetches[0].rects.size());
}

TEST_F(RoutePrefetchTest, FirstPrefetchAfter200MetresOnTheRouteOrAStepAnywhere) {
    struct Case {
        bool onRoute;
        double firstAfter;
    };
    for (const Case c : {Case{true, 200.0}, Case{false, 1000.0}}) {
        SCOPED_TRACE(c.onRoute ? "on the route" : "off the route");
        fresh();
        const auto shape = northRoute(kStart, 30000, 500.0);
        prefetch_->setRgRouteList(shape);
        const auto prefetches = drive(*shape, 10.0, 1500.0, c.onRoute);
        ASSERT_FALSE(prefetches.empty());
        EXPECT_GE(prefetches[0].along, c.firstAfter - 1.0);
        EXPECT_LE(prefetches[0].along, c.firstAfter + 10.0 + 1e-6);
    }
}

TEST_F(RoutePrefetchTest, OnlyTheNewestQueuedStateCounts) {
    prefetch_->setRgRouteList(northRoute(kStart, 30000, 500.0));
    // Far away first, then at the start: the run takes the start.
    prefetch_->addPos(carAt(offset(kStart, 1500.0, 0.0)));
    prefetch_->addPos(carAt(kStart));
    prefetch_->dataPrefetchRun();
    // 100 m on: had the far one been taken, 1400 m would count as driven.
    run(carAt(offset(kStart, 100.0, 0.0)));
    EXPECT_TRUE(recorder_.rects().empty());
    run(carAt(offset(kStart, 210.0, 0.0)));
    EXPECT_EQ(1u, recorder_.rects().size());
}

TEST(PrefetchCells, SegmentsAreCutAlongTheirSteeperAxis) {
    const GeoLocation a(kCentreLon, kCentreLat);
    const auto at = [&](int32_t dLon, int32_t dLat) {
        return GeoLocation(a.longitude + dLon, a.latitude + dLat);
    };
    struct Case {
        const char* name;
        GeoLocation b;
        std::vector<GeoRect> rects;
    };
    const auto rect = [](const GeoLocation& p, const GeoLocation& q) {
        return GeoRect::getRect_LocationB(p, q);
    };
    const Case cases[] = {
        {"within one cell: its bounding box", at(30000, 20000), {rect(a, at(30000, 20000))}},
        {"flat: every 36000 of longitude",
         at(100000, 10000),
         {rect(a, at(36000, 3600)), rect(at(36000, 3600), at(72000, 7200)),
          rect(at(72000, 7200), at(100000, 10000))}},
        {"steep: every 24000 of latitude",
         at(10000, 60000),
         {rect(a, at(4000, 24000)), rect(at(4000, 24000), at(8000, 48000)),
          rect(at(8000, 48000), at(10000, 60000))}},
        {"along a meridian",
         at(0, 50000),
         {rect(a, at(0, 24000)), rect(at(0, 24000), at(0, 48000)), rect(at(0, 48000), at(0, 50000))}},
        {"toward the south-west",
         at(-100000, -10000),
         {rect(a, at(-36000, -3600)), rect(at(-36000, -3600), at(-72000, -7200)),
          rect(at(-72000, -7200), at(-100000, -10000))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rects, DataPrefetch::calcRect(a, c.b));
    }
}

TEST(PrefetchCells, CellsOfARectangleAndOfABlock) {
    const PrefetchBlockID cell = PrefetchBlockID::getBlockIDbyGeoPoint(GeoLocation(kCentreLon, kCentreLat));
    const GeoRect r = cell.getRect();
    EXPECT_EQ(36000, r.LocationB.longitude - r.LocationA.longitude);
    EXPECT_EQ(24000, r.LocationB.latitude - r.LocationA.latitude);
    EXPECT_TRUE(r.isInRect(GeoLocation(kCentreLon, kCentreLat)));
    // A rectangle over the corner of four cells: columns outer, rows inner.
    const GeoRect corner =
        GeoRect::getRect_LocationB(GeoLocation(r.LocationB.longitude - 10, r.LocationB.latitude - 10),
                                   GeoLocation(r.LocationB.longitude + 10, r.LocationB.latitude + 10));
    const auto cells = PrefetchBlockID::getBlockIDsByGeoRect(corner);
    ASSERT_EQ(4u, cells.size());
    EXPECT_TRUE(cells[0].isEqual(cell));
    EXPECT_TRUE(cells[1].isEqual(PrefetchBlockID(cell.xIndex, cell.yIndex + 1)));
    EXPECT_TRUE(cells[2].isEqual(PrefetchBlockID(cell.xIndex + 1, cell.yIndex)));
    // A road-network block is exactly its four cells.
    const BlockDataID block = makeBlockData::getBlockIDbyGeoPoint_lat(kCentreLon, kCentreLat);
    const auto quarters = DataPrefetch::getCutBlockRect(makeBlockData::getRect(block));
    ASSERT_EQ(4u, quarters.size());
    for (const GeoRect& q : quarters) {
        const auto under = PrefetchBlockID::getBlockIDsByGeoRect(GeoRect::getRect_width_height(
            GeoLocation(q.LocationA.longitude + 1, q.LocationA.latitude + 1), 10, 10));
        ASSERT_EQ(1u, under.size());
        EXPECT_EQ(q, under[0].getRect());
        int32_t c[2];
        q.getCenPos(c);
        EXPECT_TRUE(makeBlockData::getBlockIDbyGeoPoint_lat(c[0], c[1]).isEqual(block));
    }
}

// Right after each prefetch at most five rectangles lie behind the car's; older ones go.
TEST_F(RoutePrefetchTest, FiveRectanglesStayBehindTheCar) {
    const auto shape = northRoute(kStart, 30000, 500.0);
    prefetch_->setRgRouteList(shape);
    bool dropped = false;
    size_t before = 0;
    for (const DrivePoint& p : driveAlong(*shape, 20.0)) {
        if (p.along > 12000.0) break;
        run(carAt(p.at));
        const size_t told = recorder_.rects().size();
        if (told == before) continue;
        before = told;
        const auto& rects = prefetch_->prefetchRects();
        const auto car = std::find_if(rects.begin(), rects.end(), [&](const GeoRect& r) {
            return r.isInRect(p.at) || r.rectInRect(GeoRect::getRectLeft_Top_Right_Bottom(
                                           p.at.longitude - 5000, p.at.latitude + 5000, p.at.longitude + 5000,
                                           p.at.latitude - 5000));
        });
        ASSERT_NE(rects.end(), car) << "at " << p.along;
        EXPECT_LE(car - rects.begin(), 5) << "at " << p.along;
        dropped = dropped || car - rects.begin() == 5;
    }
    EXPECT_TRUE(dropped);
}

TEST_F(RoutePrefetchTest, AtTheRoutesEndItRestsThenFollowsTheRoad) {
    const auto shape = northRoute(kStart, 3000, 500.0);
    prefetch_->setRgRouteList(shape);
    // The first prefetch covers the whole short route; inside the covered area it rests.
    drive(*shape, 20.0, 3000.0);
    EXPECT_TRUE(prefetch_->lastGeomFlag());
    EXPECT_EQ(DataPrefetch::kIdle, prefetch_->dataPrefetchType());
    // Leaving the covered area: along the road, without a word to the listener.
    run(carAt(offset(kStart, 6000.0, 0.0)));
    EXPECT_EQ(DataPrefetch::kAlongRoad, prefetch_->dataPrefetchType());
    EXPECT_EQ(std::vector<uint8_t>{1}, recorder_.routeChanges());
}

TEST_F(RoutePrefetchTest, ACarOutsideWhenTheEndIsCoveredLeavesTheRouteAtOnce) {
    // Short enough that a prefetch from beside its start reaches its end.
    const auto shape = northRoute(kStart, 2000, 500.0);
    prefetch_->setRgRouteList(shape);
    run(carAt(kStart));
    // Driven a step off the route: the prefetch covers the route to its end.
    const GeoLocation away = offset(kStart, 0.0, 1100.0);
    run(carAt(away, false));
    EXPECT_TRUE(prefetch_->lastGeomFlag());
    run(carAt(offset(away, 20.0, 0.0), false));
    EXPECT_EQ(DataPrefetch::kAlongRoad, prefetch_->dataPrefetchType());
    EXPECT_EQ((std::vector<uint8_t>{1, 0}), recorder_.routeChanges());
}

TEST_F(RoutePrefetchTest, AResetForgetsTheRoute) {
    const auto shape = northRoute(kStart, 30000, 500.0);
    prefetch_->setRgRouteList(shape);
    drive(*shape, 20.0, 500.0);
    ASSERT_FALSE(prefetch_->prefetchRects().empty());
    prefetch_->setResetPrefetch();
    // The reset drops the state queued with it, so the run rests.
    run(carAt(offset(kStart, 520.0, 0.0)));
    EXPECT_FALSE(prefetch_->hasRoute());
    EXPECT_TRUE(prefetch_->prefetchRects().empty());
    EXPECT_EQ(DataPrefetch::kIdle, prefetch_->dataPrefetchType());
    run(carAt(offset(kStart, 530.0, 0.0)));
    EXPECT_EQ(DataPrefetch::kAlongRoad, prefetch_->dataPrefetchType());
    // A reset tells the listener nothing; a route handed over again is taken anew.
    EXPECT_EQ(std::vector<uint8_t>{1}, recorder_.routeChanges());
    prefetch_->setRgRouteList(shape);
    run(carAt(offset(kStart, 540.0, 0.0)));
    EXPECT_EQ((std::vector<uint8_t>{1, 1}), recorder_.routeChanges());
    // Dropping the route says so, and so does the switch from the route to the road.
    prefetch_->setRgRouteList(nullptr);
    run(carAt(offset(kStart, 560.0, 0.0)));
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 0, 0}), recorder_.routeChanges());
}

TEST_F(RoutePrefetchTest, TheThreadRunsOnTheNewestState) {
    DataPrefetchService service(*prefetch_, true);
    const auto shape = northRoute(kStart, 30000, 500.0);
    prefetch_->setRgRouteList(shape);
    service.setGPSInfo(carAt(kStart));
    ASSERT_TRUE(pellox::test::waitFor([&] { return service.runs() >= 1; }));
    service.setGPSInfo(carAt(offset(kStart, 250.0, 0.0)));
    ASSERT_TRUE(pellox::test::waitFor([&] { return recorder_.rects().size() == 1; }));
    EXPECT_EQ(std::vector<uint8_t>{1}, recorder_.routeChanges());
}

}  // namespace
