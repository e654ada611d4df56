// The road-network prefetch along the likely road, on networks built by hand: the
// continuation taken at a junction, the chain's ends (form of way 8, dead ends, loops),
// tunnels, the distance ahead by road class, a missing block waited for, and the car
// leaving the chain.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PrefetchTestEnv.h"
#include "StoreTestEnv.h"
#include "matching/match/ExplorNode.h"
#include "matching/network/Road.h"
#include "matching/network/makeBlockData.h"
#include "matching/prefetch/DataPrefetch.h"
#include "matching/prefetch/PrefetchDistances.h"
#include "matching/records/GEOHelper.h"

namespace {

using namespace prefetchtest;

class RoadPrefetchTest : public storetest::StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        fresh();
    }
    void TearDown() override {
        prefetch_.reset();
        PrefetchDistances::instance().reset();
        StoreFixture::TearDown();
    }
    void fresh() {
        recorder_.clear();
        pool_.deleteMemoryData();
        prefetch_ = std::make_unique<DataPrefetch>(net_.get(), &pool_);
        prefetch_->setDataPrefetchDel(&recorder_);
    }
    // The car on a road of the pool's block, driven forward (or backward).
    void runOn(const BlockDataID& block, int32_t roadId, const GeoLocation& at, int reliability = 100,
               bool forward = true) {
        CarInfo car = carAt(at, false, reliability);
        const std::shared_ptr<Road> road = roadOf(pool_, block, roadId);
        ASSERT_TRUE(road) << "no road " << roadId;
        car.explorNode =
            forward ? std::make_shared<ExplorNode>(road, 0, 1) : std::make_shared<ExplorNode>(road, 1, 0);
        prefetch_->addPos(car);
        prefetch_->dataPrefetchRun();
    }
    // The chain as "id" (forward) or "-id" (backward) texts.
    std::vector<std::string> chain() const {
        std::vector<std::string> out;
        for (const VectorRoad& v : prefetch_->norouteVRoads())
            out.push_back((v.direction ? "" : "-") + std::to_string(v.road->m_iRoadID));
        return out;
    }

    Recorder recorder_;
    std::unique_ptr<DataPrefetch> prefetch_;
};

RoadSpec mainRoad(int nrc = 2, int fow = 2) {
    RoadSpec s;
    s.nrc = nrc;
    s.fow = fow;
    return s;
}

TEST_F(RoadPrefetchTest, AJunctionContinuesOnTheLikelyRoad) {
    struct Case {
        const char* name;
        std::vector<JunctionExit> exits;
        int taken;  // index of the exit the chain takes, -1 none
    };
    RoadSpec oneWayMain = mainRoad();
    oneWayMain.oneWay = true;
    const Case cases[] = {
        {"the smaller of two turns", {{10, mainRoad()}, {80, mainRoad()}}, 0},
        {"no turn within 60 degrees", {{70, mainRoad()}, {80, mainRoad()}}, -1},
        {"60 degrees still qualifies", {{60, mainRoad()}, {-70, mainRoad()}}, 0},
        {"of equal turns the later exit", {{-20, mainRoad()}, {20, mainRoad()}}, 1},
        {"a minor form of way does not qualify", {{5, mainRoad(3, 3)}, {50, mainRoad()}}, 1},
        {"classes 7 and 8 do not qualify", {{5, mainRoad(7, 2)}, {-5, mainRoad(8, 1)}}, -1},
        {"a road drawn toward the junction is turned round", {{10, mainRoad(), true}, {45, mainRoad()}}, 0},
        {"the one exit whatever it is", {{130, mainRoad(7, 3)}}, 0},
        {"a one-way road into the junction is no exit", {{10, oneWayMain, true}, {170, mainRoad(4, 3)}}, 1},
        {"three exits: the lone main road",
         {{0, mainRoad(7, 3)}, {90, mainRoad(3, 1)}, {-5, mainRoad(7, 2)}},
         1},
        {"three exits, several main roads: the smallest turn",
         {{-30, mainRoad()}, {5, mainRoad(1, 1)}, {40, mainRoad()}},
         1},
        {"three exits, a lone main road of a minor form of way: the smallest turn",
         {{-50, mainRoad(7, 2)}, {90, mainRoad(3, 3)}, {15, mainRoad(8, 2)}},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        const JunctionNetwork net = junctionNetwork(c.exits);
        ASSERT_TRUE(loadBody(pool_, net.block, net.body));
        runOn(net.block, net.incomingId, net.nearStart);
        std::vector<std::string> expected{std::to_string(net.incomingId)};
        if (c.taken >= 0)
            expected.push_back((c.exits[static_cast<size_t>(c.taken)].drawnTowardJunction ? "-" : "") +
                               std::to_string(net.exitIds[static_cast<size_t>(c.taken)]));
        EXPECT_EQ(expected, chain());
        // The block was there: the chain waits for nothing and rests a step closer.
        EXPECT_EQ(1, prefetch_->waitstatus());
        EXPECT_FALSE(prefetch_->furBloackID());
    }
}

TEST_F(RoadPrefetchTest, TheChainEndsAtADeadEndAndAtALoop) {
    const JunctionNetwork deadEnd = junctionNetwork({});
    ASSERT_TRUE(loadBody(pool_, deadEnd.block, deadEnd.body));
    runOn(deadEnd.block, deadEnd.incomingId, deadEnd.nearStart);
    EXPECT_EQ(std::vector<std::string>{std::to_string(deadEnd.incomingId)}, chain());

    fresh();
    const LoopNetwork loop = loopNetwork();
    ASSERT_TRUE(loadBody(pool_, loop.block, loop.body));
    runOn(loop.block, loop.roadIds[0], loop.nearStart);
    EXPECT_EQ((std::vector<std::string>{"3000", "3001", "3002"}), chain());
}

// Along a strip of blocks the chain grows until it has reached the first block whose
// centre lies the distance ahead away (3000 m on a minor road); through a tunnel it goes
// on to the tunnel's end; a road of form of way 8 ends it before that road.
TEST_F(RoadPrefetchTest, TheChainReachesTheDistanceAheadAndGoesThroughTunnels) {
    const auto load = [&](const StripNetwork& net) {
        for (size_t i = 0; i < net.blocks.size(); ++i)
            ASSERT_TRUE(loadBody(pool_, net.blocks[i], net.bodies[i]));
    };
    const StripNetwork plain = stripNetwork(12);
    load(plain);
    runOn(plain.blocks[0], plain.roadIds[0], plain.start);
    const auto centre = [&](const BlockDataID& b) {
        int32_t c[2];
        makeBlockData::getRect(b).getCenPos(c);
        return GEOHelper::calcDistanceOnEarth(plain.start.longitude, plain.start.latitude, c[0], c[1]);
    };
    const size_t reached = prefetch_->norouteVRoads().size();
    ASSERT_GE(reached, 3u);
    ASSERT_LT(reached, 12u);
    EXPECT_GE(centre(plain.blocks[reached - 1]), 3000.0);
    EXPECT_LT(centre(plain.blocks[reached - 2]), 3000.0);
    EXPECT_EQ(3000, prefetch_->noRoutePrefetchDis());
    EXPECT_EQ(1000, prefetch_->noRoutePrefetchStep());
    EXPECT_EQ(2000, PrefetchDistances::instance().vNoRoutePrefetchDis.load());
    // Each block the extension touched went to the listener as its four cells.
    const auto told = recorder_.rects();
    ASSERT_EQ(reached, told.size());
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(DataPrefetch::getCutBlockRect(makeBlockData::getRect(plain.blocks[i])), told[i]);
    }

    fresh();
    const int last = static_cast<int>(reached) - 1;
    const StripNetwork tunnel = stripNetwork(12, {last, last + 1, last + 2});
    load(tunnel);
    runOn(tunnel.blocks[0], tunnel.roadIds[0], tunnel.start);
    EXPECT_EQ(reached + 3, prefetch_->norouteVRoads().size());

    fresh();
    const StripNetwork stopped = stripNetwork(12, {}, 2);
    load(stopped);
    runOn(stopped.blocks[0], stopped.roadIds[0], stopped.start);
    EXPECT_EQ(2u, prefetch_->norouteVRoads().size());
}

TEST_F(RoadPrefetchTest, AMotorwayReachesFurther) {
    RoadSpec motorway = mainRoad(0, 1);
    const JunctionNetwork net = junctionNetwork({{0, motorway}}, motorway);
    ASSERT_TRUE(loadBody(pool_, net.block, net.body));
    runOn(net.block, net.incomingId, net.nearStart);
    EXPECT_EQ(8000, prefetch_->noRoutePrefetchDis());
    EXPECT_EQ(2000, prefetch_->noRoutePrefetchStep());
    EXPECT_EQ(6000, PrefetchDistances::instance().vNoRoutePrefetchDis.load());
    EXPECT_EQ(2000, PrefetchDistances::instance().vNoRoutePrefetchStep.load());
}

// A block the cache lacks stops the chain: it is named and asked for, and once it has
// arrived the next run goes on from the same road.
TEST_F(RoadPrefetchTest, AMissingBlockIsWaitedFor) {
    const StripNetwork net = stripNetwork(10);
    // The first three downloaded before (cached) and in use (in the pool).
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(loadBody(pool_, net.blocks[i], net.bodies[i]));
        ASSERT_EQ(
            0, cache_->insert_data_by_para_data(net.blocks[i], net.bodies[i].data(), net.bodies[i].size()));
    }
    runOn(net.blocks[0], net.roadIds[0], net.start);
    EXPECT_EQ(3u, prefetch_->norouteVRoads().size());
    const auto waiting = prefetch_->furBloackID();
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->isEqual(net.blocks[3]));
    EXPECT_EQ(0, prefetch_->waitstatus());
    const auto queued = net_->queued();
    ASSERT_EQ(1u, queued.size());
    EXPECT_TRUE(queued[0].isEqual(net.blocks[3]));
    EXPECT_EQ(BlockDataID::kPrefetch, queued[0].iDataType);

    // Asked again while it is missing, nothing else grows.
    runOn(net.blocks[0], net.roadIds[0], offset(net.start, 0.0, 10.0));
    EXPECT_EQ(3u, prefetch_->norouteVRoads().size());

    // The download stored the blocks; the chain goes on from the third road.
    for (int i = 3; i < 10; ++i)
        ASSERT_EQ(
            0, cache_->insert_data_by_para_data(net.blocks[i], net.bodies[i].data(), net.bodies[i].size()));
    runOn(net.blocks[0], net.roadIds[0], offset(net.start, 0.0, 20.0));
    const auto& chainNow = prefetch_->norouteVRoads();
    ASSERT_GT(chainNow.size(), 4u);
    for (size_t i = 0; i < chainNow.size(); ++i) EXPECT_EQ(net.roadIds[i], chainNow[i].road->m_iRoadID);
}

TEST_F(RoadPrefetchTest, TheChainFollowsTheCarAndStartsAfreshWhenTheCarLeavesIt) {
    const StripNetwork strip = stripNetwork(12);
    for (size_t i = 0; i < strip.blocks.size(); ++i)
        ASSERT_TRUE(loadBody(pool_, strip.blocks[i], strip.bodies[i]));
    runOn(strip.blocks[0], strip.roadIds[0], strip.start);
    EXPECT_EQ(std::vector<uint8_t>{0}, recorder_.routeChanges());
    // On the fourth road: one road stays behind the car's.
    runOn(strip.blocks[3], strip.roadIds[3], offset(strip.start, 0.0, 3 * 669.0));
    ASSERT_FALSE(chain().empty());
    EXPECT_EQ(std::to_string(strip.roadIds[2]), chain().front());

    struct Case {
        int reliability;
        std::vector<double> metresAway;  // positions off the chain, from where it was left
        bool replaced;
    };
    for (const Case& c :
         {Case{90, {0.0, 40.0}, false}, Case{90, {0.0, 40.0, 70.0}, true}, Case{100, {0.0}, true}}) {
        SCOPED_TRACE(std::to_string(c.reliability) + " after " + std::to_string(c.metresAway.back()) + " m");
        fresh();
        const JunctionNetwork net = junctionNetwork({{10, mainRoad()}, {80, mainRoad()}});
        ASSERT_TRUE(loadBody(pool_, net.block, net.body));
        runOn(net.block, net.incomingId, net.nearStart);
        ASSERT_EQ(2u, chain().size());
        recorder_.clear();
        // The car turned onto the other exit.
        for (double away : c.metresAway)
            runOn(net.block, net.exitIds[1], offset(net.nearStart, away, 0.0), c.reliability);
        if (c.replaced) {
            EXPECT_EQ(std::to_string(net.exitIds[1]), chain().front());
            EXPECT_EQ(std::vector<uint8_t>{0}, recorder_.routeChanges());
        } else {
            EXPECT_EQ(std::to_string(net.incomingId), chain().front());
            EXPECT_TRUE(recorder_.routeChanges().empty());
        }
    }
}

TEST_F(RoadPrefetchTest, ARouteTakenIntoUseEmptiesTheChain) {
    const StripNetwork strip = stripNetwork(6);
    for (size_t i = 0; i < strip.blocks.size(); ++i)
        ASSERT_TRUE(loadBody(pool_, strip.blocks[i], strip.bodies[i]));
    runOn(strip.blocks[0], strip.roadIds[0], strip.start);
    ASSERT_FALSE(chain().empty());
    prefetch_->setRgRouteList(northRoute(strip.start, 5000.0));
    runOn(strip.blocks[0], strip.roadIds[0], strip.start);
    EXPECT_TRUE(chain().empty());
    EXPECT_EQ(DataPrefetch::kAlongRoute, prefetch_->dataPrefetchType());
}

}  // namespace
