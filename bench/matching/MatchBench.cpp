// Fixes matched per second on one core: the car path of matching (drive status, candidate
// search, scoring and selection, history) over the sample city's drives at sigma 8 m, the
// tour of the whole city and the city trace. The quality figures of the tour at sigma 3,
// 8 and 15 m stand beside it: the share of the matched outputs after acquisition that lie
// on the true road.
//
// The full service step: each fix through RoadMatching::correcting as the service's thread
// runs it, with the settings store on disk (the last position written at most once a
// second of the drive's clock) and the road network loaded from the block cache on disk
// as the car moves on; the goal is 100,000 fixes a second on one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings/EDBManger.h"
#include "matching/match/DriveStatus.h"
#include "matching/service/RoadMatching.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"
#include "matching/store/SqlitePool.h"
#include "roadnet/CityNetwork.h"
#include "roadnet/MatchDrive.h"
#include "roadnet/Traces.h"

namespace {

MemoryData& city() {
    static MemoryData* pool = [] {
        setenv("PELLOX_SAMPLECITY", PELLOX_BENCH_SAMPLECITY, 0);
        auto* p = new MemoryData;
        roadnettest::loadCity(*p);
        return p;
    }();
    return *pool;
}

std::vector<LocationInt> fixesOf(const roadnettest::Trace& trace) {
    std::vector<LocationInt> fixes;
    for (const roadnettest::TraceFix& f : trace.fixes)
        if (f.hasFix) fixes.push_back(f.fix);
    return fixes;
}

void BM_MatchFixesAtSigma8(benchmark::State& state) {
    MemoryData& pool = city();
    const std::vector<std::vector<LocationInt>> drives = {fixesOf(roadnettest::readTrace("tour_s8")),
                                                          fixesOf(roadnettest::readTrace("city"))};
    size_t perPass = 0;
    for (const auto& d : drives) perPass += d.size();
    if (perPass == 0 || pool.count() == 0) {
        state.SkipWithError("no sample city traces");
        return;
    }
    for (auto _ : state) {
        for (const auto& fixes : drives) {
            roadnettest::MatchDrive drive(pool);
            for (const LocationInt& f : fixes) benchmark::DoNotOptimize(drive.feed(f));
        }
    }
    state.counters["fixes"] =
        benchmark::Counter(static_cast<double>(state.iterations() * perPass), benchmark::Counter::kIsRate);
    const auto linkOf = roadnettest::linkOfRoad();
    for (const char* name : {"tour_s3", "tour_s8", "tour_s15"}) {
        roadnettest::MatchDrive drive(pool);
        const roadnettest::TraceQuality q = roadnettest::matchTrace(drive, roadnettest::readTrace(name), linkOf);
        state.counters[std::string(name) + "_true_road_%"] = 100.0 * q.share();
    }
}
BENCHMARK(BM_MatchFixesAtSigma8)->Unit(benchmark::kMillisecond);

constexpr size_t kEstimateEvery = 256;

void BM_FullServiceStep(benchmark::State& state) {
    namespace fs = std::filesystem;
    setenv("PELLOX_SAMPLECITY", PELLOX_BENCH_SAMPLECITY, 0);
    std::vector<LocationInt> fixes = fixesOf(roadnettest::readTrace("tour_s8"));
    if (fixes.empty()) {
        state.SkipWithError("no sample city traces");
        return;
    }
    // In the working folder, not the temporary one (often memory): the store is on disk.
    const fs::path folder = fs::current_path() / ("pellox-bench-step-" + std::to_string(getpid()));
    fs::create_directories(folder);
    {
        SqlitePool cache((folder / "mm").string());
        for (const roadnettest::CityBlock& b : roadnettest::cityBlocks()) {
            const uint8_t empty = SqlitePool::kEmptyBlock;
            if (b.body.empty())
                cache.insert_data_by_para_data(BlockDataID(b.x, b.y), &empty, 1);
            else
                cache.insert_data_by_para_data(BlockDataID(b.x, b.y), b.body.data(), b.body.size());
        }
        MemoryData pool;
        NetWork net(pool, cache, false);
        EDBManger settings((folder / "setting").string());
        DriveStatus status;
        RoadMatchingEnv env;
        env.pool = &pool;
        env.net = &net;
        env.driveStatus = &status;
        env.settings = &settings;
        env.threads = false;
        RoadMatching engine(env);
        const double lap = fixes.back().time - fixes.front().time + 60;
        int64_t fed = 0;
        for (auto _ : state) {
            // Each pass drives the tour again, later on the clock.
            const double shift = lap * static_cast<double>(fed / static_cast<int64_t>(fixes.size()));
            size_t n = 0;
            for (const LocationInt& f : fixes) {
                LocationOut fix;
                static_cast<LocationInt&>(fix) = f;
                fix.time += shift;
                engine.addPos(fix);
                engine.correcting();
                // The estimate's thread takes the matched fixes off its queue: its work is
                // not the step's, but a queue never emptied would grow without bound.
                if (++n % kEstimateEvery == 0) {
                    state.PauseTiming();
                    while (engine.effect().waitingFixes() > 0) engine.effect().effectDeviceRun();
                    state.ResumeTiming();
                }
            }
            fed += static_cast<int64_t>(fixes.size());
        }
        state.counters["fixes"] = benchmark::Counter(static_cast<double>(fed), benchmark::Counter::kIsRate);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_FullServiceStep)->Unit(benchmark::kMillisecond);

}  // namespace
