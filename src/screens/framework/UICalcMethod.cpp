/*
 * Keeps the two ends of a route, checks them and hands the request to RGServer. Each end exists as
 * an editable record and a saved copy, both reached through UILib_UIDef, and as a working copy in
 * startPostion or endPostion. The setters change the editable and saved records; only
 * getPostionInfo creates working copies, so it has to run before
 * startCalc_calcModel_isUseMyPosition and again after a setter whose change the route should use.
 * A calculation then saves the working copies, checks them, ends guidance still running and sends
 * the request.
 */
#include "screens/framework/UICalcMethod.h"

#include "guide/area/AreaGuide.h"
#include "guide/records/RouteRecords.h"
#include "guide/server/RGServer.h"
#include "matching/location/LocationProvider.h"
#include "matching/simulation/SimulatorGuide.h"
#include "screens/framework/Cell.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataInfo.h"

namespace {

// Compared as well as shown: isSamePlace, getPostionInfo and routeCalc_isUseMyPosition recognise
// the own position by this exact text, so a point saved under another wording would no longer be
// refreshed from the vehicle.
constexpr const char* kMyPosition = "我的位置";
constexpr const char* kPointOnMap = "地图上的位置";
constexpr const char* kDestination = "目的地";
constexpr int kMatchingAuto = 3;

// Weaker than isVaildPosition: one nonzero coordinate is enough here, while that needs both above
// 0. Longitude 116 with latitude 0 is set, yet not valid for a route.
bool isSet(const GeoLocation& at) { return at.longitude != 0 || at.latitude != 0; }

GeoLocation vehiclePosition() { return UILib_RM::Instance().UILib_MM_GetUFOAbsPosition(); }

// The distance band each model accepts; a model outside the table accepts nothing.
struct DistanceBand {
    uint32_t nearest;
    uint32_t farthest;
};

std::optional<DistanceBand> bandOf(int model) {
    switch (model) {
        case UICalcMethod::kModelBus: return DistanceBand{100, 100000};
        // The upper bound is the largest value the distance can hold, so a drive is never refused
        // as too far.
        case UICalcMethod::kModelDrive: return DistanceBand{100, UINT32_MAX};
        case UICalcMethod::kModelWalk: return DistanceBand{10, 100000};
        default: return std::nullopt;
    }
}

}  // namespace

UICalcMethod& UICalcMethod::Instance() {
    static UICalcMethod instance;
    return instance;
}

// Constructor and destructor are defined here because the header only forward-declares
// UserDataInfo, and unique_ptr needs the complete type to delete it.
UICalcMethod::UICalcMethod() = default;
UICalcMethod::~UICalcMethod() = default;

// The lock ends with the return statement, so the pointer does not keep the screen alive: use it
// at once and do not store it. The cast holds because setViewController accepts nothing but a
// Cell.
Cell* UICalcMethod::viewController() const {
    return static_cast<Cell*>(m_viewController_.lock().get());
}

void UICalcMethod::setViewController(Cell* screen) {
    m_viewController_ = screen ? screen->weak_from_this() : std::weak_ptr<pellox::ui::ViewController>();
}

void UICalcMethod::showToast(const std::string& text) {
    if (Cell* screen = viewController()) screen->showToast(text);
}

// The screen is set first so that a toast from the checks reaches the caller's screen. The working
// copies are saved even when the check then refuses the route, and m_calcModel changes as well;
// m_askedModel changes only once a request has been handed over.
bool UICalcMethod::startCalc_calcModel_isUseMyPosition(Cell* screen, int calcModel, bool isUseMyPosition) {
    setViewController(screen);
    m_calcModel = calcModel;
    if (startPostion) UILib_UIDef::saveStartPostion(*startPostion);
    if (endPostion) UILib_UIDef::saveEndPostion(*endPostion);
    if (!checkPosition(calcModel)) return false;
    return routeCalc_isUseMyPosition(calcModel, isUseMyPosition);
}

bool UICalcMethod::isVaildPosition(const GeoLocation& location) {
    return location.longitude > 0 && location.latitude > 0;
}

// Tests run from missing data to distance, and the first failure decides the toast. Missing
// working copies and an unknown model return false without one.
bool UICalcMethod::checkPosition(int calcModel) {
    if (!startPostion || !endPostion) return false;
    if (!isVaildPosition(startPostion->stLocation())) {
        showToast("请设置起点");
        return false;
    }
    if (!isVaildPosition(endPostion->stLocation())) {
        showToast("请设置终点");
        return false;
    }
    const std::optional<DistanceBand> band = bandOf(calcModel);
    if (!band) return false;
    // Comes before the distance test, where equal points would be reported as too near. It also
    // catches two ends both named as the own position whose coordinates differ.
    if (isSamePlace(startPostion->strName(), startPostion->stLocation(), endPostion->strName(),
                    endPostion->stLocation())) {
        showToast(kSamePlaceText);
        return false;
    }
    const uint32_t d = UILib_Library_If::Instance().Lib_calcDistancePointToPoint_geoLocationB(
        startPostion->stLocation(), endPostion->stLocation());
    // Both limits are inclusive. At 80 metres a walk passes (10 to 100000), while a bus is refused
    // as too near because 80 is below 100; at 150000 metres both are too far.
    if (d >= band->nearest && d <= band->farthest) return true;
    showToast(d < band->nearest ? "距离太近" : "距离太远");
    UILib_RM::Instance().UILib_MM_SetUFORunningMode(kMatchingAuto);
    return false;
}

bool UICalcMethod::isSamePlace(const std::string& startName, const GeoLocation& start,
                               const std::string& destinationName, const GeoLocation& destination) {
    return (startName == kMyPosition && destinationName == kMyPosition) || start == destination;
}

// Compares with the editable start, not the working copy, so it can be called before
// getPostionInfo. An unset start never matches; otherwise an unset destination would count as the
// same place.
bool UICalcMethod::refuseAsDestination(Cell* screen, const GeoLocation& location, const std::string& name) {
    const UserDataInfo& start = *UILib_UIDef::changeStartPostion();
    if (!isSet(start.stLocation()) || !isSamePlace(start.strName(), start.stLocation(), name, location)) return false;
    if (screen) screen->showToast(kSamePlaceText);
    return true;
}

// Clears what earlier routes left behind, then builds and sends the request. It does not check the
// ends itself: an absent working copy is sent as an empty point, so checkPosition should have
// passed first.
bool UICalcMethod::routeCalc_isUseMyPosition(int calcModel, bool isUseMyPosition) {
    RouteCalcInfo request;
    // The flag serves one request: setIsAllRoute(true) keeps the stored drive routes for the next
    // call only, since it is reset right after.
    if (!m_isAllRoute) RGServer::clearDriveAllRouteInfo();
    m_isAllRoute = false;
    // Also while a reroute waits: its late answer would otherwise take the place of this route.
    if (RGServer::getDriveGuidanceRuns()) {
        rgStopGuide();
        UILib_RM::Instance().UILib_MM_SetUFORunningMode(kMatchingAuto);
    }
    if (UILib_UIDef::getIsBusState() || UILib_UIDef::getIsWalkState()) {
        UILib_UIDef::clearBusWalkInfo();
        UILib_UIDef::setAllStateNone();
        UILib_RM::Instance().UILib_MM_SetUFORunningMode(kMatchingAuto);
    }
    if (SimulatorGuide::Instance().getSimulatorStatus() != 0) RGServer::changeDSState(1);

    const UserDataInfo start = startPostion ? *startPostion : UserDataInfo();
    const UserDataInfo dest = endPostion ? *endPostion : UserDataInfo();
    request.stStartPoint = start.stLocation();
    // With the flag false, a start named as the own position is moved to where the vehicle is now,
    // in the request and in the working copy. With it true, the stored coordinates are sent as
    // they are.
    if (!isUseMyPosition && start.strName() == kMyPosition) {
        request.stStartPoint = vehiclePosition();
        if (startPostion) startPostion->setStLocation(request.stStartPoint);
    }
    request.stDestPoint = dest.stLocation();
    request.StartPtName = start.strName();
    // A point picked on the map has no real name, so the flag goes out as 0. setDestHistory reads
    // the same flag to decide whether the finished request's name and address replace those of the
    // working copy.
    request.cRequireNameFlag = dest.strName() == kPointOnMap ? 0 : 1;
    request.DestPtName = dest.strName();
    request.DestAddr = dest.strAddrName();
    request.cInsertEDB = 1;
    request.iModel = calcModel;
    request.iRCType = m_iRGCaclType;
    RGServer::RG_StartCalcRoute(std::move(request));
    m_iReqID = 1;
    m_askedModel = calcModel;
    return true;
}

void UICalcMethod::rgStopGuide() {
    RGServer::stopGuide();
    LocationService::LocationServiceResume();
}

void UICalcMethod::setDestHistory(const RouteCalcInfo& finished) {
    UserDataHistoryDestInfo record;
    if (endPostion) {
        record.iType = endPostion->iType();
        record.stPos = endPostion->stLocation();
        record.name = endPostion->strName();
        record.Address = endPostion->strAddrName();
        record.ZipCode = endPostion->strPostCode();
        record.phone = endPostion->strTel();
        record.appraise = endPostion->strAppraise();
    }
    // With the flag at 0 the finished request takes precedence, but an empty name or address in it
    // leaves the working copy's text in place. The position is taken over in either case.
    if (!finished.cRequireNameFlag) {
        if (!finished.DestPtName.empty()) record.name = finished.DestPtName;
        if (!finished.DestAddr.empty()) record.Address = finished.DestAddr;
        record.stPos = finished.stDestPoint;
    }
    record.time = userstore::secondsText(userstore::nowSeconds());
    record.iType = kHistoryDestType;
    record.state = UserDataSyncState::New;
    UserDataHistoryDestIF::InsertUserData(record);
}

// Rebuilds both working copies from the editable records. An unset start becomes the vehicle's
// position, and a start already named so gets fresh coordinates; an unset destination becomes a
// placeholder that has only a name. Saving at the end writes these substitutes back.
void UICalcMethod::getPostionInfo() {
    auto start = std::make_unique<UserDataInfo>(*UILib_UIDef::changeStartPostion());
    if (!isSet(start->stLocation())) {
        start = std::make_unique<UserDataInfo>();
        start->setStrName(kMyPosition);
        start->setStLocation(vehiclePosition());
    } else if (start->strName() == kMyPosition) {
        start->setStLocation(vehiclePosition());
    }
    auto end = std::make_unique<UserDataInfo>(*UILib_UIDef::changeEndPostion());
    if (!isSet(end->stLocation())) {
        end = std::make_unique<UserDataInfo>();
        end->setStrName(kDestination);
    }
    startPostion = std::move(start);
    endPostion = std::move(end);
    UILib_UIDef::saveStartPostion(*startPostion);
    UILib_UIDef::saveEndPostion(*endPostion);
}

// More than a query: with location services on, a nonzero GPS precision and no start set, it makes
// the vehicle's position the start, which also saves it.
bool UICalcMethod::getHasStartInfo() {
    LocationProvider& provider = LocationProvider::GetInstance();
    if (provider.getlocationServicesEnabled() && provider.getGPSPrecision() != 0 &&
        !isSet(UILib_UIDef::changeStartPostion()->stLocation())) {
        setStartOff_strName(vehiclePosition(), kMyPosition);
    }
    return isSet(UILib_UIDef::changeStartPostion()->stLocation());
}

bool UICalcMethod::getHasEndInfo() { return isSet(UILib_UIDef::changeEndPostion()->stLocation()); }

namespace {

// The editable start or destination, and where its saved copy goes.
struct EditablePoint {
    UserDataInfo* (*editable)();
    void (*save)(const UserDataInfo&);
};
// One pair of functions for each end, so setNamed and setFromPoi serve both without repeating
// their steps.
const EditablePoint kStartPoint{&UILib_UIDef::changeStartPostion, &UILib_UIDef::saveStartPostion};
const EditablePoint kEndPoint{&UILib_UIDef::changeEndPostion, &UILib_UIDef::saveEndPostion};

void setNamed(const EditablePoint& which, const GeoLocation& location, const std::string& name) {
    UserDataInfo* point = which.editable();
    // Clearing first keeps the address, phone and other details of the previous place from staying
    // attached to the new one.
    point->clear();
    point->setStLocation(location);
    point->setStrName(name);
    which.save(*point);
}

void setFromPoi(const EditablePoint& which, const GeoLocation& location, const UserDataInfo& poi) {
    UserDataInfo* point = which.editable();
    const UserDataInfo copy = poi;  // the record given may be the editable one itself
    point->clear();
    point->copyValue(copy);
    // Set after the copy, so the location passed in wins over the one inside the record.
    point->setStLocation(location);
    which.save(*point);
}

}  // namespace

void UICalcMethod::setStartOff_strName(const GeoLocation& location, const std::string& name) {
    setNamed(kStartPoint, location, name);
}

void UICalcMethod::setDestination_strName(const GeoLocation& location, const std::string& name) {
    setNamed(kEndPoint, location, name);
}

void UICalcMethod::setStartOff_cstrName(const GeoLocation& location, const char* name) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty name.
    setStartOff_strName(location, name ? name : "");
}

void UICalcMethod::setDestination_cstrName(const GeoLocation& location, const char* name) {
    setDestination_strName(location, name ? name : "");
}

void UICalcMethod::setStartOff_poi(const GeoLocation& location, const UserDataInfo& poi) {
    setFromPoi(kStartPoint, location, poi);
}

void UICalcMethod::setDestination_poi(const GeoLocation& location, const UserDataInfo& poi) {
    setFromPoi(kEndPoint, location, poi);
}

// The swapped working copies are the source: both editable records and saved copies are
// overwritten from them, and an edit not yet loaded by getPostionInfo is lost.
void UICalcMethod::exchangeStartAndDestination() {
    std::swap(startPostion, endPostion);
    // An absent working copy stands for an empty point.
    const UserDataInfo start = startPostion ? *startPostion : UserDataInfo();
    const UserDataInfo end = endPostion ? *endPostion : UserDataInfo();
    setStartOff_poi(start.stLocation(), start);
    setDestination_poi(end.stLocation(), end);
}

void UICalcMethod::releaseStartPointInfo() {
    // Without a working copy nothing is released, and the editable start keeps its content.
    if (!startPostion) return;
    UILib_UIDef::changeStartPostion()->clear();
    startPostion.reset();
}

void UICalcMethod::releaseEndPointInfo() {
    if (!endPostion) return;
    UILib_UIDef::changeEndPostion()->clear();
    endPostion.reset();
}

void UICalcMethod::setTempStart_strName(const GeoLocation& location, const std::optional<std::string>& name) {
    m_stStartPostionInfo = TempPoint{location, name};
}

void UICalcMethod::setTempDestination_strName(const GeoLocation& location,
                                              const std::optional<std::string>& name) {
    m_stEndPostionInfo = TempPoint{location, name};
}

void UICalcMethod::setStartByTempDestination() {
    // No name means no temporary point was given, so the start stays as it is; an empty name still
    // counts as given. The temporary point is kept and can be applied again.
    if (m_stStartPostionInfo.name) setStartOff_strName(m_stStartPostionInfo.location, *m_stStartPostionInfo.name);
}

void UICalcMethod::setDestinationByTempDestination() {
    if (m_stEndPostionInfo.name) setDestination_strName(m_stEndPostionInfo.location, *m_stEndPostionInfo.name);
}

void UICalcMethod::setSaveLocation_name(const GeoLocation& location, const std::string& name) {
    saveLocation = location;
    saveName = name;
}
