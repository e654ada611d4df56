// Candidate scoring and selection: the candidate score as a table, the route score over
// the history, equal pieces merged, the continuation margin, reliability, when matching
// starts afresh, and the history's bound.
#include <gtest/gtest.h>

#include <cmath>

#include "matching/match/DriveStatus.h"
#include "matching/match/ExplorNode.h"
#include "matching/match/FixMatching.h"
#include "matching/match/MapMatchModel.h"
#include "matching/match/RouteRoadQuery.h"
#include "matching/network/Road.h"
#include "matching/store/MemoryData.h"
#include "roadnet/BodyBuilder.h"
#include "roadnet/TextNetwork.h"

namespace {

using roadnettest::BodyBuilder;
using roadnettest::TextNetwork;

// Builds a road by hand, with no network loaded. Two points make one segment, so the point arrays
// hold two values while the angle and distance arrays hold one. A change to the shape must keep
// that difference.
std::shared_ptr<Road> roadOf(int roadClass, int fow, int32_t id = 1, bool tunnel = false) {
    auto road = std::make_shared<Road>();
    road->m_iRoadID = id;
    road->m_iLinkAttr = static_cast<int32_t>(BodyBuilder::attr(fow, false, tunnel ? 2 : 0));
    road->m_iLinkAttr2 = BodyBuilder::nrc(roadClass);
    road->m_pointxs = {10, 60};
    road->m_pointys = {10, 10};
    road->m_angles = {90};
    road->m_distance = {130};
    road->m_iLength = 130;
    return road;
}

// The angle is the difference between the heading and the road, not a compass course: 0 means
// driving along the road and 180 means driving against it.
RoadMatchInfo at(float distance, int16_t angle) {
    RoadMatchInfo c;
    c.distance = distance;
    c.angle = angle;
    return c;
}

// The expected scores fit a sum of two linear shares: 60 points for distance, gone at 100 m, and
// 30 for heading, gone at 180 degrees. At 20 m and 18 degrees that is 48 + 27 = 75. Weighting the
// heading 0.6 swaps the shares, giving 24 + 54 = 78. The rows for road class and form then shift
// the sum by up to ten points.
TEST(CandidateScore, GpsFixTable) {
    struct Case {
        const char* what;
        float distance;
        int16_t angle;
        int roadClass;
        int fow;
        float speed;
        bool highwayBefore;
        // Separate from the speed column: this flag selects the heading weighting, while the rows
        // named after a fast class leave it false and rely on speed alone.
        bool fast;
        int score;
    };
    const Case cases[] = {
        {"on the road, along it", 0, 0, 4, 3, 10, false, false, 90},
        {"100 m keeps the weighted heading", 100, 0, 4, 3, 10, false, false, 30},
        {"beyond 100 m nothing", 100.1f, 0, 4, 3, 10, false, false, 0},
        {"opposite: heading weighted 0.6", 10, 180, 4, 3, 10, false, false, 27},
        {"fast: heading weighted 0.6", 20, 18, 4, 3, 10, false, true, 78},
        {"not fast", 20, 18, 4, 3, 10, false, false, 75},
        {"service road", 0, 0, 6, 6, 20, false, false, 87},
        {"minor road above 4 m/s", 0, 0, 7, 3, 4.1f, false, false, 80},
        {"minor road at 4 m/s", 0, 0, 7, 3, 4, false, false, 90},
        {"class 6 above 14 m/s", 0, 0, 6, 4, 14.1f, false, false, 87},
        {"fast class 0 of form 2", 0, 0, 0, 2, 25, false, false, 95},
        {"fast class 2 of form 2", 0, 0, 2, 2, 16, false, false, 93},
        {"class 0 after class 0: 300 m scale", 150, 0, 0, 1, 25, true, false, 60},
        {"class 0 after another class", 150, 0, 0, 1, 25, false, false, 0},
    };
    for (const Case& c : cases) {
        const auto road = roadOf(c.roadClass, c.fow);
        EXPECT_EQ(c.score, MapMatchModel::calcGpsMatchDegree_roadMatchInfo_node_locatIon(
                               at(c.distance, c.angle), *road, c.speed, c.highwayBefore, c.fast))
            << c.what;
    }
}

// Route positions are held to a much tighter scale than GPS fixes: 5 m already costs 30 points,
// and beyond 10 m nothing is left. Each degree costs one point, and the sign of the angle does not
// matter, so -60 leaves 30.
TEST(CandidateScore, RoutePositionTable) {
    EXPECT_EQ(90, MapMatchModel::calcRgMatchDegree_node(at(0, 0)));
    EXPECT_EQ(60, MapMatchModel::calcRgMatchDegree_node(at(5, 0)));
    EXPECT_EQ(0, MapMatchModel::calcRgMatchDegree_node(at(10.1f, 0)));
    EXPECT_EQ(60, MapMatchModel::calcRgMatchDegree_node(at(0, 30)));
    EXPECT_EQ(30, MapMatchModel::calcRgMatchDegree_node(at(0, -60)));
}

// Reliability is a percentage shared among the candidates whose route score is at least 60. An
// empty list and a list with no such candidate both give 0, so there is no division by zero.
TEST(Reliability, OneOverTheCandidatesThatReachTheOnRoadMinimum) {
    GpsMatchInfo q;
    EXPECT_EQ(0, q.calcReliability());
    for (const int8_t degree : {80, 70, 60, 59}) {
        q.roadMatchInfos.push_back(std::make_shared<RoadMatchInfo>());
        q.roadMatchInfos.back()->routeMatchDegree = degree;
    }
    // 80, 70 and 60 count and 59 does not, so the result is 100 / 3, cut to 33.
    EXPECT_EQ(33, q.calcReliability());
    q.roadMatchInfos.resize(1);
    EXPECT_EQ(100, q.calcReliability());
    q.roadMatchInfos[0]->routeMatchDegree = 59;
    EXPECT_EQ(0, q.calcReliability());
}

// Scoring and selection on one straight road drawn as text.
class Selection : public ::testing::Test {
  protected:
    // The pool and the status are declared before the model, so they are constructed before it and
    // destroyed after it. Reordering the members would hand the model objects that do not exist
    // yet.
    Selection()
        : net_(R"(
              A---------B---------C---------D---------E
          )",
               {"main: A B C D E class=3"}),
          model_(MatchLocationType::kGps, pool_, status_) {}
    // The road is in the pool only after this load. A fatal failure here keeps the test body from
    // running, so road() is not called on an empty pool.
    void SetUp() override { ASSERT_TRUE(net_.load(pool_)); }

    // The drawing holds a single road, so index 0 of its block is that road. A second road in the
    // drawing would make this index depend on the load order.
    std::shared_ptr<Road> road() { return pool_.getBlockID_y(net_.block().m_iIndexX, net_.block().m_iIndexY)->m_data->m_roads[0]; }
    // One candidate on the road, continuing `parent`, with its scores.
    static std::shared_ptr<RoadMatchInfo> candidate(const std::shared_ptr<Road>& r, int8_t degree,
                                                    const std::shared_ptr<RoadMatchInfo>& parent = nullptr) {
        auto c = std::make_shared<RoadMatchInfo>();
        // The piece runs from the first point to the last, which makes it a forward piece over the
        // whole road.
        c->explorNode = std::make_shared<ExplorNode>(r, 0, static_cast<int16_t>(r->m_pointxs.size() - 1));
        c->explorNode->parent = parent;
        // Both scores get the same value, so a test can set one number and need not know which of
        // the two a selection step compares.
        c->matchdegree = degree;
        c->routeMatchDegree = degree;
        return c;
    }

    MemoryData pool_;
    DriveStatus status_;
    TextNetwork net_;
    MapMatchModel model_;
};

// Feeds four fixes through matching and history in the order the model needs: each fix is matched
// against the previous entry, then stored, and becomes the previous entry for the next. The first
// two give candidates but no match result, and the third gives the first one.
TEST_F(Selection, AcquiresAtTheThirdFixAndWeighsTheHistory) {
    Explore explore(pool_);
    std::shared_ptr<GpsMatchInfo> last;
    const std::vector<LocationInt> fixes = net_.drive("ABCDE", roadnettest::DriveOptions(12));
    std::vector<std::shared_ptr<GpsMatchInfo>> seen;
    for (size_t i = 0; i < 4; ++i) {
        LocationInt f = fixes[i];
        // Distance and interval are measured from the previous fix, so the first fix has neither.
        // 12 m in 1000 ms agrees with the 12 m/s drive and with the speed expected of the fourth
        // fix.
        if (last) {
            f.distance = 12;
            f.timeInterval = 1000;
        }
        auto q = std::make_shared<GpsMatchInfo>();
        q->gpsLocation = f;
        FixMatching::correctingToRoad(explore, model_, f, *q, last.get(), FixMatching::kGpsSearchAfreshAt);
        last = model_.manageOldData(q) ? q : nullptr;
        ASSERT_TRUE(last) << i;
        ASSERT_EQ(1u, q->roadMatchInfos.size()) << i;
        seen.push_back(q);
    }
    EXPECT_FALSE(seen[0]->matchResult);
    EXPECT_FALSE(seen[1]->matchResult);
    ASSERT_TRUE(seen[2]->matchResult);
    EXPECT_EQ(net_.roadId("main"), seen[2]->matchResult->roadID);
    EXPECT_EQ(0, seen[2]->matchResult->firstMatch);
    EXPECT_EQ(100, seen[2]->matchResult->reliability);
    EXPECT_NEAR(12.0f, seen[3]->matchResult->speed, 1.5f);
    // Afresh the route score is 0.4 of the own score; with one fix before, that fix's
    // score counts halved.
    const RoadMatchInfo& first = *seen[0]->roadMatchInfos[0];
    const RoadMatchInfo& second = *seen[1]->roadMatchInfos[0];
    // The product is cut to a whole number, not rounded. With own scores of 90 the first fix gets
    // 36, and the second gets 45 * 0.6 + 36 = 63.
    EXPECT_EQ(static_cast<int>(first.matchdegree * 0.4), first.routeMatchDegree);
    EXPECT_EQ(static_cast<int>(first.matchdegree / 2.0 * 0.6 + second.matchdegree * 0.4), second.routeMatchDegree);
    // The comparison is by pointer: the second candidate must continue the very node of the first,
    // not an equal copy.
    EXPECT_EQ(first.explorNode.get(), second.parentInfo()->explorNode.get());
}

// Pieces 0 to 2 and 2 to 4 run the same way on the same road and join into 0 to 4. The piece from
// 4 to 0 runs backward, so it stays a candidate of its own although it covers the same points.
TEST_F(Selection, EqualPiecesOfTwoRoutesBecomeOneCandidateCoveringBoth) {
    LocationInt f = net_.drive("ABCDE")[3];
    const std::vector<ExploreRoute> routes = {
        {std::make_shared<ExplorNode>(road(), 0, 2)},
        {std::make_shared<ExplorNode>(road(), 2, 4)},
        {std::make_shared<ExplorNode>(road(), 4, 0)},
    };
    const auto out = model_.calcMatchDegree_routes_lastGpsMatchInfo_IsFistmatch(f, routes, nullptr, 1);
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(0, out[0]->explorNode->startIndex);
    EXPECT_EQ(4, out[0]->explorNode->endIndex);
    EXPECT_TRUE(out[1]->explorNode->isBackward());
    EXPECT_GT(out[0]->matchdegree, out[1]->matchdegree);  // the fix heads east
}

// The rival scores 80 each time and only the score of the road matched before changes. At 75, five
// points behind, that road is kept; at 74 the rival takes over; at 81 it wins on score alone.
TEST_F(Selection, TheRoadThatContinuesTheMatchHoldsWithinTheMargin) {
    // A copy with another id has the same geometry, so the two roads differ for the selection only
    // in id, score and parent.
    const auto other = std::make_shared<Road>(*road());
    other->m_iRoadID = road()->m_iRoadID + 1;
    for (const auto& [held, expectRoad] : {std::pair{75, 0}, std::pair{74, 1}, std::pair{81, 0}}) {
        MapMatchModel model(MatchLocationType::kGps, pool_, status_);
        GpsMatchInfo warmUp;
        warmUp.roadMatchInfos = {candidate(road(), 90)};
        warmUp.retMatchIndex = 0;
        // The model is given a matched entry first, because the thresholds passed to the selection
        // below are read from its state by getMatchDegree.
        model.changeStatus_CurrendStatus(warmUp, 1);

        GpsMatchInfo last;
        last.roadMatchInfos = {candidate(road(), 85), candidate(other, 70)};
        last.retMatchIndex = 0;
        last.matchResult = MatchResult{};
        GpsMatchInfo q;
        q.gpsLocation.timeInterval = 1000;
        // The rival stands first in the list, so the old road cannot win by its place. The parents
        // tie each candidate to its own road in the last entry, where index 0 was the chosen one.
        q.roadMatchInfos = {candidate(other, 80, last.roadMatchInfos[1]),
                            candidate(road(), static_cast<int8_t>(held), last.roadMatchInfos[0])};
        const auto result = model.selectBestMatch_GpsMatchInfo_OldMatchInfo_TwoRslt(0, q, &last, model.getMatchDegree());
        ASSERT_TRUE(result) << held;
        const int32_t expected = expectRoad == 0 ? road()->m_iRoadID : other->m_iRoadID;
        EXPECT_EQ(expected, result->roadID) << held;
    }
}

// The pair {75, 23} holds the on-road score and the minimum for a candidate. Candidates 11 to 13
// score 79 to 77, far above the minimum, and are marked for their place in the list alone.
TEST_F(Selection, ScreensCandidatesBelowTheMinimumAndBeyondTheEleventh) {
    GpsMatchInfo q;
    for (int i = 0; i < 14; ++i) q.roadMatchInfos.push_back(candidate(road(), static_cast<int8_t>(90 - i)));
    q.roadMatchInfos.push_back(candidate(road(), 22));
    const auto result = model_.selectBestMatch_GpsMatchInfo_OldMatchInfo_TwoRslt(1, q, nullptr, {75, 23});
    ASSERT_TRUE(result);
    for (size_t i = 0; i < q.roadMatchInfos.size(); ++i)
        EXPECT_EQ(i > 10 ? 1 : 0, q.roadMatchInfos[i]->delMark) << i;
    // Below the on-road score there is no match and no chosen index.
    GpsMatchInfo weak;
    weak.roadMatchInfos = {candidate(road(), 74)};
    EXPECT_FALSE(model_.selectBestMatch_GpsMatchInfo_OldMatchInfo_TwoRslt(1, weak, nullptr, {75, 23}));
    EXPECT_EQ(-1, weak.retMatchIndex);
}

// Each limit is tested on both sides: 500 m continues and 501 m starts afresh, 300999 ms continues
// and 301000 ms starts afresh. A tunnel lifts the distance limit and an earlier stop lifts the
// time limit.
TEST_F(Selection, WhenMatchingStartsAfresh) {
    const auto tunnel = roadOf(2, 2, 7, true);
    struct Case {
        const char* what;
        int32_t distance;
        int32_t intervalMs;
        bool stoppedBefore;
        bool inTunnel;
        uint8_t afresh;
    };
    const Case cases[] = {
        {"near and soon", 500, 300999, false, false, 0},
        {"501 m away", 501, 1000, false, false, 1},
        {"501 m away from a tunnel", 501, 1000, false, true, 0},
        {"more than 300 s later", 100, 301000, false, false, 1},
        {"more than 300 s later after a stop", 100, 301000, true, false, 0},
    };
    for (const Case& c : cases) {
        DriveStatus status;
        status.setLastStatus(c.stoppedBefore ? DriveState::kStopped : DriveState::kMoving);
        MapMatchModel model(MatchLocationType::kGps, pool_, status);
        LocationInt f;
        // With no history there is nothing to continue, so the answer is 1 whatever the fix holds.
        // This has to be asked before the entry is stored.
        EXPECT_EQ(1, model.needFirstMatch(f)) << "empty history";
        auto entry = std::make_shared<GpsMatchInfo>();
        entry->roadMatchInfos = {candidate(c.inTunnel ? tunnel : road(), 90)};
        // The index names the candidate that was matched, and through it the road, tunnel or not,
        // that the distance rule looks at.
        entry->retMatchIndex = 0;
        model.manageOldData(entry);
        f.distance = c.distance;
        f.timeInterval = c.intervalMs;
        EXPECT_EQ(c.afresh, model.needFirstMatch(f)) << c.what;
    }
}

// Each candidate owns its parent, so the newest one would keep all thirty alive if the links were
// never cut. Weak pointers watch the candidates without adding owners of their own.
TEST_F(Selection, HistoryKeepsElevenFixesAndCutsTheOldestFromTheRest) {
    std::vector<std::weak_ptr<RoadMatchInfo>> candidates;
    std::shared_ptr<RoadMatchInfo> parent;
    for (int i = 0; i < 30; ++i) {
        auto q = std::make_shared<GpsMatchInfo>();
        parent = candidate(road(), 90, parent);
        q->roadMatchInfos = {parent};
        candidates.push_back(parent);
        ASSERT_EQ(1, model_.manageOldData(q));
        EXPECT_LE(model_.getGpsMatchInfos().size(), MapMatchModel::kGpsHistory);
    }
    // Of 30 entries the last eleven remain, indices 19 to 29. Candidate 18 can only expire if the
    // parent link of 19 was cut when its entry left the history.
    for (size_t i = 0; i < candidates.size(); ++i) EXPECT_EQ(i >= 19, !candidates[i].expired()) << i;
    // A fix without candidates is not kept.
    EXPECT_EQ(0, model_.manageOldData(std::make_shared<GpsMatchInfo>()));
    model_.clear();
    EXPECT_TRUE(model_.getGpsMatchInfos().empty());
    // The test still owns the newest candidate after the clear, so it can see that clearing also
    // cuts the parent link and does not just drop the entries.
    EXPECT_FALSE(parent->explorNode->parent);
}

// Route matching says which roads the guided route runs on.
class OneRoadRoute : public RouteRoadQuery {
  public:
    explicit OneRoadRoute(int32_t id) : id_(id) {}
    // Answers 1 for its own road driven forward and 0 otherwise, and counts the calls so that a
    // test can tell whether the model asked at all.
    int isAtRgRoute_dtf_isManageResult(const std::shared_ptr<Road>& road, bool forward, bool manage) override {
        ++asked;
        managed += manage ? 1 : 0;
        return road->m_iRoadID == id_ && forward ? 1 : 0;
    }
    int asked = 0;
    int managed = 0;

  private:
    int32_t id_;
};

TEST_F(Selection, TheGuidedRouteRaisesItsRoadByTen) {
    LocationInt f = net_.drive("ABCDE")[3];
    const std::vector<ExploreRoute> routes = {{std::make_shared<ExplorNode>(road(), 0, 4)},
                                              {std::make_shared<ExplorNode>(road(), 4, 0)}};
    // Scored before the route is set, with the same fix and pieces as the guided call, so any
    // difference between the two results comes from the route.
    const auto plain = model_.calcMatchDegree_routes_lastGpsMatchInfo_IsFistmatch(f, routes, nullptr, 1);
    auto route = std::make_shared<OneRoadRoute>(road()->m_iRoadID);
    model_.setRGRouteMatch(route);
    const auto guided = model_.calcMatchDegree_routes_lastGpsMatchInfo_IsFistmatch(f, routes, nullptr, 1);
    ASSERT_EQ(2u, plain.size());
    ASSERT_EQ(2u, guided.size());
    EXPECT_EQ(plain[0]->routeMatchDegree + 10, guided[0]->routeMatchDegree);  // forward: on the route
    EXPECT_EQ(plain[1]->routeMatchDegree, guided[1]->routeMatchDegree);
    EXPECT_EQ(2, route->asked);
    EXPECT_EQ(2, route->managed);
    // A model of route positions does not ask, and adds ten to every candidate.
    MapMatchModel positions(MatchLocationType::kRoute, pool_, status_);
    positions.setRGRouteMatch(route);
    const auto onRoute = positions.calcMatchDegree_routes_lastGpsMatchInfo_IsFistmatch(f, routes, nullptr, 1);
    // The count is still 2 from the guided call above, which shows that this model put no question
    // to the route.
    EXPECT_EQ(2, route->asked);
    ASSERT_FALSE(onRoute.empty());
    // The ten points are added after the weighted score is cut to a whole number: an own score of
    // 90 would give 36 + 10 = 46.
    EXPECT_EQ(static_cast<int>(onRoute[0]->matchdegree * 0.4) + 10, onRoute[0]->routeMatchDegree);
}

}  // namespace
