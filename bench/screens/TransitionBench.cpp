// A screen holding the map panel of the sample city's centre pushed over a plain screen
// and popped again, with each transition kind of the screen stack, in the phone window at
// 640 x 960 pixels on Mesa's software renderer. One iteration is one frame of a running
// transition on the main thread: the interface clock moves 16 ms, the map frame is drawn
// and read back (map 1; with map 0 the map's own loop draws, idle once the map is at rest,
// and its last frame is reused), and the window is painted (the frame that starts a
// change also makes it). Frames start at a 60 Hz display's pace, as they do in the app:
// back to back, the map frames drawn but not shown would pile up in the rasteriser faster
// than any display takes them, and the frame that next reads the map would wait for all of
// them. The time column is a frame's wall time from its start, the pause before it left
// out. The goal: at most 16 ms of the main thread's time for every frame, so a 0.2 or
// 0.5 s transition keeps 60 Hz: the CPU column is the mean, the counters p95_frame_cpu_ms
// and max_frame_cpu_ms the 95th percentile and the worst frame (max_frame_ms the worst
// wall time, Mesa's rasterising threads included).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "CityFrame.h"
#include "FrameFloor.h"
#include "Smoke.h"

#include "map/mapview/BMKMapView.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/facade/MapFacadeAttach.h"
#include "overlay/panel/SDKMap.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "screens/framework/Cell.h"
#include "screens/framework/UINavi.h"

namespace {

using pellox::foundation::UiClock;
namespace ui = pellox::ui;

class PlainScreen : public Cell {
  public:
    void viewDidLoad() override {
        Cell::viewDidLoad();
        view()->setBackgroundColor(ui::whiteColor());
    }
};

class MapScreen : public Cell {
  public:
    void viewDidLoad() override {
        Cell::viewDidLoad();
        view()->addSubview(SDKMap::make(view()->bounds()));
    }
};

struct TransitionCity {
    explicit TransitionCity(const char* bundle) : city(bundle) {
        ui::Application::ensureQtApplication();
        map = std::make_shared<BMKMapView>(ui::Rect(0, 0, 320, 460));
        if (!city.ready || !map->initWithCoder(*city.renderer, *city.control)) return;
        MapFacade_Attach(*city.control);
        SDKMap::setSDKMapViewObject(ViewContainMap::make(map));
        bottom = CellBase::create<PlainScreen>();
        nav = std::make_shared<UINavi>(bottom);
        nav->setNavigationBarHidden(true);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        pellox::foundation::settleMainQueue();
        mapScreen = CellBase::create<MapScreen>();
        ready = city.loadAll();
    }
    ~TransitionCity() {
        window.reset();
        nav.reset();
        mapScreen.reset();
        SDKMap::setSDKMapViewObject(nullptr);
        MapFacade_Detach(*city.control);
        map.reset();
    }
    // Starts the next change: the map screen in when it is out, out when it is in.
    void change(int kind) {
        const bool in = nav->topViewController() == mapScreen.get();
        Cell& top = dynamic_cast<Cell&>(*nav->topViewController());
        top.setAnimation_subType(kind, in ? 2 : 1);
        if (in) top.returnLastCell(false);
        else top.pushToViewController_animated(mapScreen, false);
    }
    // mapMoving: a new map frame in every frame; otherwise the map's own loop draws, which
    // idles while nothing on the map changes, and the panel shows the frame it has.
    void frame(bool mapMoving) {
        UiClock::shared().advance(16);
        pellox::foundation::settleMainQueue();
        if (mapMoving) {
            city.renderer->fireDrawMapEvent();
            city.renderer->render(nullptr);
        }
        benchmark::DoNotOptimize(window->snapshot());
    }

    benchcity::City city;
    std::shared_ptr<BMKMapView> map;
    std::shared_ptr<Cell> bottom;
    std::shared_ptr<Cell> mapScreen;
    std::shared_ptr<UINavi> nav;
    std::shared_ptr<ui::Window> window;
    bool ready = false;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

TransitionCity& city() {
    static TransitionCity* c = new TransitionCity(PELLOX_BENCH_BUNDLE);
    return *c;
}

void BM_TransitionFrame(benchmark::State& state) {
    TransitionCity& c = city();
    if (!c.ready) {
        state.SkipWithError("the map screen's panel or its map did not come up");
        return;
    }
    const int kind = static_cast<int>(state.range(0));
    const bool mapMoving = state.range(1) != 0;
    // Frames of 16 ms that the transition lasts, and one more for its end.
    const int64_t framesPerChange = (kind >= 5 && kind <= 8 ? 500 : 200) / 16 + 1;
    int64_t frames = 0;
    int64_t changes = 0;
    std::vector<double> cpuMs;
    double maxWallMs = 0;
    constexpr std::chrono::milliseconds kRefresh(16);
    auto nextFrame = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A frame that ran over starts the next at once, as a display drops a refresh.
        std::this_thread::sleep_until(nextFrame);
        const double cpuStart = threadCpuMs();
        const auto wallStart = std::chrono::steady_clock::now();
        nextFrame = wallStart + kRefresh;
        if (frames++ % framesPerChange == 0) {
            c.change(kind);
            ++changes;
        }
        c.frame(mapMoving);
        cpuMs.push_back(threadCpuMs() - cpuStart);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        state.SetIterationTime(wall.count());
        maxWallMs = std::max(maxWallMs, wall.count() * 1e3);
    }
    if (!cpuMs.empty()) {
        std::sort(cpuMs.begin(), cpuMs.end());
        state.counters["p95_frame_cpu_ms"] = cpuMs[cpuMs.size() * 95 / 100];
        state.counters["max_frame_cpu_ms"] = cpuMs.back();
    }
    state.counters["max_frame_ms"] = maxWallMs;
    state.counters["changes"] = static_cast<double>(changes);
    state.counters["frames_per_change"] = static_cast<double>(framesPerChange);
}
// Kinds: 1 fade, 2 move in, 3 push, 4 reveal (0.2 s); 5, 6 flips and 7, 8 curls (0.5 s); the
// map drawn anew in every frame (map 1) or still, as during a slide over a map at rest.
BENCHMARK(BM_TransitionFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 8, 1), {1, 0}})
    ->ArgNames({"kind", "map"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(benchsmoke::minTime(1.0));

}  // namespace

// The floor of this machine, for reading the figures above as ratios.
BENCHMARK(benchfloor::BM_FloorClearAndReadMapBuffer)->Apply(benchfloor::asFloor);
BENCHMARK(benchfloor::BM_FloorClearAndPaintWindow)->Apply(benchfloor::asFloor);
