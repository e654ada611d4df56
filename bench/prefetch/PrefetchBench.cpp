// What a 30 km drive of the sample city fetches per kilometre, with the road-network and
// map block prefetches and without them: road-network requests and bytes, and those
// matching had to make itself when the car got there; map-block requests and bytes, and
// those made for the view alone (the view following the car at scale 200 waited for
// them). Each run starts with empty caches; the reference server on loopback serves and
// counts.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RefServerControl.h"
#include "RefServerFixture.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "map/grid/MapScreen.h"
#include "prefetch/PrefetchDrive.h"
#include "roadnet/Drives.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStep = 25.0;  // metres between fixes

// A reference server serving the sample city, the configuration pointing at it, the style
// tables in a resource folder of our own, and the socket channel.
class Environment {
  public:
    Environment() {
        setenv("PELLOX_SAMPLECITY", PELLOX_BENCH_SAMPLECITY, 1);
        std::string pattern = (fs::temp_directory_path() / "pellox-prefetch-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root_ = pattern;
        const fs::path resources = root_ / "Pellox.app";
        fs::create_directories(resources);
        for (const char* file : {"dayColor.txt", "nightColor.txt", "scale1.txt", "lineType.txt", "point.txt",
                                 "polygon.txt", "polyline.txt", "Scale.txt", "ScaleX2.txt"})
            fs::copy_file(fs::path(PELLOX_BENCH_BUNDLE) / file, resources / file);
        fixture_ = std::make_unique<RefServerFixture>((root_ / "server").string(), PELLOX_BENCH_SAMPLECITY);
        if (!fixture_->started()) return;
        server_ = std::make_unique<RefServerControl>((root_ / "server").string());
        UPF_Config_Reset();
        if (UPF_Config_Load(server_->clientConfig().c_str(), resources.c_str()) != 0) return;
        MapScreen_Set(MapScreenInfo{640, 960, 2.0f});
        Net_Init();
        Net_Enable();
        ok_ = server_->ready();
    }
    ~Environment() {
        if (ok_) Net_Shutdown();
        fixture_.reset();
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }
    bool ok() const { return ok_; }
    const RefServerControl& server() const { return *server_; }
    // An empty folder for one run's caches.
    std::string freshFolder() {
        const fs::path folder = root_ / ("run" + std::to_string(++runs_));
        fs::create_directories(folder);
        return folder.string();
    }

  private:
    fs::path root_;
    std::unique_ptr<RefServerControl> server_;
    int runs_ = 0;
    std::unique_ptr<RefServerFixture> fixture_;
    bool ok_ = false;
};

Environment& environment() {
    static Environment env;
    return env;
}

void BM_DriveFetchesPerKm(benchmark::State& state) {
    Environment& env = environment();
    if (!env.ok()) return state.SkipWithError("no reference server");
    const roadnettest::CityDrive city = roadnettest::cityDrive("ring30");
    if (city.points.size() < 2) return state.SkipWithError("no drive of the sample city");
    const auto points = roadnettest::driveAlong(city.points, kStep);
    const double km = city.length / 1000.0;

    prefetchdrive::Options options;
    options.prefetch = state.range(0) != 0;
    options.followView = true;
    prefetchdrive::Fetched road, matching, view, map;
    for (auto _ : state) {
        state.PauseTiming();
        env.server().clear();
        prefetchdrive::Drive drive(env.freshFolder(), env.server(), options);
        drive.setRoute(city.points);
        state.ResumeTiming();
        for (const auto& p : points) drive.step(p.at, p.along);
        state.PauseTiming();
        road = prefetchdrive::fetchedOf(env.server(), "roadnet");
        matching = drive.matchingFetched();
        view = prefetchdrive::fetchedOf(env.server(), "map.view");
        map = view;
        for (const char* kind : {"map.prefetch", "map.mixed"}) {
            const prefetchdrive::Fetched more = prefetchdrive::fetchedOf(env.server(), kind);
            map.requests += more.requests;
            map.bytes += more.bytes;
        }
        state.ResumeTiming();
    }
    state.counters["road_req_per_km"] = static_cast<double>(road.requests) / km;
    state.counters["road_KiB_per_km"] = static_cast<double>(road.bytes) / 1024.0 / km;
    state.counters["road_on_demand_req_per_km"] = static_cast<double>(matching.requests) / km;
    state.counters["road_blocks_per_km"] = static_cast<double>(road.blocks) / km;
    state.counters["road_on_demand_blocks_per_km"] = static_cast<double>(matching.blocks) / km;
    state.counters["map_req_per_km"] = static_cast<double>(map.requests) / km;
    state.counters["map_KiB_per_km"] = static_cast<double>(map.bytes) / 1024.0 / km;
    state.counters["map_view_only_req_per_km"] = static_cast<double>(view.requests) / km;
    state.counters["map_view_only_blocks_per_km"] = static_cast<double>(view.blocks) / km;
}
BENCHMARK(BM_DriveFetchesPerKm)
    ->ArgName("prefetch")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
