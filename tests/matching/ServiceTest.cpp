// The matching service end to end on drawn networks: a noisy 1 Hz drive followed on its
// road with estimates between the fixes and the last output kept in the settings store;
// the guided route deciding between two parallel roads, its road list ahead of the car
// and its thread ending with the route; pause for the simulated drive; the fix queue, the
// fix conversion, the match type and the restored position; the whole service with its
// threads and listeners on several threads at once; and a replay on a hand clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServiceTestEnv.h"
#include "engine/os/Tuning.h"
#include "engine/settings/EDBSettingSlot.h"
#include "matching/network/Road.h"
#include "matching/records/GEOHelper.h"
#include "matching/route/RGRouteMatching.h"
#include "matching/service/LastPosition.h"
#include "matching/service/RoadMatchingService.h"
#include "wait/WaitFor.h"

namespace {

using pellox::test::waitFor;
using roadnettest::DriveOptions;
using roadnettest::TextNetwork;
using servicetest::NetworkEnv;
using servicetest::Recorder;

double metres(int32_t lon1, int32_t lat1, int32_t lon2, int32_t lat2) {
    return GEOHelper::calcDistanceOnEarth(lon1, lat1, lon2, lat2);
}

LocationOut queued(const LocationInt& fix) {
    LocationOut out;
    static_cast<LocationInt&>(out) = fix;
    return out;
}

std::shared_ptr<const RoutePoints> routeAlong(const TextNetwork& net, std::string_view letters) {
    auto points = std::make_shared<RoutePoints>();
    const double length = net.lengthOf(letters);
    for (double along = 0; along < length; along += 50) {
        const GeoLocation p = net.pointAlong(letters, along);
        points->emplace_back(p.longitude, p.latitude);
    }
    const GeoLocation end = net.pointAlong(letters, length);
    points->emplace_back(end.longitude, end.latitude);
    return points;
}

std::optional<GeoLocation> savedPosition(EDBManger& settings) {
    return lastposition::parse(settings.edb_db_get_single_val_str(EDBSettingSlot::Str::LastMatchedPosition));
}

// What was given out when a step ended, and its fix's time.
struct StepOut {
    double time;
    LocationOut out;
};

// The saved position is one given out after a step less than a second of the drive
// before the last step.
bool savedWithinASecond(const GeoLocation& saved, const std::vector<StepOut>& steps) {
    for (auto k = steps.rbegin(); k != steps.rend() && k->time >= steps.back().time - RoadMatching::kSaveEverySeconds;
         ++k)
        if (k->out.longitude == saved.longitude && k->out.latitude == saved.latitude) return true;
    return false;
}

// One matching step, and the estimate takes what the step handed it.
void step(RoadMatching& engine, const LocationInt& fix) {
    engine.addPos(queued(fix));
    engine.correcting();
    while (engine.effect().waitingFixes() > 0) engine.effect().effectDeviceRun();
}

class Service : public ::testing::Test {
  protected:
    void TearDown() override {
        RoadMatchingService::Release();
        pellox::tuning::reset();
    }
};

// A main road with a parallel road 40 m south of it.
const char* const kTwoRoads = R"(
    A-----------------------------------------------------------B



    C-----------------------------------------------------------D
)";

// The engine on the two roads, without threads, with a listener and a drive along the
// main road.
struct TwoRoads {
    TwoRoads() { engine.setLocationChangle(&seen); }
    const TextNetwork net{kTwoRoads, {"main: A B", "other: C D"}};
    NetworkEnv env{net};
    RoadMatching engine{env.env(false)};
    Recorder seen;
    const std::vector<LocationInt> fixes = net.drive("AB");
};

TEST_F(Service, ANoisyDriveIsFollowedOnItsRoadWithEstimatesBetweenTheFixes) {
    const TextNetwork net(kTwoRoads, {"main: A B", "other: C D"});
    NetworkEnv env(net);
    RoadMatching engine(env.env(false));
    Recorder seen;
    engine.setLocationChangle(&seen);

    DriveOptions options(15.0, [](int k) { return std::array{3.0, -4.0, 6.0, -2.0, 5.0, -6.0, 1.0, -3.0}[k % 8]; });
    options.headingError = [](int k) { return std::array{4.0, -3.0, 0.0, 6.0, -5.0}[k % 5]; };
    const std::vector<LocationInt> fixes = net.drive("AB", options);
    ASSERT_GE(fixes.size(), 35u);

    const GeoLocation a = net.pointAlong("AB", 0);
    std::vector<long> gaps;
    std::vector<StepOut> afterSteps;
    std::optional<GeoLocation> previousSave;
    size_t writes = 0;
    for (const LocationInt& fix : fixes) {
        engine.addPos(queued(fix));
        engine.correcting();
        // Slot 1 holds what was given out when a step ended, at most a second of the drive ago.
        afterSteps.push_back({fix.time, engine.getLastOutLocation()});
        const std::optional<GeoLocation> saved = savedPosition(env.settings);
        ASSERT_TRUE(saved.has_value());
        EXPECT_TRUE(savedWithinASecond(*saved, afterSteps)) << fix.time;
        writes += saved != previousSave ? 1 : 0;
        previousSave = saved;
        // The estimate takes the fix, then runs until the next fix is due a second later.
        EffectDevice& estimate = engine.effect();
        if (estimate.waitingFixes() == 0) continue;
        estimate.effectDeviceRun();
        for (long elapsed = 0; estimate.timeout() >= 0 && elapsed + estimate.timeout() <= 1000;) {
            elapsed += estimate.timeout();
            gaps.push_back(estimate.timeout());
            estimate.effectDeviceRun();
        }
    }
    const std::vector<LocationOut> all = seen.all();
    ASSERT_GT(all.size(), fixes.size() * 3) << "estimates between the fixes";
    // Every position lies on the main road, and none goes back by more than the tolerance.
    double furthest = 0;
    int onRoad = 0;
    for (size_t k = 0; k < all.size(); ++k) {
        const LocationOut& p = all[k];
        onRoad += p.onRoad;
        if (!p.onRoad) continue;
        EXPECT_LT(metres(p.longitude, p.latitude, p.longitude, a.latitude), 3.0) << k << " off the main road";
        const double along = metres(a.longitude, a.latitude, p.longitude, a.latitude);
        EXPECT_GT(along, furthest - 20.0) << k << " jumped back";
        furthest = std::max(furthest, along);
    }
    EXPECT_GT(onRoad, static_cast<int>(all.size()) - 3) << "all but the first positions are matched";
    EXPECT_GT(furthest, net.lengthOf("AB") - 40.0);
    // About every 200 ms: 3 m at 15 m/s.
    const auto at200 = std::count_if(gaps.begin(), gaps.end(), [](long g) { return g >= 190 && g <= 210; });
    EXPECT_GT(at200 * 10, static_cast<long>(gaps.size()) * 8) << at200 << " of " << gaps.size();
    // A fix a second: every other step writes, not each.
    EXPECT_LE(writes, fixes.size() / 2 + 1);
    // The drive's end writes what was given out last.
    engine.endOfDrive();
    const std::optional<GeoLocation> saved = savedPosition(env.settings);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(engine.getLastOutLocation().longitude, saved->longitude);
    EXPECT_EQ(engine.getLastOutLocation().latitude, saved->latitude);
}

// The first `count` steps of a drive, each with its estimate; what each step wrote is
// kept in `out` when given.
void driveSteps(RoadMatching& engine, const std::vector<LocationInt>& fixes, size_t count,
                std::vector<StepOut>* out = nullptr) {
    for (size_t k = 0; k < count; ++k) {
        engine.addPos(queued(fixes[k]));
        engine.correcting();
        if (out) out->push_back({fixes[k].time, engine.getLastOutLocation()});
        while (engine.effect().waitingFixes() > 0) engine.effect().effectDeviceRun();
    }
}

// A process killed mid-drive, after a step that wrote and after one that held its write
// back: the store on disk keeps a position at most a second of the drive old.
TEST_F(Service, AfterAKillMidDriveTheStoredPositionIsAtMostASecondOfDriveOld) {
    const TextNetwork net(kTwoRoads, {"main: A B", "other: C D"});
    const std::vector<LocationInt> fixes = net.drive("AB");
    ASSERT_GE(fixes.size(), 20u);
    std::vector<StepOut> steps;
    {
        NetworkEnv env(net);
        RoadMatching engine(env.env(false));
        driveSteps(engine, fixes, fixes.size(), &steps);
    }
    for (const size_t killedAfter : {fixes.size() / 2, fixes.size() / 2 + 1}) {
        SCOPED_TRACE(killedAfter);
        NetworkEnv env(net);
        const std::string file = env.folder.file("on-disk");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            EDBManger settings(file);
            RoadMatchingEnv onDisk = env.env(false);
            onDisk.settings = &settings;
            RoadMatching engine(onDisk);
            driveSteps(engine, fixes, killedAfter);
            ::kill(::getpid(), SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EDBManger settings(file);
        const std::optional<GeoLocation> saved = savedPosition(settings);
        ASSERT_TRUE(saved.has_value());
        EXPECT_TRUE(savedWithinASecond(*saved, {steps.begin(), steps.begin() + killedAfter}));
    }
}

// The fixes stop (the receiver is switched off): once the service's thread has stepped
// them all, the store holds the last position given out, the last fix's.
TEST_F(Service, WhenTheFixesStopTheStoredPositionIsTheLastFixs) {
    const TextNetwork net(kTwoRoads, {"main: A B", "other: C D"});
    const std::vector<LocationInt> fixes = net.drive("AB");
    NetworkEnv env(net);
    std::optional<RoadMatchingService::Running> matching(std::in_place, env.env(true));
    RoadMatchingService::setHandClock(true);
    RoadMatchingService* service = RoadMatchingService::Instance();
    // The drive ends after a fix whose write was held back.
    const size_t count = fixes.size() % 2 == 0 ? fixes.size() : fixes.size() - 1;
    for (size_t k = 0; k < count; ++k) {
        service->engine().addPos(queued(fixes[k]));
        service->setEvent();
        ASSERT_TRUE(waitFor(RoadMatchingService::idle)) << k;
        // The estimate carries the cursor on to the next fix.
        if (k + 1 < count) {
            for (long left = 1000; RoadMatchingService::advanceClock(&left);) {
            }
        }
    }
    RoadMatchingService::endOfDrive();
    LocationOut last;
    ASSERT_TRUE(waitFor([&] {
        RoadMatchingService::getUFOLocationInfo(&last);
        const std::optional<GeoLocation> saved = savedPosition(env.settings);
        return saved && saved->longitude == last.longitude && saved->latitude == last.latitude;
    }));
    matching.reset();  // the position is written by then
    const LocationInt& end = fixes[count - 1];
    EXPECT_LT(metres(last.longitude, last.latitude, end.longitude, end.latitude), 3.0);
}

// Two parallel roads 10 m apart; the upper one goes on to E.
const char* const kParallel = R"(
A----------------------------------B--------------E
C----------------------------------D
)";

TEST_F(Service, TheGuidedRoutesRoadWinsBetweenTwoParallelRoadsAndItsThreadEndsWithIt) {
    pellox::tuning::override(pellox::matching::kRouteOnRoutePace.name, 1);
    pellox::tuning::override(pellox::matching::kRouteSearchPace.name, 0);
    const TextNetwork net(kParallel, {"upper: A B", "ahead: B E", "lower: C D"});
    for (const std::string_view routed : {"upper", "lower"}) {
        SCOPED_TRACE(routed);
        NetworkEnv env(net);
        RoadMatching engine(env.env(false));
        const size_t threadsBefore = servicetest::threadCount();
        engine.setRGRoute(routeAlong(net, routed == "upper" ? "ABE" : "CD"));
        const std::shared_ptr<RGRouteMatching> route = engine.routeMatching();
        ASSERT_TRUE(route);
        EXPECT_EQ(threadsBefore + 1, servicetest::threadCount()) << "one thread per route";

        // Fixes half-way between the two roads, driven east.
        const double gap = metres(net.pointAlong("AB", 0).longitude, net.pointAlong("AB", 0).latitude,
                                  net.pointAlong("CD", 0).longitude, net.pointAlong("CD", 0).latitude);
        const std::vector<LocationInt> fixes = net.drive("AB", DriveOptions(15.0, [gap](int) { return gap / 2; }));
        const std::shared_ptr<Road> routeRoad = env.road(routed);
        std::vector<int32_t> matched;
        for (size_t k = 0; k < fixes.size(); ++k) {
            engine.addPos(queued(fixes[k]));
            engine.correcting();
            const auto& last = engine.lastGpsMatchInfo();
            matched.push_back(last && last->matchResult ? last->matchResult->roadID : 0);
            // A question about the route asks for synthetic fixes ahead: let the route's
            // thread match them before the next fix (at the route's end it stops with one left).
            ASSERT_TRUE(waitFor([&] { return route->waiting() == 0 || route->threadStopped(); }));
        }
        EXPECT_EQ(1, route->matchResult().contains_dtf(*routeRoad, 1));
        // After the first fixes, the route's road.
        for (size_t k = 5; k < matched.size(); ++k) EXPECT_EQ(routeRoad->m_iRoadID, matched[k]) << "fix " << k;

        if (routed == "upper") {
            // The list reaches on beyond the car's road; the other road and the way back are
            // not on the route.
            EXPECT_TRUE(waitFor([&] { return route->isAtRgRoute_dtf_isManageResult(env.road("ahead"), true, false) == 1; }));
            EXPECT_EQ(0, route->isAtRgRoute_dtf_isManageResult(env.road("ahead"), false, false));
            EXPECT_EQ(0, route->isAtRgRoute_dtf_isManageResult(env.road("lower"), true, false));
        }
        engine.setRGRoute(nullptr);
        EXPECT_FALSE(engine.routeMatching());
        EXPECT_EQ(threadsBefore, servicetest::threadCount()) << "the route's thread ended with it";
    }
}

// A drive replayed through the whole service with its threads, on a hand clock: each fix's
// step and the route's road list are waited for, then the estimate is moved on a second.
// However the threads were scheduled, every run gives out the same positions.
TEST_F(Service, OnAHandClockAReplayedDriveGivesTheSamePositionsInEveryRun) {
    const TextNetwork net(kParallel, {"upper: A B", "ahead: B E", "lower: C D"});
    DriveOptions options(15.0, [](int k) { return std::array{3.0, -4.0, 6.0, -2.0, 5.0, -6.0, 1.0, -3.0}[k % 8]; });
    const std::vector<LocationInt> fixes = net.drive("AB", options);
    std::vector<std::vector<LocationOut>> runs;
    for (int run = 0; run < 3; ++run) {
        NetworkEnv env(net);
        Recorder seen;
        std::optional<RoadMatchingService::Running> matching(std::in_place, env.env(true));
        RoadMatchingService::setLocationChangle(&seen);
        RoadMatchingService::setHandClock(true);
        RoadMatchingService::setRGRoute(routeAlong(net, "ABE"));
        RoadMatchingService* service = RoadMatchingService::Instance();
        for (const LocationInt& fix : fixes) {
            service->engine().addPos(queued(fix));
            service->setEvent();
            ASSERT_TRUE(waitFor(RoadMatchingService::idle)) << run;
            const std::shared_ptr<RGRouteMatching> route = service->engine().routeMatching();
            // The road list is made before the car moves on (to the route's end, where one is left).
            EXPECT_TRUE(route->waiting() == 0 || route->threadStopped()) << run;
            for (long left = 1000; RoadMatchingService::advanceClock(&left);) {
            }
        }
        matching.reset();
        runs.push_back(seen.all());
    }
    ASSERT_GT(runs[0].size(), fixes.size() * 3) << "estimates between the fixes";
    for (size_t run = 1; run < runs.size(); ++run) {
        ASSERT_EQ(runs[0].size(), runs[run].size()) << run;
        for (size_t k = 0; k < runs[0].size(); ++k) {
            EXPECT_EQ(runs[0][k].longitude, runs[run][k].longitude) << run << ": " << k;
            EXPECT_EQ(runs[0][k].latitude, runs[run][k].latitude) << run << ": " << k;
        }
    }
}

TEST_F(Service, ARouteSetWhileItsPredecessorMatchesEndsThePredecessorsThread) {
    const TextNetwork net(kParallel, {"upper: A B", "ahead: B E", "lower: C D"});
    NetworkEnv env(net);
    RoadMatching engine(env.env(false));
    const size_t threadsBefore = servicetest::threadCount();
    const std::vector<LocationInt> fixes = net.drive("AB");
    for (int round = 0; round < 4; ++round) {
        engine.setRGRoute(routeAlong(net, round % 2 ? "CD" : "ABE"));
        engine.addPos(queued(fixes[static_cast<size_t>(round)]));
        engine.correcting();  // asks the route, which starts matching it
        EXPECT_EQ(threadsBefore + 1, servicetest::threadCount()) << round;
    }
    engine.setRGRoute(std::make_shared<RoutePoints>(RoutePoints{{1, 1}}));
    EXPECT_FALSE(engine.routeMatching()) << "a route of one point is no route";
    EXPECT_EQ(threadsBefore, servicetest::threadCount());
}

TEST_F(Service, WhilePausedOnlySimulatedPositionsGoOutAndUnpausingResendsTheLastOutput) {
    TwoRoads drive;
    RoadMatching& engine = drive.engine;
    const Recorder& seen = drive.seen;
    const std::vector<LocationInt>& fixes = drive.fixes;

    step(engine, fixes[0]);
    ASSERT_EQ(1u, seen.size()) << "the first fix goes out";
    const LocationOut gps = seen.all().back();

    LocationOut simulated = queued(fixes[5]);
    simulated.provider = PositionProvider::kSimulated;
    engine.addPos(simulated);
    EXPECT_EQ(1u, seen.size()) << "no simulated position while not paused";

    engine.setPause(0);
    EXPECT_EQ(1u, seen.size());
    engine.addPos(simulated);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(PositionProvider::kSimulated, seen.all().back().provider);
    for (size_t k = 1; k < 4; ++k) step(engine, fixes[k]);
    EXPECT_EQ(2u, seen.size()) << "no GPS position while paused";

    engine.setPause(1);
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(gps.longitude, seen.all().back().longitude) << "the last GPS output again";
    EXPECT_EQ(gps.latitude, seen.all().back().latitude);
}

TEST_F(Service, TwoFixesQueuedBeforeAStepOnlyTheOlderIsTaken) {
    TwoRoads drive;
    RoadMatching& engine = drive.engine;
    const Recorder& seen = drive.seen;
    const std::vector<LocationInt>& fixes = drive.fixes;
    engine.addPos(queued(fixes[0]));
    engine.addPos(queued(fixes[1]));
    EXPECT_EQ(2u, engine.waitingFixes());
    engine.correcting();
    EXPECT_EQ(0u, engine.waitingFixes());
    while (engine.effect().waitingFixes() > 0) engine.effect().effectDeviceRun();
    ASSERT_EQ(1u, seen.size());
    const LocationOut out = seen.all()[0];
    EXPECT_LT(metres(fixes[0].longitude, fixes[0].latitude, out.longitude, out.latitude), 5.0) << "the older fix";
    engine.correcting();
    EXPECT_EQ(1u, seen.size()) << "nothing left for a second step";
}

TEST_F(Service, FixesAreConvertedWithTheProviderByAccuracy) {
    PlatformLocation fix;
    fix.longitude = 116.3977;
    fix.latitude = 39.9064;
    fix.course = 90.4;
    fix.speed = 12.5;
    fix.timestamp = 1.7e9;
    fix.verticalAccuracy = 8;
    struct Case {
        double horizontal;
        bool recorded;
        int provider;
    };
    for (const Case c : {Case{50.0, false, 1}, Case{50.1, false, 2}, Case{50.1, true, 1}, Case{5, true, 1}}) {
        fix.horizontalAccuracy = c.horizontal;
        const std::optional<LocationInt> in = RoadMatchingService::toLocationInt(fix, c.recorded);
        ASSERT_TRUE(in.has_value());
        EXPECT_EQ(c.provider, in->provider) << c.horizontal << (c.recorded ? " recorded" : "");
        EXPECT_EQ(90, in->bearing);
        EXPECT_FLOAT_EQ(12.5f, in->speed);
        EXPECT_EQ(8, in->accuracy);
        EXPECT_EQ(1, in->frequency);
        // The offset moves a Beijing fix by some hundred metres, no more.
        const double moved = metres(static_cast<int32_t>(fix.longitude * 3600 * 2560),
                                    static_cast<int32_t>(fix.latitude * 3600 * 2560), in->longitude, in->latitude);
        EXPECT_GT(moved, 50);
        EXPECT_LT(moved, 1000);
    }
    for (const auto& [lon, lat] : {std::pair{200.0, 39.9}, std::pair{116.4, 91.0}, std::pair{std::nan(""), 39.9}}) {
        fix.longitude = lon;
        fix.latitude = lat;
        EXPECT_FALSE(RoadMatchingService::toLocationInt(fix, false)) << lon << " " << lat;
    }
}

TEST_F(Service, TheLastPositionIsRestoredAndTheMatchTypeFollowsItsSetting) {
    const TextNetwork net(kTwoRoads, {"main: A B", "other: C D"});
    {
        NetworkEnv env(net);
        RoadMatching fresh(env.env(false));
        EXPECT_EQ(lastposition::kDefaultLongitude, fresh.getLastOutLocation().longitude) << "116.3977 E";
        EXPECT_EQ(lastposition::kDefaultLatitude, fresh.getLastOutLocation().latitude) << "39.9064 N";
    }
    NetworkEnv env(net);
    env.settings.edb_db_set_single_str_val_type(lastposition::format(1072000000, -367000000),
                                                EDBSettingSlot::Str::LastMatchedPosition);
    RoadMatching engine(env.env(false));
    EXPECT_EQ(1072000000, engine.getLastOutLocation().longitude);
    EXPECT_EQ(-367000000, engine.getLastOutLocation().latitude);

    EXPECT_EQ(MatchType::kAuto, engine.getMathingModle());
    EXPECT_TRUE(engine.isAutoMatchType());
    engine.setMathingModle(0);
    EXPECT_EQ(MatchType::kCar, engine.getMathingModle());
    EXPECT_FALSE(engine.isAutoMatchType());
    // A slow fix stays a car fix: the type no longer follows the speed.
    DriveOptions slow(1.0);
    const std::vector<LocationInt> fixes = net.drive("AB", slow);
    for (size_t k = 0; k < 12; ++k) {
        engine.addPos(queued(fixes[k]));
        engine.correcting();
    }
    EXPECT_EQ(MatchType::kCar, engine.getMathingModle());
    engine.setMathingModle(3);
    EXPECT_EQ(MatchType::kCar, engine.getMathingModle()) << "3 keeps the type";
    EXPECT_TRUE(engine.isAutoMatchType());
}

// Listens and, on its own thread, keeps registering and removing a second listener.
class Churn {
  public:
    explicit Churn(std::atomic<bool>& stop) : stop_(stop) {}
    void run() {
        while (!stop_) {
            RoadMatchingService::setLocationChangle(&other);
            RoadMatchingService::removeLocationChangle(&other);
            LocationOut last;
            RoadMatchingService::getUFOLocationInfo(&last);
            std::this_thread::yield();
        }
    }
    Recorder other;

  private:
    std::atomic<bool>& stop_;
};

TEST_F(Service, TheWholeServiceRunsWithListenersAndRoutesOnSeveralThreadsAndLeavesNoThreadBehind) {
    pellox::tuning::override(pellox::matching::kEstimateSecond.name, 20);  // the estimate 50 times faster
    pellox::tuning::override(pellox::matching::kRouteOnRoutePace.name, 1);
    pellox::tuning::override(pellox::matching::kRouteSearchPace.name, 0);
    const TextNetwork net(kParallel, {"upper: A B", "ahead: B E", "lower: C D"});
    NetworkEnv env(net);
    const size_t threadsBefore = servicetest::threadCount();
    Recorder seen;
    std::optional<RoadMatchingService::Running> matching(std::in_place, env.env(true));
    RoadMatchingService::setLocationChangle(&seen);

    std::atomic<bool> stop{false};
    Churn churn(stop);
    std::thread listeners([&] { churn.run(); });
    std::thread routes([&] {
        for (int k = 0; !stop; ++k) {
            RoadMatchingService::setRGRoute(k % 3 == 2 ? nullptr : routeAlong(net, k % 3 ? "CD" : "ABE"));
            std::this_thread::yield();
        }
    });
    std::thread simulated([&] {
        LocationOut p;
        p.longitude = net.pointAlong("AB", 10).longitude;
        p.latitude = net.pointAlong("AB", 10).latitude;
        for (int k = 0; !stop; ++k) {
            p.speed = static_cast<float>(k % 2);  // speed 0 is ignored
            RoadMatchingService::addSimulatorGpsPos(p);
            if (k % 50 == 0) RoadMatchingService::setRoadMatchServicePause(k % 100 == 0 ? 0 : 1);
            std::this_thread::yield();
        }
    });

    RoadMatchingService* service = RoadMatchingService::Instance();
    for (const LocationInt& fix : net.drive("AB")) {
        service->engine().addPos(queued(fix));
        service->setEvent();
        ASSERT_TRUE(waitFor([&] { return service->engine().waitingFixes() == 0; }));
    }
    stop = true;
    listeners.join();
    routes.join();
    simulated.join();
    const size_t before = seen.size();
    RoadMatchingService::setRoadMatchServicePause(1);
    EXPECT_GE(seen.size(), before + 1) << "the last output again";
    for (const LocationOut& p : seen.all()) EXPECT_NE(0, p.longitude);

    matching.reset();
    EXPECT_EQ(threadsBefore, servicetest::threadCount()) << "no thread outlives the service";
}

}  // namespace
