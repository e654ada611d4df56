// The app's bring-up on the 640 x 960 pixel screen, with the map store of the bundle (no
// download) and Mesa's software renderer:
//   - the first full map frame from launch: a fresh process is started for each
//     iteration and timed from its start until the first frame presented with every
//     block on screen drawn, labels included. Goal: 300 ms at most. The counters split
//     that time at the end of the platform's and the engine's start and of the map
//     view's set-up (GL context, render buffer and programs; the first frame waits for
//     the first screen's blocks).
//   - the city-centre frame of the app as it came up: one whole frame of the render loop
//     (draw and read-back). Goal: 4 ms at most of the main thread's time (the CPU
//     column); Mesa's own threads rasterise beside it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/AppStartup.h"
#include "map/control/BMKMapControl.h"
#include "map/mapview/BMKMapView.h"
#include "map/render/MapGLRender.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr int kLoadBoundMs = 20000;
constexpr char kLaunchFlag[] = "--launch";

// The benchmark's own folder: an installed app for each launch, and one for the app
// that stays up.
fs::path workFolder() {
    static const fs::path root = fs::temp_directory_path() / ("pellox-bringup-" + std::to_string(getpid()));
    return root;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Every block on screen is drawn with its labels; the frame that drew them was presented
// (the data change only while a frame is drawn).
bool fullFrameShown() {
    BMKMapControl& control = BMKMapControl::Instance();
    const size_t blocks = control.getScreenBlockID().size();
    return blocks > 0 && control.getBlockDatas().size() == blocks && control.getBlockPointDatas().size() == blocks;
}

// A copy of the bundle with its map store, and the data folder beside it, as installed.
fs::path installApp(const fs::path& root) {
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    fs::copy(PELLOX_BENCH_BUNDLE, root / "Pellox.app", fs::copy_options::recursive, ec);
    return ec ? fs::path() : root / "Pellox.app";
}

// The app as the start-up shell brings it up: the platform on the main thread, the engine
// on a thread of its own, then the map screen, until its map view shows a full frame.
struct App {
    std::map<std::string, double> phases;  // ms from the start
    std::shared_ptr<BMKMapView> map;
    bool ok = false;

    App(const fs::path& bundle, Clock::time_point start) {
        pellox::foundation::setBundlePath(bundle.string());
        pellox::ui::Application::ensureQtApplication();
        App_InitPlatform(kWidth, kHeight);
        phases["platform_ms"] = msSince(start);
        std::thread([] { App_StartEngine(kWidth, kHeight); }).join();
        phases["engine_ms"] = msSince(start);
        map = std::make_shared<BMKMapView>(pellox::ui::Rect(0, 0, kWidth / 2, kHeight / 2));
        ok = map->initWithCoder(MapGLRender::Initance(), BMKMapControl::Instance());
        phases["map_view_ms"] = msSince(start);
        // From here the display link draws, as in the app.
        ok = ok && pellox::foundation::waitOnMainUntil(fullFrameShown, kLoadBoundMs);
        phases["first_full_frame_ms"] = msSince(start);
    }
};

// The child process of one launch: prints "name ms" lines, then "done".
int launch(const fs::path& bundle) {
    const Clock::time_point start = Clock::now();
    App app(bundle, start);
    for (const auto& [name, ms] : app.phases) std::printf("%s %.3f\n", name.c_str(), ms);
    std::printf("%s\n", app.ok ? "done" : "failed");
    std::fflush(stdout);
    // The process ends here, as the benchmark needs nothing more of it.
    std::_Exit(app.ok ? 0 : 1);
}

// Runs this program as a launch of the app; the time from its start to its first full
// frame as the parent saw it (the child's lines in *phases), or a negative number.
double timeLaunch(const fs::path& bundle, std::map<std::string, double>* phases) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string flag = kLaunchFlag, folder = bundle.string();
    char* argv[] = {self.data(), flag.data(), folder.data(), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double elapsed = -1;
    if (spawned == 0) {
        FILE* lines = fdopen(out[0], "r");
        char line[256];
        while (lines && std::fgets(line, sizeof line, lines)) {
            std::istringstream words(line);
            std::string name;
            double ms = 0;
            words >> name >> ms;
            if (name == "done") elapsed = msSince(start);
            if (name == "done" || name == "failed") break;
            (*phases)[name] = ms;
        }
        if (lines) std::fclose(lines);
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        close(out[0]);
    }
    return elapsed;
}

void BM_FirstFullMapFrameFromLaunch(benchmark::State& state) {
    const fs::path root = workFolder() / "launch";
    std::map<std::string, double> sums;
    for (auto _ : state) {
        const fs::path bundle = installApp(root);
        std::map<std::string, double> phases;
        const double ms = bundle.empty() ? -1 : timeLaunch(bundle, &phases);
        if (ms < 0) {
            state.SkipWithError("the launched app showed no full map frame");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        for (const auto& [name, value] : phases) sums[name] += value;
    }
    for (const auto& [name, sum] : sums) state.counters[name] = sum / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstFullMapFrameFromLaunch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_CityCentreFrameOfTheLaunchedApp(benchmark::State& state) {
    static App* app = new App(installApp(workFolder() / "app"), Clock::now());  // one bring-up per process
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
BENCHMARK(BM_CityCentreFrameOfTheLaunchedApp)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == kLaunchFlag) return launch(argv[2]);
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("PELLOX_AUDIO_DIR", (workFolder() / "audio").c_str(), 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(workFolder(), ec);
    return 0;
}
