// Matching cases drawn as text, and the sample city's stop-and-go drive: a service road
// 20 m beside the road driven, a Y-junction whose arms part at 15 degrees, a car that
// stops and goes, and fast on a highway.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "matching/match/ExplorNode.h"
#include "matching/network/Road.h"
#include "matching/records/GEOHelper.h"
#include "matching/store/MemoryData.h"
#include "roadnet/CityNetwork.h"
#include "roadnet/MatchDrive.h"
#include "roadnet/TextNetwork.h"

namespace {

using roadnettest::MatchDrive;
using roadnettest::TextNetwork;

// Lateral offsets in metres, repeated fix after fix.
std::function<double(int)> cycle(std::vector<double> offsets) {
    return [offsets = std::move(offsets)](int k) { return offsets[static_cast<size_t>(k) % offsets.size()]; };
}

// The best route score of a candidate on each road, for one fix.
std::map<int32_t, int> bestByRoad(const GpsMatchInfo& q) {
    std::map<int32_t, int> best;
    for (const auto& c : q.roadMatchInfos) {
        int& b = best.try_emplace(c->explorNode->road->m_iRoadID, -128).first->second;
        b = std::max<int>(b, c->routeMatchDegree);
    }
    return best;
}

// The match of every fix (0 without one), checking on the way that between two competing
// roads the match moved only when the other road led by more than the margin, and stayed
// when it led by no more. `held` counts the fixes where the match stayed though the other
// road led.
struct Matches {
    std::vector<int32_t> road;
    int held = 0;
};
Matches matchWithMargin(MemoryData& pool, const std::vector<LocationInt>& fixes, int32_t one, int32_t other) {
    MatchDrive drive(pool);
    Matches out;
    std::optional<int32_t> before;
    for (const LocationInt& f : fixes) {
        const MatchDrive::Step step = drive.feed(f);
        const int32_t road = step.matched() ? step.info->matchResult->roadID : 0;
        out.road.push_back(road);
        const std::map<int32_t, int> best = bestByRoad(*step.info);
        if (before && (*before == one || *before == other) && (road == one || road == other) &&
            best.count(one) && best.count(other)) {
            const int lead = best.at(*before == one ? other : one) - best.at(*before);
            if (road == *before) {
                EXPECT_LE(lead, 5) << "held against a road that led by " << lead << " at fix " << out.road.size() - 1;
                out.held += lead > 0 ? 1 : 0;
            } else {
                EXPECT_GT(lead, 5) << "moved to a road that led by " << lead << " at fix " << out.road.size() - 1;
            }
        }
        if (road) before = road;
    }
    return out;
}

int switchesBetween(const std::vector<int32_t>& matched, int32_t one, int32_t other) {
    int n = 0;
    int32_t before = 0;
    for (const int32_t road : matched) {
        if (road != one && road != other) continue;
        n += before && road != before ? 1 : 0;
        before = road;
    }
    return n;
}

// A service road 20 m south of the road, joining it at E and F.
class ServiceRoad : public ::testing::Test {
  protected:
    ServiceRoad()
        : net_(R"(
              A----------E-----------------------------------F----------B
                          \                                 /
                           C-------------------------------D
          )",
               {"a: A E class=2", "main: E F class=2", "b: F B class=2", "service: E C D F class=6"}) {}
    void SetUp() override { ASSERT_TRUE(net_.load(pool_)); }

    MemoryData pool_;
    TextNetwork net_;
};

TEST_F(ServiceRoad, FixesDriftingTowardTheServiceRoadDoNotTakeTheMatchOffTheRoadDriven) {
    // Bursts of fixes 16 m south, 4 m from the service road.
    const auto fixes =
        net_.drive("AEFB", roadnettest::DriveOptions(14, cycle({0, 6, 12, 16, 16, 16, 9, 4, 16, 16, 13, 2})));
    const Matches m = matchWithMargin(pool_, fixes, net_.roadId("main"), net_.roadId("service"));
    ASSERT_GT(m.road.size(), 30u);
    for (size_t i = 2; i < m.road.size(); ++i) {
        EXPECT_NE(0, m.road[i]) << i;
        EXPECT_NE(net_.roadId("service"), m.road[i]) << i;
    }
    EXPECT_GT(m.held, 0) << "the service road never led: the case does not test the margin";
}

TEST_F(ServiceRoad, ACarOnTheServiceRoadIsMatchedToItOnceItIsConsistentlyBetter) {
    // The first 80 m on the service road the fixes lean 13 m north, toward the road.
    const double enter = net_.lengthOf("AE");
    const auto fixes = net_.drive("AECDFB", roadnettest::DriveOptions(14, [&](int k) {
                                      const double along = 14.0 * k;
                                      return along > enter && along < enter + 80 ? -13.0 : 0.0;
                                  }));
    const Matches m = matchWithMargin(pool_, fixes, net_.roadId("main"), net_.roadId("service"));
    const double c = net_.lengthOf("AEC"), d = net_.lengthOf("AECD");
    int heldOnMain = 0;
    for (size_t i = 1; i < m.road.size(); ++i) {
        const double along = 14.0 * static_cast<double>(i);
        if (along > enter && along < enter + 80) heldOnMain += m.road[i] == net_.roadId("main") ? 1 : 0;
        if (along > c + 160 && along < d) {
            EXPECT_EQ(net_.roadId("service"), m.road[i]) << i;
        }
    }
    EXPECT_GT(heldOnMain, 0) << "the fixes never pulled the match onto the road";
    EXPECT_GT(m.held, 0);
    EXPECT_EQ(1, switchesBetween(m.road, net_.roadId("main"), net_.roadId("service")));
}

// A Y-junction: the stem S-Y, its arms 300 m long at 7.5 degrees either side.
class YJunction : public ::testing::Test {
  protected:
    YJunction()
        : net_(R"(
                                                                L



              S-------------------Y



                                                                R
          )",
               {"stem: S Y", "left: Y L", "right: Y R"}) {}
    void SetUp() override { ASSERT_TRUE(net_.load(pool_)); }

    MemoryData pool_;
    TextNetwork net_;
};

TEST_F(YJunction, TheArmsPartAt15Degrees) {
    const int turn = GEOHelper::calcVectorAngel_outAngle(net_.headingAlong("YL", 1), net_.headingAlong("YR", 1));
    EXPECT_NEAR(15, turn, 1.5);
}

TEST_F(YJunction, AnArmTakenOnTheFirstFixesIsHeldUntilTheOtherIsConsistentlyBetter) {
    for (const char* way : {"SYR", "SYL"}) {
        const bool right = way[2] == 'R';
        const int32_t driven = net_.roadId(right ? "right" : "left");
        const int32_t other = net_.roadId(right ? "left" : "right");
        // Past the fork the fixes lie 10 m toward the other arm and head along it for 60 m.
        const double fork = net_.lengthOf("SY");
        const auto leaning = [&](int k) { return 12.0 * k > fork && 12.0 * k < fork + 60; };
        roadnettest::DriveOptions options(12, [&](int k) { return leaning(k) ? (right ? -10.0 : 10.0) : 0.0; });
        options.headingError = [&](int k) { return leaning(k) ? (right ? -15.0 : 15.0) : 0.0; };
        const auto fixes = net_.drive(way, options);
        const Matches m = matchWithMargin(pool_, fixes, driven, other);
        int onOther = 0;
        for (size_t i = 1; i < m.road.size(); ++i) {
            onOther += m.road[i] == other ? 1 : 0;
            if (12.0 * static_cast<double>(i) > fork + 150) {
                EXPECT_EQ(driven, m.road[i]) << way << " " << i;
            }
        }
        EXPECT_GT(onOther, 0) << way << ": the fixes never pulled the match onto the other arm";
        EXPECT_GT(m.held, 0) << way;
        EXPECT_EQ(1, switchesBetween(m.road, driven, other)) << way;
    }
}

// A class-0 road for the drive status: 600 m east.
class StopAndGo : public ::testing::Test {
  protected:
    StopAndGo()
        : net_(R"(
              A-----------------------------------------------------------B
          )",
               {"highway: A B class=0"}),
          drive_(pool_) {}
    void SetUp() override { ASSERT_TRUE(net_.load(pool_)); }

    MatchDrive::Step at(double along, float speed, double seconds, double right = 0) {
        LocationInt f;
        const GeoLocation p = net_.pointAlong("AB", along, right);
        f.longitude = p.longitude;
        f.latitude = p.latitude;
        f.speed = speed;
        f.bearing = net_.headingAlong("AB", along);
        f.accuracy = 5;
        f.provider = PositionProvider::kGpsFine;
        f.time = 1.0e9 + seconds;
        return drive_.feed(f);
    }

    MemoryData pool_;
    TextNetwork net_;
    MatchDrive drive_;
};

TEST_F(StopAndGo, AStandingCarIsNotMatchedAndTheFirstMovingFixGoesOn) {
    double along = 10, t = 0;
    for (int i = 0; i < 8; ++i, along += 12, ++t) ASSERT_TRUE(at(along, 12, t).qualifying);
    ASSERT_TRUE(at(along, 12, t).matched());
    for (const float speed : {9.0f, 6.0f, 3.0f, 1.5f}) {
        along += speed;
        ++t;
        EXPECT_EQ(DriveState::kMoving, at(along, speed, t).status);
    }
    // Standing: the receiver drifts at 0.5 m/s; the location service passes a fix on only
    // after the car's fix moved 5 m, here every 5 s.
    t += 5;
    const MatchDrive::Step stop = at(along, 0.5f, t, 6);
    EXPECT_EQ(DriveState::kStopped, stop.status);
    EXPECT_FALSE(stop.qualifying);
    for (const double right : {-2.0, 5.0, -1.0, 6.0}) {
        t += 5;
        const MatchDrive::Step standing = at(along + right / 2, 0.5f, t, right);
        EXPECT_EQ(DriveState::kStopped, standing.status);
        EXPECT_FALSE(standing.qualifying);
        EXPECT_FALSE(standing.matched());
    }
    // The first moving fix goes, and the road is followed on rather than searched afresh.
    along += 4;
    ++t;
    const MatchDrive::Step going = at(along, 4, t);
    EXPECT_EQ(DriveState::kMoving, going.status);
    ASSERT_TRUE(going.qualifying);
    ASSERT_TRUE(going.matched());
    EXPECT_EQ(0, going.info->matchResult->firstMatch);
    EXPECT_EQ(net_.roadId("highway"), going.info->matchResult->roadID);
}

TEST_F(StopAndGo, SixFixesAt20MetresASecondOnAClass0RoadAreFast) {
    double along = 10, t = 0;
    for (const float speed : {12.0f, 14.0f, 16.0f, 18.0f, 19.0f}) {
        EXPECT_EQ(DriveState::kMoving, at(along, speed, t).status);
        along += speed;
        ++t;
    }
    for (int i = 0; i < 6; ++i, along += 20, ++t) {
        EXPECT_EQ(i < 5 ? DriveState::kMoving : DriveState::kFast, at(along, 20, t).status) << i;
    }
    const MatchDrive::Step fast = at(along, 21, t);
    EXPECT_EQ(DriveState::kFast, fast.status);
    EXPECT_TRUE(fast.matched());  // still matched, the heading weighted more
    along += 21;
    ++t;
    EXPECT_EQ(DriveState::kMoving, at(along, 19.9f, t).status);
}

TEST(SampleCityStopAndGo, EveryStandStopsMatchingUntilTheCarGoes) {
    MemoryData pool;
    ASSERT_GT(roadnettest::loadCity(pool), 0);
    const roadnettest::Trace trace = roadnettest::readTrace("stop_and_go");
    ASSERT_GT(trace.fixes.size(), 300u);
    const auto linkOf = roadnettest::linkOfRoad();
    MatchDrive drive(pool);
    // The location service passes a fix on once it lies 5 m from the last one passed.
    std::optional<LocationInt> passed;
    int stands = 0, stoppedInStand = 0, matchedWhileStopped = 0, moving = 0, onTrueRoad = 0;
    bool inStand = false, stoppedThisStand = false, acquired = false;
    int statusBefore = DriveState::kUnknown;
    for (const roadnettest::TraceFix& f : trace.fixes) {
        if (f.standing && !inStand) {
            ++stands;
            stoppedThisStand = false;
        }
        inStand = f.standing;
        if (!f.hasFix) continue;
        if (passed && GEOHelper::calcDistanceOnEarth(passed->longitude, passed->latitude, f.fix.longitude,
                                                     f.fix.latitude) < 5)
            continue;
        passed = f.fix;
        const MatchDrive::Step step = drive.feed(f.fix);
        if (step.status == DriveState::kStopped) {
            matchedWhileStopped += step.qualifying ? 1 : 0;
            if (inStand && !stoppedThisStand) {
                stoppedThisStand = true;
                ++stoppedInStand;
            }
        }
        // Out of a stop, the first fix faster than 3 m/s goes.
        if (statusBefore == DriveState::kStopped && f.fix.speed > 3) {
            EXPECT_EQ(DriveState::kMoving, step.status);
        }
        statusBefore = step.status;
        acquired = acquired || step.matched();
        if (!acquired || f.standing) continue;
        ++moving;
        if (step.matched() && linkOf.at(step.info->matchResult->roadID) == f.link) ++onTrueRoad;
    }
    EXPECT_EQ(3, stands);
    EXPECT_EQ(3, stoppedInStand);
    EXPECT_EQ(0, matchedWhileStopped);
    std::printf("stop_and_go: %d moving fixes after acquisition, %.2f%% on the true road\n", moving,
                100.0 * onTrueRoad / std::max(moving, 1));
    EXPECT_GT(onTrueRoad, moving * 9 / 10);
}

}  // namespace
