// The location provider over the location stand-in: which fixes reach matching (accuracy
// filter with its re-locate timer, the 5 m filter, the simulated drive), what the screens
// and the cursor are told, the heading by the orientation, and the background stop timer.
// Time runs on the UI clock, moved by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "location/LocationTestEnv.h"
#include "location/NmeaText.h"
#include "location/ScriptedSource.h"
#include "matching/location/LocationProvider.h"
#include "matching/records/GEOHelper.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/location/ReplaySource.h"
#include "roadnet/CityNetwork.h"

namespace {

using pellox::foundation::UiClock;
using pellox::location::Heading;
using pellox::location::Location;
using pellox::location::LocationManager;
using pellox::location::ReplaySource;

class LocationProviderTest : public locationtest::LocationTest {
  protected:
    // The hooks read the fixture's fields when they are called, so a test can change background,
    // orientation or simulating between two fixes. The sink notes the UI clock beside each fix,
    // which lets a test check when it was forwarded as well as whether.
    void SetUp() override {
        LocationTest::SetUp();
        LocationProviderHooks hooks;
        hooks.fireEvent = [this](uint16_t id) { events.push_back(id); };
        hooks.setUFOAccuracy = [this](double m) { cursorAccuracy.push_back(m); };
        hooks.setUFOAngle = [this](float d) { cursorAngles.push_back(d); };
        hooks.isInBackground = [this] { return background; };
        hooks.interfaceOrientation = [this] { return orientation; };
        hooks.saveUseTime = [this] { ++useTimeSaved; };
        hooks.simulatorRunning = [this] { return simulating; };
        hooks.backgroundGpsOff = [this] { return gpsOffInBackground; };
        provider.hooks() = hooks;
        provider.setFixSink([this](const Location& fix) {
            forwarded.push_back(fix);
            forwardedAt.push_back(UiClock::shared().nowMs());
        });
    }

    // A fix handed to the provider as the platform would.
    void fix(double north, double accuracy, double speed = 10.0, double time = 0) {
        // Bypasses the source and calls the delegate method directly. The position is north metres
        // from one fixed point, so the distance between two fixes is the difference of their north
        // values.
        Location f;
        nmeatest::offsetMetres(39.9, 116.4, north, 0.0, &f.latitude, &f.longitude);
        f.horizontalAccuracy = accuracy;
        f.speed = speed;
        f.timestamp = time;
        provider.locationManager_didUpdateLocations(*manager(), {f});
    }
    LocationManager* manager() {
        // Init runs once, at the first use, so that a test can set its source before the manager
        // exists.
        if (!provider.locationManager()) provider.Init();
        return provider.locationManager();
    }
    // Replays NMEA text through the platform and the provider from now on.
    void replay(std::unique_ptr<ReplaySource> source) {
        LocationManager::setSource(std::move(source));
        manager();
        provider.StartGPS();
    }

    LocationProvider provider;
    std::vector<Location> forwarded;
    std::vector<int64_t> forwardedAt;
    std::vector<uint16_t> events;
    std::vector<double> cursorAccuracy;
    std::vector<float> cursorAngles;
    int background = 0;
    int orientation = 1;
    int useTimeSaved = 0;
    bool simulating = false;
    int gpsOffInBackground = 0;
};

double metres(const Location& a, const Location& b) {
    // 9216000 units to a degree. GeoPoint holds floats, which near 116 E, 40 N step by 64 units of
    // longitude and 32 of latitude, about 0.6 m and 0.4 m on the ground, so a distance close to 5
    // m carries that rounding.
    constexpr double k = 3600.0 * 2560.0;
    return GEOHelper::calcDistanceOnEarth(GeoPoint{float(a.longitude * k), float(a.latitude * k)},
                                          GeoPoint{float(b.longitude * k), float(b.latitude * k)});
}

TEST_F(LocationProviderTest, ARecordedDriveReachesMatchingAtItsPaceWithoutFixesWithin5m) {
    const auto log = roadnettest::sampleCityDir() / "traces" / "city.nmea";
    std::string error;
    auto source = ReplaySource::open(log.string(), &error);
    ASSERT_TRUE(source) << error;
    const std::vector<Location> all = source->fixes();
    replay(std::move(source));
    const int64_t start = UiClock::shared().nowMs();
    UiClock::shared().advance(static_cast<int64_t>((all.back().timestamp - all.front().timestamp) * 1000) + 1);

    ASSERT_GT(forwarded.size(), all.size() / 2);
    EXPECT_LT(forwarded.size(), all.size()) << "the car stands at the start and the end";
    // next walks the log once, in step with the forwarded fixes: the inner loop passes over those
    // held back before fix i, and the increment after it steps past fix i itself.
    size_t next = 0;
    for (size_t i = 0; i < forwarded.size(); ++i) {
        EXPECT_EQ(forwardedAt[i] - start, std::llround((forwarded[i].timestamp - all[0].timestamp) * 1000))
            << "on the UI clock at the log's time";
        if (i > 0) {
            EXPECT_GT(metres(forwarded[i - 1], forwarded[i]), 5.0);
        }
        // Every fix of the log between two forwarded ones stayed within 5 m of the first.
        while (next < all.size() && all[next].timestamp < forwarded[i].timestamp) {
            // Before the first forwarded fix there is none to measure from.
            if (i > 0) {
                EXPECT_LE(metres(forwarded[i - 1], all[next]), 5.0 + 1e-3) << "log fix " << next;
            }
            ++next;
        }
        ++next;
    }
    EXPECT_EQ(provider.getLocationStatus(), GpsLocationStatus::kFixes);
}

TEST_F(LocationProviderTest, CoarseFixesPassUntilAGoodOneAndAgain1800sAfterTheFirstDropped) {
    // 120 m is coarse, 8 m and 20 m are good. The good fix at 1 s turns the filtering on, the one
    // at 2 s is dropped and starts the 1800 s timer, and those at 600, 1200 and 1801 s are dropped
    // without moving its end. From 1802 s coarse fixes pass again until the good one at 1901 s.
    // Neighbouring fixes lie 50 or 100 m apart, so the 5 m filter plays no part.
    std::string log;
    // time, metres north, accuracy
    const double plan[][3] = {{0, 0, 120},    {1, 50, 8},      {2, 150, 120},   {600, 250, 120},
                              {1200, 350, 120}, {1801, 450, 120}, {1803, 550, 120}, {1900, 650, 120},
                              {1901, 750, 20},  {1902, 850, 120}};
    for (const auto& p : plan) {
        nmeatest::Epoch e;
        e.time += p[0];
        nmeatest::offsetMetres(e.lat, e.lon, p[1], 0.0, &e.lat, &e.lon);
        e.sigma = nmeatest::sigmaFor(p[2]);
        log += nmeatest::epoch(e);
    }
    replay(ReplaySource::fromText(log));
    UiClock::shared().advance(3000);
    EXPECT_TRUE(provider.isFilteringCoarseFixes());
    EXPECT_TRUE(provider.hasRelocateTimer()) << "started by the first coarse fix dropped";
    // Brings the clock to 2003 s, past the last fix but well short of 3702 s, when the second
    // timer would end.
    UiClock::shared().advance(2000000);
    std::vector<double> seconds;
    for (const Location& f : forwarded) seconds.push_back(f.timestamp - 1378022400);
    EXPECT_EQ(seconds, (std::vector<double>{0, 1, 1803, 1900, 1901}))
        << "the timer of the fix at 2 s ends the filtering at 1802 s, and a fix of 20 m starts it again";
    EXPECT_TRUE(provider.isFilteringCoarseFixes());
    EXPECT_TRUE(provider.hasRelocateTimer()) << "started again by the coarse fix after the good one";
}

TEST_F(LocationProviderTest, AFixWithin5mIsNotForwardedButStillTellsAccuracyAndSpeed) {
    fix(0, 30, 12.7);
    fix(4, 40, 3.2);
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(provider.getRange(), 40);
    EXPECT_EQ(provider.getCurSpeed(), 3);
    EXPECT_EQ(provider.getMaxSpeed(), 12);
    EXPECT_EQ(cursorAccuracy, (std::vector<double>{30, 40}));
    // 5.5 m from the forwarded fix at 0 but only 1.5 m from the one held back at 4 m: the distance
    // is measured from the last fix that passed, so slow movement adds up instead of being lost.
    fix(5.5, 40);
    EXPECT_EQ(forwarded.size(), 2u);
}

TEST_F(LocationProviderTest, SpeedsAccuracyAndPrecisionEvents) {
    fix(0, 30.2, -1.0);
    EXPECT_EQ(provider.getCurSpeed(), 0) << "unknown speed counts as 0";
    fix(10, 30.9, 0.5);
    EXPECT_EQ(provider.getMaxSpeed(), 0) << "the highest speed counts from 1 m/s";
    // The speed is limited to 32767, the largest signed 16-bit value, which a plain conversion of
    // 1e12 could not give reliably.
    fix(20, 12, 1e12);
    EXPECT_EQ(provider.getCurSpeed(), 32767) << "kept in range";
    EXPECT_EQ(provider.getGPSPrecision(), 12);
    // Three fixes but two events: the first brings 30 m, the second is 30 m again once cut to
    // whole metres, and the third changes it to 12.
    EXPECT_EQ(events, (std::vector<uint16_t>{EVENT_ID_LOCATION_STATE_CHANGED, EVENT_ID_LOCATION_STATE_CHANGED}))
        << "30.2 and 30.9 are both 30 m";
}

TEST_F(LocationProviderTest, WhileASimulatedDriveRunsFixesOnlyMoveTheLastFix) {
    simulating = true;
    fix(0, 10);
    // Becomes the last fix although nothing is forwarded. Were it not kept, the fix at 103 m would
    // be measured from an older position, or from none, and go out.
    fix(100, 10);
    EXPECT_TRUE(forwarded.empty());
    ASSERT_TRUE(provider.getLastGpsInfo());
    simulating = false;
    fix(103, 10);
    EXPECT_TRUE(forwarded.empty()) << "3 m from the last fix the simulation let by";
    fix(110, 10);
    EXPECT_EQ(forwarded.size(), 1u);
}

TEST_F(LocationProviderTest, TheCursorHeadingTurnsWithTheInterfaceOrientation) {
    // Orientation 2 turns the heading by 180 degrees, 3 by 90 and 4 by 270, modulo 360 and cut to
    // whole degrees: 270.5 + 180 = 450.5 gives 90, 270.5 + 90 = 360.5 gives 0, and 270.5 + 270 =
    // 540.5 gives 180. Orientation 1 and an unknown value such as 7 leave it as it is, fraction
    // included.
    const struct {
        int orientation;
        double trueHeading;
        float cursor;
    } cases[] = {{1, 270.5, 270.5f}, {2, 270.5, 90.f}, {3, 270.5, 0.f}, {4, 270.5, 180.f}, {2, 10.0, 190.f},
                 {7, 33.3, 33.3f}};
    for (const auto& c : cases) {
        orientation = c.orientation;
        cursorAngles.clear();
        events.clear();
        Heading h;
        h.trueHeading = c.trueHeading;
        provider.locationManager_didUpdateHeading(*manager(), h);
        EXPECT_EQ(provider.getGyroAngel(), c.trueHeading);
        ASSERT_EQ(cursorAngles.size(), 1u);
        EXPECT_FLOAT_EQ(cursorAngles[0], c.cursor) << "orientation " << c.orientation;
        EXPECT_EQ(events, (std::vector<uint16_t>{EVENT_ID_LOCATION_STATE_CHANGED, EVENT_ID_HEADING_CHANGED}));
    }
}

TEST_F(LocationProviderTest, AuthorisationWithAReceiverWaitsForFixesAndWithoutOneIsOff) {
    manager();
    // The authorisation is told through the main queue, which is settled before the status is
    // read.
    pellox::foundation::settleMainQueue();
    EXPECT_EQ(provider.getLocationStatus(), GpsLocationStatus::kOff);
    EXPECT_EQ(provider.getlocationServicesEnabled(), 0);
    LocationManager::setSource(ReplaySource::fromText(nmeatest::epoch({})));
    EXPECT_EQ(provider.getLocationStatus(), GpsLocationStatus::kWaiting);
    EXPECT_EQ(provider.getlocationServicesEnabled(), 1);
    provider.StartGPS();
    // The first fix of the log is due at once, so moving the clock by nothing is enough to deliver
    // it.
    UiClock::shared().advance(0);
    EXPECT_EQ(provider.getLocationStatus(), GpsLocationStatus::kFixes);
    LocationManager::setSource(nullptr);
    EXPECT_EQ(provider.getLocationStatus(), GpsLocationStatus::kOff);
    EXPECT_EQ(events.front(), EVENT_ID_LOCATION_STATE_CHANGED);
}

TEST_F(LocationProviderTest, AFixBeforeTheAuthorisationStaysAndTheFirstFixAfterWaitingIsTold) {
    LocationManager::setSource(std::make_unique<locationtest::ScriptedSource>(false));
    manager();  // the service tells the authorisation on the main queue
    fix(0, 4.2);
    // Drops the event of the fix itself, so the one counted below comes from the authorisation.
    events.clear();
    pellox::foundation::settleMainQueue();
    EXPECT_EQ(provider.getLocationStatus(), GpsLocationStatus::kFixes) << "the fix at hand came first";
    EXPECT_EQ(events, (std::vector<uint16_t>{EVENT_ID_LOCATION_STATE_CHANGED}));

    // Location taken away and given back: waiting, until a fix of the same accuracy as before.
    provider.locationManager_didChangeAuthorizationStatus(*manager(), pellox::location::AuthorizationStatus::kDenied);
    EXPECT_EQ(provider.getLocationStatus(), GpsLocationStatus::kOff);
    provider.locationManager_didChangeAuthorizationStatus(*manager(), pellox::location::AuthorizationStatus::kAuthorized);
    EXPECT_EQ(provider.getLocationStatus(), GpsLocationStatus::kWaiting);
    events.clear();
    // The accuracy is the same as before, so the event can come only from the change from waiting
    // to fixes.
    fix(10, 4.2);
    EXPECT_EQ(provider.getLocationStatus(), GpsLocationStatus::kFixes);
    EXPECT_EQ(events, (std::vector<uint16_t>{EVENT_ID_LOCATION_STATE_CHANGED})) << "the fixes came again";
    fix(20, 4.2);
    EXPECT_EQ(events.size(), 1u) << "nothing changed";
    LocationManager::setSource(nullptr);
}

TEST_F(LocationProviderTest, InTheBackgroundPoorFixesStopGpsAfterTheStopTimer) {
    LocationManager::setSource(std::make_unique<locationtest::ScriptedSource>(false));
    provider.Init();
    provider.StartGPS();
    background = 1;
    // 80 m counts as poor in the background and starts the timer, while the 50 m of the next test
    // counts as good.
    fix(0, 80);
    ASSERT_TRUE(provider.hasStopGPSTimer());
    EXPECT_EQ(provider.stopGPSTimes(), 600);
    UiClock::shared().advance(599999);
    EXPECT_TRUE(manager()->isUpdatingLocation());
    UiClock::shared().advance(1);
    EXPECT_FALSE(manager()->isUpdatingLocation());
    EXPECT_EQ(useTimeSaved, 1);
    EXPECT_FALSE(provider.hasStopGPSTimer());
    fix(10, 80);
    EXPECT_FALSE(provider.hasStopGPSTimer()) << "GPS was stopped by the timer: no new timer";
}

TEST_F(LocationProviderTest, AGoodFixInTheBackgroundStopsTheTimerAndLengthensTheNextOne) {
    manager();
    background = 1;
    fix(0, 80);
    ASSERT_TRUE(provider.hasStopGPSTimer());
    fix(10, 50);
    EXPECT_FALSE(provider.hasStopGPSTimer());
    EXPECT_EQ(provider.stopGPSTimes(), 1800);
    // Started by hand, as no poor fix follows, and run to its last millisecond to show that the
    // longer time is the one in force.
    provider.startGPStimer();
    UiClock::shared().advance(1799999);
    EXPECT_TRUE(provider.hasStopGPSTimer());
    UiClock::shared().advance(1);
    EXPECT_FALSE(provider.hasStopGPSTimer());
}

TEST_F(LocationProviderTest, NoStopTimerInTheForegroundOrWhenTheUserStopsGpsInTheBackground) {
    manager();
    fix(0, 80);
    EXPECT_FALSE(provider.hasStopGPSTimer());
    background = 1;
    // The next fix is poor and the app is in the background, which starts the timer in the tests
    // above; this setting alone holds it back.
    gpsOffInBackground = 1;
    fix(10, 80);
    EXPECT_FALSE(provider.hasStopGPSTimer());
}

}  // namespace
