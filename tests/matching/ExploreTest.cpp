// The candidate search: every road near a fix when matching starts afresh; the routes on
// from the previous fix's candidates up to the search distance, through dead ends and
// tunnels, splicing what an earlier candidate explored, with connectors across block
// borders.
#include <gtest/gtest.h>

#include <algorithm>

#include "matching/match/ExplorNode.h"
#include "matching/match/Explore.h"
#include "matching/match/MatchRecords.h"
#include "matching/network/Road.h"
#include "matching/network/makeBlockData.h"
#include "matching/store/MemoryData.h"
#include "roadnet/CityNetwork.h"
#include "roadnet/TextNetwork.h"

namespace {

using roadnettest::TextNetwork;

// Finds the pool's own road object through the id the drawn network gives the name. The network
// must already be loaded into the pool, since the block's data is read without a check; a name
// whose road is not in the block gives null.
std::shared_ptr<Road> roadNamed(MemoryData& pool, const TextNetwork& net, std::string_view name) {
    const auto block = pool.getBlockID_y(net.block().m_iIndexX, net.block().m_iIndexY);
    for (const auto& r : block->m_data->m_roads)
        if (r->m_iRoadID == net.roadId(name)) return r;
    return nullptr;
}

// A previous fix with one candidate on the road: at segment `segment`, `dis` metres in.
GpsMatchInfo previousOn(const std::shared_ptr<Road>& road, bool forward, int segment, int16_t dis,
                        const LocationInt& fix) {
    auto c = std::make_shared<RoadMatchInfo>();
    // Index of the last shape point. A forward node runs from 0 to it and a backward node from it
    // to 0.
    const auto last = static_cast<int16_t>(road->m_pointxs.size() - 1);
    c->explorNode = std::make_shared<ExplorNode>(road, forward ? 0 : last, forward ? last : 0);
    // The point at which the segment is entered: driven forward, segment 1 is entered at point 1,
    // driven backward at point 2. The match result stays unset, so a test that needs a matched fix
    // must set it itself.
    c->shpIndex = static_cast<int16_t>(forward ? segment : segment + 1);
    c->dis = dis;
    GpsMatchInfo l;
    l.gpsLocation = fix;
    l.roadMatchInfos = {c};
    l.retMatchIndex = 0;
    return l;
}

// The distance is not worked out from the fix before, so a caller whose two fixes lie 60 m apart
// has to pass 60.
LocationInt fixAt(const GeoLocation& at, float speed = 10, int32_t distance = 10) {
    LocationInt f;
    f.longitude = at.longitude;
    f.latitude = at.latitude;
    f.speed = speed;
    f.accuracy = 5;
    f.distance = distance;
    f.timeInterval = 1000;
    return f;
}

// Compares with isEqual and not by pointer, so a separate object for the same road counts too.
bool onRoad(const ExploreRoute& route, const std::shared_ptr<Road>& road) {
    return std::any_of(route.begin(), route.end(), [&](const auto& n) { return n->road->isEqual(*road); });
}

TEST(FirstMatchSearch, EveryRoadNearTheFixOneRoutePerRoad) {
    TextNetwork net(R"(
        A----------B                                    G------H

        C----------D
    )",
                    {"twoway: A B", "oneway: C D oneway", "far: G H"});
    MemoryData pool;
    ASSERT_TRUE(net.load(pool));
    Explore explore(pool);
    // Without a previous fix there is nothing to follow on from, so the roads are taken by their
    // nearness to the fix alone.
    explore.exploreRoutes_Pos_GpsMatchInfo(1, fixAt(net.pointAlong("AB", 50)), nullptr);
    ASSERT_EQ(2u, explore.getRoutes().size());
    for (const ExploreRoute& route : explore.getRoutes()) {
        const Road& road = *route.front()->road;
        EXPECT_TRUE(route.front()->isForward());
        EXPECT_EQ(0, route.front()->startIndex);
        EXPECT_EQ(static_cast<int>(road.m_pointxs.size()) - 1, route.front()->endIndex);
        if (road.m_iRoadID == net.roadId("twoway")) {
            // A two-way road is one route of two nodes, forward first and then backward, linked by
            // parentNode. The one-way road has the forward node only.
            ASSERT_EQ(2u, route.size());
            EXPECT_TRUE(route[1]->isBackward());
            EXPECT_EQ(route[0], route[1]->parentNode);
        } else {
            EXPECT_EQ(net.roadId("oneway"), road.m_iRoadID);
            EXPECT_EQ(1u, route.size());
        }
    }
    // The same Explore is used again 300 m off the line. Empty routes show both that nothing is
    // near and that a search replaces the routes of the one before.
    explore.exploreRoutes_Pos_GpsMatchInfo(1, fixAt(net.pointAlong("AB", 50, -300)), nullptr);
    EXPECT_TRUE(explore.getRoutes().empty());
}

TEST(SearchDistance, ErrorsAndTravelCappedByTheRoadClass) {
    struct Case {
        int16_t accuracy, lastAccuracy;
        int32_t distance;
        float speed;
        int32_t intervalMs;
        int lastClass;  // -1: no match before
        int expected;
    };
    // Rows 1 and 2 differ only in accuracy, which lifts 100 to 130. Row 3 moves just 5 m but gives
    // 120, since 40 m/s for 2 s counts for more than the distance. Travel of 200 m is held to 150
    // after class 2 or no match, while class 0 allows 440 and stops at 500.
    const Case cases[] = {
        {5, 5, 30, 15, 1000, 2, 100},   {30, 20, 30, 15, 1000, 2, 130},  {5, 5, 5, 40, 2000, 2, 120},
        {5, 5, 200, 15, 1000, 2, 150},  {5, 5, 200, 15, 1000, -1, 150}, {5, 5, 200, 15, 1000, 0, 440},
        {5, 5, 300, 15, 1000, 0, 500},
    };
    for (const Case& c : cases) {
        auto road = std::make_shared<Road>();
        // The road class sits in the attribute word from bit 4 up, so class 2 is stored as 32.
        road->m_iLinkAttr2 = c.lastClass << 4;
        GpsMatchInfo last = previousOn(road, true, 0, 0, {});
        last.gpsLocation.accuracy = c.lastAccuracy;
        last.gpsLocation.speed = 10;
        // Leaving the result unset is what says that nothing was matched before; the candidate
        // itself is present in either case.
        if (c.lastClass >= 0) last.matchResult = MatchResult{};
        LocationInt f;
        f.accuracy = c.accuracy;
        f.distance = c.distance;
        f.speed = c.speed;
        f.timeInterval = c.intervalMs;
        EXPECT_EQ(c.expected, Explore::calcExplorDisLastPos_Pos(last, f)) << c.distance << " " << c.lastClass;
    }
}

class FollowOn : public ::testing::Test {
  protected:
    // Three separate pieces, so that a walk on one cannot stray into another: a two-way line with
    // a branch at B, a line through a tunnel, and a one-way road that leads nowhere.
    FollowOn()
        : net_(R"(
              A---------B---------C---------X
                        |
                        D

              F---G=================H--------------I

              J-----K
          )",
               {"ab: A B", "bc: B C", "cx: C X", "bd: B D", "fg: F G class=2", "gh: G H class=2 tunnel",
                "hi: H I class=2", "jk: J K oneway"}) {}
    void SetUp() override { ASSERT_TRUE(net_.load(pool_)); }
    std::shared_ptr<Road> road(std::string_view name) { return roadNamed(pool_, net_, name); }

    MemoryData pool_;
    TextNetwork net_;
};

TEST_F(FollowOn, RoutesRunToTheSearchDistanceNeverTurningBackOrRepeating) {
    Explore explore(pool_);
    const LocationInt f = fixAt(net_.pointAlong("ABC", 95), 15, 60);
    // 35 m along A-B, with the fix 60 m further on. The walk has to pass B, where the way splits
    // in two.
    GpsMatchInfo last = previousOn(road("ab"), true, 0, 35, fixAt(net_.pointAlong("ABC", 35)));
    explore.exploreRoutes_Pos_GpsMatchInfo(0, f, &last);
    const auto& routes = explore.getRoutes();
    // On past B: straight on towards C until the search distance, and down to D where
    // the way ends.
    ASSERT_EQ(2u, routes.size());
    // The inequality works as an exclusive or: one route of the two takes the road and the other
    // does not, whichever of them comes first.
    EXPECT_TRUE(onRoad(routes[0], road("bc")) != onRoad(routes[1], road("bc")));
    EXPECT_TRUE(onRoad(routes[0], road("bd")) != onRoad(routes[1], road("bd")));
    for (const ExploreRoute& route : routes) {
        EXPECT_EQ(road("ab")->m_iRoadID, route.front()->road->m_iRoadID);
        for (size_t i = 0; i < route.size(); ++i) {
            EXPECT_TRUE(route[i]->isForward());
            // The two links differ: parent is the previous fix's candidate from which the whole
            // route started, and parentNode is the node just before on the route, null for the
            // first.
            EXPECT_EQ(last.roadMatchInfos[0], route[i]->parent);
            EXPECT_EQ(i ? route[i - 1] : nullptr, route[i]->parentNode);
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(route[i]->isEqual(*route[j]));
        }
    }
}

TEST_F(FollowOn, ADeadEndEndsARouteWhetherItLeadsNowhereOrOnlyBack) {
    Explore explore(pool_);
    // Two-way B-D ends at D, where only the road itself leads on.
    GpsMatchInfo toD = previousOn(road("bd"), true, 0, 5, fixAt(net_.pointAlong("BD", 5)));
    // The route is kept although it ends early. Its last road is still B-D, so the walk did not
    // turn back at D to fill up the distance.
    explore.exploreRoutes_Pos_GpsMatchInfo(0, fixAt(net_.pointAlong("BD", 15)), &toD);
    ASSERT_EQ(1u, explore.getRoutes().size());
    EXPECT_EQ(road("bd")->m_iRoadID, explore.getRoutes()[0].back()->road->m_iRoadID);
    // One-way J-K ends at K with no way on at all.
    GpsMatchInfo toK = previousOn(road("jk"), true, 0, 5, fixAt(net_.pointAlong("JK", 5)));
    // The one-way road offers no way on, not even itself backward, and the route up to K must
    // still be given out.
    explore.exploreRoutes_Pos_GpsMatchInfo(0, fixAt(net_.pointAlong("JK", 25)), &toK);
    ASSERT_EQ(1u, explore.getRoutes().size());
    EXPECT_EQ(road("jk")->m_iRoadID, explore.getRoutes()[0].back()->road->m_iRoadID);
}

TEST_F(FollowOn, ATunnelAddsNoLengthSoTheWalkPassesIt) {
    Explore explore(pool_);
    GpsMatchInfo last = previousOn(road("fg"), true, 0, 30, fixAt(net_.pointAlong("FG", 30)));
    explore.exploreRoutes_Pos_GpsMatchInfo(0, fixAt(net_.pointAlong("FGH", 50), 15, 20), &last);
    ASSERT_EQ(1u, explore.getRoutes().size());
    const ExploreRoute& route = explore.getRoutes()[0];
    ASSERT_EQ(3u, route.size());
    EXPECT_EQ(road("gh")->m_iRoadID, route[1]->road->m_iRoadID);
    // The length does not grow over the tunnel node, so the walk has distance left for the road
    // beyond. That matters because a fix just past the exit could not be matched if the routes
    // ended inside.
    EXPECT_EQ(route[0]->routeLengh, route[1]->routeLengh);
    EXPECT_EQ(road("hi")->m_iRoadID, route[2]->road->m_iRoadID);
}

TEST_F(FollowOn, ReachingAnExploredCandidateSplicesItsFirstRoute) {
    Explore explore(pool_);
    const LocationInt f = fixAt(net_.pointAlong("ABC", 105), 15, 30);
    // Candidate order matters here. The one on B-C is explored first, so its route is ready when
    // the second, 20 m before B, reaches the same road.
    GpsMatchInfo last = previousOn(road("bc"), true, 0, 2, fixAt(net_.pointAlong("ABC", 102)));
    const GpsMatchInfo before = previousOn(road("ab"), true, 0, 80, fixAt(net_.pointAlong("ABC", 80)));
    last.roadMatchInfos.push_back(before.roadMatchInfos[0]);  // explored second
    explore.exploreRoutes_Pos_GpsMatchInfo(0, f, &last);
    const auto& routes = explore.getRoutes();
    // Checked before routes[0] is read and before the search for the spliced route, which needs a
    // second one.
    ASSERT_GE(routes.size(), 2u);
    const ExploreRoute& first = routes[0];
    ASSERT_EQ(road("bc")->m_iRoadID, first.front()->road->m_iRoadID);
    // The spliced route is A-B followed by the whole of the first route, hence one node longer.
    const auto spliced = std::find_if(routes.begin(), routes.end(), [&](const ExploreRoute& r) {
        return r.size() == first.size() + 1 && r.front()->road->isEqual(*road("ab"));
    });
    ASSERT_NE(routes.end(), spliced);
    const ExploreRoute& s = *spliced;
    for (size_t i = 1; i < s.size(); ++i) {
        EXPECT_TRUE(s[i]->isEqual(*first[i - 1]));
        // Lengths are carried on from the new start: a node at 40 in the first route stands at 60
        // if the node on A-B adds 20.
        EXPECT_EQ(first[i - 1]->routeLengh + s[0]->routeLengh, s[i]->routeLengh);
        // The nodes now hang from the second candidate, so they must be nodes of their own and not
        // those of the first route, which belong to the first candidate.
        EXPECT_EQ(last.roadMatchInfos[1], s[i]->parent);
        EXPECT_EQ(s[i - 1], s[i]->parentNode);
    }
}

TEST(CityFollowOn, AConnectorBridgesRoadsWhoseEndsDoNotMeetAcrossABlockBorder) {
    MemoryData pool;
    ASSERT_GT(roadnettest::loadCity(pool), 0);
    // A road whose end needs a connector into the road that continues it.
    std::shared_ptr<Road> here, next;
    const nlohmann::json index = roadnettest::cityIndex();
    for (const auto& b : index["blocks"]) {
        const auto entry = pool.getBlockID_y(b["x"], b["y"]);
        for (const auto& r : entry->m_data->m_roads) {
            for (const auto& n : r->getOutRoads(true, pool)) {
                const auto dummy = r->getDummyRoad_outRoad(true, n);
                // Takes the first fitting pair and keeps it, as here is set once. A connector with
                // length means that the two ends lie apart, the isEqual test leaves out turning
                // back onto the same road, and a road without segments would give no last segment
                // below.
                if (!here && dummy && dummy->m_iLength > 0 && !r->isEqual(*n) && r->m_distance.size() >= 1) {
                    here = r;
                    next = n;
                }
            }
        }
    }
    ASSERT_TRUE(here && next);
    // One distance is held per segment, so the last index is the segment that runs up to the
    // border.
    const int segment = static_cast<int>(here->m_distance.size()) - 1;
    // Shape points are relative to their block, so the block's id is needed to turn the end into a
    // position on the earth.
    const GeoLocation end = makeBlockData::getGeoPoint_lat_blockID(
        GeoPoint{static_cast<float>(here->m_pointxs.back()), static_cast<float>(here->m_pointys.back())},
        here->m_blockIDData);
    // The previous fix 5 m before the border.
    GpsMatchInfo last = previousOn(here, true, segment, static_cast<int16_t>(here->m_distance[segment] - 5), fixAt(end));
    Explore explore(pool);
    explore.exploreRoutes_Pos_GpsMatchInfo(0, fixAt(end, 10, 5), &last);
    bool bridged = false;
    for (const ExploreRoute& route : explore.getRoutes()) {
        // Starts at 1 and stops before the last node, so that the neighbours on both sides exist.
        for (size_t i = 1; i + 1 < route.size(); ++i) {
            if (!route[i]->road->m_bIsDummyFlag) continue;
            EXPECT_TRUE(route[i - 1]->road->isEqual(*here));
            EXPECT_EQ(route[i - 1], route[i]->parentNode);
            EXPECT_EQ(0, route[i]->startIndex);
            // A connector is a single segment, driven from its point 0 to its point 1.
            EXPECT_EQ(1, route[i]->endIndex);
            // Once true it stays true: other routes may leave by other connectors, and one that
            // leads into the wanted road is enough.
            bridged = bridged || (route[i + 1]->road->isEqual(*next) && route[i]->road->m_outRoad->isEqual(*next));
        }
    }
    EXPECT_TRUE(bridged);
}

}  // namespace
