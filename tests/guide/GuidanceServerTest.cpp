// Guidance against the reference server: the reroute asked when the car leaves the route
// (one per departure, spaced attempts after a failure and a new round later), none while
// a calculation runs, and the stop of guidance with a calculation pending.
#include <gtest/gtest.h>

#include <algorithm>

#include "DriveRouteServerSupport.h"
#include "GuidanceSupport.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/guidance/GuideControl.h"
#include "guide/request/UFOPlainInfo.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/server/RGServer.h"
#include "support/wait/WaitFor.h"

namespace guidetest {
namespace {

class GuidanceServer : public DriveRouteServerTest {
  protected:
    void SetUp() override {
        DriveRouteServerTest::SetUp();
        GuideControl::Instance().ResetRouteGuideInfo(GuideControl::kResetStop);
        requestsBefore_ = GuideControl::Instance().rerouteRequests();
    }
    void TearDown() override {
        GuideControl::Instance().ResetRouteGuideInfo(GuideControl::kResetStop);
        DriveRouteServerTest::TearDown();
    }

    // Plans the short route and starts guidance on it.
    void guideShortRoute() {
        RGServer::RG_StartCalcRoute(caseRequest("short"));
        ASSERT_TRUE(waitEvent(kRGEventCalcRouteFinish));
        ASSERT_TRUE(waitIdle());
        line = RouteNodes(*control().getRouteData());
        ASSERT_EQ(1, RGServer::startGudie());
    }
    // One fix a second, given to guidance as the matched position.
    void fix(HandClockGuidance& drive, const GeoLocation& at, int bearing) {
        const LocationOut matched = MatchedFix(at, bearing);
        setVehicle(matched);
        drive.advance(1000);
        ASSERT_TRUE(drive.feed(matched));
    }
    void driveAlong(HandClockGuidance& drive) {
        for (double s = 100; s <= 300; s += 20) fix(drive, PointAlong(line, s, &heading), heading);
        left = PointAlong(line, 300);
    }
    // To the left of where the route was left (its later parts lie to the right).
    void leave(HandClockGuidance& drive, std::vector<double> offMetres) {
        for (double m : offMetres) fix(drive, Beside(left, heading, -m), (heading + 270 + (++offFixes % 2)) % 360);
    }
    // Until the server has the reroute requests (the request queue hands them over on its
    // own thread).
    bool sent(size_t count) const {
        return pellox::test::waitFor([&] { return rerouteTexts() >= count; });
    }
    size_t rerouteTexts() const {
        const std::vector<std::string> texts = driveTexts();
        return static_cast<size_t>(std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
            return t.find("&reroute=1") != std::string::npos;
        }));
    }

    std::vector<GeoLocation> line;
    uint32_t requestsBefore_ = 0;
    int heading = 0;
    int offFixes = 0;
    GeoLocation left;
};

TEST_F(GuidanceServer, LeavingTheRouteAsksOneRerouteWithTheDirectionWordAndGuidesOnTheNewRoute) {
    guideShortRoute();
    HandClockGuidance drive;
    // 55 m away is not yet enough; 70 m is.
    driveAlong(drive);
    leave(drive, {30, 45, 55});
    EXPECT_EQ(0u, rerouteTexts());
    EXPECT_FALSE(GuideControl::Instance().getLastRerouteFlag());
    leave(drive, {70});
    ASSERT_TRUE(waitEvent(kRGEventRerouteSuccess));
    ASSERT_TRUE(waitIdle());
    const std::vector<std::string> texts = driveTexts();
    ASSERT_EQ(1u, rerouteTexts());
    const std::string& reroute = texts.back();
    // From the first fix more than 56 m away, with its direction word.
    EXPECT_NE(std::string::npos, reroute.find("&ufodir=")) << reroute;
    EXPECT_NE(std::string::npos, reroute.find("&reroute=1")) << reroute;
    EXPECT_TRUE(RGServer::getDriveIsStartGuide());
    EXPECT_EQ(1u, GuideControl::Instance().rerouteRequests() - requestsBefore_);

    // The car drives on before it is on the new route: the same departure, no new request.
    leave(drive, {90, 110, 130});
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(1u, rerouteTexts()) << "a second reroute for one departure";
    EXPECT_EQ(1u, eventCount(kRGEventRerouteSuccess));
    EXPECT_TRUE(GuideControl::Instance().getLastRerouteFlag());
}

// A car that never gets onto its new route departs anew once the pause of a new round has
// passed: it is asked again then, not before.
TEST_F(GuidanceServer, ACarThatStaysOffItsNewRouteIsReroutedAgainAfterAPause) {
    guideShortRoute();
    HandClockGuidance drive;
    driveAlong(drive);
    leave(drive, {30, 45, 55, 70});
    ASSERT_TRUE(waitEvent(kRGEventRerouteSuccess));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(1u, rerouteTexts());
    leave(drive, {90});  // the first step on the new route
    drive.advance((DriveRouteControl::kReRouteAgainSeconds - 3) * 1000);
    leave(drive, {100});
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(1u, rerouteTexts());
    drive.advance(3000);
    leave(drive, {110});
    ASSERT_TRUE(waitEvent(kRGEventRerouteSuccess, 2));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(2u, rerouteTexts());
}

// After the last of three failed attempts guidance does not give up for good: while the
// car stays off the route it asks again after a pause, and the attempts of a round are
// spaced, not sent back to back.
TEST_F(GuidanceServer, AfterAFailedRerouteItAsksAgainAfterAPauseWhileTheCarStaysOff) {
    guideShortRoute();
    HandClockGuidance drive;
    driveAlong(drive);
    ASSERT_TRUE(service({{"no_route", true}, {"count", 3}}));
    leave(drive, {30, 45, 55, 70});
    ASSERT_TRUE(sent(1));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(1u, rerouteTexts());
    // The second attempt waits for its pause.
    leave(drive, {75});
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(1u, rerouteTexts()) << "attempts back to back";
    for (size_t attempt = 2; attempt <= 3; ++attempt) {
        drive.advance(DriveRouteControl::kReRouteTryPauseSeconds * 1000);
        leave(drive, {80.0 + 5 * attempt});
        ASSERT_TRUE(sent(attempt));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(attempt, rerouteTexts());
    }
    ASSERT_TRUE(waitEvent(kRGEventReCalcRouteFail));
    EXPECT_FALSE(RGServer::getDriveIsStartGuide());

    // The server is back; the car is still off the route.
    leave(drive, {100});
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(3u, rerouteTexts()) << "no new round before its pause";
    drive.advance(DriveRouteControl::kReRouteAgainSeconds * 1000);
    leave(drive, {110});
    ASSERT_TRUE(waitEvent(kRGEventRerouteSuccess));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(4u, rerouteTexts());
    EXPECT_TRUE(RGServer::getDriveIsStartGuide());
    EXPECT_EQ(1u, eventCount(kRGEventReCalcRouteFail));
}

TEST_F(GuidanceServer, NoRerouteWhileACalculationRuns) {
    guideShortRoute();
    HandClockGuidance drive;
    ASSERT_TRUE(server_.hold(true));
    RGServer::RG_StartCalcRoute(caseRequest("city_fastest"));
    ASSERT_TRUE(server_.waitFor("rrp", "held", 1));
    driveAlong(drive);
    leave(drive, {30, 50, 70, 90, 110});
    EXPECT_EQ(0u, rerouteTexts());
    EXPECT_FALSE(GuideControl::Instance().getLastRerouteFlag());
    RGServer::CancelCalcRoute();
    ASSERT_TRUE(server_.hold(false));
    ASSERT_TRUE(waitIdle());
}

TEST_F(GuidanceServer, StopCancelsAPendingCalculationAndTakesTheRouteFromMatching) {
    guideShortRoute();
    ASSERT_TRUE(server_.hold(true));
    RGServer::RG_StartCalcRoute(caseRequest("city_fastest"));
    ASSERT_TRUE(server_.waitFor("rrp", "held", 1));
    clearRecords();
    RGServer::stopGuide();
    EXPECT_FALSE(RGServer::getDriveIsStartGuide());
    EXPECT_FALSE(RGServer::getDriveGuideLineDrawFlag());
    EXPECT_TRUE(control().RouteCalcIsCancel(control().getCurRequestID()));
    ASSERT_FALSE(shapes().empty());
    EXPECT_EQ(-1, shapes().back()) << "matching keeps no route";
    ASSERT_TRUE(server_.hold(false));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(0u, eventCount(kRGEventCalcRouteFinish));
}

}  // namespace
}  // namespace guidetest
