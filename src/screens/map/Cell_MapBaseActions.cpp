// What the map screens do on the user's word: the toolbar, the two sheets and the taps on
// the buttons of map bubbles.
#include "guide/server/RGServer.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/userdata/BMKUserDataOverlay.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Toolbar.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/ScreenFoot.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UILibrary.h"
#include "screens/map/Cell_MapBase.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/sync/UserDataSend.h"

using namespace pellox::ui;

namespace {

constexpr int32_t kRouteDestBubble = 19;
// These two tell setSetDistHasRoutState which action led to the question about an existing route:
// a destination taken from a bubble, or the toolbar's destination item.
constexpr int kPendingDestination = 1;
constexpr int kPendingToolbarDestination = 2;
constexpr const char* kMyPosition = "我的位置";
constexpr const char* kPointOnMap = "地图上的位置";

}  // namespace

// --- toolbar -------------------------------------------------------------------------------

std::shared_ptr<Toolbar> Cell_MapBase::addMapToolbar() {
    auto toolbar = std::make_shared<Toolbar>(Rect(0, kLayoutHeight - kToolbarHeight, 320, kToolbarHeight));
    toolbar->setName("toolbar");
    toolbar->setAutoresizingMask(kFlexibleWidth);
    keepAtFoot(*toolbar, *view());
    view()->addSubview(toolbar);
    return toolbar;
}

std::vector<std::shared_ptr<BarButtonItem>> Cell_MapBase::mapToolbarItems(std::shared_ptr<BarButtonItem> feedback) {
    // Each item calls back into this screen through a plain pointer, so the screen must be alive
    // when an item is tapped.
    auto item = [this](const char* title, void (Cell_MapBase::*action)()) {
        return std::make_shared<BarButtonItem>(title, BarButtonItemStyle::Plain, [this, action] { (this->*action)(); });
    };
    // An item given by the screen takes the fourth place; the other four stay the same.
    if (!feedback) feedback = item("反馈", &Cell_MapBase::dealToolBar4);
    return {item("搜索", &Cell_MapBase::dealToolBar1), item("目的地", &Cell_MapBase::dealToolBar2),
            item("我的", &Cell_MapBase::dealToolBar3), std::move(feedback), item("更多", &Cell_MapBase::dealToolBar5)};
}

void Cell_MapBase::dealToolBar1() {
    // Ends the orientation hold that an earlier visit to the feedback screen left on.
    m_bInOpinion = false;
    openCell("Cell_Src_Main", true);
}

void Cell_MapBase::dealToolBar2() {
    m_bInOpinion = false;
    // The origin is noted before the question is asked, since the answer arrives later, after this
    // method has returned. Without a route the old end point is released and the sheet opens at
    // once.
    setSetDistHasRoutState(kPendingToolbarDestination);
    if (setDistIfHasRoute()) return;  // the confirmation's "是" leads to dealMapToolSetDist
    UICalcMethod::Instance().releaseEndPointInfo();
    showSheet();
}

void Cell_MapBase::dealToolBar3() {
    m_bInOpinion = false;
    // The sync is started only for a user who is online, and the request is added before the send.
    // The screen opens in either case.
    if (LoginUserInfo::Instance().userLogined() == UserLoginState::Online) {
        UserDataSend& worker = UserDataSend::Instance();
        worker.addRequest(kAllCategory);
        worker.sendUserData();
    }
    openCell("Cell_Set_UserQJ", true);
}

void Cell_MapBase::dealToolBar4() {
    m_bInOpinion = true;
    // The orientation is noted before the feedback screen opens;
    // shouldAutorotateToInterfaceOrientation holds to it and notFirstInCell goes back to it.
    m_curOrientation = Application::shared().statusBarOrientation();
    openCell("Cell_Set_Opinion", true);
}

void Cell_MapBase::dealToolBar5() {
    m_bInOpinion = false;
    setAnimation_subType(2, 3);  // moves in from the top over 0.2 s
    // Opened without the stack's own animation, because the motion set on the line above takes its
    // place.
    openCell("Cell_Set_MoreSett", false);
}

void Cell_MapBase::dealMapToolSetDist() {
    // Marks the sheet as opened from the route question: a choice then opens its screen with
    // Placement::OnMain, and cancelling goes back to the main screen.
    m_isGiudeState = true;
    showSheet();
}

void Cell_MapBase::pushToServerMessage() { openCell("Cell_Set_Server_Message", true); }

// --- sheets --------------------------------------------------------------------------------

void Cell_MapBase::creatSheet() {
    if (m_sheet) return;
    // The order of the titles fixes the indexes that actionSheet_clickedButtonAtIndex switches on:
    // search 0, choose on the map 1, favourites 2. The sheet is built once and again after
    // viewDidUnload has dropped it.
    m_sheet = std::make_shared<ActionSheet>("", this, "取消", "",
                                            std::vector<std::string>{"搜索", "在地图上选择", "使用我的收藏"});
    m_sheet->setName("m_sheet");
}

void Cell_MapBase::showSheet() {
    creatSheet();
    m_sheet->showInView(view());
}

void Cell_MapBase::creatMoreSheet() {
    if (m_moreSheet) return;
    m_moreSheet = std::make_shared<ActionSheet>("更多", this, "取消", "",
                                                std::vector<std::string>{"设置", "分享软件", "猜你喜欢", "检查更新", "帮助"});
    m_moreSheet->setName("m_moreSheet");
}

void Cell_MapBase::showMoreSheet() {
    creatMoreSheet();
    m_moreSheet->showInView(view());
}

void Cell_MapBase::actionSheet_clickedButtonAtIndex(ActionSheet& sheet, int index) {
    // Both sheets have this screen as their delegate, so they are told apart by address.
    if (&sheet == m_moreSheet.get()) {
        if (index == 0) openCell("Cell_Set_Page", true);
        return;
    }
    auto keep = shared_from_this();  // an answer may take this screen off the stack
    switch (index) {
        case 0: setSheetCellChange_admin("Cell_Src_Main", true); break;
        case 1: setSheetCellChange_admin("Cell_Map_Route_View_Select", false); break;
        case 2: setSheetCellChange_admin("Cell_Favorite_All", true); break;
        default:
            // Reached for an index outside 0 to 2. The screen is left only if the sheet came from
            // dealMapToolSetDist; a sheet opened straight from the toolbar just closes.
            if (m_isGiudeState) popToMainCell(false);
            break;
    }
    // Cleared only after the switch, because setSheetCellChange_admin reads the flag to choose the
    // placement.
    m_isGiudeState = false;
}

void Cell_MapBase::actionSheetCancel() { m_isGiudeState = false; }

void Cell_MapBase::setSheetCellChange_admin(const std::string& screenClass, bool animated) {
    openCell(screenClass, animated, m_isGiudeState ? Placement::OnMain : Placement::Push);
}

// --- bubbles -------------------------------------------------------------------------------

void Cell_MapBase::clickPaoPaoButton_Info_type(int place, BMKOverlayBase* point, int kind) {
    // The two protocols pass the place at opposite ends of the argument list. Both values are
    // ints, so the compiler would not notice a swap.
    doClickPaoPao_type_position(point, kind, place);
}

void Cell_MapBase::mapClickPaoPao_type_position(BMKOverlayBase* point, int kind, int place) {
    doClickPaoPao_type_position(point, kind, place);
}

std::string Cell_MapBase::destinationNameOf(const BMKOverlayBase& point, int kind) {
    if (kind == kKindOwnPosition) return kMyPosition;
    const std::string& title = point.strTitle();
    // A station's lines follow its name in the last brackets; the name may hold brackets too.
    if (isBusStationClass(point.ulClassCode())) return UILibrary::Instance().getBusStopName(title);
    return title;
}

void Cell_MapBase::doClickPaoPao_type_position(BMKOverlayBase* point, int kind, int place) {
    if (!point) return;
    switch (place) {
        case kPlaceLeft:
            // On a destination bubble the left button takes the bubble away; on the other kinds it
            // goes to the nearby search, returning to one already on the stack.
            if (kind == kKindDestination) {
                MapInterface::deleteAnimate();
                RGServer::setRouteDispState_state(kRouteDestBubble, false);
            } else {
                openCell("Cell_Src_AroundSearch", true, Placement::PopToOrPush);
            }
            break;
        case kPlaceMiddle: clickBubbleMiddle_type(point, kind); break;
        case kPlaceRight: takeAsDestination(point->coor(), destinationNameOf(*point, kind)); break;
        default: break;
    }
}

void Cell_MapBase::clickBubbleMiddle_type(BMKOverlayBase* point, int kind) {
    if (!point) return;
    // Holding the bare pointer is enough, because openCell runs the function before it returns and
    // does not keep it.
    const auto handPoint = [point](MapBubbleTargetCell& target) { target.setBubblePoint(*point); };
    switch (kind) {
        case kKindLongPress: openCell("Cell_Src_LongPress_ParticularInfo", true, Placement::Push, handPoint); break;
        case kKindOwnPosition: {
            // The new title goes on a copy, so the point on the map keeps its own. The function
            // below holds the copy by value.
            auto mine = point->copyWithZone();
            mine->setStrTitle(kMyPosition);
            openCell("Cell_Src_Map_Pickup_ParticularInfo", true, Placement::Push,
                     [mine](MapBubbleTargetCell& target) { target.setBubblePoint(*mine); });
            break;
        }
        case kKindPoi:
        case kKindDestination:
            if (isBusStationClass(point->ulClassCode())) {
                // A station screen can lead to another station; CutAndPush replaces the earlier
                // one and what lies above it, so they do not pile up.
                openCell("Cell_Src_BusStation_ParticualrInfo", true, Placement::CutAndPush, handPoint);
            } else {
                openCell("Cell_Src_Map_Pickup_ParticularInfo", true, Placement::Push, handPoint);
            }
            break;
        default: break;
    }
}

int Cell_MapBase::userDataTypeOf(uint32_t iconKind) {
    switch (iconKind) {
        case 0xC0100008: return 1;
        case 0xC0100009: return 2;
        case 0xC010000A: return 3;
        default: return 0;
    }
}

void Cell_MapBase::userDataClickPaoPao_position(BMKOverlayBase* data, int place) {
    if (!data) return;
    switch (place) {
        case kPlaceLeft: openCell("Cell_Src_AroundSearch", true, Placement::PopToOrPush); break;
        case kPlaceMiddle: {
            const int type = userDataTypeOf(data->ulIconKind());
            const auto* item = dynamic_cast<const BMKUserDataOverlay*>(data);
            // An icon kind such as 0xC0100009 gives type 2 and goes on; an unlisted kind gives 0,
            // and nothing opens. The same happens when the overlay is not a user-data one, as
            // there is no id to hand over.
            if (type == 0 || !item) break;
            const std::string infoID = item->infoID();
            openCell("Cell_Src_UserData_ParticularInfo", true, Placement::Push,
                     [infoID, type](MapBubbleTargetCell& target) { target.setUserDataInfo(infoID, type); });
            break;
        }
        case kPlaceRight: takeAsDestination(data->coor(), data->strTitle()); break;
        default: break;
    }
}

void Cell_MapBase::takeAsDestination(const GeoLocation& position, const std::string& givenName) {
    // Only an empty name or a single space is replaced by the general one; two spaces would be
    // kept as given.
    const std::string name = (givenName.empty() || givenName == " ") ? kPointOnMap : givenName;
    UICalcMethod& calc = UICalcMethod::Instance();
    const bool hasStart = calc.getHasStartInfo();
    // The refusal is asked for only when a start exists, and comes before anything is stored, so a
    // refused point leaves the earlier destination as it was.
    if (hasStart && calc.refuseAsDestination(this, position, name)) return;
    // Position and name are stored before the route question, because the method returns while the
    // question is open and its arguments are then gone.
    calc.setSaveLocation_name(position, name);
    setSetDistHasRoutState(kPendingDestination);
    if (getDistHasRoute()) calc.setTempDestination_strName(position, name);
    if (setDistIfHasRoute()) return;  // the answer continues in the screen stack
    if (hasStart) {
        // The release has to come before the new destination is set, or it would wipe what was
        // just stored.
        calc.releaseEndPointInfo();
        calc.setDestination_strName(position, name);
        openCell("Cell_Src_Route_Calc_Edit", false);
        return;
    }
    // With no start there is no route to calculate: the destination is kept and marked on the map,
    // and the user is asked to set a start.
    RGServer::setRouteDestLocation(position);
    calc.releaseEndPointInfo();
    calc.setDestination_strName(position, name);
    showToast("未定位，请设置起点");
    // After an earlier destination the state may already be on; going through off makes the switch
    // to on a real change for the new position.
    RGServer::setRouteDispState_state(kRouteDestBubble, false);
    RGServer::setRouteDispState_state(kRouteDestBubble, true);
    MapInterface::requestDrawMapView();
    MapInterface::deleteAnimate();
}

// --- the screen stack ----------------------------------------------------------------------

void Cell_MapBase::openCell(const std::string& screenClass, bool animated, Placement placement,
                            const std::function<void(MapBubbleTargetCell&)>& prepare) {
    CellFactory& factory = CellFactory::Instance();
    // A screen found on the stack is shown as it was, and prepare is not run on it. If none is
    // found, the code goes on and pushes a new one.
    if (placement == Placement::PopToOrPush && hasTheCell(screenClass)) {
        popToCell_animated(screenClass, animated);
        return;
    }
    std::shared_ptr<CellBase> screen = factory.makeCell(screenClass);
    if (!screen) return;
    // The data is handed over before the screen goes on the stack, so it is there when the screen
    // first appears. A class that takes no bubble data is opened without it.
    if (prepare) {
        if (auto* target = dynamic_cast<MapBubbleTargetCell*>(screen.get())) prepare(*target);
    }
    NavigationController* navigation = navigationController();
    if (placement == Placement::CutAndPush && navigation) {
        Stack kept;
        for (const auto& below : navigation->viewControllers()) {
            // The bottom screen is kept even if it is of the class. Opening Station on [Main,
            // Station, Detail] keeps [Main] and ends as [Main, new Station]; on [Station] alone
            // nothing is cut.
            if (!kept.empty() && factory.isKindOf(*below, screenClass)) break;
            kept.push_back(below);
        }
        // Equal sizes mean nothing was cut, and the plain push below takes over. After a cut this
        // screen may be among those dropped, so the method returns straight away.
        if (kept.size() < navigation->viewControllers().size()) {
            kept.push_back(screen);
            navigation->setViewControllers_animated(kept, animated);
            return;
        }
    }
    if (placement == Placement::OnMain) addCellOnMainWhitoutOther_admin(screen, animated);
    else pushToViewController_animated(screen, animated);
}
