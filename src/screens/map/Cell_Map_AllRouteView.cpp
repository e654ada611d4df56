/*
 * Turns a tap on a condition segment into a type from 1 to 3, then either switches to a route
 * RGServer already holds or requests a calculation behind a waiting dialog. m_ioldRCType is the
 * condition asked for and m_iRCType the one on show. A request moves the first ahead, success
 * copies it into the second, and failure or "取消" copies the second back. Answers arrive through
 * RGDelegate, so they are heard only between initSetDelegate and deallocDelegate. Each accepted
 * change ends in the same refresh: routes fitted to the map, segment pictures, then the info bar
 * texts.
 */
#include "screens/map/Cell_Map_AllRouteView.h"

#include <algorithm>

#include "engine/settings/EDBManger.h"
#include "guide/area/AreaGuide.h"
#include "guide/events/RGDelegate.h"
#include "guide/server/RGServer.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/ScreenFoot.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILibrary.h"
#include "screens/map/Cell_Rout_AllRoute_Info.h"
#include "screens/map/MapUnreadBar.h"

using namespace pellox::ui;

namespace {

// The integer setting that remembers the chosen condition: fristInCell reads it, and both guidance
// starts write it.
constexpr int kSlotCarRouteType = 17;

// The row is the segment, which is the condition type minus 1, and the column is 0 for plain or 1
// for chosen. Type 2 on show therefore uses row 1, column 1, "allroute_condition_dist.png".
const char* const kConditionPictures[3][2] = {
    {"allroute_condition_tujiannone.png", "allroute_condition_tujian.png"},
    {"allroute_condition_distnone.png", "allroute_condition_dist.png"},
    {"allroute_condition_speednone.png", "allroute_condition_speed.png"},
};

// The label gets no frame here; layoutInfoBar gives it one, and again on each rotation.
std::shared_ptr<Label> makeLabel(const char* name, View& parent) {
    auto label = std::make_shared<Label>();
    label->setName(name);
    label->setTextColor(Color::rgb(0xFFFFFF));
    parent.addSubview(label);
    return label;
}

std::shared_ptr<ImageView> makeImage(const char* name, const char* file, View& parent) {
    auto image = std::make_shared<ImageView>();
    image->setName(name);
    image->setImage(UILib_Common::Instance().getUIImageObject(file));
    parent.addSubview(image);
    return image;
}

}  // namespace

// --- life cycle --------------------------------------------------------------------------

void Cell_Map_AllRouteView::viewDidLoad() {
    Cell_MapBase::viewDidLoad();
    View& root = *view();

    m_segment = std::make_shared<SegmentedControl>(std::vector<std::string>{"推荐", "距离", "速度"});
    m_segment->setName("m_routeConditionSegmen");
    m_segment->setFrame(Rect(60, 4, 200, 36));
    // All segments start with the plain picture; doContionImage marks the chosen one when the
    // screen appears.
    for (int i = 0; i < 3; ++i) {
        m_segmentPictures[i] = kConditionPictures[i][0];
        m_segment->setImage_forSegmentAtIndex(UILib_Common::Instance().getUIImageObject(m_segmentPictures[i]), i);
    }
    m_segment->addTarget(ControlEvent::ValueChanged, [this] { calcConditionChange(); });
    root.addSubview(m_segment);

    m_restInfoView = std::make_shared<View>();
    m_restInfoView->setName("m_restInfoView");
    // Added before the other parts of the bar, because it covers the whole bar and would hide
    // whatever lay beneath it.
    m_imageBg = makeImage("m_imageBg", "allroute_info_bg.png", *m_restInfoView);
    m_start = makeLabel("m_startName", *m_restInfoView);
    m_pointImage = makeImage("m_pointImage", "allroute_point.png", *m_restInfoView);
    m_end = makeLabel("m_endName", *m_restInfoView);
    m_distImage = makeImage("m_distImage", "allroute_dist.png", *m_restInfoView);
    m_dist = makeLabel("m_restInfoDist", *m_restInfoView);
    m_timeImage = makeImage("m_timeImage", "allroute_time.png", *m_restInfoView);
    m_time = makeLabel("m_restInfoTime", *m_restInfoView);
    root.addSubview(m_restInfoView);
    layoutInfoBar(false);

    addButton("returnBtn", "返回", Rect(4, 4, 50, 36), &Cell_Map_AllRouteView::dealReturnBtn);
    addButton("clearBtn", "清除", Rect(266, 4, 50, 36), &Cell_Map_AllRouteView::doClearStartIcon);
    // Kept as members because routeArea measures them: the highest of their top edges limits the
    // map area left for the routes.
    m_footButtons = {
        addButton("routeInfoBtn", "详情", Rect(4, 420, 70, 36), &Cell_Map_AllRouteView::dealRouteInfo),
        addButton("simulateBtn", "模拟导航", Rect(125, 420, 90, 36), &Cell_Map_AllRouteView::simulateGuideBtn),
        addButton("startGuideBtn", "开始导航", Rect(225, 420, 90, 36), &Cell_Map_AllRouteView::startGuideBtn)};
    m_unreadBar = MapUnreadBarView::make(root, [this] { dealSysMessage(); }, MapUnreadBarView::kBelowRoutePanel);
}

// Wraps a member function in a handler that calls it on this screen, so the button must not fire
// after the screen is gone. A frame starting in the lower half of the layout height is also handed
// to keepAtFoot, which the upper buttons skip.
std::shared_ptr<Button> Cell_Map_AllRouteView::addButton(const char* name, const char* title, const Rect& frame,
                                                         void (Cell_Map_AllRouteView::*action)()) {
    auto button = std::make_shared<Button>(frame);
    button->setName(name);
    button->setTitle_forState(title, kControlStateNormal);
    button->setBackgroundColor(Color::rgb(0x3A6EA5));
    button->addTarget(ControlEvent::TouchUpInside, [this, action] { (this->*action)(); });
    if (frame.origin.y > kLayoutHeight / 2) keepAtFoot(*button, *view());
    view()->addSubview(button);
    return button;
}

// Portrait uses two rows in 44 points, landscape one row in 25. Only the distance and time group
// moves: in portrait it starts at x 10, y 24, and in landscape at x 260, y 4, which puts the
// distance text at 280, the time icon at 364 and the time text from 384 to 464.
void Cell_Map_AllRouteView::layoutInfoBar(bool landscape) {
    // A rotation can be reported while the views are not loaded; there is nothing to lay out then.
    if (!m_restInfoView) return;
    const double width = view()->bounds().size.width;
    const double height = landscape ? 25 : 44;
    m_restInfoView->setFrame(Rect(0, 44, width, height));
    m_imageBg->setFrame(Rect(0, 0, width, height));
    const double second = landscape ? 4 : 24;
    m_start->setFrame(Rect(10, 4, 110, 16));
    m_pointImage->setFrame(Rect(124, 4, 16, 16));
    m_end->setFrame(Rect(144, 4, 110, 16));
    const double x = landscape ? 260 : 10;
    m_distImage->setFrame(Rect(x, second, 16, 16));
    m_dist->setFrame(Rect(x + 20, second, 80, 16));
    m_timeImage->setFrame(Rect(x + 104, second, 16, 16));
    m_time->setFrame(Rect(x + 124, second, 80, 16));
}

void Cell_Map_AllRouteView::portraitActorPostion(int /*orientation*/) { layoutInfoBar(false); }
void Cell_Map_AllRouteView::orientationActorPostion(int /*orientation*/) { layoutInfoBar(true); }

void Cell_Map_AllRouteView::viewWillAppear(bool animated) {
    Cell_MapBase::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    // Both end marks are switched on at each appearance because viewWillDisappear switches them
    // off.
    RGServer::setRouteDispState_state(kOverlayRouteDest, true);
    RGServer::setRouteDispState_state(kOverlayRouteStart, true);
    doContionImage(true);
    initState();
    // Read afresh, since the count may have changed while another screen was on top.
    m_unreadBar.show(MapUnreadBar::readUnreadCount());
}

void Cell_Map_AllRouteView::viewWillDisappear(bool animated) {
    // The drive routes go off with the end marks, which is why notFirstInCell has to ask for them
    // again when the user comes back.
    RGServer::setRouteDispState_state(kOverlayDriveRoutes, false);
    RGServer::setRouteDispState_state(kOverlayRouteStart, false);
    RGServer::setRouteDispState_state(kOverlayRouteDest, false);
    Cell_MapBase::viewWillDisappear(animated);
}

// Drops this screen's shares of its views. The null pointers left behind are what layoutInfoBar,
// doContionImage, initState and showAllRoutesNorthUp test before they touch a view.
void Cell_Map_AllRouteView::viewDidUnload() {
    Cell_MapBase::viewDidUnload();
    m_unreadBar.release();
    m_footButtons.clear();
    m_segment.reset();
    m_restInfoView.reset();
    m_imageBg.reset();
    m_pointImage.reset();
    m_distImage.reset();
    m_timeImage.reset();
    m_dist.reset();
    m_time.reset();
    m_start.reset();
    m_end.reset();
}

// Both singletons receive a plain pointer to this screen, so deallocDelegate must withdraw both
// before the screen is destroyed.
void Cell_Map_AllRouteView::initSetDelegate() {
    Cell_MapBase::initSetDelegate();
    RGDelegate::Instance().setRGDelegate(this);
    PushServerMessageManger::Instance().setPushServerMessageDelegate(this);
}

void Cell_Map_AllRouteView::deallocDelegate() {
    RGDelegate::Instance().deallocRGDelegate(this);
    PushServerMessageManger::Instance().deallocPushServerMessageDelegate(this);
    Cell_MapBase::deallocDelegate();
}

void Cell_Map_AllRouteView::fristInCell() {
    Cell_MapBase::fristInCell();
    const int slot = EDBManger::Instance().edb_db_get_single_val(kSlotCarRouteType);
    // Asked for and on show start out equal. A stored 2 selects the middle segment; a value
    // outside 1 to 3 is kept, but doContionImage then leaves the segments as they are.
    m_iRCType = m_ioldRCType = static_cast<uint32_t>(slot);
    showAllRoutesNorthUp();
}

void Cell_Map_AllRouteView::notFirstInCell() {
    Cell_MapBase::notFirstInCell();
    // dealCalcRouteFinish changes nothing while another screen is on top, so the condition asked
    // for is taken over here on return.
    m_iRCType = m_ioldRCType;
    restoreMapView();
    // The limit itself counts: a scale equal to kDriveSimpleRouteScale already passes true.
    RGServer::setDriveIsSimpleRoute(m_iViewScale >= kDriveSimpleRouteScale);
    RGGraphicDataControl::Instance().showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowAllDriveRoutes);
    showAllRoutesNorthUp();
}

// Works in two passes: the first fits the routes to the whole map, and the second narrows that to
// the part the bars leave free. Without loaded views or a usable rectangle the first result
// stands.
void Cell_Map_AllRouteView::showAllRoutesNorthUp() {
    RGGraphicDataControl::Instance().showDriveAllRouteMap_animated(kNorthUp, false);
    // That fits the routes to the whole map, under the bars at its top and foot.
    const DriveAllRouteResltInfo routes = RGServer::getDriveAllRouteResultData();
    // Equal corners span no area to fit. The view test has to come before routeArea, which reads
    // the info bar's frame unchecked.
    if (!m_restInfoView || routes.rect.LocationA == routes.rect.LocationB) return;
    MapInterface::openMapByRect_inArea_ofView(routes.rect, routeArea(), view()->bounds().size, false);
}

// Gives the map area between the info bar and the foot buttons. With a 320 point wide view, the
// portrait bar ending at 88 and buttons starting at 420, the top is 88 + 24 = 112, the width 320 -
// 112 = 208 and the height 420 - 10 - 112 = 298.
Rect Cell_Map_AllRouteView::routeArea() {
    // The start and destination flags stand this far above their points.
    constexpr double kFlagHeight = 24;
    constexpr double kMargin = 10;
    // The map's own buttons stand in a column 50 points wide at each side: an end of the
    // route under the zoom buttons hides its flag.
    constexpr double kSide = 56;
    const Rect bounds = view()->bounds();
    // Starts at the view's bottom edge, so with no foot buttons the area reaches down to the
    // margin above it.
    double foot = bounds.size.height;
    for (const auto& button : m_footButtons) foot = std::min(foot, button->frame().origin.y);
    const double top = m_restInfoView->frame().maxY() + kFlagHeight;
    // The clamps turn a negative width or height into 0 when the view is too small for the bars
    // and margins.
    return Rect(kSide, top, std::max(0.0, bounds.size.width - 2 * kSide), std::max(0.0, foot - kMargin - top));
}

// --- info bar and condition --------------------------------------------------------------

void Cell_Map_AllRouteView::doContionImage(bool selected) {
    // Keeps the segment computed below within 0 to 2; a type of 0 would otherwise select segment
    // -1.
    if (m_iRCType < 1 || m_iRCType > 3 || !m_segment) return;
    const int segment = static_cast<int>(m_iRCType) - 1;
    for (int i = 0; i < 3; ++i) {
        // With type 3 and selected true, segments 0 and 1 get the plain picture and segment 2 the
        // chosen one. With false all three are plain, yet the segment is still selected below.
        m_segmentPictures[i] = kConditionPictures[i][i == segment && selected ? 1 : 0];
        m_segment->setImage_forSegmentAtIndex(UILib_Common::Instance().getUIImageObject(m_segmentPictures[i]), i);
    }
    m_segment->setSelectedSegmentIndex(segment);
}

void Cell_Map_AllRouteView::initState() {
    // One label stands for the whole bar, since its labels are created and released together.
    if (!m_dist) return;
    const auto route = RGServer::getDriveAllRouteInfo();
    UILibrary& texts = UILibrary::Instance();
    // Without a route both length and time are formatted from 0, so no text of an earlier route
    // stays behind.
    m_dist->setText(texts.RestInfoDist(route ? static_cast<int32_t>(route->ulTotalLen) : 0));
    m_time->setText(texts.ConverSecondToString(route ? static_cast<int32_t>(route->ulCostTime) : 0));
    const RouteCalcInfo calc = RGServer::getDriveRouteCalcInfo();
    m_start->setText(calc.StartPtName);
    m_end->setText(calc.DestPtName);
}

void Cell_Map_AllRouteView::calcConditionChange() {
    // With no control the index becomes -1, which the range test below drops. Segment 1 becomes
    // type 2.
    const int segment = m_segment ? m_segment->selectedSegmentIndex() : -1;
    if (segment >= 0 && segment <= 2) doCaclConditionState(static_cast<uint32_t>(segment) + 1);
}

void Cell_Map_AllRouteView::doCaclConditionState(uint32_t type) {
    // Selecting comes first because it also tells whether the route exists. On 1 no calculation is
    // needed, and the refresh below can read the newly selected route.
    const int exists = RGServer::selectDriveRoute(static_cast<int>(type));
    // Recorded before the outcome is known: dealCalcRouteFinish has no argument and takes the type
    // from here.
    m_ioldRCType = type;
    if (exists == 1) {
        showAllRoutesNorthUp();
        // Must be set before doContionImage, which paints from m_iRCType.
        m_iRCType = type;
        doContionImage(true);
        initState();
        return;
    }
    // Opened before the request, so that a refusal, which closes it, finds it there. The id lets
    // dialogRespond_clickedButtonAtIndex recognise this dialog.
    creatDialog_message_title_type(kDialogIdCalc, "路线计算中...", "路线计算中...", kDialogWaitCancel);
    UICalcMethod& calc = UICalcMethod::Instance();
    // The start call takes neither the condition nor the all-route flag, so both are set on the
    // shared object beforehand.
    calc.setRGCaclType(static_cast<int32_t>(type));
    calc.getPostionInfo();
    calc.setIsAllRoute(true);
    // A refused request never gets an answer: the dialog would wait for "取消".
    if (!calc.startCalc_calcModel_isUseMyPosition(this, UICalcMethod::kModelDrive, true)) restoreShownCondition();
}

// The tap has already moved the selection, so it has to be put back. With type 1 on show and a
// failed request for 3, the segment returns from 2 to 0 and m_ioldRCType from 3 to 1.
void Cell_Map_AllRouteView::restoreShownCondition() {
    if (m_segment) m_segment->setSelectedSegmentIndex(static_cast<int>(m_iRCType) - 1);
    m_ioldRCType = m_iRCType;
    doContionImage(true);
    cancelDialog();
}

// --- actions -----------------------------------------------------------------------------

void Cell_Map_AllRouteView::startGuideBtn() {
    RGServer::startGudie();
    UILib_RM::Instance().UILib_MM_SetUFORunningMode(0);
    LocationService::LocationServicePause();
    UICalcMethod::Instance().releaseStartPointInfo();
    // Stored so that the next first entry opens with the condition being driven.
    EDBManger::Instance().edb_db_set_single_val_type(static_cast<int>(m_ioldRCType), kSlotCarRouteType);
    if (auto guide = CellFactory::Instance().makeCell("Cell_D_FUGuide")) addCellOnMainWhitoutOther_admin(guide, false);
}

// Differs from startGuideBtn in order and effect: the speed and the DS state are set before
// startGudie, the start point info is not released, and the new screen is pushed.
void Cell_Map_AllRouteView::simulateGuideBtn() {
    LocationService::LocationServicePause();
    SimulatorGuide::Instance().setSimulatorSpeed(kSimulatedSpeedKmh);
    UILib_RM::Instance().UILib_MM_SetUFORunningMode(0);
    UILib_RM::Instance().UILib_MM_Pause(false);
    RGServer::changeDSState(0);
    RGServer::startGudie();
    EDBManger::Instance().edb_db_set_single_val_type(static_cast<int>(m_ioldRCType), kSlotCarRouteType);
    pushCellNamed_animated("Cell_D_FUDS", false);
}

void Cell_Map_AllRouteView::dealRouteInfo() {
    pushToViewController_animated(Cell_Rout_AllRoute_Info::initwithRCType(static_cast<int>(m_ioldRCType)), true);
}

void Cell_Map_AllRouteView::dealReturnBtn() { returnLastCell(false); }

void Cell_Map_AllRouteView::clearStartAndEndPosition() {
    UICalcMethod::Instance().releaseEndPointInfo();
    UICalcMethod::Instance().releaseStartPointInfo();
    popToMainCell(false);
}

// --- listeners ---------------------------------------------------------------------------

int Cell_Map_AllRouteView::dealPushSysMessage(int count) { return m_unreadBar.show(count) ? 1 : 0; }

// Refreshes only while this screen is on top; otherwise notFirstInCell catches up later. m_iRCType
// is taken over first because the picture update reads it.
int Cell_Map_AllRouteView::dealCalcRouteFinish() {
    if (isTop()) {
        m_iRCType = m_ioldRCType;
        showAllRoutesNorthUp();
        doContionImage(true);
        initState();
        cancelDialog();
    }
    return 1;
}

int Cell_Map_AllRouteView::dealCalcRouteFail() {
    if (!isTop()) return 0;
    restoreShownCondition();
    return 1;
}

int Cell_Map_AllRouteView::dealCalcRouteNetFail() {
    if (isTop()) restoreShownCondition();
    return 1;
}

int Cell_Map_AllRouteView::dealLongGuidFail() {
    cancelDialog();
    return 1;
}

int Cell_Map_AllRouteView::dealDownLoadFinish() {
    // The downloaded data is processed before the redraw, so that the map is drawn with it.
    RGServer::DealDownLoadFinishLowDataOfLongRoute();
    MapInterface::drawMapInterFace();
    return 0;
}

void Cell_Map_AllRouteView::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_MapBase::dialogRespond_clickedButtonAtIndex(dialog, index);
    // Only "取消" of this screen's waiting dialog cancels; the app-wide prompts use id 0.
    if (index != 0 || dialogId() != kDialogIdCalc) return;
    RGServer::CancelCalcRoute();
    // Returns to the condition on show, as restoreShownCondition does. The pictures need no
    // repainting, since they follow m_iRCType, which the request did not touch.
    m_ioldRCType = m_iRCType;
    if (m_segment) m_segment->setSelectedSegmentIndex(static_cast<int>(m_iRCType) - 1);
}
