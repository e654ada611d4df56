/*
 * Drives the shared SimulatorGuide from three buttons: pause, speed and stop write its status or
 * speed, and their pictures and titles are read back from it, so the screen keeps no copy of
 * either. Guidance comes in through the listener callbacks, which refresh the panels or the camera
 * icon, or open the junction. Appearing changes gesture, accuracy circle and route display
 * settings that live outside the screen, and disappearing sets them again for the next one, so
 * those two methods have to be changed as a pair.
 */
#include "screens/map/Cell_D_FUDS.h"

#include "guide/events/GuideEventIds.h"
#include "guide/server/RGServer.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/ScreenFoot.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/Cell_BoradenMap.h"
#include "screens/map/MapEeyeIcon.h"
#include "screens/widgets/TranslucentControls.h"

using pellox::ui::Rect;

Cell_D_FUDS::~Cell_D_FUDS() = default;

void Cell_D_FUDS::initMemberVal() {
    Cell_Map_D_Base::initMemberVal();
    bFristIn = true;
    UILib_UIDef::setISDSState(1);
}

void Cell_D_FUDS::viewDidLoad() {
    Cell_Map_D_Base::viewDidLoad();
    m_actor_paushBtn = makeButton("m_actor_paushBtn", Rect(8, 380, 60, 44));
    m_actor_paushBtn->addTarget(pellox::ui::ControlEvent::TouchUpInside, [this] { dealPauseBtn(); });
    m_actor_stopBtn = makeButton("m_actor_stopBtn", Rect(76, 380, 60, 44));
    m_actor_stopBtn->setTitle_forState("停止", pellox::ui::kControlStateNormal);
    m_actor_stopBtn->addTarget(pellox::ui::ControlEvent::TouchUpInside, [this] { dealStopBtn(); });
    m_actor_changeSpeed = makeButton("m_actor_changeSpeed", Rect(212, 380, 100, 44));
    m_actor_changeSpeed->addTarget(pellox::ui::ControlEvent::TouchUpInside, [this] { dealSpeedBtn(); });
    // The pause button is left out because dealUpDataPauseBtn gives it a background picture of its
    // own, which changes with the simulator's status.
    for (const auto& b : {m_actor_stopBtn, m_actor_changeSpeed}) setTranslucentBackground(*b);
    for (const auto& b : {m_actor_paushBtn, m_actor_stopBtn, m_actor_changeSpeed}) {
        keepAtFoot(*b, *view());
        view()->addSubview(b);
    }
}

void Cell_D_FUDS::viewDidUnload() {
    m_actor_paushBtn.reset();
    m_actor_stopBtn.reset();
    m_actor_changeSpeed.reset();
    Cell_Map_D_Base::viewDidUnload();
}

void Cell_D_FUDS::bindME() {
    // The camera id travels on the guidance path; the listener callback refreshes the icon.
    SubscribeEvent_usEventID(EVENT_ID_EEYE_CHANGED, [this](const pellox::foundation::Notification&) {
        setGuideEyeeImage();
    });
    Cell_Map_D_Base::bindME();
}

void Cell_D_FUDS::fristInCell() {
    Cell_Map_D_Base::fristInCell();
    // Scale and mode are set first because the call below hands both to the map; the last argument
    // makes it jump there without animation.
    m_iViewScale = kGuideScale;
    m_iMapMode = kHeadingUp;
    MapInterface::returnUserLocation_state_animated(m_iViewScale, static_cast<uint32_t>(m_iMapMode), false);
    setIsClickMap(false);
}

void Cell_D_FUDS::viewWillAppear(bool animated) {
    Cell_Map_D_Base::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
    updataActor();
    MapInterface::setDrawUFOAccuracyCircle(false);
    MapInterface::setMapAzimuth(kHeadingUp);
    setGuideEyeeImage();
    RGServer::setDriveIsSimpleRoute(false);
    RGGraphicDataControl::Instance().showRoute_showAllORCurrentRoute(kRouteDrive, 2);
    RGServer::setRouteDispState_state(kRouteDestination, true);
    MapInterface::setTapGestureState(0);
    MapInterface::setLongPressGestureState(0);
}

void Cell_D_FUDS::viewDidAppear(bool animated) {
    Cell_Map_D_Base::viewDidAppear(animated);
    bFristIn = false;
}

void Cell_D_FUDS::viewWillDisappear(bool animated) {
    Cell_Map_D_Base::viewWillDisappear(animated);
    // These settings belong to the map and the route server, not to this screen, so without this
    // the next map screen would inherit the simulation's values.
    MapInterface::setDrawUFOAccuracyCircle(true);
    RGServer::setRouteDispState_state(kRouteDestination, false);
    RGServer::setRouteDispState_state(kRouteDrive, false);
    MapInterface::setTapGestureState(1);
    MapInterface::setLongPressGestureState(16);
}

void Cell_D_FUDS::updataActorIsShow(int32_t state) {
    showPanels(state);
    // The three buttons are made together in viewDidLoad and dropped together in viewDidUnload, so
    // one null test covers them all. The base panels have had their state by then.
    if (!m_actor_changeSpeed) return;
    m_actor_changeSpeed->setHidden(!(state & kPanelSpeed));
    m_actor_stopBtn->setHidden(!(state & kPanelDSStop));
    m_actor_paushBtn->setHidden(!(state & kPanelPause));
}

// The simulator can change without a tap on this screen, so both buttons are read from it again
// whenever the contents are refreshed.
void Cell_D_FUDS::updataActorContain() {
    Cell_Map_D_Base::updataActorContain();
    dealUpDataPauseBtn();
    updateBtnDSSpeed();
}

// Any status but paused counts as running here, so a tap pauses it; only a paused simulator is set
// running. The picture is refreshed at once instead of waiting for the next guidance update.
void Cell_D_FUDS::dealPauseBtn() {
    auto& simulator = SimulatorGuide::Instance();
    simulator.setSimulatorEvent(simulator.getSimulatorStatus() == SimulatorGuide::kPaused ? SimulatorGuide::kRunning
                                                                                          : SimulatorGuide::kPaused);
    dealUpDataPauseBtn();
}

void Cell_D_FUDS::dealUpDataPauseBtn() {
    if (!m_actor_paushBtn) return;
    // The picture shows what a tap will do, not the present status: a paused simulator gets the
    // continue picture.
    const bool paused = SimulatorGuide::Instance().getSimulatorStatus() == SimulatorGuide::kPaused;
    m_actor_paushBtn->setBackgroundImage_forState(
        UILib_Common::Instance().getUIImageObject(paused ? "guide_continu.png" : "guide_pause.png"),
        pellox::ui::kControlStateNormal);
}

// Goes round 30, 60, 100, 180 and back to 30. A value outside the cycle also gives 30, so after
// dealStopBtn has set the speed to 0 the first tap starts at 30.
int Cell_D_FUDS::nextSpeed(int kmh) {
    switch (kmh) {
        case 30: return 60;
        case 60: return 100;
        case 100: return 180;
        default: return 30;
    }
}

// Speeds without a title of their own, 0 and 30 among them, get the general caption for adjusting
// the speed.
std::string Cell_D_FUDS::speedTitle(int kmh) {
    switch (kmh) {
        case 60: return "60km/h";
        case 100: return "100km/h";
        case 180: return "180km/h";
        default: return "调节速度";
    }
}

void Cell_D_FUDS::dealSpeedBtn() {
    const int speed = nextSpeed(SimulatorGuide::Instance().getSimulatorSpeed());
    // 30 is named here because speedTitle has only the general caption for it. A tap at 180 gives
    // 30 and the title "30km/h"; a tap at 30 gives 60, whose title comes from speedTitle.
    if (m_actor_changeSpeed)
        m_actor_changeSpeed->setTitle_forState(speed == 30 ? "30km/h" : speedTitle(speed),
                                               pellox::ui::kControlStateNormal);
    SimulatorGuide::Instance().setSimulatorSpeed(speed);
}

void Cell_D_FUDS::updateBtnDSSpeed() {
    if (m_actor_changeSpeed)
        m_actor_changeSpeed->setTitle_forState(speedTitle(SimulatorGuide::Instance().getSimulatorSpeed()),
                                               pellox::ui::kControlStateNormal);
}

// Ends guidance and the simulator, removes the camera and clears the global drive states before
// the screen goes, so the screen below comes back to a state with no drive in it.
void Cell_D_FUDS::dealStopBtn() {
    UILib_RM::Instance().UILib_MM_SetUFORunningMode(3);
    UILib_RM::Instance().UILib_MM_Pause(true);
    UICalcMethod::Instance().rgStopGuide();
    SimulatorGuide::Instance().setSimulatorEvent(SimulatorGuide::kStopped);
    SimulatorGuide::Instance().setSimulatorSpeed(0);
    RGServer::eraseGuideEeye();
    RGServer::changeDSState(1);
    UILib_UIDef::setAllStateNone();
    // Comes last because it takes this screen off, and nothing after it should rely on the screen
    // still being there.
    returnLastCell(false);
}

void Cell_D_FUDS::setGuideEyeeImage() {
    // The button is the base's and may be absent when an event or callback arrives while no view
    // is loaded.
    if (m_guideEyeeBtn) MapEeyeIcon::setGuideEyeeImage(*m_guideEyeeBtn);
}

int Cell_D_FUDS::dealGuideUpdate() {
    updataActor();
    return 1;
}

int Cell_D_FUDS::eyeeChanged() {
    setGuideEyeeImage();
    return 1;
}

int Cell_D_FUDS::dealBroadenShow() {
    // No junction opens over a map the user has moved, while the app is in the background, or once
    // junctionClosed reports it closed.
    if (m_bIsScroll || b_isBackGround || junctionClosed()) return 1;
    // The flip is set up beforehand and the push itself is not animated, so the two transitions do
    // not run together.
    setAnimation_subType(Cell_BoradenMap::kFlipIn, 0);
    auto junction = CellBase::create<Cell_BoradenMap>();
    junction->initWithCell_BoradenMap(false);
    pushToViewController_animated(junction, false);
    return 1;
}

// Only tells the user; the simulator and guidance are left as they are, and dealStopBtn is what
// ends them.
int Cell_D_FUDS::dealGuideArrive() {
    showToast("抵达目的地");
    return 1;
}

int Cell_D_FUDS::dealLongGuidFail() {
    endGuidanceAfterLongRouteFail();
    return 1;
}
