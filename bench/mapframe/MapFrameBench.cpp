// Whole map frames of the sample city's centre with every block loaded, at 640 x 960
// pixels (backing 1280 x 1920) on Mesa's software renderer: the map control's frame
// (areas, lines in two passes, placeholders) and the presentation, and the frames the
// render loop draws during ten seconds in which nothing moves. The goals: a frame within
// half of the 35 ms pacing budget; no frame while idle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "map/control/BMKMapControl.h"
#include "map/data/BMKMapDataMng.h"
#include "map/render/MapGLRender.h"
#include "mapres/MapResources.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UiClock.h"
#include "platform/gl/DrawingLayer.h"

namespace {

namespace fs = std::filesystem;
using pellox::foundation::UiClock;

// The map as the app has it, with the bundle's read-only store as its only source.
struct City {
    City() : resources(PELLOX_BENCH_BUNDLE) {
        std::error_code ignored;
        fs::copy_file(fs::path(PELLOX_BENCH_BUNDLE) / "mapview", resources.resourceDir() / "mapview", ignored);
        pellox::foundation::setBundlePath(PELLOX_BENCH_BUNDLE);
        UiClock::shared().setManual(true);
        layer->setFrame(pellox::gfx::Rect(0, 0, 320, 480));
        control = std::make_unique<BMKMapControl>();
        renderer = std::make_unique<MapGLRender>();
        control->setRenderer(renderer.get());
        ready = renderer->setLayer(layer) && loadAll();
    }
    ~City() {
        control->setRenderer(nullptr);
        control.reset();
        renderer.reset();
        BMKMapDataMng::Release();
        UiClock::shared().reset();
    }
    bool loadAll() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            renderer->fireDrawMapEvent();
            renderer->render(nullptr);
            if (!control->getScreenBlockID().empty() &&
                control->getBlockDatas().size() == control->getScreenBlockID().size())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    mapres::MapResources resources;
    std::shared_ptr<pellox::gl::DrawingLayer> layer = std::make_shared<pellox::gl::DrawingLayer>();
    std::unique_ptr<BMKMapControl> control;
    std::unique_ptr<MapGLRender> renderer;
    bool ready = false;
};

City& city() {
    static City* c = new City();  // made once for both benchmarks
    return *c;
}

void BM_CityCentreFrame(benchmark::State& state) {
    City& c = city();
    if (!c.ready) {
        state.SkipWithError("the city's blocks did not load");
        return;
    }
    for (auto _ : state) {
        c.renderer->fireDrawMapEvent();
        c.renderer->render(nullptr);
    }
    state.counters["backing_px"] = c.renderer->getBackingWidth() * c.renderer->getBackingHeight();
    state.counters["blocks"] = static_cast<double>(c.control->getBlockDatas().size());
    state.counters["line_layers"] = static_cast<double>(c.control->getPolylineDatas().size());
}
BENCHMARK(BM_CityCentreFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Ten seconds of display-link ticks with nothing moving, after one redraw request.
void BM_IdleTenSeconds(benchmark::State& state) {
    City& c = city();
    if (!c.ready) {
        state.SkipWithError("the city's blocks did not load");
        return;
    }
    uint64_t idleFrames = 0;
    for (auto _ : state) {
        c.renderer->fireDrawMapEvent();
        const uint64_t before = c.layer->presentCount();
        UiClock::shared().advance(1000);  // the three frames a redraw request brings
        const uint64_t settled = c.layer->presentCount();
        UiClock::shared().advance(10000);
        idleFrames += c.layer->presentCount() - settled;
        benchmark::DoNotOptimize(before);
    }
    state.counters["frames_while_idle"] = static_cast<double>(idleFrames);
}
BENCHMARK(BM_IdleTenSeconds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
