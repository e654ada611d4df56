/*
 * Runs the map shared by bus and walk follow-up, with the traits record choosing the route item,
 * calculation model and result list. A re-route sets m_bIsRequest, clears the old route, starts
 * UICalcMethod and puts up a wait dialog. It ends through RGDelegate as a finish, which brings in
 * the result list, or as a failure, which returns to the main screen, or through the dialog's
 * cancel button. Each of these ends clears the flag, and until then further re-route taps are
 * ignored. The controls exist from viewDidLoad to viewDidUnload, so code that can run outside that
 * span tests them for null.
 */
#include "screens/map/Cell_BW_FU.h"

#include "engine/events/EventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/server/RGServer.h"
#include "matching/service/RoadMatchingService.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/Toolbar.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/ScreenFoot.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/MapEeyeIcon.h"
#include "screens/map/MapSpeedBoard.h"
#include "screens/widgets/TranslucentControls.h"
#include "userdata/store/UserDataInfo.h"

using namespace pellox::ui;

namespace {

std::shared_ptr<Button> routeButton(const char* name, const Rect& frame, const char* title) {
    auto button = std::make_shared<Button>(frame);
    button->setName(name);
    button->setTitle_forState(title, kControlStateNormal);
    setTranslucentBackground(*button);  // readable over any map
    return button;
}

}  // namespace

Cell_BW_FollowUp::Cell_BW_FollowUp(const BWFollowUpTraits& traits) : m_traits(traits) {}

Cell_BW_FollowUp::~Cell_BW_FollowUp() = default;

// --- life cycle --------------------------------------------------------------------------

void Cell_BW_FollowUp::viewDidLoad() {
    Cell_Map_BW_Base::viewDidLoad();
    buildControls();
}

void Cell_BW_FollowUp::buildControls() {
    m_rerouteBtn = routeButton("m_rerouteBtn", Rect(265, 60, 50, 40), "重算");
    // The handlers capture a bare this on purpose of ownership: the screen holds the button and
    // the button holds its handler, so a shared pointer here would close a cycle and keep the
    // screen alive.
    m_rerouteBtn->addTarget(ControlEvent::TouchUpInside, [this] { dealBusReRoute(); });
    m_celarRouteBtn = routeButton("m_celarRouteBtn", Rect(265, 105, 50, 40), "清除");
    m_celarRouteBtn->addTarget(ControlEvent::TouchUpInside, [this] { dealClearRoute(); });
    m_listBtn = routeButton("m_listBtn", Rect(265, 150, 50, 40), "列表");
    m_listBtn->addTarget(ControlEvent::TouchUpInside, [this] { dealListBtn(); });
    m_lastBtn = routeButton("m_lastBtn", Rect(5, 370, 50, 40), "上一步");
    m_lastBtn->addTarget(ControlEvent::TouchUpInside, [this] { dealLastBtn(); });
    m_nextBtn = routeButton("m_nextBtn", Rect(265, 370, 50, 40), "下一步");
    m_nextBtn->addTarget(ControlEvent::TouchUpInside, [this] { dealNextBtn(); });
    // Only the two step buttons are handed to keepAtFoot; the other three are placed by the frames
    // above.
    for (const auto& button : {m_lastBtn, m_nextBtn}) keepAtFoot(*button, *view());
    for (const auto& button : {m_rerouteBtn, m_celarRouteBtn, m_listBtn, m_lastBtn, m_nextBtn})
        view()->addSubview(button);

    m_carSpeedView = std::make_shared<View>(Rect(5, 60, 70, 30));
    m_carSpeedView->setName("m_carSpeedView");
    m_carSpeedLabel = std::make_shared<Label>(Rect(0, 0, 70, 30));
    m_carSpeedLabel->setName("m_carSpeedLabel");
    m_carSpeedLabel->setTextAlignment(TextAlignment::Center);
    m_carSpeedView->addSubview(m_carSpeedLabel);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget([this](GestureRecognizer&) { goToSpeedCell(); });
    m_carSpeedView->addGestureRecognizer(tap);
    view()->addSubview(m_carSpeedView);

    m_guideEyeeBtn = std::make_shared<Button>(Rect(5, 95, 40, 40));
    m_guideEyeeBtn->setName("m_guideEyeeBtn");
    // Hidden until the icon code has had its say: setGuideEyeeImage passes the button to
    // MapEeyeIcon at each appearance and on each eye event.
    m_guideEyeeBtn->setHidden(true);
    view()->addSubview(m_guideEyeeBtn);

    addMapToolbar()->setItems_animated(mapToolbarItems(), false);
}

void Cell_BW_FollowUp::releaseControls() {
    m_rerouteBtn.reset();
    m_celarRouteBtn.reset();
    m_nextBtn.reset();
    m_lastBtn.reset();
    m_listBtn.reset();
    m_carSpeedLabel.reset();
    m_carSpeedView.reset();
    m_guideEyeeBtn.reset();
}

void Cell_BW_FollowUp::viewDidUnload() {
    Cell_Map_BW_Base::viewDidUnload();
    releaseControls();
}

// Makes the speed board on the first call and only attaches it on later ones; deallocDelegate is
// the counterpart that detaches the board but keeps it.
void Cell_BW_FollowUp::initSetDelegate() {
    Cell_Map_BW_Base::initSetDelegate();
    RGDelegate::Instance().setRGDelegate(this);
    if (!m_speedBoard) m_speedBoard = MapSpeedBoard::make(m_carSpeedLabel);
    m_speedBoard->attach();
}

void Cell_BW_FollowUp::deallocDelegate() {
    Cell_Map_BW_Base::deallocDelegate();
    RGDelegate::Instance().deallocRGDelegate(this);
    if (m_speedBoard) m_speedBoard->detach();
}

// Reads 0 as long as initSetDelegate has not yet made the board.
int Cell_BW_FollowUp::curSpeed() const { return m_speedBoard ? m_speedBoard->curSpeed() : 0; }

void Cell_BW_FollowUp::bindME() {
    SubscribeEvent_usEventID(EVENT_ID_GPS_CHANGED, [](const auto&) {});  // the speed text needs nothing more
    SubscribeEvent_usEventID(EVENT_ID_EEYE_CHANGED, [this](const auto&) { setGuideEyeeImage(); });
    Cell_Map_BW_Base::bindME();
}

void Cell_BW_FollowUp::viewWillAppear(bool animated) {
    // The setting is read at each appearance, so a change made while another screen was in front
    // takes effect on return.
    if (m_carSpeedView) m_carSpeedView->setHidden(!UILib_UIDef::getIsShowSpeedBoard());
    setGuideEyeeImage();
    setRouteDisplay(true);
    Cell_Map_BW_Base::viewWillAppear(animated);
}

void Cell_BW_FollowUp::fristInCell() {
    Cell_Map_BW_Base::fristInCell();
    if (isBus()) {
        UILib_UIDef::setIsBusState(1);
    } else {
        UILib_UIDef::setIsWalkState(1);
    }
}

// Clearing the flag here means that closing the wait dialog by this method also lets the next
// re-route tap through.
void Cell_BW_FollowUp::cancelDialog() {
    m_bIsRequest = false;
    Cell::cancelDialog();
}

// Switches the route line and its two end bubbles together, so that no bubble stays behind without
// its line; the line's item comes from the traits, 5 for bus and 4 for walk.
void Cell_BW_FollowUp::setRouteDisplay(bool on) {
    RGServer::setRouteDispState_state(kItemDestinationBubble, on);
    RGServer::setRouteDispState_state(kItemStartBubble, on);
    RGServer::setRouteDispState_state(m_traits.routeItem, on);
}

// --- hooks of the base -------------------------------------------------------------------

void Cell_BW_FollowUp::updataActorIsShow(int state) {
    const std::pair<Button*, int> buttons[] = {{m_rerouteBtn.get(), kShowReroute},
                                               {m_celarRouteBtn.get(), kShowClearRoute},
                                               {m_nextBtn.get(), kShowNext},
                                               {m_lastBtn.get(), kShowPrevious},
                                               {m_listBtn.get(), kShowList}};
    // A button is shown only if its bit is set: a state of kShowNext | kShowPrevious shows those
    // two and hides re-route, clear and list.
    for (const auto& [button, bit] : buttons)
        if (button) button->setHidden((state & bit) == 0);
}

void Cell_BW_FollowUp::setPreEnable(bool enabled) {
    if (m_lastBtn) m_lastBtn->setEnabled(enabled);
}

void Cell_BW_FollowUp::setNextEnable(bool enabled) {
    if (m_nextBtn) m_nextBtn->setEnabled(enabled);
}

void Cell_BW_FollowUp::setGuideEyeeImage() {
    if (m_guideEyeeBtn) MapEeyeIcon::setGuideEyeeImage(*m_guideEyeeBtn);
}

// --- user actions ------------------------------------------------------------------------

void Cell_BW_FollowUp::dealBusReRoute() {
    // A second tap while a calculation is pending would clear the route state and start another
    // request, so it is dropped.
    if (m_bIsRequest) return;
    m_bIsRequest = true;
    UILib_UIDef::clearBusWalkInfo();
    setRouteDisplay(false);
    doClearRouteBtn();

    UICalcMethod& calc = UICalcMethod::Instance();
    if (const UserDataInfo* end = UILib_UIDef::getEndPostion())
        calc.setDestination_strName(end->stLocation(), end->strName());
    calc.setStartOff_strName(UILib_RM::Instance().UILib_MM_GetUFOAbsPosition(), "我的位置");
    calc.getPostionInfo();
    // On success the screen stays and waits behind the dialog for the answer; otherwise the flag
    // is cleared, the guide states end and the main screen comes back.
    if (calc.startCalc_calcModel_isUseMyPosition(this, m_traits.calcModel, false)) {
        creatDialog_message_title_type(kDialogIdRouteWait, "搜索中...", "路线计算中...", kDialogWaitCancel);
    } else {
        cancelDialog();
        UILib_UIDef::setAllStateNone();
        popToMainCell(false);
    }
    calc.releaseEndPointInfo();
    // Tested after both branches above: a request id of 0 gives the toast and takes down the wait
    // dialog even if it was put up a moment ago.
    if (calc.getRequestID() == 0) {
        showToast("系统未找到合适路线");
        cancelDialog();
    }
}

// Only asks; the route is cleared in dialogRespond_didDismissWithButtonIndex once the user has
// pressed button 0.
void Cell_BW_FollowUp::dealClearRoute() {
    creatDialog_message_title_type(kDialogIdClearRoute, "", "是否清除路线?", kDialogYesNo);
}

void Cell_BW_FollowUp::goToSpeedCell() {
    // The speed measurement screen comes with the settings screens; the factory makes
    // nothing until then.
    auto screen = CellFactory::Instance().makeCell("Cell_Set_SpeedMeasure");
    if (screen && navigationController()) navigationController()->pushViewController_animated(screen, true);
}

// --- guidance answers --------------------------------------------------------------------

int Cell_BW_FollowUp::dealCalcRouteFinish() {
    // Walk matching is set after a bus calculation too, as the call does not depend on the traits.
    UILib_RM::Instance().UILib_MM_SetUFORunningMode(kMatchingWalk);
    showResultList();
    return 0;
}

// The notification form leads to the same list but leaves the running mode as it is.
void Cell_BW_FollowUp::dealCalcRouteFinish(const pellox::foundation::Notification& /*note*/) { showResultList(); }

void Cell_BW_FollowUp::showResultList() {
    // Swapping in the list may drop the last other reference to this screen, and m_bIsRequest is
    // still written afterwards.
    auto keep = shared_from_this();  // the result list takes this screen's place
    cancelDialog();
    if (isBus()) UILib_UIDef::clearBusWalkInfo();
    UILib_UIDef::setAllStateNone();
    // A null list leaves this screen in place, though the dialog is closed and the guide states
    // are already cleared.
    if (auto list = m_traits.makeResultList()) addCellOnMainWhitoutOther_admin(list, false);
    m_bIsRequest = false;
}

void Cell_BW_FollowUp::endRequest() {
    cancelDialog();
    UILib_UIDef::clearBusWalkInfo();
    UILib_UIDef::setAllStateNone();
    m_bIsRequest = false;
}

int Cell_BW_FollowUp::answerFailure() {
    // A failure that arrives with no re-route pending here leaves the screen and its route alone;
    // the return value is 1 in both cases.
    if (m_bIsRequest) {
        // Held because popToMainCell may release this screen while the method is still running.
        auto keep = shared_from_this();
        endRequest();
        popToMainCell(false);
    }
    return 1;
}

int Cell_BW_FollowUp::dealCalcRouteFail() { return answerFailure(); }
int Cell_BW_FollowUp::dealCalcRouteNetFail() { return answerFailure(); }

int Cell_BW_FollowUp::eyeeChanged() {
    setGuideEyeeImage();
    return 0;
}

void Cell_BW_FollowUp::dialogRespond_didDismissWithButtonIndex(AlertView& dialog, int index) {
    Cell_Map_BW_Base::dialogRespond_didDismissWithButtonIndex(dialog, index);
    // Button 0 is the one that acts in both dialogs: it cancels the calculation in the wait dialog
    // and confirms the clearing in the other. Any other button ends here with the route untouched.
    if (index != 0) return;
    // m_iFlag tells which dialog was answered. The calculation is cancelled before the route is
    // cleared, and the flag is reset before the screen is left.
    if (m_iFlag == kDialogIdRouteWait) {
        RGServer::CancelCalcRoute();
        if (isBus()) UILib_UIDef::setAllStateNone();
        doClearRouteBtn();
        m_bIsRequest = false;
        popToMainCell(false);
    } else if (m_iFlag == kDialogIdClearRoute) {
        setRouteDisplay(false);
        doClearRouteBtn();
        popToMainCell(false);
    }
}
