// The map panel in the phone window at 640 x 960 pixels over the sample city's centre on
// Mesa's software renderer, with a bubble open: the window's paint of the panel, its
// controls, the bubble and the map frame read back from GL, while the map stands and
// while it scrolls (each frame drawn, read back and painted). The goal: read-back and
// paint within 8 ms of main-thread time per presented frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "CityFrame.h"
#include "FrameFloor.h"
#include "Smoke.h"

#include "map/mapview/BMKMapView.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/bubble/Actor_ButtonBlebs.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/facade/MapFacadeAttach.h"
#include "overlay/panel/SDKMap.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

using pellox::foundation::UiClock;
namespace ui = pellox::ui;

class PanelScreen : public ui::ViewController {
  public:
    void viewDidLoad() override { view()->addSubview(SDKMap::make(view()->bounds())); }
};

// The city's map (CityFrame.h) drawn into the map view of a panel in the window.
struct PanelCity {
    explicit PanelCity(const char* bundle) : city(bundle) {
        ui::Application::ensureQtApplication();
        map = std::make_shared<BMKMapView>(ui::Rect(0, 0, 320, 460));
        if (!city.ready || !map->initWithCoder(*city.renderer, *city.control)) return;
        MapFacade_Attach(*city.control);
        SDKMap::setSDKMapViewObject(ViewContainMap::make(map));
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<PanelScreen>());
        window->makeKeyAndVisible();
        pellox::foundation::settleMainQueue();
        if (!city.loadAll()) return;
        auto shop = std::make_shared<BMKOverlayBase>();
        shop->setStrTitle("王府井百货");
        shop->setStrLeftIcon(kBubbleLeftButtonImage);
        shop->setStrRightIcon(kBubbleRightButtonImage);
        shop->setCoor(city.control->getMapCenterPoint());
        SDKMap::getSDKMapViewObject()->paopaoTapPOISucess_animateData(ui::Point{160, 220}, shop);
        UiClock::shared().advance(1000);  // the pop
        ready = !SDKMap::getSDKMapViewObject()->cellBleb().isHidden();
    }
    ~PanelCity() {
        window.reset();
        SDKMap::setSDKMapViewObject(nullptr);
        MapFacade_Detach(*city.control);
        map.reset();
    }
    void drawFrame() {
        city.renderer->fireDrawMapEvent();
        city.renderer->render(nullptr);
    }

    benchcity::City city;
    std::shared_ptr<BMKMapView> map;
    std::shared_ptr<ui::Window> window;
    bool ready = false;
};

PanelCity& city() {
    static PanelCity* c = new PanelCity(PELLOX_BENCH_BUNDLE);
    return *c;
}

// The map stands: the window's paint of the last presented frame with the panel and the
// bubble over it.
void BM_PanelPaintIdle(benchmark::State& state) {
    PanelCity& c = city();
    if (!c.ready) {
        state.SkipWithError("the panel, its map or its bubble did not come up");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(c.window->snapshot());
    state.counters["window_px"] = 640 * 960;
}
BENCHMARK(BM_PanelPaintIdle)->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(2.0));

// The map scrolls (animated moves to and fro, as a bubble's subject brings them): each
// frame drawn, read back and painted with the panel and the open bubble (the GL frame
// alone is measured by bench_mapframe).
void BM_PanelScrollFrame(benchmark::State& state) {
    PanelCity& c = city();
    if (!c.ready) {
        state.SkipWithError("the panel, its map or its bubble did not come up");
        return;
    }
    const GeoLocation home = c.city.control->getMapCenterPoint();
    const GeoLocation away(home.longitude + 20000, home.latitude + 12000);
    bool out = true;
    for (auto _ : state) {
        if (!c.city.control->getDrawViewState()) {
            c.city.control->setCenterCoordinate_MapScale_mapAzimuth_animated(out ? away : home, -1, -1, true);
            out = !out;
        }
        c.drawFrame();
        benchmark::DoNotOptimize(c.window->snapshot());
    }
    state.counters["bubble_open"] = SDKMap::getSDKMapViewObject()->cellBleb().isHidden() ? 0 : 1;
}
BENCHMARK(BM_PanelScrollFrame)->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(2.0));

}  // namespace

// The floor of this machine, for reading the figures above as ratios.
BENCHMARK(benchfloor::BM_FloorClearAndReadMapBuffer)->Apply(benchfloor::asFloor);
BENCHMARK(benchfloor::BM_FloorClearAndPaintWindow)->Apply(benchfloor::asFloor);
