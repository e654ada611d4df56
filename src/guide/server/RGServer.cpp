/*
 * Static entry points that keep next to no state of their own and pass each call to a process-wide
 * controller. A request goes to the calculation queue, which works on its own thread; results are
 * read afterwards from the walk, bus or drive control. Guidance calls go to GuideControl and
 * display calls to RGGraphicDataControl. Starting a request also makes sure that route drawing has
 * its source, and stopping guidance also removes the guide line.
 */
#include "guide/server/RGServer.h"

#include <mutex>
#include <utility>

#include "guide/control/DriveRouteControl.h"
#include "guide/guidance/GuideControl.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RouteDrawingSource.h"
#include "guide/walkbus/BusRouteControl.h"
#include "guide/walkbus/WalkRouteControl.h"
#include "matching/location/LocationProvider.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/route/RGGraphicDataControl.h"

namespace {

// The first call through here makes the queue and installs its calculators, even when it comes
// from a plain getter.
RGCalcRouteControl& queue() {
    return RGCalcRouteControl::Instance();
}

WalkRouteControl& walk() {
    return WalkRouteControl::Instance();
}

BusRouteControl& bus() {
    return BusRouteControl::Instance();
}

}  // namespace

// Whatever the caller put in the two overwritten fields is lost. A reroute that needs its own
// values enters through RGCalcRouteControl::ReRoute, which queues the request without passing
// here.
void RGServer::RG_StartCalcRoute(RouteCalcInfo request) {
    attachRouteDrawing();
    request.iUFOAbsDir = -1;
    request.cReRouteFlag = 0;
    queue().startCalcRoute(std::move(request));
}

// Reaches the newest request only: an older one that is being calculated goes on, and its result
// can still arrive.
void RGServer::CancelCalcRoute() {
    queue().cancleCalcRoute();
}

// Only a stored value for the queue: the calculator of a request is chosen by the request's own
// iModel, so changing this does not redirect waiting requests.
void RGServer::setGuideRouteModle(int model) {
    queue().setGuideRouteModle(model);
}

int RGServer::getGuideRouteModle() {
    return queue().getGuideRouteModle();
}

// Holds until the queue begins its next request, which overwrites both points with its own.
void RGServer::setRouteStartLocation(const GeoLocation& location) {
    queue().setRouteStartLocation(location);
}

void RGServer::setRouteDestLocation(const GeoLocation& location) {
    queue().setRouteDestLocation(location);
}

// While one request is calculated and another waits, this gives the point of the first, unless a
// setter has changed it since; queuing alone does not move it.
GeoLocation RGServer::getRouteStartPoint() {
    return queue().getRouteStartPoint();
}

GeoLocation RGServer::getRouteDestPoint() {
    return queue().getRouteEndPoint();
}

// The data is const, so a screen can read and keep the result but not alter it through this
// pointer.
std::shared_ptr<const WalkData> RGServer::getWalkRouteData() {
    return walk().getWalkRouteData();
}

int RGServer::getWalkDetailCnt() {
    return walk().getWalkDetailCnt();
}

std::optional<RouteDetailInfo> RGServer::getWalkRouteDetailInfo(int n) {
    return walk().getWalkDataRouteDetailInfo(n);
}

std::shared_ptr<const std::vector<std::vector<NoteInfo>>> RGServer::getWalkRouteNoteDatas(int n) {
    return walk().getWalkDataRouteNotes(n);
}

std::shared_ptr<const std::vector<RouteDetailInfo>> RGServer::getWalkRouteDetailInfoList() {
    return walk().getWalkRouteDetailInfoList();
}

void RGServer::clearWalkData() {
    walk().clearWalkRouteData();
}

// Returned by value, so the caller's record stays as it was when a later request replaces the
// current one.
RouteCalcInfo RGServer::getWalkCalcInfo() {
    return walk().currentRequestInfo().routeInfo;
}

int RGServer::getBusRouteCount() {
    return bus().getBusRouteCount();
}

int RGServer::getBusRouteDetailCnt(int n) {
    return bus().getBusDataRouteDetailCnt(n);
}

std::shared_ptr<const std::vector<RouteDetailInfo>> RGServer::getBusRouteDetailInfoList(int n) {
    return bus().getBusDataRouteDetailInfoList(n);
}

std::shared_ptr<const std::map<int, std::vector<BusStopInfo>>> RGServer::getBusRouteStopDatas(int n) {
    return bus().getBusStopDatas(n);
}

// The argument is ignored, so null comes back even for an alternative that exists; callers have to
// test the pointer before using it.
std::shared_ptr<const std::map<int, std::vector<std::vector<NoteInfo>>>> RGServer::getBusRouteNoteDatas(int) {
    return nullptr;
}

// The index is handed on without a range check at this level.
void RGServer::setCurBusRouteSelectIndex(int index) {
    bus().setCurSelectRouteIndex(index);
}

int RGServer::getCurBusRouteSelectIndex() {
    return bus().getCurSelectRouteIndex();
}

void RGServer::setCurBusStopSelectIndex(int index) {
    bus().setCurSelectStopIndex(index);
}

int RGServer::getCurBusStopSelectIndex() {
    return bus().getCurSelectStopIndex();
}

std::shared_ptr<const BusData> RGServer::getBusData(int n) {
    return bus().getBusRouteData(n);
}

std::optional<RouteDetailInfo> RGServer::getBusRouteDetailInfo_detailIndex(int n, int m) {
    return bus().getBusRouteDetailInfo_detailIndex(n, m);
}

void RGServer::clearBusData() {
    bus().clearBusRouteData();
}

// As for walking, a copy of the route part of the bus control's current request.
RouteCalcInfo RGServer::getBusCalcInfo() {
    return bus().currentRequestInfo().routeInfo;
}

int RGServer::getDriveRouteDetailCount() {
    return DriveRouteControl::Instance().GetRouteDetailCnt();
}

std::vector<DriveRouteDetailInfo> RGServer::getDriveRouteDetailInfo() {
    return DriveRouteControl::Instance().GetRouteDetailInfo();
}

std::shared_ptr<const allRouteInfo> RGServer::getDriveAllRouteInfo() {
    return DriveRouteControl::Instance().GetAllRouteInfo();
}

RouteCalcInfo RGServer::getDriveRouteCalcInfo() {
    return DriveRouteControl::Instance().GetRouteCalcInfo();
}

std::shared_ptr<const std::vector<std::vector<NoteInfo>>> RGServer::getDriveRouteSimpleNodeList(int key) {
    return DriveRouteControl::Instance().GetSimpleRouteNodeList(key);
}

std::shared_ptr<const AppendList<std::vector<NoteInfo>>> RGServer::getDriveRouteNodeList(int key) {
    return DriveRouteControl::Instance().getRouteNodeList(key);
}

// Turns the controller's yes or no into 1 or 0 for callers that expect a number.
int RGServer::selectDriveRoute(int key) {
    return DriveRouteControl::Instance().SelectDriveRoute(key) ? 1 : 0;
}

std::vector<int> RGServer::getDriveRouteAllKeys() {
    return DriveRouteControl::Instance().getAllRouteKeys();
}

int RGServer::getDriveRouteCnts() {
    return static_cast<int>(DriveRouteControl::Instance().getRouteCount());
}

int RGServer::getDriveRouteTypeIndex() {
    return DriveRouteControl::Instance().GetDriveRouteTypeIndex();
}

DriveAllRouteResltInfo RGServer::getDriveAllRouteResultData() {
    return DriveRouteControl::Instance().getAllRouteResultInfo();
}

void RGServer::clearDriveAllRouteInfo() {
    DriveRouteControl::Instance().ClearAllRouteInfo();
}

void RGServer::setDriveIsSimpleRoute(bool simple) {
    DriveRouteControl::Instance().setIsDrawSimpleRoute(simple);
}

bool RGServer::getDriveIsSimpleRoute() {
    return DriveRouteControl::Instance().getIsDrawSimpleRoute();
}

// Forwards to an add, not a replacement: to show a different selection, call
// clearDriveScreenDrawRouteType first and then add each key.
void RGServer::setDriveScreenDrawRouteType(int key) {
    DriveRouteControl::Instance().addScreenDrawRouteType(key);
}

std::vector<int> RGServer::getDriveScreenDrawRouteType() {
    return DriveRouteControl::Instance().getScreenDrawRouteType();
}

void RGServer::clearDriveScreenDrawRouteType() {
    DriveRouteControl::Instance().clearScreenDrawRouteType();
}

std::vector<broadenMapLinkInfo> RGServer::getDriveBroadenMapNodeList(int guideIndex) {
    return DriveRouteControl::Instance().getBroadenMapNodeList(guideIndex);
}

std::shared_ptr<const BroadenMapGuideInfo> RGServer::getBroadenMapInfo(int guideIndex) {
    return DriveRouteControl::Instance().GetBroadenMapInfo(guideIndex);
}

RouteRestInfo RGServer::getDriveRouteResetInfo() {
    return DriveRouteControl::Instance().getRouteRestInfo();
}

// Tied to the current route: kCurrentRouteKey is filled in here, so the guide points of an
// alternative cannot be counted through this call.
int RGServer::getDriveRouteGuidePosCnt(int useKind) {
    return DriveRouteControl::Instance().GetRouteGuidePosCntsByUserKind_useKind(DriveRouteControl::kCurrentRouteKey, useKind);
}

// Looks in the current route as well, so an index belongs to the route selected at the time and
// should not be kept across selectDriveRoute.
std::shared_ptr<const routeGuideInfo> RGServer::getDriveGuideInfoByIndex_useKind(int index, int useKind) {
    return DriveRouteControl::Instance().GetRouteGuideOnePosByUserKind_guideIndex_useKind(DriveRouteControl::kCurrentRouteKey, index,
                                                                     useKind);
}

// Despite the name, the result is the whole guide point record and not an index, and it is an
// optional that has to be tested before use.
std::optional<routeGuideInfo> RGServer::getDriveCurGuidePosIndexByUseKind(int useKind) {
    return DriveRouteControl::Instance().GetCurRouteGuidePosInfo(useKind);
}

bool RGServer::getDriveIsStartGuide() {
    return DriveRouteControl::Instance().getIsStartGuide();
}

bool RGServer::getDriveGuidanceRuns() {
    return DriveRouteControl::Instance().guidanceRuns();
}

bool RGServer::getDriveRerouteUnderWay() {
    return DriveRouteControl::Instance().rerouteUnderWay();
}

bool RGServer::getDriveReRouteFailedOnNet() {
    return DriveRouteControl::Instance().getReRouteFailedOnNet();
}

std::optional<RouteRoadInfo> RGServer::getDriveCurRoadInfo() {
    return DriveRouteControl::Instance().getCurRoadInfo();
}

int RGServer::getDriveNodeIndexByGuidePosIndex(int guideIndex) {
    return DriveRouteControl::Instance().getNodeIndexByGuidePosIndex(guideIndex);
}

int RGServer::getDriveNodeInfoCount() {
    return DriveRouteControl::Instance().getNodeInfoCount();
}

std::optional<NoteInfo> RGServer::GetDriveRouteOneNodeInfo_linkIndex_nodeIndex(int key, int list, int node) {
    return DriveRouteControl::Instance().GetRouteOneNodeInfo_linkIndex_nodeIndex(key, list, node);
}

bool RGServer::IsDriveRouteCalcSuccess() {
    return DriveRouteControl::Instance().IsRouteCalcSuccess();
}

int RGServer::getDriveSimpleGuideCode() {
    return DriveRouteControl::Instance().getNormalSimpleGuideType();
}

int RGServer::getDriveSimpleGuideRestDist(int kind) {
    return DriveRouteControl::Instance().getSimpleGuideRestDist(kind);
}

// Folds every state other than 1 into 0, so a state of 2, for example, cannot be told from no
// state.
int RGServer::getDriveSimpleGuideState(int kind) {
    return DriveRouteControl::Instance().GetSimpleGuideState(kind) == 1 ? 1 : 0;
}

int RGServer::startGudie() {
    return GuideControl::Instance().StartRouteGuide();
}

// Guidance is stopped before its line is removed. The removal belongs on the main thread, so this
// call does too.
void RGServer::stopGuide() {
    GuideControl::Instance().StopGuide(0);
    deleDriveRouteGuideLine();
}

// Anything but 0 counts as a stop: 0 passes false and starts the demo drive, while 1 or 2 passes
// true.
void RGServer::changeDSState(int state) {
    GuideControl::Instance().ChangeDS(state != 0);
}

int RGServer::manualVoice(int kind) {
    return GuideControl::Instance().ManualVoice(kind);
}

// The sense is the reverse of what the name suggests, since it reports that the demo drive is
// stopped; negate it to ask whether one is running.
bool RGServer::getDriveGuideState() {
    return GuideControl::Instance().getDSIsStop();
}

uint32_t RGServer::getDriveGuideUFOPosOnRoute() {
    return GuideControl::Instance().getUFOPosOnRoute();
}

int RGServer::getDriveGuideBroadenMapRestLen() {
    return GuideControl::Instance().getBroadenMapRestlen();
}

int RGServer::getGuideBoradenMapGuideIndex() {
    return GuideControl::Instance().getBordenMapGuideIndex();
}

// The results come back through the two pointers, which go to guidance unchanged; the caller
// provides the storage for both.
void RGServer::getUfoInfo_angle(GeoLocation* position, float* angle) {
    GuideControl::Instance().getUfoInfo_angle(position, angle);
}

void RGServer::drawDriveRouteGuideLine() {
    GuideControl::Instance().drawDriveRouteGuideLine();
}

void RGServer::makeDriveRouteGuideLine() {
    GuideControl::Instance().makeDriveRouteGuideLine();
}

// The flag is cleared explicitly after the removal, so that getDriveGuideLineDrawFlag answers
// false from then on. stopGuide relies on both steps happening here.
void RGServer::deleDriveRouteGuideLine() {
    GuideControl::Instance().deleDirveRouteGuideLine();
    GuideControl::Instance().setIsDrawGuideLine(false);
}

// Makes no call to draw or remove the line itself; makeDriveRouteGuideLine and
// deleDriveRouteGuideLine do that.
void RGServer::setDriveRouteGuideLineDrawFlag(bool on) {
    GuideControl::Instance().setIsDrawGuideLine(on);
}

bool RGServer::getDriveGuideLineDrawFlag() {
    return GuideControl::Instance().getIsDrawGuideLine();
}

void RGServer::doThumbnail() {
    GuideControl::Instance().thumbnailGuide();
}

// Call doThumbnail first, since nothing is worked out here; the optional has to be tested before
// use.
std::optional<DriveAllRouteResltInfo> RGServer::getThumbnailInfo() {
    return GuideControl::Instance().getUfoToEndAllRouteInfo();
}

// Can be repeated at no cost, which matters because every screen request comes through it. The
// source comparison takes no lock and relies on the main thread; call_once covers only the
// location hook.
void RGServer::attachRouteDrawing() {
    RGGraphicDataControl& drawing = RGGraphicDataControl::Instance();
    // Registers again only if another source, or none, is set, so an attached source is not set
    // anew with each request.
    if (drawing.routeSource() != &RouteDrawingSource::Instance()) drawing.setRouteSource(&RouteDrawingSource::Instance());
    static std::once_flag linked;
    std::call_once(linked, [] {
        // Fixes of the receiver are not matched while the simulated drive hands its own.
        LocationProviderHooks& hooks = LocationProvider::GetInstance().hooks();
        // A hook that is already in place is kept. As this block runs once per process, a hook
        // removed later is not put back by another call.
        if (!hooks.simulatorRunning) {
            hooks.simulatorRunning = [] {
                // Asked afresh each time the hook is called, so it follows the simulator's present
                // status; every status but kStopped counts as running.
                return SimulatorGuide::Instance().getSimulatorStatus() != SimulatorGuide::kStopped;
            };
        }
    });
}

void RGServer::setRouteDispState_state(int32_t kind, bool state) {
    RGGraphicDataControl::Instance().setRouteDispState_state(kind, state);
}

void RGServer::DealDownLoadFinishLowDataOfLongRoute() {
    RGGraphicDataControl::Instance().DownLoadFinishLowDataOfLongRoute();
}
