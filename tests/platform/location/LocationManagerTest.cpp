// The location service: with a receiver configured it is on and authorised; a replayed
// log reaches the delegates on the UI clock at the log's pace; each manager filters by
// its own distance and heading filter; what a receiver gets wrong is dropped and counted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "location/LocationTestEnv.h"
#include "location/NmeaText.h"
#include "location/ScriptedSource.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/location/LocationSource.h"
#include "platform/location/ReplaySource.h"

namespace pellox::location {
namespace {

using foundation::UiClock;
using locationtest::RecordingDelegate;

using locationtest::ScriptedSource;

// Fixes at the given seconds after the start, 20 m apart northwards; a negative second
// is a time without a fix.
std::string drive(const std::vector<double>& seconds) {
    std::string text;
    for (double s : seconds) {
        nmeatest::Epoch e;
        e.time += std::fabs(s);
        e.valid = s >= 0;
        nmeatest::offsetMetres(e.lat, e.lon, 20.0 * std::fabs(s), 0.0, &e.lat, &e.lon);
        text += nmeatest::epoch(e);
    }
    return text;
}

class LocationManagerTest : public locationtest::LocationTest {};

TEST_F(LocationManagerTest, AConfiguredReceiverMeansServicesOnAndAuthorised) {
    EXPECT_FALSE(LocationManager::locationServicesEnabled());
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::kNotDetermined);
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    EXPECT_TRUE(delegate.statuses.empty()) << "told on the main queue, not inside the call";
    foundation::settleMainQueue();
    EXPECT_EQ(delegate.statuses, std::vector<int>{AuthorizationStatus::kNotDetermined});

    LocationManager::setSource(ReplaySource::fromText(drive({0})));
    EXPECT_TRUE(LocationManager::locationServicesEnabled());
    EXPECT_FALSE(LocationManager::headingAvailable()) << "a desktop receiver has no compass";
    LocationManager::setSource(nullptr);
    EXPECT_EQ(delegate.statuses, (std::vector<int>{0, AuthorizationStatus::kAuthorized, 0}));
}

TEST_F(LocationManagerTest, AReplayedLogComesOnTheUiClockAtItsOwnPaceGapsIncluded) {
    auto source = ReplaySource::fromText(drive({0, 1, 2, -3, -4, 5}));
    ASSERT_EQ(source->fixes().size(), 4u);
    LocationManager::setSource(std::move(source));
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    UiClock::shared().advance(0);
    ASSERT_EQ(delegate.fixes.size(), 1u);
    UiClock::shared().advance(999);
    EXPECT_EQ(delegate.fixes.size(), 1u);
    UiClock::shared().advance(1);
    EXPECT_EQ(delegate.fixes.size(), 2u);
    UiClock::shared().advance(2000);
    EXPECT_EQ(delegate.fixes.size(), 3u);
    UiClock::shared().advance(1999);
    EXPECT_EQ(delegate.fixes.size(), 3u) << "no fix while the receiver had none";
    UiClock::shared().advance(1);
    ASSERT_EQ(delegate.fixes.size(), 4u);
    EXPECT_DOUBLE_EQ(delegate.fixes[3].timestamp - delegate.fixes[0].timestamp, 5.0);
    EXPECT_TRUE(static_cast<ReplaySource*>(LocationManager::source())->finished());
}

TEST_F(LocationManagerTest, AJumpOfYearsInALogRestartsItsClockInsteadOfStallingTheReplay) {
    const double years = 3 * 365 * 86400.0;
    std::string log;
    for (const double s : {0.0, 1.0, years, years + 2}) {
        nmeatest::Epoch e;
        e.time += s;
        log += nmeatest::epoch(e);
    }
    LocationManager::setSource(ReplaySource::fromText(log));
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    UiClock::shared().advance(1000);
    EXPECT_EQ(delegate.fixes.size(), 2u);
    UiClock::shared().advance(1000);
    EXPECT_EQ(delegate.fixes.size(), 3u) << "a second after the fix before the jump";
    UiClock::shared().advance(2000);
    EXPECT_EQ(delegate.fixes.size(), 4u) << "then at the log's own pace";
}

// A long log is read as it plays: the first fix comes after reading a piece of it, and
// the replay holds no more of it than the pieces it plays from, a long stretch without
// a fix (junk) included; the fixes come at the log's pace to its end all the same.
TEST_F(LocationManagerTest, ALongLogIsReadAsItPlays) {
    const auto file = std::filesystem::path(::testing::TempDir()) /
                      ("long-" + std::to_string(::getpid()) + ".nmea");
    std::string log;
    {
        std::ofstream out(file, std::ios::binary);
        for (int s = 0; s < 4000; ++s) {
            if (s == 3000) out << std::string(3 * ReplaySource::kMostPerPass, 'x') << "\n";
            nmeatest::Epoch e;
            e.time += s;
            out << nmeatest::epoch(e);
        }
    }
    const auto size = std::filesystem::file_size(file);
    std::string error;
    auto opened = ReplaySource::open(file.string(), &error);
    ASSERT_TRUE(opened) << error;
    ReplaySource* replay = opened.get();
    EXPECT_LE(replay->bytesRead(), ReplaySource::kReadPiece) << "of " << size << " bytes";
    LocationManager::setSource(std::move(opened));
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    UiClock::shared().advance(99999);
    EXPECT_EQ(delegate.fixes.size(), 100u);
    EXPECT_LE(replay->bytesRead(), size / 10);
    UiClock::shared().advance(3000 * 1000 - 99999);
    EXPECT_EQ(delegate.fixes.size(), 3001u) << "past the junk at once";
    UiClock::shared().advance(999 * 1000);
    ASSERT_EQ(delegate.fixes.size(), 4000u);
    EXPECT_TRUE(replay->finished());
    EXPECT_EQ(replay->bytesRead(), size);
    EXPECT_DOUBLE_EQ(delegate.fixes.back().timestamp - delegate.fixes.front().timestamp, 3999.0);
    EXPECT_EQ(replay->stats().malformed, 1);
    std::filesystem::remove(file);
}

TEST_F(LocationManagerTest, AfterAStopTheReplayGoesOnWithTheFixDueByThen) {
    LocationManager::setSource(ReplaySource::fromText(drive({0, 1, 2, 3, 4, 5})));
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    UiClock::shared().advance(0);
    manager.stopUpdatingLocation();
    UiClock::shared().advance(2500);
    EXPECT_EQ(delegate.fixes.size(), 1u);
    manager.startUpdatingLocation();
    UiClock::shared().advance(500);
    ASSERT_EQ(delegate.fixes.size(), 2u);
    EXPECT_DOUBLE_EQ(delegate.fixes[1].timestamp - delegate.fixes[0].timestamp, 3.0);
}

TEST_F(LocationManagerTest, EachManagerHasItsOwnDistanceFilter) {
    auto owned = std::make_unique<ScriptedSource>(false);
    ScriptedSource* source = owned.get();
    LocationManager::setSource(std::move(owned));
    LocationManager fine, coarse;
    RecordingDelegate fineLog, coarseLog;
    fine.setDelegate(&fineLog);
    coarse.setDelegate(&coarseLog);
    coarse.setDistanceFilter(5.0);
    fine.startUpdatingLocation();
    coarse.startUpdatingLocation();
    EXPECT_EQ(source->starts, 1) << "one receiver for all managers";
    for (double north : {0.0, 3.0, 6.0, 8.0, 12.0}) {
        Location fix;
        fix.horizontalAccuracy = 10;
        nmeatest::offsetMetres(39.9, 116.4, north, 0.0, &fix.latitude, &fix.longitude);
        source->handlers.fix(fix);
    }
    EXPECT_EQ(fineLog.fixes.size(), 5u);
    ASSERT_EQ(coarseLog.fixes.size(), 3u) << "0, 6 and 12 m; 3 and 8 m are within 5 m of the last one delivered";
    EXPECT_NEAR(coarse.location()->latitude, coarseLog.fixes[2].latitude, 0);
    fine.stopUpdatingLocation();
    EXPECT_EQ(source->stops, 0);
    coarse.stopUpdatingLocation();
    EXPECT_EQ(source->stops, 1) << "stopped once nobody wants updates";
}

TEST_F(LocationManagerTest, ImplausibleFixesFromAReceiverAreDroppedAndCounted) {
    auto owned = std::make_unique<ScriptedSource>(false);
    ScriptedSource* source = owned.get();
    LocationManager::setSource(std::move(owned));
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    Location good;
    good.latitude = 39.9;
    good.longitude = 116.4;
    good.horizontalAccuracy = 10;
    std::vector<Location> bad(6, good);
    bad[0].latitude = 90.5;
    bad[1].longitude = std::nan("");
    bad[2].horizontalAccuracy = -1;  // not a valid position
    bad[3].course = -1e300;
    bad[4].speed = INFINITY;
    bad[5].timestamp = -5;
    for (const Location& fix : bad) source->handlers.fix(fix);
    source->handlers.fix(good);
    EXPECT_EQ(manager.droppedFixes(), 6);
    EXPECT_EQ(delegate.fixes.size(), 1u);
}

TEST_F(LocationManagerTest, HeadingsOnlyWithACompassAndFilteredByTheTurn) {
    LocationManager::setSource(ReplaySource::fromText(drive({0})));
    LocationManager manager;
    manager.startUpdatingHeading();
    EXPECT_FALSE(manager.isUpdatingHeading()) << "no compass: nothing starts";

    auto owned = std::make_unique<ScriptedSource>(true);
    ScriptedSource* source = owned.get();
    LocationManager::setSource(std::move(owned));
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.setHeadingFilter(3.0);
    manager.startUpdatingHeading();
    ASSERT_TRUE(manager.isUpdatingHeading());
    for (double t : {10.0, 12.0, 13.5, 358.0, 1.0, 2.0}) {
        Heading h;
        h.trueHeading = t;
        source->handlers.heading(h);
    }
    std::vector<double> got;
    for (const Heading& h : delegate.headings) got.push_back(h.trueHeading);
    EXPECT_EQ(got, (std::vector<double>{10.0, 13.5, 358.0, 1.0})) << "turns across north count the short way";
}

TEST_F(LocationManagerTest, ADelegateMayDropTheReceiverOrItsManagerInsideACall) {
    LocationManager::setSource(ReplaySource::fromText(drive({0, 1, 2})));
    auto manager = std::make_unique<LocationManager>();
    struct Dropper : RecordingDelegate {
        std::unique_ptr<LocationManager>* manager = nullptr;
        void locationManager_didUpdateLocations(LocationManager& m, const std::vector<Location>& f) override {
            RecordingDelegate::locationManager_didUpdateLocations(m, f);
            if (fixes.size() == 1) LocationManager::setSource(nullptr);
        }
    } delegate;
    manager->setDelegate(&delegate);
    manager->startUpdatingLocation();
    UiClock::shared().advance(3000);
    EXPECT_EQ(delegate.fixes.size(), 1u);
    EXPECT_FALSE(LocationManager::locationServicesEnabled());
    manager.reset();
    foundation::settleMainQueue();
}

TEST_F(LocationManagerTest, SettingsNameAReplayOrAGpsdReceiver) {
    std::string error;
    EXPECT_EQ(openLocationSource("replay:/no/such/log.nmea", &error), nullptr);
    EXPECT_NE(error.find("/no/such/log.nmea"), std::string::npos);
    EXPECT_EQ(openLocationSource("gpsd")->describe(), "gpsd at localhost:2947");
    EXPECT_EQ(openLocationSource("gpsd:10.1.2.3")->describe(), "gpsd at 10.1.2.3:2947");
    EXPECT_EQ(openLocationSource("gpsd:receiver:3000")->describe(), "gpsd at receiver:3000");
    EXPECT_EQ(openLocationSource("gpsd:receiver:65535")->describe(), "gpsd at receiver:65535");
    for (const char* bad : {"gpsd:host:port", "gpsd::1", "gpsd:host:0", "gpsd:host:65536", "gpsd:host:99999999999",
                            "gpsd:host:", "serial:/dev/ttyUSB0", ""}) {
        error.clear();
        EXPECT_EQ(openLocationSource(bad, &error), nullptr) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// The setting's value is never passed over without a word: the line names the value, and
// either the receiver used or why there is none.
TEST_F(LocationManagerTest, TheSettingSaysWhichReceiverIsUsedOrWhyNone) {
    struct Case {
        const char* value;
        bool opens;
        const char* says;
    };
    const Case cases[] = {
        {"gpsd:host:notaport", false, "bad gpsd address"},
        {"replay:/no/such/log.nmea", false, "cannot open /no/such/log.nmea"},
        {"serial:/dev/ttyUSB0", false, "unknown location source"},
        {"gpsd:receiver:3000", true, "positions from gpsd at receiver:3000"},
    };
    for (const Case& c : cases) {
        std::string notice;
        EXPECT_EQ(openLocationSetting(c.value, &notice) != nullptr, c.opens) << c.value;
        EXPECT_NE(notice.find(std::string("PELLOX_LOCATION=") + c.value), std::string::npos) << notice;
        EXPECT_NE(notice.find(c.says), std::string::npos) << notice;
        EXPECT_EQ(notice.find("no receiver") != std::string::npos, !c.opens) << notice;
    }
}

// As the process opens the setting: a value it cannot use is said on standard error
// every time; the receiver it uses is debug output, silent unless the build logs.
TEST_F(LocationManagerTest, OnlyASettingThatCannotBeUsedIsPrinted) {
    struct Case {
        const char* value;
        bool opens;
        bool printed;
    };
#ifdef PELLOX_DEBUG_LOG
    constexpr bool kDebugLog = true;
#else
    constexpr bool kDebugLog = false;
#endif
    const Case cases[] = {
        {"gpsd:receiver:3000", true, kDebugLog},
        {"gpsd:host:notaport", false, true},
        {"replay:/no/such/log.nmea", false, true},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const bool opened = openLocationFromSetting(c.value) != nullptr;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(opened, c.opens) << c.value;
        EXPECT_EQ(said.find(std::string("[Location] PELLOX_LOCATION=") + c.value) != std::string::npos, c.printed)
            << c.value << ": " << said;
    }
}

}  // namespace
}  // namespace pellox::location
