// Guidance on the sample city's routes without a server: the demo drive on a hand clock,
// and matched positions fed by hand to show the route matching's decisions.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "GuidanceSupport.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/guidance/GuideClock.h"
#include "guide/guidance/GuideControl.h"
#include "guide/guidance/RouteGuide.h"
#include "guide/guidance/RouteMatch.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/server/RGServer.h"
#include "matching/simulation/SimulatorGuide.h"

namespace guidetest {
namespace {

TEST_F(GuidanceDrive, DemoDriveAtSixtyFollowsTheRouteToOneArrivalAndStartsOverAfterASecond) {
    const auto route = MakeCurrentRoute("short");
    ASSERT_TRUE(route);
    const uint32_t total = route->m_AllRouteInfo.ulTotalLen;
    const int guides = static_cast<int>(route->m_RouteGuideInfoList.size());
    ASSERT_GT(total, 2000u);
    ASSERT_GT(guides, 2);
    // What the panels read during the pause before the drive starts over: the rest to the
    // destination and to the next guide point (outlives the hand clock that calls it).
    std::vector<std::pair<uint32_t, int>> paused;
    HandClockGuidance drive;
    GuidanceEvents events;
    guideclock::setSleepForTest([&](uint32_t ms) {
        paused.emplace_back(RGServer::getDriveRouteResetInfo().stDest.ulRestDist,
                            RGServer::getDriveSimpleGuideRestDist(0));
        drive.advance(ms);
    });
    ASSERT_EQ(1, guide().StartRouteGuide());
    guide().ChangeDS(false);
    SimulatorGuide& simulator = SimulatorGuide::Instance();
    ASSERT_EQ(SimulatorGuide::kRunning, simulator.getSimulatorStatus());
    simulator.setSimulatorSpeed(60);

    uint32_t lastRestTime = UINT32_MAX;
    std::vector<int> points;  // the current guide point as it changes
    int64_t arrivedAt = -1;
    int64_t restartedAt = -1;
    const int maxSteps = static_cast<int>(total / (60 / 3.6 * 0.1)) + 300;
    for (int i = 0; i < maxSteps && restartedAt < 0; ++i) {
        const int64_t stepStart = drive.nowMs();
        ASSERT_TRUE(drive.step());
        if (events.count(kRGEventGuideArrive) == 0) {
            const VehicleOnRoutePos place = match().getVehicleOnRoutePos();
            const LocationOut fix = *guide().getLastLocation();
            if (!place.bVaildFlag) continue;
            // Where guidance puts the car against how far the simulated drive moved it
            // (both counted over the route's own segment lengths).
            const float driven = simulator.passedDistance();
            EXPECT_NEAR(place.ulDist, driven, 8.0 + driven * 0.01) << "step " << i << " at " << fix.longitude;
            const RouteRestInfo rest = control().getRouteRestInfo();
            EXPECT_EQ(total - place.ulDist, rest.stDest.ulRestDist);
            EXPECT_LE(rest.stDest.ulRestTime, lastRestTime);
            lastRestTime = rest.stDest.ulRestTime;
            const int current = control().GetCurGuidePosIndex(kUseKindAll);
            if (current >= 0 && (points.empty() || points.back() != current)) points.push_back(current);
        } else if (arrivedAt < 0) {
            arrivedAt = stepStart + SimulatorGuide::kStepMs;
        }
        if (arrivedAt >= 0 && restartedAt < 0 && control().getIsStartGuide() && simulator.passedDistance() < 20.0f) {
            restartedAt = drive.nowMs();
        }
    }
    ASSERT_GE(arrivedAt, 0) << "no arrival";
    ASSERT_GE(restartedAt, 0) << "no restart";
    EXPECT_EQ(1u, events.count(kRGEventGuideArrive));
    // The pause before starting over passes on guidance's clock.
    EXPECT_GE(restartedAt - arrivedAt, 1000);
    // Through it the panels show the arrival, not the route's start under it.
    ASSERT_FALSE(paused.empty());
    EXPECT_LT(paused.front().first, 50u) << "rest to the destination";
    EXPECT_LT(paused.front().second, 50) << "rest to the next guide point";
    // Every guide point in turn, none skipped.
    ASSERT_FALSE(points.empty());
    for (size_t k = 0; k < points.size(); ++k) EXPECT_EQ(static_cast<int>(k), points[k]);
    EXPECT_GE(static_cast<int>(points.size()), guides - 1);

    guide().ChangeDS(true);
    // The simulated drive stops at once; guidance resets itself on its thread.
    EXPECT_TRUE(guide().getDSIsStop());
    EXPECT_EQ(SimulatorGuide::kStopped, simulator.getSimulatorStatus());
    ASSERT_TRUE(guide().waitIdle());
    EXPECT_FALSE(control().getIsStartGuide());
    EXPECT_FALSE(match().getVehicleOnRoutePos().bVaildFlag);
}

// The vehicle driven along the route by hand, one fix a second, then off it to the right.
class OffTheRoute : public GuidanceDrive {
  protected:
    void SetUp() override {
        GuidanceDrive::SetUp();
        route = MakeCurrentRoute("short");
        ASSERT_TRUE(route);
        line = RouteNodes(*route);
        ASSERT_EQ(1, guide().StartRouteGuide());
    }
    // On the route at `metres`, one second later.
    void onRoute(HandClockGuidance& drive, double metres) {
        int bearing = 0;
        const GeoLocation at = PointAlong(line, metres, &bearing);
        drive.advance(1000);
        ASSERT_TRUE(drive.feed(MatchedFix(at, bearing)));
        heading = bearing;
        leftAt = at;
    }
    // `metres` to the left of where the route was left, one second later, on a road of
    // form `fow` (the route's later parts lie to the right). The bearing changes a little
    // every time, so that the fix filter takes fixes close together.
    void off(HandClockGuidance& drive, double metres, int fow = 1) {
        drive.advance(1000);
        const int bearing = (heading + 270 + (++offFixes % 2)) % 360;
        ASSERT_TRUE(drive.feed(MatchedFix(Beside(leftAt, heading, -metres), bearing, 15.0f, fow)));
    }

    std::shared_ptr<DriveDataRoute> route;
    std::vector<GeoLocation> line;
    int heading = 0;
    int offFixes = 0;
    GeoLocation leftAt;
};

TEST_F(OffTheRoute, OffRouteFlagAfterThreeOffStepsMoreThanTenMetresAwayAndEventOnRaiseAndClear) {
    HandClockGuidance drive;
    GuidanceEvents events;
    for (double s = 100; s <= 300; s += 20) onRoute(drive, s);
    ASSERT_EQ(RouteMatch::kOnRoute, match().getMatchStatus());
    ASSERT_TRUE(match().getRouteValiableFlag());
    // Three steps off the route, but never more than 10 m from where it was left.
    for (int i = 0; i < 3; ++i) off(drive, 9);
    EXPECT_FALSE(match().getOffRouteFlag());
    // Far enough at once: raised at the third off step, not before.
    for (double s = 320; s <= 360; s += 20) onRoute(drive, s);
    off(drive, 30);
    off(drive, 35);
    EXPECT_FALSE(match().getOffRouteFlag());
    EXPECT_EQ(0u, events.count(kRGEventMatchStatus));
    off(drive, 40);
    EXPECT_TRUE(match().getOffRouteFlag());
    EXPECT_EQ(1u, events.count(kRGEventMatchStatus));
    onRoute(drive, 380);
    EXPECT_FALSE(match().getOffRouteFlag());
    EXPECT_EQ(2u, events.count(kRGEventMatchStatus));
}

TEST_F(OffTheRoute, RouteTurnsInvalidAfterThreeSecondsAndMoreThanFiftySixMetresWhileMatchingHasNoRoute) {
    HandClockGuidance drive;
    for (double s = 100; s <= 300; s += 20) onRoute(drive, s);
    // Matching never reports the route prepared: guidance waits for 3 s and 56 m.
    off(drive, 30);
    off(drive, 50);
    off(drive, 55);
    EXPECT_TRUE(match().getRouteValiableFlag());
    EXPECT_TRUE(control().getRouteValiableFlag());
    off(drive, 70);
    EXPECT_FALSE(match().getRouteValiableFlag());
    EXPECT_FALSE(control().getRouteValiableFlag());
}

TEST_F(OffTheRoute, NoRerouteOnTheExcludedFormOfWay) {
    HandClockGuidance drive;
    for (double s = 100; s <= 300; s += 20) onRoute(drive, s);
    for (double m : {30.0, 50.0, 60.0, 80.0, 100.0}) off(drive, m, GuideControl::kNoRerouteRoadType);
    // The route turned invalid, but guidance let the wish go on that road.
    EXPECT_FALSE(control().getRouteValiableFlag());
    EXPECT_FALSE(control().getReRouteFlag());
    EXPECT_FALSE(guide().getLastRerouteFlag());
    EXPECT_TRUE(control().getIsStartGuide());
}

TEST_F(OffTheRoute, NoRerouteDuringADemoDrive) {
    HandClockGuidance drive;
    guide().ChangeDS(false);
    ASSERT_EQ(SimulatorGuide::kRunning, SimulatorGuide::Instance().getSimulatorStatus());
    ASSERT_EQ(1, guide().StartRouteGuide());
    for (double s = 100; s <= 300; s += 20) onRoute(drive, s);
    for (double m : {30.0, 50.0, 60.0, 80.0, 100.0}) off(drive, m);
    EXPECT_FALSE(control().getRouteValiableFlag());
    EXPECT_FALSE(guide().getLastRerouteFlag());
    EXPECT_EQ(0u, control().requestListSize());
}

TEST_F(GuidanceDrive, RepeatedFixesAreDroppedUnlessAtTheDestination) {
    const auto route = MakeCurrentRoute("short");
    const std::vector<GeoLocation> line = RouteNodes(*route);
    HandClockGuidance drive;
    int bearing = 0;
    const GeoLocation a = PointAlong(line, 200, &bearing);
    ASSERT_TRUE(drive.feed(MatchedFix(a, bearing)));
    const uint64_t before = guide().guideSteps();
    ASSERT_EQ(1, guide().StartRouteGuide());
    // 5 m on, the same bearing: a repeat.
    const GeoLocation b = PointAlong(line, 205);
    ASSERT_TRUE(drive.feed(MatchedFix(b, bearing)));
    EXPECT_EQ(before, guide().guideSteps());
    // The bearing one degree off: taken.
    ASSERT_TRUE(drive.feed(MatchedFix(b, bearing + 1)));
    EXPECT_EQ(before + 1, guide().guideSteps());
    // At the destination point a repeat is still taken.
    const GeoLocation end = route->m_RouteGuideInfoList.back().stPos;
    ASSERT_TRUE(drive.feed(MatchedFix(end, bearing)));
    ASSERT_TRUE(drive.feed(MatchedFix(end, bearing)));
    EXPECT_EQ(before + 3, guide().guideSteps());
}

TEST_F(GuidanceDrive, ManualVoiceTakesFourKindsAndIgnoresTheRest) {
    for (int kind : {-1, 0, 3, 4}) EXPECT_EQ(1, guide().ManualVoice(kind)) << kind;
    EXPECT_TRUE(guide().waitIdle());
}

}  // namespace
}  // namespace guidetest
