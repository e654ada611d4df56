// Whole map frames of the sample city's centre with every block loaded, at 640 x 960
// pixels (backing 1280 x 1920) on Mesa's software renderer: the map control's frame
// (areas, lines in two passes, placeholders) and the presentation, and the frames the
// render loop draws during ten seconds in which nothing moves. The goals: a frame within
// half of the 35 ms pacing budget; no frame while idle.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "CityFrame.h"
#include "platform/foundation/UiClock.h"

namespace {

using benchcity::City;
using pellox::foundation::UiClock;

City& city() {
    static City* c = new City(PELLOX_BENCH_BUNDLE);  // made once for both benchmarks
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
