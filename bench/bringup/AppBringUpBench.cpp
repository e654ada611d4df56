// The app from its exec to the main map, on the 640 x 960 pixel screen with the map store
// of the bundle (no download), no start picture nor advertisement, Mesa's software
// renderer and the interface clock in real time: the loading screen, the engine's start
// on its thread, the hand-over, the main map's first full map frame painted in the
// window, and a tap on one of its buttons taken. Each launch is a fresh process of a
// returning user (the install had its first launch, with the tutorial, untimed).
// Goal: 500 ms at most. The counters split that time (from the exec) at the start of
// main, the end of the engine's start, the hand-over (the main map made), the main map on
// the stack (its map view set up and its first frame drawn), its first full map frame and
// the window's paint; beside them the CPU time of the main thread and of the process, which
// tell a loaded machine's waiting from the work.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "AppBringUp.h"
#include "Smoke.h"
#include "app/Cell_Load.h"
#include "app/PhoneIF.h"
#include "app/TarvaneAppDelegate.h"
#include "map/control/BMKMapControl.h"
#include "map/render/MapGLRender.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/gl/Context.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiDriver.h"
#include "screens/framework/CellFactory.h"
#include "screens/map/Cell_Map_FU_Normal.h"
#include "screens/map/MapScreens.h"

namespace benchapp {

namespace {

namespace fs = std::filesystem;
using benchlaunch::Clock;
using benchlaunch::msSince;

constexpr int kLoadBoundMs = 20000;

// The install every timed launch starts: the bundle after its first launch.
fs::path returningInstall() {
    static const fs::path bundle = [] {
        fs::path b = benchlaunch::installApp(benchlaunch::workFolder() / "app-launch");
        benchlaunch::Phases ignored;
        if (!b.empty()) benchlaunch::timeLaunch(kAppLaunchFlag, b, &ignored);
        return b;
    }();
    return bundle;
}

void BM_MainMapAndTapFromLaunch(benchmark::State& state) {
    benchlaunch::timeLaunches(state, kAppLaunchFlag, returningInstall);
}
BENCHMARK(BM_MainMapAndTapFromLaunch)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(benchsmoke::iterations(10));

}  // namespace

bool mainMapOnStack(const TarvaneAppDelegate& app) {
    const pellox::ui::NavigationController* navi = app.navigationController();
    return navi && !navi->viewControllers().empty() &&
           dynamic_cast<Cell_Map_FU_Normal*>(navi->viewControllers().front().get()) != nullptr;
}

bool fullMapFrameShown() {
    BMKMapControl& control = BMKMapControl::Instance();
    const size_t blocks = control.getScreenBlockID().size();
    return blocks > 0 && control.getBlockDatas().size() == blocks && control.getBlockPointDatas().size() == blocks;
}

void launchApp(const fs::path& bundle, Clock::time_point exec) {
    benchlaunch::Phases phases;
    phases["main_ms"] = msSince(exec);
    // As the app's entry does.
    MapGLRender::Initance().prepareGLAhead();
    pellox::foundation::setBundlePath(bundle.string());
    // The screens the app links, as its entry registers them; the main map's entry also
    // notes the hand-over, the moment the loading screen makes it.
    registerMapScreens();
    Cell_Map_FU_Normal::setPhoneWatcherStarter([] { PhoneIF::GetInstance()->phoneCalling(); });
    CellFactory::Instance().add(
        "Cell_Map_FU_Normal",
        [&] {
            phases["hand_over_ms"] = msSince(exec);
            return CellBase::create<Cell_Map_FU_Normal>();
        },
        [](const pellox::ui::ViewController& screen) { return dynamic_cast<const Cell_Map_FU_Normal*>(&screen); });
    std::atomic<double> engineStarted{0};
    Cell_Load::setEngineStartedGate([&] { engineStarted = msSince(exec); });

    // The driver gives the window and the touches; the clock follows real time as in the app.
    pellox::ui::UiDriver driver;
    pellox::foundation::UiClock::shared().setManual(false);
    auto window = std::static_pointer_cast<pellox::ui::Window>(driver.window().shared_from_this());
    TarvaneAppDelegate app(window);
    pellox::ui::Application::shared().setDelegate(&app);
    bool ok = app.application_didFinishLaunchingWithOptions();
    bool onStack = false;
    ok = ok && pellox::foundation::waitOnMainUntil(
                   [&] {
                       if (!onStack && mainMapOnStack(app)) {
                           onStack = true;
                           phases["main_map_ms"] = msSince(exec);
                       }
                       return onStack && fullMapFrameShown();
                   },
                   kLoadBoundMs);
    phases["engine_started_ms"] = engineStarted;
    phases["first_full_frame_ms"] = msSince(exec);
    ok = ok && !driver.screenshot().isNull();
    phases["shown_ms"] = msSince(exec);

    // A tap on the main map's zoom button reaches it (not covered, the tutorial closed).
    bool tapped = false;
    auto* zoomIn = dynamic_cast<pellox::ui::Button*>(driver.findByName("m_mapScale_in"));
    if (zoomIn) zoomIn->addTarget(pellox::ui::ControlEvent::TouchUpInside, [&] { tapped = true; });
    ok = ok && zoomIn && driver.tap(*zoomIn) && tapped;
    benchlaunch::reportAndExit(phases, ok);
}

}  // namespace benchapp
