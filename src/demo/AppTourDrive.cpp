// Steps 4 and 5 of the tour: the drive (simulated at 60 km/h, or guided along the
// tour's GPS log), its arrival and stop, then the walk and the bus to the same place.
#include <memory>
#include <optional>

#include "platform/foundation/UiClock.h"

#include "demo/AppTour.h"
#include "demo/DemoPrompts.h"
#include "demo/DemoSteps.h"
#include "app/TarvaneAppDelegate.h"
#include "engine/os/Tuning.h"
#include "engine/sound/SoundManager.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/guidance/GuideControl.h"
#include "guide/server/RGServer.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Toast.h"
#include "screens/map/BoradenMapView.h"
#include "screens/map/Cell_Rout_BWLists.h"
#include "screens/widgets/Actor_Expand_TableView.h"

namespace {

constexpr int64_t kEpochSeconds = 1378022400;  // the drive's clock starts here
constexpr int kSpeedKmh = 60;
constexpr int kMatchStepMs = 2000;
constexpr int64_t kFixMs = 1000;
constexpr const char* kFramePeriodName = "render.framePeriod";
constexpr uint32_t kDriveFramePeriodMs = 500;
constexpr int64_t kCameraPictureMetres = 50;

bool shows(pellox::ui::View* view) {
    for (pellox::ui::View* v = view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0.0) return false;
    return view && view->window() != nullptr;
}

}  // namespace

void AppTour::driveMove(int64_t ms) {
    if (!o_.replay) {
        for (int64_t done = 0; done < ms; done += SimulatorGuide::kStepMs) {
            SimulatorGuide::Instance().tick();
            demo::moveDriveClock(SimulatorGuide::kStepMs);
            ui_->advance(SimulatorGuide::kStepMs);
        }
        return;
    }
    // A recorded fix a second. While the log stands at the start matching has little to do;
    // once it drives, each fix's matching step is waited for (bounded: a fix may bring none).
    const bool standing = pellox::foundation::UiClock::shared().nowMs() < standEndMs_;
    const uint64_t before = RoadMatchingService::stepsDone();
    demo::moveDriveClock(ms);
    ui_->advance(ms);
    if (!standing)
        pellox::foundation::waitOnMainUntil([&] { return RoadMatchingService::stepsDone() > before; }, kMatchStepMs);
}

void AppTour::observeDrive() {
    GuideControl::Instance().waitIdle();
    ui_->settle();
    while (!events_.pending.empty()) {
        const uint16_t id = events_.pending.front();
        events_.pending.pop_front();
        timeline_.add(demo::driveClockMs(), demo::driveEventName(id), id);
        if (id == kRGEventGuideArrive) arrived_ = true;
    }
    const int point = demo::currentGuidePoint();
    if (point >= 0 && point != lastPoint_ && RGServer::getDriveIsStartGuide() && !arrived_) {
        timeline_.add(demo::driveClockMs(), "guide_point", kUIEventGuidePointBubbleOn);
        picture("guide-" + std::to_string(point));
    }
    lastPoint_ = point;
    if (!cameraShown_ && shows(ui_->findByName("m_guideEyeeBtn"))) {
        cameraShown_ = true;
        timeline_.add(demo::driveClockMs(), "camera_icon", 0);
    }
    // The warned camera's picture as the car comes up to it, the icon still shown.
    const std::optional<int64_t> camera = demo::metresToWarnedCamera();
    if (!cameraPictured_ && cameraShown_ && camera && *camera <= kCameraPictureMetres &&
        shows(ui_->findByName("m_guideEyeeBtn"))) {
        cameraPictured_ = true;
        picture("camera");
    }
    // The enlarged junction once it shows whole with its gauge going down.
    if (!junctionShown_ && top() && CellFactory::Instance().isKindOf(*top(), "Cell_BoradenMap") &&
        !app_->navigationController()->isInTransition() &&
        BoradenMapPicture::fromGuidance().restLen < BoradenMapView::kGaugeMetres) {
        junctionShown_ = true;
        timeline_.add(demo::driveClockMs(), "junction_view", 0);
        picture("junction");
    }
    promptNotes_.note(*prompts_, timeline_);
    demo::waitSpoken();
}

bool AppTour::drive() {
    step_ = 4;
    demo::say(o_.replay ? "Step 4: 开始导航, guided along the tour's GPS log"
                        : "Step 4: 模拟导航 at 60 km/h with the guidance panels, camera icon and junction view");
    if (!onTop("Cell_Map_AllRouteView", "drive")) return false;
    const auto summary = RGServer::getDriveAllRouteInfo();
    if (!summary) return fail("no drive route");
    prompts_ = std::make_unique<DemoPrompts>();
    RGDelegate::Instance().setRGDelegate(&events_);
    demo::useDriveClock(kEpochSeconds);
    int64_t maxMs = static_cast<int64_t>(summary->ulTotalLen / (kSpeedKmh / 3.6)) * 1000 + 120000;
    if (!o_.replay) {
        SimulatorGuide::Instance().setHandClock(true);
        if (!tapNamed("simulateBtn", "route overview") || !transitionDone("Cell_D_FUDS", "模拟导航")) return false;
        if (!tapNamed("m_actor_changeSpeed", "simulated drive")) return false;
        auto* speed = dynamic_cast<pellox::ui::Button*>(ui_->findByName("m_actor_changeSpeed"));
        if (!ok(SimulatorGuide::Instance().getSimulatorSpeed() == kSpeedKmh && speed &&
                    speed->titleForState(pellox::ui::kControlStateNormal) == "60km/h",
                "Speed button: 60 km/h"))
            return false;
    } else {
        if (!tapNamed("startGuideBtn", "route overview") || !transitionDone("Cell_D_FUGuide", "开始导航")) return false;
        maxMs += 600000;  // the log stands at the start first
    }
    timeline_.add(demo::driveClockMs(), "guidance_started", 0, {{"replay", o_.replay}});
    if (!mapDrawn("drive") || !picture("drive")) return false;
    lastPoint_ = demo::currentGuidePoint();
    const int64_t stepMs = o_.replay ? kFixMs : SimulatorGuide::kStepMs;
    // Fewer map frames while driving: a picture draws a fresh one (the drive's pictures are
    // its point, and the frames between them cost most of its time).
    pellox::tuning::override(kFramePeriodName, kDriveFramePeriodMs);
    for (int64_t driven = 0; driven < maxMs && !arrived_ && failure_.empty(); driven += stepMs) {
        driveMove(stepMs);
        observeDrive();
    }
    pellox::tuning::reset();
    ok(timeline_.count("guide_point") > 0, "Guidance panels at each guide point",
       std::to_string(timeline_.count("guide_point")) + " guide points");
    ok(cameraShown_, "Camera icon shown");
    if (junctionShown_ || !o_.replay) {
        ok(junctionShown_, "Enlarged junction shown");
    } else {
        // Guidance opens it only where the map follows the car at the fix before the junction.
        demo::say("  note  no enlarged junction opened on the log's drive");
    }
    return ok(arrived_, "Arrived", std::to_string(demo::driveClockMs() / 1000) + " s on the drive's clock") &&
           failure_.empty();
}

bool AppTour::arrive() {
    step_ = 5;
    demo::say("Step 5: arrival, stop, the main map; then the walk and the bus");
    if (!picture("arrival")) return false;
    // The arrival's toast has its time, as for a user, before the stop is tapped.
    ui_->advance(kToastDefaultDurationMs);
    if (!o_.replay) {
        if (!onTop("Cell_D_FUDS", "arrival") || !tapNamed("m_actor_stopBtn", "arrival")) return false;
        if (!transitionDone("Cell_Map_AllRouteView", "stopped") || !tapNamed("returnBtn", "route overview"))
            return false;
        if (!transitionDone("Cell_Src_Route_Calc_Edit", "overview left") || !tapNamed("returnBtn", "planner"))
            return false;
    } else if (CellFactory::Instance().isKindOf(*top(), "Cell_D_FUGuide")) {
        if (!tapNamed("m_stopGuideBtn", "arrival")) return false;
    }
    SimulatorGuide::Instance().setHandClock(false);
    timeline_.add(demo::driveClockMs(), "guidance_stopped", 0);
    promptNotes_.note(*prompts_, timeline_);
    RGDelegate::Instance().deallocRGDelegate(&events_);
    demo::leaveDriveClock();
    if (!transitionDone("Cell_Map_FU_Normal", "stopped") || !ok(true, "Back on the main map", stack())) return false;
    return mapDrawn("main map") && picture("main-map");
}

bool AppTour::walkAndBus() {
    // The place again as destination, the planner opened from the main map; after the
    // log's drive the car stands at the place, so the legs go from the tour's start.
    if (!openPlanner("walk", o_.replay) || !tapNamed("calcWalkBtn", "planner")) return false;
    if (!until([&] { return dynamic_cast<Cell_Rout_Walk*>(top()) != nullptr; }, kRouteUiMs, "the walk's list") ||
        !transitionDone("Cell_Rout_Walk", "walk planned") || !picture("walk-list"))
        return false;
    auto* walk = dynamic_cast<Cell_Rout_Walk*>(top());
    if (!ui_->tapRow(*walk->tableView(), pellox::ui::IndexPath::indexPathForRow_inSection(0, 0)))
        return fail("walk list: the first step is not on screen");
    if (!transitionDone("Cell_BW_WalkFU", "walk step") || !mapDrawn("walk map") || !picture("walk-map")) return false;
    ok(true, "Walk planned and its map opened", stack());

    top()->popToMainCell(false);
    if (!transitionDone("Cell_Map_FU_Normal", "walk left")) return false;
    if (!openPlanner("bus", o_.replay) || !tapNamed("calcBusBtn", "planner")) return false;
    if (!until([&] { return dynamic_cast<Cell_Rout_BusListData*>(top()) != nullptr; }, kRouteUiMs,
               "the bus plans") ||
        !transitionDone("Cell_Rout_BusListData", "bus planned") || !picture("bus-list"))
        return false;
    auto* plans = dynamic_cast<Cell_Rout_BusListData*>(top());
    if (!ui_->tapRow(*plans->mTableView(), pellox::ui::IndexPath::indexPathForRow_inSection(0, 0)))
        return fail("bus plans: the first plan is not on screen");
    if (!transitionDone("Cell_Rout_BusDetailData", "bus plan")) return false;
    auto* detail = dynamic_cast<Cell_Rout_BusDetailData*>(top());
    if (!ui_->tapRow(detail->expandTable()->tableView(), pellox::ui::IndexPath::indexPathForRow_inSection(0, 0)))
        return fail("bus plan: the first step is not on screen");
    if (!transitionDone("Cell_BW_BusFU", "bus step") || !mapDrawn("bus map") || !picture("bus-map")) return false;
    return ok(true, "Bus planned and its map opened", stack());
}
