/*
 * Shows one detail view for five kinds of point: bus station, map pick, long press, search result
 * and intersection. The base screen owns the view and is its delegate; each subclass describes its
 * point by filling the record given to setParticularInfo. The bus station and the map pick can
 * also start a request of their own behind a waiting dialog, and their callbacks open a route list
 * or complete the record. Map pick and long press reload the view when later data arrives. Points
 * and results are held as copies, so the screens do not lean on the map's overlays or the
 * service's list.
 */
#include "screens/search/PointDetailScreens.h"

#include "overlay/base/BMKOverlayBase.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILibrary.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_Src_BusRouteSrch_Result.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

constexpr const char* kBusRouteList = "Cell_Src_BusRouteSrch_Result";
constexpr const char* kBusSearch = "Cell_Src_BusSearch";

// GeoLocation takes the longitude first; swapping the two would still compile.
GeoLocation locationOf(const SrchLocation& at) { return GeoLocation(at.iLongitude, at.iLatitude); }

}  // namespace

// --- the family ------------------------------------------------------------------------------

void Cell_Src_ParticularInfoBase::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    m_actorParticular_ = std::make_shared<Actor_ParticularInfo_New>(root.bounds());
    root.addSubview(m_actorParticular_);
    // The delegate is set before the first reload, since the view's data comes from it.
    m_actorParticular_->setDelegate(this);
    m_actorParticular_->reloadData();
}

// The detail view has a title bar of its own.
void Cell_Src_ParticularInfoBase::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
}

void Cell_Src_ParticularInfoBase::viewDidUnload() {
    Cell_Src_Base::viewDidUnload();
    // The root view may still hold the detail view, so it loses its delegate before this reference
    // goes. The pointer is null from here on, which is why later callbacks test it before
    // reloading.
    if (m_actorParticular_) m_actorParticular_->setDelegate(nullptr);
    m_actorParticular_.reset();
}

// --- bus station -----------------------------------------------------------------------------

std::shared_ptr<Cell_Src_BusStation_ParticualrInfo> Cell_Src_BusStation_ParticualrInfo::
    initCellWithCompentInfo_geo_hasBusRoute(const std::string& compentInfo, const GeoLocation& geo, bool hasBusRoute) {
    auto screen = CellBase::create<Cell_Src_BusStation_ParticualrInfo>();
    screen->m_compentInfo = compentInfo;
    screen->m_geo_ = geo;
    screen->m_bBusRoute = hasBusRoute;
    return screen;
}

// A bubble's title is taken to hold both line and stop, hence the flag; setParticularInfo then
// splits it.
void Cell_Src_BusStation_ParticualrInfo::setBubblePoint(const BMKOverlayBase& point) {
    m_compentInfo = point.strTitle();
    m_geo_ = point.coor();
    m_bBusRoute = true;
}

void Cell_Src_BusStation_ParticualrInfo::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void Cell_Src_BusStation_ParticualrInfo::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

// With m_bBusRoute the text is split by UILibrary into a line name and a stop name; without it the
// whole text is the stop and the line stays empty. Every other field is written too, so nothing
// left in the caller's record shows through.
void Cell_Src_BusStation_ParticualrInfo::setParticularInfo(tagParticularInfo_t* info) {
    info->particularInfoType = kParticularBusStation;
    info->labelInfoName.clear();
    info->labelInfoAdress.clear();
    info->labelInfoPhone.clear();
    info->labelInfoAppraise.clear();
    info->labelInfoStoreTime.clear();
    if (m_bBusRoute) {
        info->labelInfoBusName = UILibrary::Instance().getBusName(m_compentInfo);
        info->labelInfoBusStop = UILibrary::Instance().getBusStopName(m_compentInfo);
    } else {
        info->labelInfoBusName.clear();
        info->labelInfoBusStop = m_compentInfo;
    }
    info->geo = m_geo_;
    info->bMoreInfo = false;
}

void Cell_Src_BusStation_ParticualrInfo::setParticularInfoCallBack(ParticularInfoCallBack* callBack) {
    // Captures the screen as a plain pointer, so the action must not be called once the screen is
    // gone.
    callBack->routeSearchAction = [this](const std::string& name) { srchBusRoute(name); };
}

// The line name and the waiting flag are set before the request goes out, because the reply
// callbacks read both.
void Cell_Src_BusStation_ParticualrInfo::srchBusRoute(const std::string& lineName) {
    m_strRouteName = lineName;
    m_bWaitingRoute = true;
    creatDialog_message_title_type(kDialogWaiting, "搜索中...", "搜索中...", kDialogWaitCancel);
    UISrchMethod::Instance().searchBusByGeom_page_srchType_srchName(m_geo_, 1, kSrchBusAccurate, lineName);
}

int Cell_Src_BusStation_ParticualrInfo::srchBusAccurateSucessProtocol(int32_t) {
    // Replies are taken only while this screen waits for one. Clearing the flag first means a
    // second reply, or one that comes after a cancel, cannot push another list.
    if (!m_bWaitingRoute) return 1;
    m_bWaitingRoute = false;
    cancelDialog();
    std::shared_ptr<CellBase> list = CellFactory::Instance().makeCell(kBusRouteList);
    // When the factory makes no list, the dialog is already closed and this screen simply stays.
    if (!list) return 1;
    // The list gets its search data before it is shown; a cell of another kind is still shown,
    // only without them.
    if (auto* target = dynamic_cast<BusRouteListTargetCell*>(list.get()))
        target->initBusRouteCellAtGeom_cicyCode_routeName_fromStop(m_geo_, 0, m_strRouteName, true);
    NavigationController* navigation = navigationController();
    if (navigation && hasTheCell(kBusSearch)) {
        // Back from the list goes to the bus search, not to the stations between.
        Stack kept;
        // Copies the stack from the root up to and including the bus search. For example, map, bus
        // search, station list, this screen becomes map, bus search, route list.
        for (const auto& below : navigation->viewControllers()) {
            kept.push_back(below);
            if (CellFactory::Instance().isKindOf(*below, kBusSearch)) break;
        }
        kept.push_back(list);
        // This screen leaves the stack here and may be released with it, so the method returns
        // without touching a member again.
        navigation->setViewControllers_animated(kept, true);
        return 1;
    }
    pushToViewController_animated(list, true);
    return 1;
}

int Cell_Src_BusStation_ParticualrInfo::srchBusAccurateFailProtocol(int32_t) {
    // The same flag keeps failures of searches this screen did not start from closing a dialog.
    if (!m_bWaitingRoute) return 1;
    m_bWaitingRoute = false;
    if (isVisable()) cancelDialog();
    return 1;
}

void Cell_Src_BusStation_ParticualrInfo::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_ParticularInfoBase::dialogRespond_clickedButtonAtIndex(dialog, index);
    // Any button of the waiting dialog cancels, as the index is not looked at. With the flag
    // cleared, a reply already on its way is ignored.
    if (dialogId() != kDialogWaiting) return;
    m_bWaitingRoute = false;
    SrchServerIF::cancelBusSearch(kSrchBusAccurate);
}

// --- point picked on the map -----------------------------------------------------------------

std::shared_ptr<Cell_Src_Map_Pickup_ParticularInfo> Cell_Src_Map_Pickup_ParticularInfo::initWithComponentInfo(
    const BMKOverlayBase& point) {
    auto screen = CellBase::create<Cell_Src_Map_Pickup_ParticularInfo>();
    screen->setBubblePoint(point);
    return screen;
}

// Starts a fresh record, so the address and phone found for an earlier point do not stay under the
// new title. bMoreInfo is true until a pick-up search has found something.
void Cell_Src_Map_Pickup_ParticularInfo::setBubblePoint(const BMKOverlayBase& point) {
    m_compeonentInfo = point.copyWithZone();
    m_stParticularInfo = tagParticularInfo_t();
    m_stParticularInfo.labelInfoName = point.strTitle();
    m_stParticularInfo.particularInfoType = kParticularMapPick;
    m_stParticularInfo.geo = point.coor();
    m_stParticularInfo.bMoreInfo = true;
}

void Cell_Src_Map_Pickup_ParticularInfo::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void Cell_Src_Map_Pickup_ParticularInfo::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

// Hands out the stored record, which srchPickUpSucessProtocol completes later; a reload after that
// shows the added fields.
void Cell_Src_Map_Pickup_ParticularInfo::setParticularInfo(tagParticularInfo_t* info) {
    const tagParticularInfo_t& own = m_stParticularInfo;
    info->labelInfoName = own.labelInfoName;
    info->labelInfoAdress = own.labelInfoAdress;
    info->labelInfoPhone = own.labelInfoPhone;
    info->labelInfoAppraise = own.labelInfoAppraise;
    info->labelInfoBusName = own.labelInfoBusName;
    info->labelInfoBusStop = own.labelInfoBusStop;
    info->labelInfoStoreTime = own.labelInfoStoreTime;
    info->particularInfoType = own.particularInfoType;
    info->geo = own.geo;
    info->bMoreInfo = own.bMoreInfo;
}

void Cell_Src_Map_Pickup_ParticularInfo::setParticularInfoCallBack(ParticularInfoCallBack* callBack) {
    callBack->moreInfoAction = [this] { getMoreInfo(); };
}

void Cell_Src_Map_Pickup_ParticularInfo::getMoreInfo() {
    // Without a point there is nothing to ask for, so no dialog is opened either.
    if (!m_compeonentInfo) return;
    creatDialog_message_title_type(kDialogWaiting, "数据正在获取中...", "数据正在获取中...", kDialogWaitCancel);
    auto request = std::make_unique<SearchReq>();
    const GeoLocation at = m_compeonentInfo->coor();
    // Longitude first, as in the overlay's own coordinate. The search is centred on the point,
    // limited to kAroundRadius and given the point's title as its name.
    request->location = {at.longitude, at.latitude};
    request->pageInfo = {0, 0};
    request->cityCode = 0;
    request->radois = UISrchMethod::kAroundRadius;
    request->activety = 0;
    request->searchName = m_compeonentInfo->strTitle();
    request->mintype = 0;
    // The request object is given up here. The same kSrchPickUp must be used to start the search,
    // read its results and cancel it.
    SrchServerIF::startSearchPOIInfo_reqInfo(kSrchPickUp, std::move(request));
}

int Cell_Src_Map_Pickup_ParticularInfo::srchPickUpSucessProtocol(int32_t) {
    cancelDialog();
    const std::vector<SearchRslt>* results = SrchServerIF::getPOISearchResult(kSrchPickUp);
    // An empty result leaves the record alone; bMoreInfo is still true, so the details can be
    // asked for again.
    if (!results || results->empty()) return 1;
    // Only the first result counts. Its address, phone and position are taken over, while the name
    // stays the title of the picked point.
    const SearchRslt& first = results->front();
    m_stParticularInfo.labelInfoAdress = first.addrName;
    m_stParticularInfo.labelInfoPhone = first.telNum;
    m_stParticularInfo.geo = locationOf(first.location);
    m_stParticularInfo.bMoreInfo = false;
    if (m_actorParticular_) m_actorParticular_->reloadData();
    return 1;
}

int Cell_Src_Map_Pickup_ParticularInfo::srchPickUpFailProtocol(int32_t) {
    cancelDialog();
    return 1;
}

void Cell_Src_Map_Pickup_ParticularInfo::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_ParticularInfoBase::dialogRespond_clickedButtonAtIndex(dialog, index);
    // Whichever button closes the waiting dialog, the pick-up request is withdrawn.
    if (dialogId() == kDialogWaiting) SrchServerIF::Srch_setReqCancel(kSrchPickUp);
}

// --- long-pressed point ----------------------------------------------------------------------

std::shared_ptr<Cell_Src_LongPress_ParticularInfo> Cell_Src_LongPress_ParticularInfo::initCellWithPickupGeom(
    const BMKOverlayBase& point) {
    auto screen = CellBase::create<Cell_Src_LongPress_ParticularInfo>();
    screen->setBubblePoint(point);
    return screen;
}

void Cell_Src_LongPress_ParticularInfo::setBubblePoint(const BMKOverlayBase& point) {
    // A copy of its own, since updataLongPressData writes into it.
    m_stPickGeom = point.copyWithZone();
}

// This screen's data comes from LongPressSrcControl, so it registers there and not with
// SrchServerIF.
void Cell_Src_LongPress_ParticularInfo::initSetDelegate() { LongPressSrcControl::Instance()->setDelegate(this); }

void Cell_Src_LongPress_ParticularInfo::deallocDelegate() { LongPressSrcControl::Instance()->deallocDelegate(); }

void Cell_Src_LongPress_ParticularInfo::viewWillDisappear(bool animated) {
    Cell_Src_ParticularInfoBase::viewWillDisappear(animated);
    // Runs each time the screen leaves view, also when another one is pushed over it.
    MapInterface::deleteOverlayPopup();
}

// Works before a point is set as well: the texts are then empty and the position is a default
// GeoLocation.
void Cell_Src_LongPress_ParticularInfo::setParticularInfo(tagParticularInfo_t* info) {
    info->particularInfoType = kParticularLongPress;
    info->labelInfoName = m_stPickGeom ? m_stPickGeom->strTitle() : std::string();
    info->labelInfoAdress = m_stPickGeom ? m_stPickGeom->addrName() : std::string();
    info->labelInfoPhone = m_stPickGeom ? m_stPickGeom->telNum() : std::string();
    info->labelInfoAppraise.clear();
    info->labelInfoBusName.clear();
    info->labelInfoBusStop.clear();
    info->labelInfoStoreTime.clear();
    info->geo = m_stPickGeom ? m_stPickGeom->coor() : GeoLocation();
    info->bMoreInfo = false;
}

// Takes the overlay's data into the own copy and redraws. The first call without a point copies
// the whole overlay; later calls refresh only address, position, phone and title. The phone is
// read through strTel() here but kept as telNum.
void Cell_Src_LongPress_ParticularInfo::updataLongPressData(BMKLongPressSRCOverlay* overlay) {
    if (!overlay) return;
    if (!m_stPickGeom) m_stPickGeom = overlay->copyWithZone();
    m_stPickGeom->setAddrName(overlay->addrName());
    m_stPickGeom->setCoor(overlay->coor());
    m_stPickGeom->setTelNum(overlay->strTel());
    m_stPickGeom->setStrTitle(overlay->strTitle());
    if (m_actorParticular_) m_actorParticular_->reloadData();
}

// --- search result ---------------------------------------------------------------------------

std::shared_ptr<Cell_Src_POI_SrcResult_ParticularInfo> Cell_Src_POI_SrcResult_ParticularInfo::
    initWithCell_Search_Poi_ParticularInfo_srchType(int position, SrchType type) {
    auto screen = CellBase::create<Cell_Src_POI_SrcResult_ParticularInfo>();
    screen->m_iPosition = position;
    screen->m_iSrchType = type;
    return screen;
}

// Reads m_iSrchType, so it has to run after the factory has set the type. The list is copied
// because a later search may change the service's own, and m_iPosition would then point at another
// place.
void Cell_Src_POI_SrcResult_ParticularInfo::initMemberVal() {
    const std::vector<SearchRslt>* results = SrchServerIF::getPOISearchResult(m_iSrchType);
    m_stSrchRslt = results ? *results : std::vector<SearchRslt>();
    Cell_Src_ParticularInfoBase::initMemberVal();
}

void Cell_Src_POI_SrcResult_ParticularInfo::setParticularInfo(tagParticularInfo_t* info) {
    info->particularInfoType = kParticularPoi;
    info->labelInfoAppraise.clear();
    info->labelInfoBusName.clear();
    info->labelInfoBusStop.clear();
    info->labelInfoStoreTime.clear();
    info->bMoreInfo = false;
    // With 10 results, positions 0 to 9 are valid. Outside that range the name, address, phone and
    // position in the caller's record are left as they came.
    if (m_iPosition < 0 || m_iPosition >= static_cast<int32_t>(m_stSrchRslt.size())) return;
    const SearchRslt& result = m_stSrchRslt[m_iPosition];
    info->labelInfoName = result.poiName;
    info->labelInfoAdress = result.addrName;
    info->labelInfoPhone = result.telNum;
    info->geo = locationOf(result.location);
}

// --- intersection ----------------------------------------------------------------------------

std::shared_ptr<Cell_Src_Intersection_ParticularInfo> Cell_Src_Intersection_ParticularInfo::initWithBubbleInfo(
    const BMKOverlayBase& bubble) {
    auto screen = CellBase::create<Cell_Src_Intersection_ParticularInfo>();
    screen->setBubblePoint(bubble);
    return screen;
}

// Keeps a copy, so the bubble on the map may go while this screen is open.
void Cell_Src_Intersection_ParticularInfo::setBubblePoint(const BMKOverlayBase& point) {
    m_bubbleInfo = point.copyWithZone();
}

// The record is reset as a whole first, so only the type is set when there is no bubble; with one,
// the title and position are added and the other fields keep their defaults.
void Cell_Src_Intersection_ParticularInfo::setParticularInfo(tagParticularInfo_t* info) {
    *info = tagParticularInfo_t();
    info->particularInfoType = kParticularIntersection;
    if (!m_bubbleInfo) return;
    info->labelInfoName = m_bubbleInfo->strTitle();
    info->geo = m_bubbleInfo->coor();
}
