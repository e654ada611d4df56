// Whole map frames of the sample city's centre with every block loaded, at 640 x 960
// pixels (backing 1280 x 1920) on Mesa's software renderer: the map control's frame
// (areas, lines in two passes, placeholders) and the presentation, and the frames the
// render loop draws during ten seconds in which nothing moves (with a route and a
// measuring line filed on the attached overlays, which ask for a frame at each change).
// The goals: a frame within half of the 35 ms pacing budget; no frame while idle. And the
// demo's frames: its three scales by day and by night with the labels drawn, wall time and
// the main thread's CPU time each (goal: 3 ms wall).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "CityFrame.h"
#include "FrameFloor.h"
#include "Smoke.h"
#include "engine/icon/IconMgr.h"
#include "map/labels/MapLabelHooks.h"
#include "map/style/DrawParaInterface.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/manager/OverlayMapHooks.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/foundation/UiClock.h"
#include "platform/graphics/Font.h"

namespace {

using benchcity::City;
using pellox::foundation::UiClock;

// A frame is shown at the screen's pixels, as the map panel reads it back.
constexpr double kScreenScale = 2.0;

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
        benchmark::DoNotOptimize(c.layer->contentsAtScale(kScreenScale));  // shown, so read back
    }
    state.counters["backing_px"] = c.renderer->getBackingWidth() * c.renderer->getBackingHeight();
    state.counters["blocks"] = static_cast<double>(c.control->getBlockDatas().size());
    state.counters["line_layers"] = static_cast<double>(c.control->getPolylineDatas().size());
}
BENCHMARK(BM_CityCentreFrame)->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(2.0));

// Ten seconds of display-link ticks with nothing moving, after one redraw request.
void BM_IdleTenSeconds(benchmark::State& state) {
    City& c = city();
    if (!c.ready) {
        state.SkipWithError("the city's blocks did not load");
        return;
    }
    OverlayMng_Attach(*c.control);
    BMKOverlayMng& overlays = BMKOverlayMng::Instance();
    RouteNoteList route;
    for (float x = -300; x <= 300; x += 50) route.push_back(NoteInfo{c.control->convertCoordinateFromPoint({x, 40})});
    RGGraphicDataControl::makeOverlinedata_type_iOverlayLineType({route}, kOverlayDriveRoutes, kLineStyleDrive1);
    for (float x : {-200.0f, 200.0f})
        overlays.addSingleLinePoint_category(c.control->convertCoordinateFromPoint({x, -40}), kOverlayMeasureLine);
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
    overlays.removeLineDataByType(kOverlayDriveRoutes);
    overlays.removeSigleLineDataByType(kOverlayMeasureLine);
    OverlayMng_Detach(*c.control);
}
// The city as the demo draws it: icons and text for the labels.
City& labelledCity() {
    static City* c = new City(PELLOX_BENCH_BUNDLE, [](BMKMapControl& control) {
        IconMgr_Create();
        pellox::gfx::startText();
        MapLabels_Attach(control.hooks());
    });
    return *c;
}

// One frame of the demo's map at a scale (range 0) by day or night (range 1), every block
// on screen loaded and its labels laid out, and shown (range 2: read back at the screen's
// pixels as the map panel paints it) or not (drawn while nobody looks). CPU is the main thread's.
void BM_DemoScaleFrame(benchmark::State& state) {
    City& c = labelledCity();
    const auto scale = static_cast<int32_t>(state.range(0));
    const int night = static_cast<int>(state.range(1));
    const bool shown = state.range(2) != 0;
    DrawParaInterface::setMapViewDrawMode(night);
    c.control->clearMemoryCache();
    c.control->setCenterCoordinate_MapScale_mapAzimuth_animated(GeoLocation(kMapFirstLongitude, kMapFirstLatitude),
                                                                scale, -1, false);
    if (!c.ready || !c.loadAll()) {
        state.SkipWithError("the city's blocks did not load");
        return;
    }
    // Labels are placed over the first frames of a view.
    for (int i = 0; i < 4; ++i) {
        c.renderer->fireDrawMapEvent();
        c.renderer->render(nullptr);
    }
    for (auto _ : state) {
        c.renderer->fireDrawMapEvent();
        c.renderer->render(nullptr);
        if (shown) benchmark::DoNotOptimize(c.layer->contentsAtScale(kScreenScale));
    }
    // Frames drawn unseen are still rasterised: their time is not left to the next case.
    benchmark::DoNotOptimize(c.layer->contentsAtScale(kScreenScale));
    state.SetLabel(night ? "night" : "day");
    state.counters["blocks"] = static_cast<double>(c.control->getBlockDatas().size());
}
BENCHMARK(BM_DemoScaleFrame)
    ->ArgsProduct({{200, 1000, 5000}, {0, 1}, {1, 0}})
    ->ArgNames({"scale", "night", "shown"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(benchsmoke::minTime(1.0));

BENCHMARK(BM_IdleTenSeconds)->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::iterations(3));

}  // namespace

// The floor of this machine, for reading the figures above as ratios.
BENCHMARK(benchfloor::BM_FloorClearAndReadMapBuffer)->Apply(benchfloor::asFloor);
