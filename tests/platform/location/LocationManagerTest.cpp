// The location service: with a receiver configured it is on and authorised; a replayed
// log reaches the delegates on the UI clock at the log's pace; each manager filters by
// its own distance and heading filter; what a receiver gets wrong is dropped and counted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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

// A named pipe of the case's own, gone with it.
class Fifo {
  public:
    explicit Fifo(const std::string& name)
        : path_(std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove(path_);
        ok_ = ::mkfifo(path_.c_str(), 0600) == 0;
    }
    ~Fifo() { std::filesystem::remove(path_); }
    bool ok() const { return ok_; }
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
    bool ok_ = false;
};

// The setting opened as the process opens it, on a thread of its own so that a receiver
// that would hold start-up fails the case rather than hanging it; what it said on
// standard error in *said. False when the opening did not end.
bool openSettingAside(const std::string& value, std::unique_ptr<LocationSource>* source, std::string* said) {
    struct Opening {
        std::unique_ptr<LocationSource> source;
        std::promise<void> done;
    };
    auto opening = std::make_shared<Opening>();
    std::future<void> done = opening->done.get_future();
    testing::internal::CaptureStderr();
    // Left behind when it never ends: the process ends it.
    std::thread([opening, value] {
        opening->source = openLocationFromSetting(value);
        opening->done.set_value();
    }).detach();
    const bool ended = done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    *said = testing::internal::GetCapturedStderr();
    if (ended) *source = std::move(opening->source);
    return ended;
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A receiver that never gives a fix holds nothing up: an endless stream is read only so
// far, a pipe that nobody writes to (or whose writer says nothing) not at all. The setting
// is then as if none were given, which its one line says: no receiver, no position.
TEST_F(LocationManagerTest, AReceiverWithoutAFixHoldsNothingUpAndIsSaidOnce) {
    Fifo unwritten("unwritten");
    Fifo silent("silent");
    ASSERT_TRUE(unwritten.ok() && silent.ok());
    // A writer that has the pipe open and writes nothing (read-write: opening it does not wait).
    const int writer = ::open(silent.path().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    struct Case {
        std::string value;
        std::string says;
    };
    const Case cases[] = {
        {"replay:/dev/zero", "no fix in the first 4 MiB of /dev/zero"},
        {"replay:" + unwritten.path(), "no fix in " + unwritten.path()},
        {"replay:" + silent.path(), "no fix from " + silent.path() + ": nothing more to read yet"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LocationSource> source;
        std::string said;
        ASSERT_TRUE(openSettingAside(c.value, &source, &said)) << c.value << " holds the opening up";
        EXPECT_EQ(source, nullptr) << c.value;
        EXPECT_EQ(countOf(said, "[Location] PELLOX_LOCATION=" + c.value), 1u) << said;
        EXPECT_NE(said.find(c.says + "): no receiver, so no position"), std::string::npos) << said;

        LocationManager::setSource(std::move(source));
        LocationManager manager;
        RecordingDelegate delegate;
        manager.setDelegate(&delegate);
        manager.startUpdatingLocation();
        UiClock::shared().advance(10000);
        foundation::settleMainQueue();
        EXPECT_TRUE(delegate.fixes.empty()) << c.value;
        EXPECT_FALSE(LocationManager::locationServicesEnabled()) << c.value;
        EXPECT_EQ(delegate.statuses, std::vector<int>{AuthorizationStatus::kNotDetermined}) << c.value;
    }
    ::close(writer);
}

// A log read from a pipe plays what its writer has written; while the writer is silent
// the main loop goes on and the pipe is asked again a little later, until it is closed.
TEST_F(LocationManagerTest, APipeIsReadAsItsWriterWritesWithoutHoldingTheMainLoop) {
    Fifo pipe("pipe");
    ASSERT_TRUE(pipe.ok());
    // The writer's end, open before the log is: read-write, so that opening it does not wait.
    const int writer = ::open(pipe.path().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const auto put = [writer](const std::string& text) {
        return ::write(writer, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    };
    ASSERT_TRUE(put(drive({0, 1})));  // the second time of day closes the first fix
    // The rest once the case asks for it; bounded, so that a reader held up in a read of
    // the silent pipe gets it after all and the case fails instead of hanging.
    std::mutex lock;
    std::condition_variable asked;
    bool more = false;
    std::thread rest([&] {
        {
            std::unique_lock<std::mutex> held(lock);
            asked.wait_for(held, std::chrono::seconds(60), [&] { return more; });
        }
        put(drive({2, 3}));
        ::close(writer);
    });
    const auto letRestCome = [&] {
        {
            std::lock_guard<std::mutex> held(lock);
            more = true;
        }
        asked.notify_all();
        rest.join();
    };
    std::string error;
    std::unique_ptr<ReplaySource> opened = ReplaySource::open(pipe.path(), &error);
    if (!opened) letRestCome();
    ASSERT_TRUE(opened) << error;
    ReplaySource* replay = opened.get();
    LocationManager::setSource(std::move(opened));
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    UiClock::shared().advance(5000);
    EXPECT_EQ(delegate.fixes.size(), 1u) << "the main loop went on while the pipe was silent";
    EXPECT_FALSE(replay->finished());
    letRestCome();
    UiClock::shared().advance(1000);
    EXPECT_EQ(delegate.fixes.size(), 4u) << "the rest as soon as it came";
    EXPECT_TRUE(replay->finished());
}

}  // namespace
}  // namespace pellox::location
