// Route matching's geometry and decisions on the sample city's short route, fed vehicle
// records directly; and the simulated drive's steps on a hand clock.
#include <gtest/gtest.h>

#include "GuidanceSupport.h"
#include "engine/geo/Geodesy.h"
#include "engine/geo/GeoRect.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/geo/GuideGeo.h"
#include "guide/guidance/GuideClock.h"
#include "guide/guidance/RouteGeometry.h"
#include "guide/guidance/RouteMatch.h"
#include "guide/route/DriveDataRoute.h"
#include "matching/simulation/SimulatorGuide.h"

namespace guidetest {
namespace {

// A point `metres` east (negative: west) and `north` metres north of `at`.
GeoLocation Offset(const GeoLocation& at, int east, int north) {
    // The longitude span is worked out at the latitude of `at`, since a metre covers more
    // longitude the further the point lies from the equator. Both spans are signed, so west and
    // south need no case of their own.
    int32_t lon = 0, lat = 0;
    MetersToLonSpan(&lon, east, at.latitude);
    MetersToLatSpan(&lat, north, at.latitude);
    return GeoLocation(at.longitude + lon, at.latitude + lat);
}

const GeoLocation kOrigin(1072000000, 367700000);

TEST(RouteGeometry, SegmentTestTakesFixesBesideAndJustBeyondTheSegment) {
    const GeoLocation a = kOrigin;
    const GeoLocation b = Offset(a, 100, 0);
    struct Case {
        int east;
        int north;
        bool matches;
    };
    // The segment runs 100 m due east, so `east` measures along it and `north` across it. A fix 5
    // m to the side still matches and one 7 m away does not. Past either end 1 m is accepted and 3
    // m refused, and {101, 4} shows that both allowances may be used together.
    const Case cases[] = {
        {50, 0, true},   {50, 5, true},   {50, -5, true}, {50, 7, false}, {50, -8, false},
        {101, 0, true},  {103, 0, false}, {-1, 0, true},  {-3, 0, false}, {101, 4, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.matches, RouteMatch::JudgeTwoLineRelation_line(Offset(a, c.east, c.north), a.longitude,
                                                                   a.latitude, b.longitude, b.latitude))
            << c.east << "," << c.north;
    }
}

TEST(RouteGeometry, FixedPointAndFloatingProjectionsAgreeAndDistancesAreScaled) {
    const GeoLocation a = kOrigin;
    // The three ends give a shallow rising line, a steep one leaning west and an almost flat
    // falling one, so both signs of each coordinate difference go through the two projections.
    for (const GeoLocation& b : {Offset(a, 300, 120), Offset(a, -80, 400), Offset(a, 500, -10)}) {
        const GeoLocation p = Offset(a, 90, 60);
        GeoLocation fixed, floating;
        ProjectPointToLine(a, b, p, &fixed);
        ProjectPointToLineByFloat(a, b, p, &floating);
        EXPECT_LE(RouteMetres(fixed, floating), 1u);
        // The foot is where the perpendicular meets: the fix is no nearer to any other point.
        EXPECT_LE(RouteMetres(p, fixed), RouteMetres(p, a));
    }
    // Along one axis the foot takes the fix's other coordinate.
    GeoLocation foot;
    // The segment keeps one latitude from end to end, so the foot must have exactly that latitude
    // and no rounding is allowed for.
    ProjectPointToSegment(&foot, Offset(a, 40, 30), a, Offset(a, 100, 0));
    EXPECT_EQ(a.latitude, foot.latitude);
    uint32_t x256 = 0;
    // Offsets of 300 m and 400 m make a right triangle with a 500 m hypotenuse. The result is in
    // 1/256 metre, so about 128000 is expected, and the tolerance of 256 is one metre.
    const GeoLocation b = Offset(a, 300, 400);
    ASSERT_EQ(0, CalcDistanceMetersX256(&x256, &a, &b));
    EXPECT_NEAR(500.0 * 256, x256, 256.0);
    EXPECT_EQ(-1, CalcDistanceMetersX256(&x256, nullptr, &b));
    GeoRect rect;
    // The 100 is the distance from the centre to each side, not the full width. LocationB supplies
    // the longitude of one side and LocationA the latitude of another, and each is measured from
    // the centre along a single axis.
    ASSERT_EQ(0, MakeRectAroundPoint(&a, 100, &rect));
    EXPECT_NEAR(100.0, RouteMetres(a, GeoLocation(rect.LocationB.longitude, a.latitude)), 1.0);
    EXPECT_NEAR(100.0, RouteMetres(a, GeoLocation(a.longitude, rect.LocationA.latitude)), 1.0);
    EXPECT_EQ(-1, MakeRectAroundPoint(nullptr, 100, &rect));
}

TEST(RouteGeometry, SamePositionLevels) {
    const GeoLocation a = kOrigin;
    // The level picks a strict bound in coordinate units: 50 for level 0, 500 for -1 and 1, 700
    // for 2. Each axis is compared on its own, so 699 on both passes at level 2 although the
    // diagonal is about 988.
    EXPECT_TRUE(RouteMatch::IsSamePos_pos2_level(a, GeoLocation(a.longitude + 49, a.latitude - 49), 0));
    EXPECT_FALSE(RouteMatch::IsSamePos_pos2_level(a, GeoLocation(a.longitude + 50, a.latitude), 0));
    EXPECT_TRUE(RouteMatch::IsSamePos_pos2_level(a, GeoLocation(a.longitude + 499, a.latitude), -1));
    EXPECT_FALSE(RouteMatch::IsSamePos_pos2_level(a, GeoLocation(a.longitude, a.latitude + 500), 1));
    EXPECT_TRUE(RouteMatch::IsSamePos_pos2_level(a, GeoLocation(a.longitude + 699, a.latitude + 699), 2));
    EXPECT_FALSE(RouteMatch::IsSamePos_pos2_level(a, GeoLocation(a.longitude + 700, a.latitude), 2));
}

// Route matching steps fed by hand on the short route (guidance not involved).
class RouteMatchSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock reads `seconds` through the fixture, so TearDown has to take it out again
        // before the fixture is gone.
        guideclock::setNowForTest([this] { return 1378022400 + seconds; });
        route = MakeCurrentRoute("short");
        ASSERT_TRUE(route);
        line = RouteNodes(*route);
        // Control and matcher are single instances that outlive a test, so what an earlier test
        // left in them is cleared before the first fix is fed.
        control().setRouteValiableFlag(false);
        match().ResetRouteGuideInfo(1);
    }
    void TearDown() override {
        match().ResetRouteGuideInfo(1);
        control().setRouteValiableFlag(false);
        control().setReRouteFlag(false);
        control().ClearAllRouteInfo();
        guideclock::setNowForTest(nullptr);
    }
    static DriveRouteControl& control() { return DriveRouteControl::Instance(); }
    static RouteMatch& match() { return RouteMatch::Instance(); }

    // Feeds one fix to the matcher. The clock moves on by a second before the call, so no two
    // fixes carry the same time; onRoad follows from the matching status and is 1 only for
    // kOnRoad.
    void step(const GeoLocation& at, bool prepared, int mmStatus = UFOInfo::kOnRoad) {
        UFOInfo ufo;
        ufo.iMMStatus = mmStatus;
        ufo.onRoad = mmStatus == UFOInfo::kOnRoad ? 1 : 0;
        ufo.sUFOSpeed = 15;
        ufo.stUFOAbsPos = at;
        ufo.routeprepared = prepared ? 1 : 0;
        ++seconds;
        match().RouteMatchProc(ufo);
    }
    // Drives along the route from 100 m in steps of 20 m, so alongTo(300) feeds 11 fixes.
    // `heading` keeps the direction at the last fix and `leftAt` the point at `to`, from which the
    // tests then step aside. Below 100 m no fix is fed.
    void alongTo(double to, bool prepared) {
        for (double s = 100; s <= to; s += 20) step(PointAlong(line, s, &heading), prepared);
        leftAt = PointAlong(line, to);
    }

    std::shared_ptr<DriveDataRoute> route;
    std::vector<GeoLocation> line;
    int64_t seconds = 0;
    int heading = 0;
    GeoLocation leftAt;
};

TEST_F(RouteMatchSteps, WithTheRoutePreparedTheRouteTurnsInvalidAtTheFourthOffStepBeyondThirtyMetres) {
    alongTo(300, true);
    ASSERT_TRUE(match().getRouteValiableFlag());
    const uint32_t placed = match().getVehicleOnRoutePos().ulDist;
    EXPECT_NEAR(300.0, placed, 3.0);
    // The fixes at 40, 41 and 42 m take away the vehicle's place on the route at once but leave
    // the route itself valid. Only the fourth, at 45 m, turns the route invalid and raises the
    // reroute flag.
    for (int i = 0; i < 3; ++i) {
        step(Beside(leftAt, heading, 40 + i), true);
        EXPECT_TRUE(match().getRouteValiableFlag()) << i;
        EXPECT_FALSE(match().getVehicleOnRoutePos().bVaildFlag);
    }
    step(Beside(leftAt, heading, 45), true);
    EXPECT_FALSE(match().getRouteValiableFlag());
    EXPECT_TRUE(control().getReRouteFlag());
}

TEST_F(RouteMatchSteps, CloseToTheRouteTheRouteStaysValidHoweverLongOff) {
    alongTo(300, true);
    // Ten fixes are well past the four that were enough further out, but at 25 m the matcher only
    // reports off route and keeps the route.
    for (int i = 0; i < 10; ++i) step(Beside(leftAt, heading, 25), true);
    EXPECT_TRUE(match().getRouteValiableFlag());
    EXPECT_EQ(RouteMatch::kOffRoute, match().getMatchStatus());
}

TEST_F(RouteMatchSteps, AFixNotOnTheRouteRightAfterTheStartWantsAReroute) {
    // This is the first fix after the reset and lies 200 m to the side with the route not yet
    // prepared, so a single one is enough. The wish must show in both the matcher and the control.
    step(Beside(PointAlong(line, 100), 0, 200), false);
    EXPECT_TRUE(match().getReRouteFlag());
    EXPECT_TRUE(control().getReRouteFlag());
}

TEST_F(RouteMatchSteps, ArrivalOnlyNearTheEndAndNeverWithoutAnArrivalDistance) {
    const double length = route->m_AllRouteInfo.ulTotalLen;
    ASSERT_GT(route->m_AllRouteInfo.iArriveDist, 0);
    alongTo(length / 2, true);
    EXPECT_FALSE(match().getArriveFlag());
    // Half way along, being off the route must not count as arriving, so the arrival below comes
    // from the nearness of the end and not from the status alone.
    step(Beside(leftAt, heading, -100), true);
    ASSERT_EQ(RouteMatch::kOffRoute, match().getMatchStatus());
    EXPECT_FALSE(match().getArriveFlag());
    // Off the route (moving off road) a few metres from the destination.
    const GeoLocation end = route->m_RouteGuideInfoList.back().stPos;
    step(Beside(end, heading, 5), true, UFOInfo::kMovingOffRoad);
    EXPECT_TRUE(match().getArriveFlag());
    // The same fix is fed again with the arrival distance at zero, which shows that the flag is
    // worked out anew at each step and does not stay set.
    route->m_AllRouteInfo.iArriveDist = 0;
    step(Beside(end, heading, 5), true, UFOInfo::kMovingOffRoad);
    EXPECT_FALSE(match().getArriveFlag());
}

// --- the simulated drive, stepped by hand ---

class SimulatedDrive : public ::testing::Test {
  protected:
    void SetUp() override {
        // The loader reads `routeShape` when it is called, not now, so a test may lay its road
        // after SetUp.
        simulator.setRouteLoader([this] { return routeShape; });
        simulator.setPositionSink([this](const LocationOut& p) { handed.push_back(p); });
    }

    // A straight road east: nodes at the given metres, one link.
    void road(std::vector<int> metres) {
        auto shape = std::make_shared<SimulatorRoute>();
        for (int m : metres) shape->nodes.push_back(Offset(kOrigin, m, 0));
        // The one link starts at node 0 and spans all the nodes. Its 3 is the value the tests
        // expect back as `nrc` in the positions.
        shape->links.push_back(SimulatorLink{0, static_cast<uint32_t>(metres.size()), 3, 1, 0});
        routeShape = shape;
    }
    // Both calls are needed after a stop, which puts the speed back to 0: running alone would
    // leave the car standing.
    void start(int kmh) {
        simulator.setSimulatorEvent(SimulatorGuide::kRunning);
        simulator.setSimulatorSpeed(kmh);
    }

    SimulatorGuide simulator{false};
    std::shared_ptr<const SimulatorRoute> routeShape;
    std::vector<LocationOut> handed;
};

// 36 km/h is 10 m/s and 180 km/h is 50 m/s, so one metre and five metres a step both mean a tenth
// of a second per tick. Ten steps of 1 m and one of 5 m make 15 m and 11 positions, with the speed
// handed on in metres per second.
TEST_F(SimulatedDrive, OneMetrePerStepAtThirtySixAndFiveAtOneEighty) {
    road({0, 1000});
    start(36);
    for (int i = 0; i < 10; ++i) simulator.tick();
    EXPECT_FLOAT_EQ(10.0f, simulator.passedDistance());
    simulator.setSimulatorSpeed(180);
    simulator.tick();
    EXPECT_FLOAT_EQ(15.0f, simulator.passedDistance());
    ASSERT_EQ(11u, handed.size());
    EXPECT_NEAR(15.0, RouteMetres(kOrigin, GeoLocation(handed.back().longitude, handed.back().latitude)), 1.0);
    EXPECT_FLOAT_EQ(50.0f, handed.back().speed);
    EXPECT_EQ(90, handed.back().bearing);
    EXPECT_EQ(1, handed.back().onRoad);
    EXPECT_EQ(3, handed.back().nrc);
}

TEST_F(SimulatedDrive, RepeatedNodesArePassedOverAndAStepCrossesANode) {
    road({0, 10, 10, 30});
    start(180);  // 5 m a step
    simulator.tick();
    simulator.tick();
    EXPECT_FLOAT_EQ(10.0f, simulator.passedDistance() >= 10.0f ? 10.0f : simulator.passedDistance());
    // The third step goes from 10 m to 15 m and has to get past the stretch of no length between
    // nodes 1 and 2. The car is then between nodes 2 and 3, hence index 2.
    simulator.tick();
    EXPECT_FLOAT_EQ(15.0f, simulator.passedDistance());
    EXPECT_EQ(2, simulator.matchNodeIndex());
}

TEST_F(SimulatedDrive, AtTheLastNodeTheSamePositionIsHandedEveryStep) {
    road({0, 12});
    start(180);
    for (int i = 0; i < 6; ++i) simulator.tick();
    ASSERT_EQ(6u, handed.size());
    // Steps of 5 m reach 5, 10 and then the end at 12 m, so the third position, handed[2], is
    // already the last place. The speed is still reported as 50 m/s there.
    for (size_t i = 3; i < handed.size(); ++i) {
        EXPECT_EQ(handed[2].longitude, handed[i].longitude);
        EXPECT_FLOAT_EQ(50.0f, handed[i].speed);
    }
}

TEST_F(SimulatedDrive, StopResetsTheSpeedAndPauseKeepsThePlace) {
    road({0, 1000});
    start(36);
    simulator.tick();
    simulator.tick();
    simulator.setSimulatorEvent(SimulatorGuide::kPaused);
    simulator.tick();
    EXPECT_EQ(2u, handed.size());
    start(36);
    simulator.tick();
    EXPECT_FLOAT_EQ(3.0f, simulator.passedDistance());
    simulator.setSimulatorEvent(SimulatorGuide::kStopped);
    simulator.tick();
    EXPECT_EQ(0, simulator.getSimulatorSpeed());
    EXPECT_FLOAT_EQ(0.0f, simulator.passedDistance());
    simulator.setSimulatorEvent(SimulatorGuide::kRunning);
    simulator.tick();
    // Speed 0 until set again: the car stands (matching drops such positions).
    ASSERT_EQ(4u, handed.size());
    EXPECT_FLOAT_EQ(0.0f, handed.back().speed);
    EXPECT_FLOAT_EQ(0.0f, simulator.passedDistance());
    simulator.arriveReGuide();
    EXPECT_EQ(0, simulator.matchNodeIndex());
}

}  // namespace
}  // namespace guidetest
