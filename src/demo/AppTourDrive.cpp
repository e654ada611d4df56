// Steps 4 and 5 of the tour: the drive (simulated at 60 km/h, or guided along the
// tour's GPS log), its arrival and stop, then the walk and the bus to the same place, and
// the place named by a long press and shown as a stored mark.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "demo/AppTour.h"
#include "demo/AppTourWays.h"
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
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "overlay/bubble/Actor_ButtonBlebs.h"
#include "overlay/bubble/Actor_OtherBlebs.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/panel/SDKMap.h"
#include "overlay/userdata/MapLayerManager.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/Cell_BW_FU.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataMarkIF.h"

namespace {

constexpr int64_t kEpochSeconds = 1378022400;  // the drive's clock starts here
constexpr int kSpeedKmh = 60;
constexpr int64_t kFixMs = 1000;
constexpr const char* kFramePeriodName = "render.framePeriod";
constexpr uint32_t kDriveFramePeriodMs = 500;
constexpr int32_t kPlaceScale = 200;
constexpr int32_t kNorthUp = 0x1000000;
constexpr int32_t kMarkGroup = 512;
constexpr int64_t kOpenRideMs = 500;
constexpr int32_t kStoredPositionSlack = 10;  // map units
constexpr int64_t kPinBubblePopMs = 500;      // the pin's bubble grows to its size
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
    // A recorded fix a second: the tour goes on once matching has stepped every fix given
    // (a second without a fix waits for nothing), and the estimate carries the car on for
    // the same second on the same clock, however fast the machine runs the tour.
    demo::moveDriveClock(ms);
    ui_->advance(ms);
    if (!pellox::foundation::waitOnMainUntil(RoadMatchingService::idle, kThreadsMs)) {
        fail("matching did not finish the drive's fix");
        return;
    }
    for (long left = static_cast<long>(ms); RoadMatchingService::advanceClock(&left);) {
    }
}

bool AppTour::drivePanelsInSight() {
    const Cell* screen = top();
    pellox::ui::NavigationController* nav = app_->navigationController();
    // The junction's flip back shows the junction until it has turned.
    return screen && !nav->isInTransition() && !nav->view()->hasAnimations() &&
           (CellFactory::Instance().isKindOf(*screen, "Cell_D_FUDS") ||
            CellFactory::Instance().isKindOf(*screen, "Cell_D_FUGuide"));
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
        pointToPicture_ = point;
    }
    lastPoint_ = point;
    // The panels of the point passed, once the drive screen is in sight again (an enlarged
    // junction stays a few metres past its point).
    if (pointToPicture_ >= 0 && pointToPicture_ == point && !arrived_ && drivePanelsInSight()) {
        picture("guide-" + std::to_string(point));
        pointToPicture_ = -1;
    }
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
        RoadMatchingService::setHandClock(true);
        if (!tapNamed("startGuideBtn", "route overview") || !transitionDone("Cell_D_FUGuide", "开始导航")) return false;
        maxMs += 600000;  // the log stands at the start first
    }
    timeline_.add(demo::driveClockMs(), "guidance_started", 0, {{"replay", o_.replay}});
    if (!mapDrawn("drive") || !picture("drive")) return false;
    lastPoint_ = demo::currentGuidePoint();
    pointToPicture_ = -1;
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
        // The place was taken from the results on the map: back there, and home from them.
        if (!transitionDone("Cell_OpenMap_Srch", "planner left") || !mapDrawn("results again") ||
            !picture("results-again") || !tapNamed("mapBtn", "results"))
            return false;
    } else if (CellFactory::Instance().isKindOf(*top(), "Cell_D_FUGuide")) {
        if (!tapNamed("m_stopGuideBtn", "arrival")) return false;
    }
    SimulatorGuide::Instance().setHandClock(false);
    RoadMatchingService::setHandClock(false);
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
    if (!leaveRouteMap("walk")) return false;

    if (!openPlanner("bus", o_.replay) || !tapNamed("calcBusBtn", "planner")) return false;
    if (!until([&] { return dynamic_cast<Cell_Rout_BusListData*>(top()) != nullptr; }, kRouteUiMs,
               "the bus plans") ||
        !transitionDone("Cell_Rout_BusListData", "bus planned") || !picture("bus-list"))
        return false;
    auto* plans = dynamic_cast<Cell_Rout_BusListData*>(top());
    if (!ui_->tapRow(*plans->mTableView(), pellox::ui::IndexPath::indexPathForRow_inSection(0, 0)))
        return fail("bus plans: the first plan is not on screen");
    if (!transitionDone("Cell_Rout_BusDetailData", "bus plan")) return false;
    // The first ride of the plan opened, then its first stop (after the transfer point) on the map.
    auto* detail = dynamic_cast<Cell_Rout_BusDetailData*>(top());
    const int ride = demo::firstRideWithStops(*detail);
    if (!ok(ride >= 0, "Bus plan has a ride with stops", std::to_string(detail->getTheGroupCnt()) + " steps"))
        return false;
    pellox::ui::TableView& steps = detail->expandTable()->tableView();
    if (!ui_->tapRow(steps, pellox::ui::IndexPath::indexPathForRow_inSection(ride, 0)))
        return fail("bus plan: the ride is not on screen");
    ui_->advance(kOpenRideMs);  // the opened ride scrolls to the top
    if (!picture("bus-plan")) return false;
    if (!ui_->tapRow(steps, pellox::ui::IndexPath::indexPathForRow_inSection(ride + 2, 0)))
        return fail("bus plan: the ride's first stop is not on screen");
    if (!transitionDone("Cell_BW_BusFU", "bus stop") || !mapDrawn("bus map") || !picture("bus-map")) return false;
    auto* stop = dynamic_cast<Cell_BW_BusFU*>(top());
    if (!ok(stop && stop->m_iGuidePostion == ride && stop->m_iStationIndex == 1, "Bus stop opened on its map",
            stack()))
        return false;
    if (!leaveRouteMap("bus")) return false;
    return placesOnTheMap();
}

bool AppTour::leaveRouteMap(const std::string& leg) {
    // The map's own clear button, answered "是": the route goes and the main map is back.
    if (!tapNamed("m_celarRouteBtn", leg + " map")) return false;
    if (!until([&] { return ui_->answer(0); }, kRouteUiMs, leg + " map: the clear-route question")) return false;
    if (!transitionDone("Cell_Map_FU_Normal", leg + " left")) return false;
    const bool cleared = !UILib_UIDef::getIsWalkState() && !UILib_UIDef::getIsBusState();
    return ok(cleared, "The " + leg + " route cleared by its map's button", stack());
}

bool AppTour::placesOnTheMap() {
    // A long press on the place names it in the pin's bubble, as the lookup finds it.
    MapInterface::removeOverlayByType(kOverlayNameSearch);
    MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(place_, kPlaceScale, kNorthUp, false);
    if (!mapDrawn("the place centred")) return false;
    const std::shared_ptr<ViewContainMap> container = SDKMap::getSDKMapViewObject();
    if (!container) return fail("main map: no map container");
    const pellox::ui::Point at =
        container->convertPoint_toView(BMKAnimateDataMng::screenPointOfCoordinate(place_), nullptr);
    ui_->longPress(at);
    Actor_LongEnter_Cell* bubble = container->pinBleb().longBleb();
    const auto title = [&] { return bubble ? bubble->parts().m_labelUp->textValue() : std::string(); };
    if (!until([&] { return shows(bubble) && title() == placeName_; }, kRouteUiMs, "the long press's place name")) {
        demo::say(std::string("        the pin's bubble is ") + (shows(bubble) ? "shown" : "hidden") + " with \"" +
                  title() + "\"");
        return false;
    }
    ui_->advance(kPinBubblePopMs);
    if (!ok(true, "Long press names the place in its bubble", title()) || !picture("long-press")) return false;

    // A mark stored at the place, drawn once its layer is switched on as the settings do.
    UserDataCollectInf mark;
    mark.name = placeName_;
    mark.iType = kMarkGroup;
    mark.stPos = place_;
    mark.time = userstore::secondsText(userstore::nowSeconds());
    mark.state = UserDataSyncState::New;
    if (!ok(UserDataMarkIF::InsertUserData(mark), "Mark stored at the place")) return false;
    EDBManger& settings = EDBManger::Instance();
    const int32_t layers = settings.edb_db_get_single_val(EDBSettingSlot::Int::MapLayerMask);
    settings.edb_db_set_single_val_type(layers | kUserLayerMarks, EDBSettingSlot::Int::MapLayerMask);
    MapLayerManager::setMapLayer(layers | kUserLayerMarks);
    const auto markDrawn = [&] {
        const OverlayList* drawn = BMKOverlayMng::Instance().getBubbleOverlayData(kOverlayUserMarkLayer);
        // Stored positions are kept to a millionth of a degree: near, not equal.
        const auto atPlace = [&](const auto& o) {
            return std::abs(o->coor().longitude - place_.longitude) <= kStoredPositionSlack &&
                   std::abs(o->coor().latitude - place_.latitude) <= kStoredPositionSlack;
        };
        return drawn && std::any_of(drawn->begin(), drawn->end(), atPlace);
    };
    const bool drawn = until(markDrawn, kRouteUiMs, "the mark on its layer") && mapDrawn("the mark layer") &&
                       ok(true, "Mark drawn on its layer") && picture("mark-layer");
    // The run leaves the stores and the layer switch as it found them.
    settings.edb_db_set_single_val_type(layers, EDBSettingSlot::Int::MapLayerMask);
    MapLayerManager::setMapLayer(layers);
    UserDataMarkIF::DeleteUserData_deleteForever(mark, true);
    return drawn;
}
