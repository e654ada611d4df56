// The engine's bring-up on the 640 x 960 pixel screen, with the map store of the bundle (no
// download) and Mesa's software renderer:
//   - the first full map frame from launch: a fresh process is started for each
//     iteration and timed from its exec until the first frame presented with every
//     block on screen drawn, labels included. Goal: 300 ms at most. The counters split
//     that time (from the exec) at the start of main and at the end of the platform's and
//     the engine's start and of the map view's set-up (the render buffer, and the GL
//     context and programs made ahead on a thread of their own once the application is;
//     the first frame waits for the first screen's blocks and labels), beside the CPU
//     time of the main thread and of the process.
//   - the city-centre frame of the app as it came up: one whole frame of the render loop
//     (draw and read-back). Goal: 4 ms at most of the main thread's time (the CPU
//     column); Mesa's own threads rasterise beside it.
// The app itself, from its exec to the main map, is AppBringUpBench.cpp's; its way out,
// from the close to the exit, WayOutBench.cpp's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "AppBringUp.h"
#include "FrameFloor.h"
#include "Launches.h"
#include "Smoke.h"
#include "app/AppStartup.h"
#include "map/control/BMKMapControl.h"
#include "map/mapview/BMKMapView.h"
#include "map/render/MapGLRender.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"

namespace {

namespace fs = std::filesystem;
using benchlaunch::Clock;
using benchlaunch::msSince;

constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr int kLoadBoundMs = 20000;
constexpr char kLaunchFlag[] = "--launch";

// The platform on the main thread, the engine on a thread of its own, then a map view,
// until it shows a full frame.
struct EngineBringUp {
    benchlaunch::Phases phases;  // ms from the start
    std::shared_ptr<BMKMapView> map;
    bool ok = false;

    EngineBringUp(const fs::path& bundle, Clock::time_point start) {
        pellox::foundation::setBundlePath(bundle.string());
        pellox::ui::Application::ensureQtApplication();
        // After the application: the driver's loading holds the dynamic loader, which the
        // application's platform plugin needs.
        MapGLRender::Initance().prepareGLAhead();
        App_InitPlatform(kWidth, kHeight);
        phases["platform_ms"] = msSince(start);
        std::thread([] { App_StartEngine(kWidth, kHeight); }).join();
        phases["engine_ms"] = msSince(start);
        map = std::make_shared<BMKMapView>(pellox::ui::Rect(0, 0, kWidth / 2, kHeight / 2));
        ok = map->initWithCoder(MapGLRender::Initance(), BMKMapControl::Instance());
        phases["map_view_ms"] = msSince(start);
        // From here the display link draws, as in the app.
        ok = ok && pellox::foundation::waitOnMainUntil(benchapp::fullMapFrameShown, kLoadBoundMs);
        phases["first_full_frame_ms"] = msSince(start);
    }
};

// The child process of one launch.
[[noreturn]] void launch(const fs::path& bundle, Clock::time_point exec) {
    const double mainMs = msSince(exec);
    EngineBringUp app(bundle, exec);
    app.phases["main_ms"] = mainMs;
    benchlaunch::reportAndExit(app.phases, app.ok);
}

void BM_FirstFullMapFrameFromLaunch(benchmark::State& state) {
    const fs::path root = benchlaunch::workFolder() / "launch";
    benchlaunch::timeLaunches(state, kLaunchFlag, [&] { return benchlaunch::installApp(root); });
}
BENCHMARK(BM_FirstFullMapFrameFromLaunch)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(benchsmoke::iterations(10));

void BM_CityCentreFrameOfTheLaunchedApp(benchmark::State& state) {
    // One bring-up per process.
    static EngineBringUp* app = new EngineBringUp(benchlaunch::installApp(benchlaunch::workFolder() / "app"), Clock::now());
    if (!app->ok) {
        state.SkipWithError("the app showed no full map frame");
        return;
    }
    MapGLRender& renderer = MapGLRender::Initance();
    for (auto _ : state) {
        renderer.fireDrawMapEvent();
        renderer.render(nullptr);
    }
    state.counters["backing_px"] = renderer.getBackingWidth() * renderer.getBackingHeight();
    state.counters["blocks"] = static_cast<double>(BMKMapControl::Instance().getBlockDatas().size());
}
BENCHMARK(BM_CityCentreFrameOfTheLaunchedApp)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(benchsmoke::minTime(2.0));

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kLaunchFlag) launch(argv[2], benchlaunch::execTime(argv[3]));
    if (argc == 4 && std::string(argv[1]) == benchapp::kAppLaunchFlag)
        benchapp::launchApp(argv[2], benchlaunch::execTime(argv[3]));
    if (argc == 3 && std::string(argv[1]) == benchapp::kWayOutFlag) return benchapp::runToTheWayOut(argc, argv, argv[2]);
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("PELLOX_AUDIO_DIR", (benchlaunch::workFolder() / "audio").c_str(), 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Before its folder goes: the server is stopped by what it left there.
    benchapp::stopServer();
    std::error_code ec;
    fs::remove_all(benchlaunch::workFolder(), ec);
    return 0;
}

// The floor of this machine, for reading the figures above as ratios.
BENCHMARK(benchfloor::BM_FloorClearAndReadMapBuffer)->Apply(benchfloor::asFloor);
