// Guided drives on the sample city against the reference server over loopback.
//
// Reroute: the drive demo's GPS log (1 Hz) through map matching and its estimate between
// the fixes, every position handed to guidance and waited for, so that the log goes by
// as fast as the client takes it. The log leaves the planned route at a junction. The
// figure (total_*) is the wall time from feeding the first fix off the route until
// guidance has run a step on the new route; the goal is 1 s. Its parts: deciding to
// reroute (decide_ms; decide_drive_s is the driving that decision needs, by the
// off-route distance and step rules) and the reroute request until the new route's
// event (request_to_route_ms); total_drive_s is the driving the whole span covers.
//
// A simulated hour: the demo drive at 60 km/h on the 53 km tour (it starts over at the
// destination), stepped by hand 100 ms at a time for one hour of driving. The figures are
// the CPU seconds of the guidance thread, of the stepping thread (the simulated car and
// matching's hand-over of its positions, as the simulator's thread would run them) and
// of all other threads per simulated hour, and the resident set size sampled every 5
// simulated minutes (the goal: flat), with the heap in use beside it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BenchServer.h"
#include "ProcessProbe.h"
#include "Smoke.h"
#include "engine/geo/Geodesy.h"
#include "engine/settings/EDBManger.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/eeye/RG_Eeye.h"
#include "guide/events/SendEvent.h"
#include "guide/guidance/GuideClock.h"
#include "guide/guidance/GuideControl.h"
#include "guide/guidance/RouteGuide.h"
#include "guide/guidance/RouteMatch.h"
#include "guide/mapitems/GuideMapItems.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "matching/estimate/EffectDevice.h"
#include "matching/match/DriveStatus.h"
#include "matching/service/RoadMatching.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"
#include "matching/store/SqlitePool.h"
#include "platform/foundation/RunLoop.h"
#include "roadnet/CityNetwork.h"
#include "roadnet/Traces.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int64_t kEpochSeconds = 1378022400;
constexpr int kSpeedKmh = 60;
constexpr int kStepsPerHour = 3600 * 1000 / static_cast<int>(SimulatorGuide::kStepMs);
constexpr int kStepsPer5Min = kStepsPerHour / 12;
// A fix's truth this far from the planned route: the car has left it.
constexpr double kOffRouteMetres = 3.0;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The drive's own time, as guidance reads it; its pauses move it on at once.
std::atomic<int64_t> driveMs{0};

fs::path& removeAtExit() {
    static fs::path* folder = new fs::path;
    return *folder;
}

// Map matching on the whole sample city, made anew (with a fresh drive status) for each
// drive; the guide control listens to it.
class Matching {
  public:
    Matching() : folder_(fs::temp_directory_path() / ("pellox-bench-drive-" + std::to_string(getpid()))) {
        setenv("PELLOX_SAMPLECITY", PELLOX_BENCH_SAMPLECITY, 0);
        fs::create_directories(folder_);
        // The drives are left alive at exit (guidance's thread outlives main), so this
        // destructor never runs: the folder goes at exit instead.
        removeAtExit() = folder_;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(removeAtExit(), ec);
        });
        settings_ = std::make_unique<EDBManger>((folder_ / "setting").string());
        loaded_ = roadnettest::loadCity(pool_) > 0;
        restart();
    }
    ~Matching() {
        running_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    bool loaded() const { return loaded_; }

    void restart() {
        // The old service goes before the drive status it points at.
        running_.reset();
        driveStatus_ = std::make_unique<DriveStatus>();
        RoadMatchingEnv env;
        env.pool = &pool_;
        env.net = &net_;
        env.driveStatus = driveStatus_.get();
        env.settings = settings_.get();
        // The estimate and the steps run on the caller's thread, so that each position
        // is waited for; the simulated drive's positions still wake the service's thread.
        env.threads = false;
        running_.emplace(env);
        // Route calculation reads the matched position for a reroute and hands each new
        // route to matching, as the application wires it.
        DriveRouteLinks links = DriveRouteControl::Instance().links();
        links.matchedPosition = [] {
            LocationOut at;
            RoadMatchingService::getUFOLocationInfo(&at);
            return at;
        };
        links.setRGRoute = [](std::shared_ptr<const RouteShape> shape) {
            RoadMatchingService::setRGRoute(std::move(shape));
        };
        DriveRouteControl::Instance().setLinks(std::move(links));
    }

  private:
    fs::path folder_;
    MemoryData pool_;
    SqlitePool cache_{""};
    NetWork net_{pool_, cache_, false};
    std::unique_ptr<EDBManger> settings_;
    std::unique_ptr<DriveStatus> driveStatus_;
    std::optional<RoadMatchingService::Running> running_;  // last: released first
    bool loaded_ = false;
};

// Everything the drives share, made once: matching, the guide control with its thread
// told apart from the others, the server, the simulated drive on the hand clock. The
// guide control must be made here (the server's route calculation makes it too): these
// benchmarks come first in the program.
struct Drives {
    Drives() {
        // The singletons the guide control touches first, so that the one thread it
        // starts is told apart.
        SimulatorGuide::Instance().setHandClock(true);
        DriveRouteControl::Instance();
        RouteGuide::Instance();
        RouteMatch::Instance();
        RG_Eeye::Instance();
        const std::set<pid_t> before = guidebench::threadIds();
        GuideControl::Instance();
        std::set<pid_t> made;
        for (const pid_t id : guidebench::threadIds())
            if (!before.count(id)) made.insert(id);
        if (made.size() == 1) guideThread = *made.begin();
        server = &guidebench::server();
        // The map items' UI events handled on the main thread, as the application wires
        // them: without it the route's passed cameras would never leave the map.
        SendEvent::setEventBridge([](uint16_t id) {
            pellox::foundation::performOnMainThread([id] { GuideMapItems::Instance().dealUIEvent(id); });
        });
        guideclock::setNowForTest([] { return kEpochSeconds + driveMs.load() / 1000; });
        guideclock::setSleepForTest([](uint32_t ms) { driveMs += static_cast<int64_t>(ms); });
    }

    // Guidance off, matching anew and listened to, the drive's clock back at 0.
    void reset() {
        RGServer::stopGuide();
        GuideControl& guide = GuideControl::Instance();
        guide.waitIdle();
        // The route thread may still be handing the last reroute's route to matching: the
        // next drive's matching starts once it has ended, so that no hand-over reaches it.
        RGCalcRouteControl::Instance().stop();
        matching.restart();
        guide.listenToMatching();
        guide.resetFixFilter();
        driveMs = 0;
        pellox::foundation::settleMainQueue();
    }

    Matching matching;
    pid_t guideThread = 0;
    guidebench::Server* server = nullptr;
};

Drives& drives() {
    static Drives* d = new Drives;  // left at exit: guidance's thread outlives main
    return *d;
}

// --- the reroute ------------------------------------------------------------------------

// Metres from the point to the nearest segment of the line.
double metresFromLine(const GeoLocation& p, const std::vector<GeoLocation>& line) {
    double best = 1e12;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        double bn = 0, be = 0, pn = 0, pe = 0;
        CalcNorthEastMeters(&bn, &be, line[i], line[i + 1]);
        CalcNorthEastMeters(&pn, &pe, line[i], p);
        const double len2 = bn * bn + be * be;
        const double f = len2 > 0 ? std::clamp((pn * bn + pe * be) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(pn - f * bn, pe - f * be));
    }
    return best;
}

std::vector<GeoLocation> currentRouteLine() {
    std::vector<GeoLocation> line;
    if (const auto route = DriveRouteControl::Instance().getRouteData()) {
        for (const std::vector<NoteInfo>& list : route->m_RouteNodeInfoList.snapshot())
            for (const NoteInfo& node : list) line.push_back(node.notePos);
    }
    return line;
}

struct DetourLog {
    RouteCalcInfo request;
    std::vector<roadnettest::TraceFix> fixes;
};

DetourLog readDetourLog() {
    DetourLog log;
    const fs::path folder = roadnettest::sampleCityDir() / "traces";
    std::ifstream in(folder / "demo_detour.route.json");
    const nlohmann::json plan = nlohmann::json::parse(in, nullptr, false);
    if (plan.is_discarded()) return log;
    log.request.iModel = kRouteModelDrive;
    log.request.iRCType = 1;
    log.request.stStartPoint = GeoLocation(plan["start"][0].get<int32_t>(), plan["start"][1].get<int32_t>());
    log.request.stDestPoint = GeoLocation(plan["dest"][0].get<int32_t>(), plan["dest"][1].get<int32_t>());
    log.fixes = roadnettest::readTrace("demo_detour").fixes;
    return log;
}

// One fix through matching and the estimate until the next fix is due, each position
// handed to guidance and its step waited for; the drive's clock moves with them.
void feedSecond(const roadnettest::TraceFix& f) {
    RoadMatching& engine = RoadMatchingService::Instance()->engine();
    GuideControl& guide = GuideControl::Instance();
    const int64_t start = driveMs.load();
    if (f.hasFix) {
        LocationOut fix;
        static_cast<LocationInt&>(fix) = f.fix;
        engine.addPos(fix);
        engine.correcting();
        EffectDevice& estimate = engine.effect();
        if (estimate.waitingFixes() > 0) {
            estimate.effectDeviceRun();
            guide.waitIdle();
            for (long elapsed = 0; estimate.timeout() >= 0 && elapsed + estimate.timeout() < 1000;) {
                elapsed += estimate.timeout();
                driveMs = start + elapsed;
                estimate.effectDeviceRun();
                guide.waitIdle();
            }
        }
    }
    driveMs = start + 1000;
}

// The request is marked until its route comes in; then its event is on the main queue.
bool rerouteAsked(const guidebench::Events& events, int reroutedBefore) {
    if (GuideControl::Instance().getLastRerouteFlag()) return true;
    pellox::foundation::settleMainQueue();
    return events.rerouted > reroutedBefore;
}

void BM_RerouteAfterLeavingTheRoute(benchmark::State& state) {
    Drives& d = drives();
    const DetourLog log = readDetourLog();
    if (!d.matching.loaded() || log.fixes.empty()) {
        state.SkipWithError("no sample city road network or detour log");
        return;
    }
    guidebench::Events& events = d.server->events;
    std::vector<double> totals, requestToRoute, decideMs, decideDriveS, totalDriveS;
    size_t firstOff = 0;
    for (auto _ : state) {
        d.reset();
        if (!d.server->plan(log.request, true) || RGServer::startGudie() != 1) {
            state.SkipWithError("no route planned or guidance not started");
            break;
        }
        if (firstOff == 0) {
            const std::vector<GeoLocation> line = currentRouteLine();
            // Past the route's start, the first fix whose truth lies off the route.
            for (size_t i = 10; i < log.fixes.size() && firstOff == 0; ++i)
                if (metresFromLine(log.fixes[i].truth, line) > kOffRouteMetres) firstOff = i;
            if (firstOff == 0) {
                state.SkipWithError("the log never leaves the planned route");
                break;
            }
        }
        const int reroutedBefore = events.rerouted;
        for (size_t i = 0; i < firstOff; ++i) feedSecond(log.fixes[i]);
        pellox::foundation::settleMainQueue();
        if (rerouteAsked(events, reroutedBefore)) {
            state.SkipWithError("a reroute before the log left the route");
            break;
        }
        // Timed: from the first fix off the route.
        const Clock::time_point left = Clock::now();
        const int64_t leftDriveMs = driveMs.load();
        size_t i = firstOff;
        while (i < log.fixes.size() && !rerouteAsked(events, reroutedBefore)) feedSecond(log.fixes[i++]);
        const double asked = msSince(left);
        const int64_t askedDriveMs = driveMs.load();
        const bool rerouted =
            pellox::foundation::waitOnMainUntil([&] { return events.rerouted > reroutedBefore; }, 10000);
        const double routeIn = msSince(left);
        // Guidance runs on the new route with the next position.
        const uint64_t steps = GuideControl::Instance().guideSteps();
        while (i < log.fixes.size() && GuideControl::Instance().guideSteps() == steps)
            feedSecond(log.fixes[i++]);
        const double guided = msSince(left);
        const int64_t guidedDriveMs = driveMs.load();
        if (!rerouted || !RGServer::getDriveIsStartGuide() ||
            GuideControl::Instance().guideSteps() == steps) {
            state.SkipWithError("no guidance on a new route after leaving the route");
            break;
        }
        state.SetIterationTime(guided / 1000.0);
        totals.push_back(guided);
        requestToRoute.push_back(routeIn - asked);
        decideMs.push_back(asked);
        decideDriveS.push_back(static_cast<double>(askedDriveMs - leftDriveMs) / 1000.0);
        totalDriveS.push_back(static_cast<double>(guidedDriveMs - leftDriveMs) / 1000.0);
    }
    d.reset();
    if (totals.empty()) return;
    const auto mean = [](const std::vector<double>& v) {
        return std::accumulate(v.begin(), v.end(), 0.0) / v.size();
    };
    std::vector<double> sorted = totals;
    std::sort(sorted.begin(), sorted.end());
    state.counters["total_mean_ms"] = mean(totals);
    state.counters["total_median_ms"] = sorted[sorted.size() / 2];
    state.counters["total_max_ms"] = sorted.back();
    state.counters["request_to_route_ms"] = mean(requestToRoute);
    state.counters["decide_ms"] = mean(decideMs);
    state.counters["decide_drive_s"] = mean(decideDriveS);
    state.counters["total_drive_s"] = mean(totalDriveS);
}
BENCHMARK(BM_RerouteAfterLeavingTheRoute)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(benchsmoke::iterations(8));

// --- a simulated hour -------------------------------------------------------------------

void BM_SimulatedHourOfGuidance(benchmark::State& state) {
    Drives& d = drives();
    if (d.guideThread == 0) {
        state.SkipWithError("the guidance thread could not be told apart (guidance made earlier?)");
        return;
    }
    SimulatorGuide& simulator = SimulatorGuide::Instance();
    GuideControl& guide = GuideControl::Instance();
    for (auto _ : state) {
        d.reset();
        d.server->viasOf("long");
        const bool planned = d.server->plan(d.server->request("long"), true);
        d.server->clear();
        if (!planned || RGServer::startGudie() != 1) {
            state.SkipWithError("no route planned or guidance not started");
            break;
        }
        const auto summary = RGServer::getDriveAllRouteInfo();
        const double routeKm = summary ? summary->ulTotalLen / 1000.0 : 0.0;
        RoadMatchingService::setRoadMatchServicePause(0);
        RGServer::changeDSState(0);
        simulator.setSimulatorSpeed(kSpeedKmh);
        const int arrivedBefore = d.server->events.arrived;

        std::vector<double> rss, heap;
        const auto sample = [&] {
            rss.push_back(guidebench::residentMB());
            heap.push_back(guidebench::heapInUseMB());
        };
        const double guideCpu = guidebench::threadCpuSeconds(d.guideThread);
        const double callerCpu = guidebench::callerCpuSeconds();
        const double processCpu = guidebench::processCpuSeconds();
        const uint64_t steps = guide.guideSteps();
        const int hours = static_cast<int>(state.range(0));
        std::vector<double> heapAtHourEnd;
        // The samples' own lists are made at full size first: grown on the way, they were
        // the heap's only growth (32 KB over 100 hours, 1.2 %).
        rss.reserve(static_cast<size_t>(hours) * 12 + 2);
        heap.reserve(static_cast<size_t>(hours) * 12 + 2);
        heapAtHourEnd.reserve(static_cast<size_t>(hours));
        for (int k = 0; k < kStepsPerHour * hours; ++k) {
            simulator.tick();
            driveMs += SimulatorGuide::kStepMs;
            guide.waitIdle();
            pellox::foundation::settleMainQueue();
            if (k % kStepsPer5Min == 0) sample();
            if ((k + 1) % kStepsPerHour == 0) heapAtHourEnd.push_back(guidebench::heapInUseMB());
        }
        sample();
        const double guideUsed = guidebench::threadCpuSeconds(d.guideThread) - guideCpu;
        const double callerUsed = guidebench::callerCpuSeconds() - callerCpu;
        const double processUsed = guidebench::processCpuSeconds() - processCpu;
        state.counters["route_km"] = routeKm;
        state.counters["guide_steps"] = static_cast<double>(guide.guideSteps() - steps);
        state.counters["arrivals"] = d.server->events.arrived - arrivedBefore;
        state.counters["guide_cpu_s_per_h"] = guideUsed / hours;
        state.counters["stepping_cpu_s_per_h"] = callerUsed / hours;
        state.counters["other_cpu_s_per_h"] = (processUsed - guideUsed - callerUsed) / hours;
        // The heap in use at each hour's end (every tenth hour's on long runs); after the
        // first hour it should stay flat.
        for (size_t h = 0; h < heapAtHourEnd.size(); ++h) {
            if (hours > 10 && h != 0 && (h + 1) % 10 != 0) continue;
            state.counters["heap_h" + std::to_string(h + 1) + "_MB"] = heapAtHourEnd[h];
        }
        if (heapAtHourEnd.size() > 1)
            state.counters["heap_growth_after_h1_pct"] =
                100.0 * (heapAtHourEnd.back() - heapAtHourEnd.front()) / heapAtHourEnd.front();
        state.counters["rss_start_MB"] = rss.front();
        state.counters["rss_end_MB"] = rss.back();
        state.counters["rss_growth_KB"] = (rss.back() - rss.front()) * 1024.0;
        state.counters["rss_growth_after_5min_KB"] = (rss.back() - rss[1]) * 1024.0;
        state.counters["heap_growth_KB"] = (heap.back() - heap.front()) * 1024.0;

        RGServer::changeDSState(1);
        simulator.tick();  // the stop takes effect at the next step
        RoadMatchingService::setRoadMatchServicePause(1);
    }
    d.reset();
}
// The argument is the hours driven in one process (the goal: the heap flat over them,
// within 1 % over 100 hours); a smoke run drives one.
BENCHMARK(BM_SimulatedHourOfGuidance)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->ArgsProduct({benchsmoke::values({3, 100}, {1})});

}  // namespace
