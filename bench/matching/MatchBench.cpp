// Fixes matched per second on one core: the car path of matching (drive status, candidate
// search, scoring and selection, history) over the sample city's drives at sigma 8 m, the
// tour of the whole city and the city trace. The quality figures of the tour at sigma 3,
// 8 and 15 m stand beside it: the share of the matched outputs after acquisition that lie
// on the true road.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "matching/store/MemoryData.h"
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

}  // namespace
