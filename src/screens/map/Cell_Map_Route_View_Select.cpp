/*
 * Sets one end of a route from the centre point of the map. The start flag decides which end
 * confirmBtn replaces in UICalcMethod; what happens next depends on whether the other end is
 * known. If it is, control goes to the route editor, otherwise a bubble is drawn at the picked
 * point and the screen goes back. The map's gestures are off from viewWillAppear to
 * viewWillDisappear, and push messages reach the unread bar between initSetDelegate and
 * deallocDelegate.
 */
#include "screens/map/Cell_Map_Route_View_Select.h"

#include "guide/server/RGServer.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/ScreenFoot.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_Common.h"
#include "screens/map/MapTitledButton.h"

using namespace pellox::ui;

namespace {

constexpr int kPickTapOn = 1;
constexpr int kPickLongPressOn = 16;
constexpr int kPickStartBubble = 18;
constexpr int kPickDestBubble = 19;

}  // namespace

// Has to run before the confirmation: without it the start flag stays false and the point goes in
// as the destination.
void Cell_Map_Route_View_Select::initWithCell_Rout_View_Select_isFromCacl(bool isStart, bool isCalc) {
    m_bIsStart = isStart;
    m_bIsCalc = isCalc;
}

void Cell_Map_Route_View_Select::loadView() { setView(std::make_shared<View>(Rect(0, 0, 320, 460))); }

void Cell_Map_Route_View_Select::viewDidLoad() {
    Cell_MapBase::viewDidLoad();
    // On the map's centre, the point a confirm takes, however tall or turned the screen.
    auto mark = std::make_shared<ImageView>(UILib_Common::Instance().getUIImageObject("map_center_mark.png"));
    mark->setName("centerMark");
    const Size size = view()->bounds().size;
    // Half the mark's 24 points are taken off each way: in a view of 320 by 460 it starts at (148,
    // 218), so its middle falls on (160, 230).
    mark->setFrame(Rect(size.width / 2 - 12, size.height / 2 - 12, 24, 24));
    mark->setAutoresizingMask(kFlexibleLeftMargin | kFlexibleRightMargin | kFlexibleTopMargin | kFlexibleBottomMargin);
    // The mark takes no touches itself, so a drag that begins on the centre isn't caught by it.
    mark->setUserInteractionEnabled(false);
    view()->addSubview(mark);

    auto addButton = [this](const char* name, const Rect& frame, const char* title,
                            void (Cell_Map_Route_View_Select::*action)()) {
        return addTitledButton(*view(), name, frame, title, [this, action] { (this->*action)(); });
    };
    addButton("returnBtn", Rect(6, 10, 60, 30), "返回", &Cell_Map_Route_View_Select::dealReturnBtn);
    auto confirm = addButton("confirmBtn", Rect(110, 410, 100, 36), "确定", &Cell_Map_Route_View_Select::confirmBtn);
    confirm->setAutoresizingMask(kFlexibleLeftMargin | kFlexibleRightMargin);
    keepAtFoot(*confirm, *view());
    m_sysMessage = MapUnreadBarView::make(*view(), [this] { dealSysMessage(); });
}

void Cell_Map_Route_View_Select::initSetDelegate() {
    Cell_MapBase::initSetDelegate();
    PushServerMessageManger::Instance().setPushServerMessageDelegate(this);
}

void Cell_Map_Route_View_Select::deallocDelegate() {
    // Undone in the reverse order of initSetDelegate: this class's delegate first, then the
    // base's.
    PushServerMessageManger::Instance().deallocPushServerMessageDelegate(this);
    Cell_MapBase::deallocDelegate();
}

void Cell_Map_Route_View_Select::viewWillAppear(bool animated) {
    Cell_MapBase::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    // viewWillDisappear sets both gestures to the fixed values at the top, not to whatever was
    // found here.
    MapInterface::setTapGestureState(0);
    MapInterface::setLongPressGestureState(0);
    // The stored count is read at each appearance, since it can change while another screen is in
    // front.
    dealPushSysMessage(MapUnreadBar::readUnreadCount());
}

void Cell_Map_Route_View_Select::viewWillDisappear(bool animated) {
    Cell_MapBase::viewWillDisappear(animated);
    MapInterface::setTapGestureState(kPickTapOn);
    MapInterface::setLongPressGestureState(kPickLongPressOn);
}

void Cell_Map_Route_View_Select::willJustAppear() {
    loadMainMapInfo();
    restoreMapView();
}

void Cell_Map_Route_View_Select::fristInCell() {
    Cell_MapBase::fristInCell();
    loadMainMapInfo();
    // With m_bIsScroll set the map returns to its restored view; otherwise it goes to the user's
    // location, at the default scale and with north up.
    if (m_bIsScroll) {
        restoreMapView();
    } else {
        MapInterface::returnUserLocation_state_animated(kDefaultScale, static_cast<uint32_t>(kNorthUp), false);
    }
}

void Cell_Map_Route_View_Select::viewDidUnload() {
    Cell_MapBase::viewDidUnload();
    m_sysMessage = {};
}

int Cell_Map_Route_View_Select::dealPushSysMessage(int unread) { return m_sysMessage.show(unread) ? 1 : 0; }

void Cell_Map_Route_View_Select::dealReturnBtn() { returnLastCell(false); }

void Cell_Map_Route_View_Select::setPosition() {
    UICalcMethod& calc = UICalcMethod::Instance();
    // Only the end being picked is released and set again. The other one stays as it was, and
    // confirmBtn bases its choice on it.
    if (m_bIsStart) calc.releaseStartPointInfo();
    else calc.releaseEndPointInfo();
    const GeoLocation centre = MapInterface::getMapCenterPoint();
    if (m_bIsStart) calc.setStartOff_strName(centre, kPickedName);
    else calc.setDestination_strName(centre, kPickedName);
}

void Cell_Map_Route_View_Select::returnWithBubble(int bubbleKind) {
    // The point goes in as the route's destination location even when a start was picked; only the
    // bubble kind tells the two apart.
    RGServer::setRouteDestLocation(MapInterface::getMapCenterPoint());
    // Off first and then on, so that a bubble of this kind from an earlier pick is dropped before
    // the new one shows.
    RGServer::setRouteDispState_state(bubbleKind, false);
    RGServer::setRouteDispState_state(bubbleKind, true);
    MapInterface::requestDrawMapView();
    returnLastCell(false);
}

void Cell_Map_Route_View_Select::confirmBtn() {
    setPosition();
    UICalcMethod& calc = UICalcMethod::Instance();
    if (m_bIsStart) {
        if (!calc.getHasEndInfo()) {
            returnWithBubble(kPickStartBubble);
            return;
        }
    } else {
        const bool hasStart = calc.getHasStartInfo();
        // The destination is saved whether or not a start is known; a missing start only adds the
        // toast and the bubble.
        calc.setSaveLocation_name(MapInterface::getMapCenterPoint(), "地图上位置");
        if (!hasStart) {
            showToast("未定位，请设置起点");
            returnWithBubble(kPickDestBubble);
            return;
        }
    }
    goToPlanner();
}

void Cell_Map_Route_View_Select::goToPlanner() {
    NavigationController* nav = navigationController();
    if (!nav) return;
    // An editor on the stack must not get a second one above it. With map, editor and this screen
    // stacked, going back one uncovers the editor; with just the map below, a new editor is
    // pushed.
    for (const auto& screen : nav->viewControllers()) {
        if (CellFactory::Instance().isKindOf(*screen, "Cell_Src_Route_Calc_Edit")) {
            returnLastCell(false);
            return;
        }
    }
    pushToViewController_animated(CellFactory::Instance().makeCell("Cell_Src_Route_Calc_Edit"), false);
}
