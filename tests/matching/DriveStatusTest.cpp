// The drive status from the fixes: going, stopping by a slow fix after a gap or a jump,
// stopping by the 4-second timer, fast for the matched road's class, and what a stop
// hands to the matching engine.
#include <gtest/gtest.h>

#include <vector>

#include "matching/match/DriveStatus.h"
#include "matching/match/ExplorNode.h"
#include "matching/match/MatchRecords.h"
#include "matching/network/Road.h"
#include "platform/foundation/UiClock.h"
#include "roadnet/BodyBuilder.h"

namespace {

using pellox::foundation::UiClock;

// These go in as the type argument of the status calls. A 10 m/s fix under kCar sets the car
// moving, while the same fix under kWalk changes nothing.
constexpr int kCar = 0;
constexpr int kWalk = 1;

// The engine's side: its last output, and the stops it was told of.
class Engine : public DriveStatusDelegate, public LastOutLocationHolder {
  public:
    // Both lists grow together, so one index names the location and the status of the same stop.
    void onLocationChanged_Status(const LocationOut& location, int status) override {
        stops.push_back(location);
        statuses.push_back(status);
    }
    // Hands out a copy, so a speed changed by the status shows up here only once it is written
    // back through setLastOutLocation.
    LocationOut getLastOutLocation() override { return lastOut; }
    void setLastOutLocation(const LocationOut& location) override { lastOut = location; }

    LocationOut lastOut;
    std::vector<LocationOut> stops;
    std::vector<int> statuses;
};

// Builds a fix that passes the checks on speed, bearing and accuracy. Each call offsets the same
// base latitude, so two fixes with distance 20 lie at the same point although each reports a
// distance of 20; distance and interval are plain fields, not measured from the fix before.
LocationInt fix(float speed, int32_t distance = 5, int32_t interval = 1000) {
    LocationInt f;
    f.longitude = 1072721447;
    f.latitude = 367777468 + distance;
    f.speed = speed;
    f.bearing = 90;
    f.accuracy = 5;
    f.provider = PositionProvider::kGpsFine;
    f.distance = distance;
    f.timeInterval = interval;
    return f;
}

// A previous fix matched on a road of the class.
GpsMatchInfo matchedOn(int roadClass) {
    auto road = std::make_shared<Road>();
    road->m_iLinkAttr2 = roadnettest::BodyBuilder::nrc(roadClass);
    // Two points are the least that make a segment, and they make 0 and 1 valid ends for the node
    // below.
    road->m_pointxs = {0, 10};
    road->m_pointys = {0, 0};
    auto candidate = std::make_shared<RoadMatchInfo>();
    candidate->explorNode = std::make_shared<ExplorNode>(road, 0, 1);
    GpsMatchInfo last;
    last.roadMatchInfos = {candidate};
    last.retMatchIndex = 0;
    // An engaged result, even a default one, marks the fix as matched; index 0 then picks the only
    // candidate.
    last.matchResult = MatchResult{};
    return last;
}

class DriveStatusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Under manual time a timer fires only when a test advances the clock, so the limit can be
        // tested to the millisecond.
        UiClock::shared().setManual(true);
        UiClock::shared().reset();
        status.setLocationListener(&engine, &engine);
        engine.lastOut.longitude = 1072721000;
        engine.lastOut.latitude = 367777000;
        // Not zero, so that a stop which sets the speed to zero can be told from an output left
        // untouched.
        engine.lastOut.speed = 7;
    }
    void TearDown() override { UiClock::shared().reset(); }

    // Runs both calls in the order deal, then decide, with the same arguments. Tests that make
    // only the first call still see unknown, moving and stopped and the armed timer; the fast
    // status is asserted only where both run.
    void feed(const LocationInt& f, const GpsMatchInfo* last = nullptr, int type = kCar) {
        status.dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(f, type, last);
        status.decideDriveStatus_MatchingModleEnum_lastGpsMatch(f, type, last);
    }
    void moving() {
        feed(fix(10));
        ASSERT_EQ(DriveState::kMoving, status.status());
    }

    // Declared before the status, which keeps pointers to it: members are destroyed in reverse
    // order, so the engine outlives the status.
    Engine engine;
    DriveStatus status;
};

TEST_F(DriveStatusTest, StartsUnknownAndTheFirstFixFasterThan3MetresASecondGoes) {
    EXPECT_EQ(DriveState::kUnknown, status.status());
    feed(fix(5));
    EXPECT_EQ(DriveState::kMoving, status.status());
}

TEST_F(DriveStatusTest, WhatGoesFromStandstill) {
    struct Case {
        const char* what;
        std::vector<LocationInt> fixes;
        int expected;
    };
    // Distance 20 keeps a fix out of the creeping rule, which takes 1.5 m/s at 7 m but not at 8 m.
    // In the case that starts over, 1.8 after 2.0 breaks the rise, so 1.8 and 2.5 count as two
    // fixes and not as the third and fourth.
    const Case cases[] = {
        {"slow fix", {fix(0.5f)}, DriveState::kUnknown},
        {"3 m/s exactly", {fix(3.0f, 20)}, DriveState::kUnknown},
        {"creeping within 7 m", {fix(1.5f, 7)}, DriveState::kMoving},
        {"creeping with a jump", {fix(1.5f, 8)}, DriveState::kUnknown},
        {"two faster fixes", {fix(1.5f, 20), fix(2.0f, 20)}, DriveState::kUnknown},
        {"three faster fixes", {fix(1.5f, 20), fix(2.0f, 20), fix(2.5f, 20)}, DriveState::kMoving},
        {"a slower fix starts over", {fix(1.5f, 20), fix(2.0f, 20), fix(1.8f, 20), fix(2.5f, 20)}, DriveState::kUnknown},
        {"past 3 m/s and faster than before", {fix(2.0f, 20), fix(3.5f, 20)}, DriveState::kMoving},
    };
    for (const Case& c : cases) {
        // A new status for each case, so a rise counted in one cannot carry over into the next.
        DriveStatus fresh;
        for (const LocationInt& f : c.fixes) fresh.dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(f, kCar, nullptr);
        EXPECT_EQ(c.expected, fresh.status()) << c.what;
    }
}

TEST_F(DriveStatusTest, ASlowFixAfterAJumpOrAGapStopsAndTheLastOutputBecomesTheStop) {
    struct Case {
        int32_t distance;
        int32_t interval;
        bool stops;
    };
    // Either limit is enough alone and both are exclusive: 11 m stops where 10 m does not, and
    // 4001 ms stops where 4000 ms does not, each with the other value kept small.
    const Case cases[] = {{12, 1000, true}, {11, 1000, true}, {10, 1000, false}, {3, 4001, true}, {3, 4000, false}};
    for (const Case& c : cases) {
        DriveStatus fresh;
        Engine engine;
        engine.lastOut.speed = 7;
        engine.lastOut.longitude = 1072721000;
        fresh.setLocationListener(&engine, &engine);
        fresh.dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(fix(10), kCar, nullptr);
        fresh.dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(fix(0.5f, c.distance, c.interval), kCar, nullptr);
        EXPECT_EQ(c.stops ? DriveState::kStopped : DriveState::kMoving, fresh.status()) << c.distance << " " << c.interval;
        ASSERT_EQ(c.stops ? 1u : 0u, engine.stops.size());
        if (c.stops) {
            EXPECT_EQ(DriveState::kStopped, engine.statuses[0]);
            // The slow fix itself has longitude 1072721447, so this value shows that the stop lies
            // at the last output and not at the fix.
            EXPECT_EQ(1072721000, engine.stops[0].longitude);
            EXPECT_EQ(0.0f, engine.stops[0].speed);
            // The zero speed must reach the holder as well as the listener, with the position
            // kept.
            EXPECT_EQ(0.0f, engine.lastOut.speed);
            EXPECT_EQ(1072721000, engine.lastOut.longitude);
        }
    }
}

TEST_F(DriveStatusTest, StandingFixesKeepItStoppedUntilTheCarGoes) {
    moving();
    feed(fix(0.5f, 12));
    ASSERT_EQ(DriveState::kStopped, status.status());
    for (int i = 0; i < 5; ++i) {
        // The speed alternates between 0.5 and 0.6, so no rise lasts for three fixes, and the 5000
        // ms gap exceeds the 4000 ms limit without setting the car moving.
        feed(fix(0.5f + 0.1f * (i % 2), 6, 5000));
        EXPECT_EQ(DriveState::kStopped, status.status()) << i;
    }
    feed(fix(4.0f, 4));
    EXPECT_EQ(DriveState::kMoving, status.status());
}

TEST_F(DriveStatusTest, NoFixFor4SecondsAfterSlowingStopsByTheTimer) {
    moving();
    feed(fix(4.0f));
    feed(fix(2.0f));
    ASSERT_TRUE(status.timerRunning());
    ASSERT_EQ(3u, status.slowingFixes());  // the last fast fix and the two slower ones
    // 3999 ms and then 1 ms pin the limit: the timer fires at exactly 4000 ms and not before.
    UiClock::shared().advance(3999);
    EXPECT_EQ(DriveState::kMoving, status.status());
    UiClock::shared().advance(1);
    EXPECT_EQ(DriveState::kStopped, status.status());
    EXPECT_FALSE(status.timerRunning());
    EXPECT_EQ(0u, status.slowingFixes());
    ASSERT_EQ(1u, engine.stops.size());
    EXPECT_EQ(0.0f, engine.lastOut.speed);
    // Stopped once: the timer does not fire again.
    UiClock::shared().advance(20000);
    EXPECT_EQ(1u, engine.stops.size());
}

TEST_F(DriveStatusTest, EveryFixRestartsTheStopTimer) {
    moving();
    feed(fix(4.0f));
    feed(fix(2.0f));
    // 15 seconds pass in all, far beyond the limit, but no single gap exceeds 3 seconds because
    // each fix starts the timer anew.
    for (int i = 0; i < 5; ++i) {
        UiClock::shared().advance(3000);
        feed(fix(2.0f));
    }
    EXPECT_EQ(DriveState::kMoving, status.status());
    feed(fix(8.0f));  // faster than the stop speed: no timer
    EXPECT_FALSE(status.timerRunning());
    UiClock::shared().advance(10000);
    EXPECT_EQ(DriveState::kMoving, status.status());
    EXPECT_TRUE(engine.stops.empty());
}

TEST_F(DriveStatusTest, ADestroyedStatusLeavesNoTimerBehind) {
    {
        DriveStatus local;
        local.dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(fix(10), kCar, nullptr);
        local.dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(fix(4), kCar, nullptr);
        local.dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(fix(2), kCar, nullptr);
        ASSERT_TRUE(local.timerRunning());
    }
    // The clock is shared and outlives the status, so a timer left pending would call into a
    // destroyed object. The fixture's own status was fed nothing and adds no timer to the count.
    EXPECT_EQ(0, UiClock::shared().pendingTimers());
}

TEST_F(DriveStatusTest, FastAfterSixFixesAtTheFastSpeedOfTheMatchedRoadsClass) {
    struct Case {
        int roadClass;
        float fast;
    };
    // The speeds are the lowest that count as fast for each class, the bound included: 20 m/s on
    // class 0, but 11 m/s on class 7.
    for (const Case c : {Case{0, 20.0f}, Case{2, 16.0f}, Case{7, 11.0f}, Case{4, 13.0f}}) {
        DriveStatus fresh;
        const GpsMatchInfo last = matchedOn(c.roadClass);
        const auto step = [&](float speed) {
            fresh.dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(fix(speed, 20), kCar, &last);
            fresh.decideDriveStatus_MatchingModleEnum_lastGpsMatch(fix(speed, 20), kCar, &last);
        };
        // Five fixes at the limit are one too few. The sixth makes it fast, and a single fix 0.1
        // m/s below the limit takes it back to moving.
        for (int i = 0; i < 5; ++i) step(c.fast);
        EXPECT_EQ(DriveState::kMoving, fresh.status()) << c.roadClass;
        step(c.fast);
        EXPECT_EQ(DriveState::kFast, fresh.status()) << c.roadClass;
        step(c.fast - 0.1f);
        EXPECT_EQ(DriveState::kMoving, fresh.status()) << c.roadClass;
    }
}

TEST_F(DriveStatusTest, AHighwayRaisesTheSpeedBelowWhichTheCarIsSlowing) {
    // Below 10 m/s on a road of class 0 is slowing: two such fixes arm the timer.
    const GpsMatchInfo highway = matchedOn(0);
    feed(fix(20), &highway);
    feed(fix(9), &highway);
    feed(fix(8), &highway);
    EXPECT_TRUE(status.timerRunning());
    DriveStatus street;
    const GpsMatchInfo minor = matchedOn(4);
    // The same 20, 9 and 8 m/s as on the highway, so only the road class can account for the timer
    // staying off.
    for (const float speed : {20.0f, 9.0f, 8.0f})
        street.dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(fix(speed), kCar, &minor);
    EXPECT_FALSE(street.timerRunning());
}

TEST_F(DriveStatusTest, IgnoresWalkingAndFixesWithoutSpeedBearingOrAccuracy) {
    feed(fix(10), nullptr, kWalk);
    EXPECT_EQ(DriveState::kUnknown, status.status());
    LocationInt noSpeed = fix(10);
    noSpeed.speed = -1;
    LocationInt noBearing = fix(10);
    noBearing.bearing = -1;
    LocationInt coarse = fix(10);
    coarse.accuracy = 51;
    // Any one of these would set the car moving at 10 m/s if it were accepted, so one check after
    // the loop covers all three.
    for (const LocationInt& f : {noSpeed, noBearing, coarse}) feed(f);
    EXPECT_EQ(DriveState::kUnknown, status.status());
    coarse.provider = PositionProvider::kGpsCoarse;  // its accuracy is not asked
    feed(coarse);
    EXPECT_EQ(DriveState::kMoving, status.status());
}

TEST_F(DriveStatusTest, ResetForgetsEverything) {
    moving();
    feed(fix(4.0f));
    feed(fix(2.0f));
    // Set to something other than unknown, so that the reset of the last status can be seen.
    status.setLastStatus(DriveState::kMoving);
    status.resetstatus();
    EXPECT_EQ(DriveState::kUnknown, status.status());
    EXPECT_EQ(DriveState::kUnknown, status.lastStatus());
    EXPECT_FALSE(status.timerRunning());
    EXPECT_EQ(0u, status.slowingFixes());
    // Well past the 4 seconds, so a timer that survived the reset would have reported a stop by
    // now.
    UiClock::shared().advance(10000);
    EXPECT_TRUE(engine.stops.empty());
}

}  // namespace
