/*
 * Keeps the map, the buttons and the screen stack in step with running guidance. Listener
 * callbacks bring in news and refresh the panels, while the lock and overview buttons change a
 * flag first and then move the map to match it. Leaving stores the map state and the orientation,
 * and coming back restores them, except that a junction screen keeps the orientation it was opened
 * in. The stop dialog, arrival and failed rerouting each stop guidance and clear the global states
 * before they change the screen stack, since that may remove this screen.
 */
#include "screens/map/Cell_D_FUGuide.h"

#include "engine/events/EventIds.h"
#include "guide/server/RGServer.h"
#include "matching/location/LocationProvider.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/Toolbar.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/ScreenFoot.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/Cell_BoradenMap.h"
#include "screens/map/DriveScreenAwake.h"
#include "screens/map/MapEeyeIcon.h"
#include "screens/map/MapSpeedBoard.h"
#include "screens/widgets/TranslucentControls.h"
#include "userdata/store/UserDataInfo.h"

using pellox::ui::Rect;

namespace {
// Keeps bits 24 to 27 of the map view state and drops the rest: 0x12345678 becomes 0x02000000.
// switchThumbnail saves the result as the map mode to go back to.
constexpr int32_t kAzimuthBits = 0x0F000000;
constexpr const char* kMyPosition = "我的位置";

// Sets the picture for the normal state only; a disabled button needs its own, as
// setThumbnailBtnImage shows.
void setBackground(pellox::ui::Button& button, const char* picture) {
    button.setBackgroundImage_forState(UILib_Common::Instance().getUIImageObject(picture),
                                       pellox::ui::kControlStateNormal);
}
}  // namespace

Cell_D_FUGuide::~Cell_D_FUGuide() = default;

void Cell_D_FUGuide::initMemberVal() {
    Cell_Map_D_Base::initMemberVal();
    m_bIsClockMap = false;
    b_isFristIn = true;
    _isBoradenMap = false;
    m_bIsThumbnail = false;
    m_bIShowThumbnailAllRoute = true;
}

void Cell_D_FUGuide::initSetDelegate() {
    Cell_Map_D_Base::initSetDelegate();
    // There is no speed board before viewDidLoad has run, so viewDidLoad attaches the first one
    // itself; this call attaches an existing board again after deallocDelegate detached it.
    if (speedBoard_) speedBoard_->attach();
}

void Cell_D_FUGuide::deallocDelegate() {
    Cell_Map_D_Base::deallocDelegate();
    if (speedBoard_) speedBoard_->detach();
}

void Cell_D_FUGuide::viewDidLoad() {
    Cell_Map_D_Base::viewDidLoad();
    pellox::ui::View& root = *view();
    // The bottom band is the toolbar's; the screen's buttons stand above it.
    m_stopGuideBtn = makeButton("m_stopGuideBtn", Rect(252, 336, 60, 44));
    m_stopGuideBtn->setTitle_forState("停止", pellox::ui::kControlStateNormal);
    setTranslucentBackground(*m_stopGuideBtn);
    m_stopGuideBtn->addTarget(pellox::ui::ControlEvent::TouchUpInside, [this] { dealStopGuide(); });
    m_actor_lock = makeButton("m_actor_lock", Rect(8, 336, 44, 44));
    m_actor_lock->addTarget(pellox::ui::ControlEvent::TouchUpInside, [this] { dealLockBtn(); });
    m_thumbnailBtn = makeButton("m_thumbnailBtn", Rect(60, 336, 44, 44));
    m_thumbnailBtn->addTarget(pellox::ui::ControlEvent::TouchUpInside, [this] { dealThumbnail(); });
    m_carSpeedView = std::make_shared<pellox::ui::View>(Rect(8, 288, 90, 40));
    m_carSpeedView->setName("m_carSpeedView");
    m_carSpeedView->setBackgroundColor(pellox::ui::grayColor(0.15f, 0.8f));
    m_carSpeedLabel = std::make_shared<pellox::ui::Label>(Rect(0, 0, 90, 40));
    m_carSpeedLabel->setName("m_carSpeedLabel");
    m_carSpeedLabel->setTextColor(pellox::ui::whiteColor());
    m_carSpeedView->addSubview(m_carSpeedLabel);
    // Covers the whole speed view and is added after the label, so it lies on top and takes the
    // taps. Being a child of that view, it is hidden together with the speed.
    auto toSpeed = makeButton("goToSpeedCell", Rect(0, 0, 90, 40));
    toSpeed->addTarget(pellox::ui::ControlEvent::TouchUpInside, [this] { goToSpeedCell(); });
    m_carSpeedView->addSubview(toSpeed);
    for (const auto& v : {std::static_pointer_cast<pellox::ui::View>(m_stopGuideBtn),
                          std::static_pointer_cast<pellox::ui::View>(m_actor_lock),
                          std::static_pointer_cast<pellox::ui::View>(m_thumbnailBtn), m_carSpeedView}) {
        keepAtFoot(*v, root);
        root.addSubview(v);
    }
    m_toolbar = addMapToolbar();
    m_toolbar->setItems_animated(mapToolbarItems(), false);
    // Made last because it needs the label it writes to.
    speedBoard_ = MapSpeedBoard::make(m_carSpeedLabel);
    speedBoard_->attach();
}

void Cell_D_FUGuide::viewDidUnload() {
    // Detached before it is dropped, so that it gets no more positions for a label that is about
    // to go.
    if (speedBoard_) speedBoard_->detach();
    speedBoard_.reset();
    m_stopGuideBtn.reset();
    m_actor_lock.reset();
    m_thumbnailBtn.reset();
    m_carSpeedView.reset();
    m_carSpeedLabel.reset();
    m_toolbar.reset();
    Cell_Map_D_Base::viewDidUnload();
}

void Cell_D_FUGuide::bindME() {
    Cell_Map_D_Base::bindME();
    // The speed label follows the matched positions; the GPS event changes nothing here.
    SubscribeEvent_usEventID(EVENT_ID_GPS_CHANGED, [](const pellox::foundation::Notification&) {});
    SubscribeEvent_usEventID(EVENT_ID_EEYE_CHANGED, [this](const pellox::foundation::Notification&) {
        setGuideEyeeImage();
    });
    // Whether the overview button can be used depends on the location status and services, so a
    // change there has to reach its picture without waiting for guidance.
    SubscribeEvent_usEventID(EVENT_ID_LOCATION_STATE_CHANGED, [this](const pellox::foundation::Notification&) {
        setThumbnailBtnImage();
    });
}

void Cell_D_FUGuide::willJustAppear() {
    loadMainMapInfo();
    // True means the map is unlocked and can be moved by hand, whatever the name suggests. Without
    // saved map information the flag keeps its value.
    if (const MainMapInfo* info = UILib_UIDef::getMainMapInfo()) m_bIsClockMap = info->scrolled2 != 0;
}

void Cell_D_FUGuide::fristInCell() {
    Cell_Map_D_Base::fristInCell();
    UILib_UIDef::setIsStartGuideState(1);
    m_iViewScale = kGuideScale;
    m_iMapMode = kHeadingUp;
    MapInterface::returnUserLocation_state_animated(m_iViewScale, static_cast<uint32_t>(m_iMapMode), false);
    // The map follows the car now, whatever the screens before left scrolled: guidance's
    // enlarged junctions must open.
    m_bIsScroll = getMAPIsSroll();
    RGServer::setDriveIsSimpleRoute(false);
    m_bIsClockMap = false;
    setIsClickMap(false);
    updataLockImage();
    m_bIsThumbnail = false;
    m_bIShowThumbnailAllRoute = true;
}

void Cell_D_FUGuide::notFirstInCell() {
    // viewDidDisappear turned the device to portrait, so the orientation saved on leaving is put
    // back. After a junction nothing was forced, and the user may have turned the device there, so
    // it is left alone.
    if (!_isBoradenMap) pellox::ui::Application::shared().setDeviceOrientation(m_orientantion);
    _isBoradenMap = false;
    // With the overview on, a later turn of the device now centres on m_baseLoc at the stored
    // scale instead of fitting the route. Switching the overview on again brings the fitting back.
    m_bIShowThumbnailAllRoute = false;
    restoreMapView();
    setIsClickMap(m_bIsClockMap);
    updataLockImage();
}

void Cell_D_FUGuide::viewWillAppear(bool animated) {
    Cell_Map_D_Base::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
    updataActor();
    DriveScreenAwake::keepAwake();
    if (m_carSpeedView) m_carSpeedView->setHidden(!UILib_UIDef::getIsShowSpeedBoard());
    setGuideEyeeImage();
    RGGraphicDataControl::Instance().showRoute_showAllORCurrentRoute(kRouteDrive, 2);
    RGServer::setRouteDispState_state(kRouteDestination, true);
}

void Cell_D_FUGuide::viewDidAppear(bool animated) {
    Cell_Map_D_Base::viewDidAppear(animated);
    b_isFristIn = false;
    SrchAreaRect* area = UILib_UIDef::getSrchAreaRect();
    // Only set when another screen has left an area to show; otherwise the map stays where the
    // entry methods put it.
    if (!area || !area->isSet) return;
    GeoRect rect;
    rect.LocationA = GeoLocation(area->minLongitude, area->minLatitude);
    rect.LocationB = GeoLocation(area->maxLongitude, area->maxLatitude);
    MapInterface::openMapByRect_mapAzimuth_animated(rect, kNorthUp, false);
    *area = SrchAreaRect();
    // The area was cleared so that it is shown once and not on every later appearance. The map has
    // now left the car, so the lock is opened to match and the scroll flag is read from the map
    // again.
    m_bIsScroll = getMAPIsSroll();
    m_bIsClockMap = true;
    setIsClickMap(true);
    updataLockImage();
}

void Cell_D_FUGuide::viewWillDisappear(bool animated) {
    Cell_Map_D_Base::viewWillDisappear(animated);
    DriveScreenAwake::afterLeaving();
    // Stored before another screen can move the map; restoreMapView and willJustAppear work from
    // saved map state when this screen returns.
    storeMainMapInfo(m_bIsScroll, m_bIsClockMap);
    m_orientantion = pellox::ui::Application::shared().statusBarOrientation();
}

void Cell_D_FUGuide::viewDidDisappear(bool animated) {
    Cell_Map_D_Base::viewDidDisappear(animated);
    // Other screens are shown in portrait, but the junction opened from guidance turns with the
    // device and must keep the present orientation.
    if (!_isBoradenMap) pellox::ui::Application::shared().setDeviceOrientation(pellox::ui::kOrientationPortrait);
}

int Cell_D_FUGuide::supportedUIRotate() { return pellox::ui::kOrientationMaskAllButUpsideDown; }

void Cell_D_FUGuide::portraitActorPostion(int /*orientation*/) {
    // Panels are placed first because the overview is fitted into the room they leave. The fit is
    // redone after a turn since upright and sideways use different scales.
    placePanels(false);
    if (m_bIsThumbnail) setThumbnailBtnMapView(true);
}

void Cell_D_FUGuide::orientationActorPostion(int /*orientation*/) {
    placePanels(true);
    if (m_bIsThumbnail) setThumbnailBtnMapView(false);
}

void Cell_D_FUGuide::updataActorIsShow(int32_t state) {
    showPanels(state);
    // Stands for both buttons, which are made and dropped together; a cleared bit in state hides
    // the button it belongs to.
    if (!m_actor_lock) return;
    m_actor_lock->setHidden(!(state & kPanelLock));
    m_stopGuideBtn->setHidden(!(state & kPanelStop));
}

void Cell_D_FUGuide::updataActorContain() {
    Cell_Map_D_Base::updataActorContain();
    // The route the car left is no rest of the route: through a reroute the map follows
    // the car, and the greyed button shows that view.
    if (m_bIsThumbnail && RGServer::getDriveRerouteUnderWay()) switchThumbnail(false);
    else setThumbnailBtnImage();
}

// Only asks. Guidance goes on until dialogRespond_didDismissWithButtonIndex gets index 0 for this
// dialog id.
void Cell_D_FUGuide::dealStopGuide() {
    creatDialog_message_title_type(kStopDialogId, "是否停止引导?", "是否停止引导?", kDialogYesNo);
}

// Reads the status bar, which follows the interface and not how the device is held; upside down
// counts as portrait.
bool Cell_D_FUGuide::portraitNow() {
    const int o = pellox::ui::Application::shared().statusBarOrientation();
    return o == pellox::ui::kOrientationPortrait || o == pellox::ui::kOrientationPortraitUpsideDown;
}

// Unlocking only frees the map. Locking also brings it back to what it should follow: the rest of
// the route when the overview is on, otherwise the car, and then only if the map was really moved.
void Cell_D_FUGuide::dealLockBtn() {
    m_bIsClockMap = !m_bIsClockMap;
    if (!m_bIsClockMap) {
        if (m_bIsThumbnail) {
            auto info = RGServer::getThumbnailInfo();
            // The overview may not have been worked out yet, so it is asked for once and read
            // again. If there is still none, the map stays where it is and only the lock changes.
            if (!info) {
                RGServer::doThumbnail();
                info = RGServer::getThumbnailInfo();
            }
            if (info) showRestOfRoute(*info, portraitNow());
        } else {
            m_bIsScroll = getMAPIsSroll();
            if (m_bIsScroll) {
                int32_t scale = 0;
                MapInterface::getScaleLevel_scaleLevel(3, &scale);
                // The scale comes from the map's level 3, not from m_iViewScale, and this return
                // is animated because the user is watching it.
                MapInterface::returnUserLocation_state_animated(scale, static_cast<uint32_t>(-1), true);
            }
        }
    }
    setIsClickMap(m_bIsClockMap);
    updataLockImage();
}

void Cell_D_FUGuide::dealThumbnail() {
    // The button's picture changes when the screen is told; a tap may come before that.
    if (RGServer::getDriveRerouteUnderWay()) return;
    switchThumbnail(!m_bIsThumbnail);
}

// Switching on saves the map's azimuth and scale before the view changes, and switching off
// returns to the car with them. A map at scale 5 when the overview opens is therefore back at 5
// when it closes. Off is meant to follow on, since the saved values are 0 until the first
// overview.
void Cell_D_FUGuide::switchThumbnail(bool on) {
    m_bIsThumbnail = on;
    setThumbnailBtnImage();
    if (m_bIsThumbnail) {
        m_bIShowThumbnailAllRoute = true;
        m_thumbnail_MapMode = MapInterface::getMapViewState() & kAzimuthBits;
        m_thumbnail_ViewScale = static_cast<int32_t>(MapInterface::getMapDrawScale());
    }
    setThumbnailBtnMapView(portraitNow());
}

// Moves the map to match m_bIsThumbnail, so the flag must be set before the call. With the
// overview off, portrait has no effect.
void Cell_D_FUGuide::setThumbnailBtnMapView(bool portrait) {
    if (!m_bIsThumbnail) {
        MapInterface::returnUserLocation_state_animated(m_thumbnail_ViewScale,
                                                        static_cast<uint32_t>(m_thumbnail_MapMode), false);
        return;
    }
    // Worked out anew on each call, so that a turn of the device does not fit an older result.
    // Without a result the map is not moved.
    RGServer::doThumbnail();
    const auto info = RGServer::getThumbnailInfo();
    if (m_bIShowThumbnailAllRoute) {
        if (info) showRestOfRoute(*info, portrait);
    } else {
        MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(m_baseLoc, m_iViewScale, m_iMapMode, false);
    }
}

void Cell_D_FUGuide::showRestOfRoute(const DriveAllRouteResltInfo& info, bool portrait) {
    // At the scale that fits the screen's box, or further out where the guidance panels
    // and the buttons leave the route less room than that, and in that room.
    showRouteClearOfControls(info.rect, portrait ? info.iScaleErect : info.iScaleAcross);
}

// The button works only while a position can be had and a calculated route is in force. Losing any
// one of the conditions greys it but leaves m_bIsThumbnail alone, so the picture still tells which
// view is on.
void Cell_D_FUGuide::setThumbnailBtnImage() {
    if (!m_thumbnailBtn) return;
    LocationProvider& location = LocationProvider::GetInstance();
    // No calculation running is not enough: between a reroute's attempts none runs, and the
    // route the car left is all there is to show.
    const bool enabled = location.getLocationStatus() == 1 && location.getGPSPrecision() != 0 &&
                         location.getlocationServicesEnabled() && RGServer::IsDriveRouteCalcSuccess() &&
                         !RGServer::getDriveRerouteUnderWay();
    m_thumbnailBtn->setEnabled(enabled);
    if (enabled) setBackground(*m_thumbnailBtn, m_bIsThumbnail ? "thumbnail_normal.png" : "guide_thumbnail_normal.png");
    else {
        const char* greyed = m_bIsThumbnail ? "thumbnail_disable.png" : "guide_thumbnail_disable.png";
        setBackground(*m_thumbnailBtn, greyed);
        // Shown as drawn: dimmed once more, the two greyed pictures look alike over the night map.
        m_thumbnailBtn->setBackgroundImage_forState(UILib_Common::Instance().getUIImageObject(greyed),
                                                    pellox::ui::kControlStateDisabled);
    }
}

void Cell_D_FUGuide::goToSpeedCell() {
    if (auto speed = CellFactory::Instance().makeCell("Cell_Set_SpeedMeasure"))
        if (auto* nav = navigationController()) nav->pushViewController_animated(speed, true);
}

// Index 0 clears the scroll flag for whichever dialog was answered, as the id is not looked at
// here.
void Cell_D_FUGuide::dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) {
    Cell_Map_D_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    if (index == 0) m_bIsScroll = false;
}

void Cell_D_FUGuide::dialogRespond_didDismissWithButtonIndex(pellox::ui::AlertView& dialog, int index) {
    // Copied before the base handler runs, so the test below does not depend on what the base does
    // with m_iFlag.
    const int id = m_iFlag;
    Cell_Map_D_Base::dialogRespond_didDismissWithButtonIndex(dialog, index);
    if (id != kStopDialogId || index != 0) return;
    UICalcMethod::Instance().releaseEndPointInfo();
    UILib_RM::Instance().UILib_MM_SetUFORunningMode(3);
    UICalcMethod::Instance().rgStopGuide();
    UILib_UIDef::setAllStateNone();
    RGServer::setRouteDispState_state(kRouteDestination, false);
    RGServer::setRouteDispState_state(kRouteDrive, false);
    // Leaves for the main screen only after guidance is stopped and both route displays are off,
    // so that screen does not show them.
    popToMainCell(false);
}

void Cell_D_FUGuide::setGuideEyeeImage() {
    if (m_guideEyeeBtn) MapEeyeIcon::setGuideEyeeImage(*m_guideEyeeBtn);
}

void Cell_D_FUGuide::updataLockImage() {
    // An open lock is shown while the flag is true, that is while the map can be moved.
    if (m_actor_lock) setBackground(*m_actor_lock, m_bIsClockMap ? "lock_open.png" : "lock_clocked.png");
}

// Goes from the top down, so an erase does not shift the places still to be visited. With bottom,
// search, guidance and junction, the junction is kept, guidance sets met and goes, search goes and
// the bottom stays: bottom, junction. A stack without a guidance screen comes back unchanged, and
// an empty one stays empty.
Cell::Stack Cell_D_FUGuide::trimmedStack(const Stack& screens) {
    Stack kept = screens;
    bool met = false;
    for (size_t i = kept.size(); i-- > 0;) {
        if (kept[i] && CellFactory::Instance().isKindOf(*kept[i], "Cell_D_FUGuide")) met = true;
        if (met && i != 0) kept.erase(kept.begin() + static_cast<long>(i));
    }
    return kept;
}

void Cell_D_FUGuide::trimStack(std::shared_ptr<pellox::ui::ViewController> overBottom) {
    auto* nav = navigationController();
    if (!nav) return;
    // Taking the screen off the stack may drop the last other reference to it; this one keeps it
    // alive until the method returns.
    auto keep = shared_from_this();
    Stack kept = trimmedStack(nav->viewControllers());
    // Needs at least one screen in kept, which holds because trimmedStack never removes the bottom
    // one. A planner given for bottom, junction makes it bottom, planner, junction.
    if (overBottom) kept.insert(kept.begin() + 1, std::move(overBottom));
    // When another screen is on top, such as the junction, the stack is changed through
    // modifyControllerArray instead of being set directly.
    if (cellIsOnShow(this)) nav->setViewControllers_animated(kept, false);
    else modifyControllerArray(kept);
}

int Cell_D_FUGuide::dealGuideUpdate() {
    updataActor();
    return 0;
}

int Cell_D_FUGuide::dealRGMatchStatus() {
    updataActor();
    return 0;
}

int Cell_D_FUGuide::eyeeChanged() {
    setGuideEyeeImage();
    return 0;
}

// The flag tells viewDidDisappear and notFirstInCell to leave the orientation alone, so it has to
// be set before the push makes this screen disappear.
int Cell_D_FUGuide::dealBroadenShow() {
    _isBoradenMap = true;
    if (m_bIsScroll || b_isBackGround || junctionClosed()) return 1;
    setAnimation_subType(Cell_BoradenMap::kFlipIn, 0);
    auto junction = CellBase::create<Cell_BoradenMap>();
    junction->initWithCell_BoradenMap(true);
    pushToViewController_animated(junction, false);
    return 1;
}

int Cell_D_FUGuide::dealRerouteSuccess() {
    // The new route of guidance stopped since is not drawn.
    if (!RGServer::getDriveGuidanceRuns()) return 1;
    // The display is taken down before it is put up again, so the drive route is shown afresh and
    // not left as it was before the reroute.
    RGServer::setRouteDispState_state(kRouteDrive, false);
    RGServer::setRouteDispState_state(kRouteDrive, true);
    updataActor();
    showToast("算路成功");
    return 0;
}

// Guidance is ended here, but releaseEndPointInfo is not called as it is after the stop dialog:
// plannerToTheDestination still has to read the saved destination. If it gives null, the stack is
// only trimmed.
int Cell_D_FUGuide::dealReCalcRouteFail() {
    UICalcMethod::Instance().rgStopGuide();
    UILib_RM::Instance().UILib_MM_SetUFORunningMode(3);
    RGServer::setRouteDispState_state(kRouteDrive, false);
    RGServer::setRouteDispState_state(kRouteDestination, false);
    UILib_UIDef::setAllStateNone();
    trimStack(plannerToTheDestination());
    return 1;
}

std::shared_ptr<pellox::ui::ViewController> Cell_D_FUGuide::plannerToTheDestination() {
    // The destination of the guidance that gave up, from where the car is now: one tap on
    // the planner's drive button asks for its route again.
    const UserDataInfo* saved = UILib_UIDef::getEndPostion();
    if (!saved || !UICalcMethod::isVaildPosition(saved->stLocation())) return nullptr;
    // Made before the start and destination are touched, so a failure here leaves both as they
    // were.
    auto planner = CellFactory::Instance().makeCell("Cell_Src_Route_Calc_Edit");
    if (!planner) return nullptr;
    const UserDataInfo destination = *saved;  // the setter replaces the saved record
    UICalcMethod& calc = UICalcMethod::Instance();
    calc.setDestination_poi(destination.stLocation(), destination);
    calc.setStartOff_strName(UILib_RM::Instance().UILib_MM_GetUFOAbsPosition(), kMyPosition);
    return planner;
}

int Cell_D_FUGuide::dealGuideArrive() {
    showToast("抵达目的地");
    UICalcMethod::Instance().rgStopGuide();
    RGServer::setRouteDispState_state(kRouteDrive, false);
    UILib_RM::Instance().UILib_MM_SetUFORunningMode(3);
    // The destination's display is not switched off here, unlike after a stop or a failed reroute;
    // the arrival point is drawn once the drive route is gone.
    RGGraphicDataControl::Instance().makeRouteArriveDestPointGraphicData();
    UILib_UIDef::setAllStateNone();
    // No planner goes in, since the destination has been reached.
    trimStack();
    return 1;
}

int Cell_D_FUGuide::dealLongGuidFail() {
    endGuidanceAfterLongRouteFail();
    return 1;
}

// The route server takes in the downloaded data first, and the map is redrawn afterwards so that
// it can show the result.
int Cell_D_FUGuide::dealDownLoadFinish() {
    RGServer::DealDownLoadFinishLowDataOfLongRoute();
    MapInterface::drawMapInterFace();
    return 0;
}
