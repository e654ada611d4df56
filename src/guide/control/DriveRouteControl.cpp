/*
 * Takes route calculations from a queue, sends them and turns each outcome into events, prompts
 * and a route for map matching. calcDriveRoute queues and claims a request, calcDriveRouteDatas
 * sends it while the reply parser calls back into this object, and DealCalcResultProc reports the
 * result and drops the head. A long route is reported in two steps, with m_iGuidePosDownState at 1
 * between its usable first part and the end of the request. poolLock guards the queue, the records
 * and the stored routes; outcomeLock_ keeps a reroute's outcome and the end of guidance from
 * interleaving.
 */
#include "guide/control/DriveRouteControl.h"

#include <utility>

#include "engine/net/ChunkStruct.h"
#include "engine/os/UPF.h"
#include "guide/control/DriveRouteControlDele.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/guidance/GuideClock.h"
#include "guide/parse/DriveParse.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/request/DriveRequest.h"
#include "matching/records/LocationInt.h"
#include "overlay/facade/MapInterface.h"
#include "platform/foundation/RunLoop.h"

DriveRouteControl& DriveRouteControl::Instance() {
    // Left alive at exit: the route calculation thread may still be in a request.
    static DriveRouteControl* control = [] {
        auto* made = new DriveRouteControl;
        // Part of the one-time initialisation, so that no caller gets the object before the parser
        // knows its host.
        DriveParse::Instance().setHost(made);
        return made;
    }();
    return *control;
}

DriveRouteControl::DriveRouteControl() : m_CurRouteCalcResultInfo(std::make_unique<RouteCalcResultInfo>()) {}

void DriveRouteControl::calcDriveRoute(const RouteCalcInfo& request) {
    // A reroute whose guidance was stopped while it waited in the queue is not sent.
    if (request.cReRouteFlag == 1 && !rerouteLive()) return;
    m_iRouteDownloadStatus.store(0);
    makeRouteRequestList(request);
    startCalcDriveRoute();
    DealCalcResultProc(kRequestReturned);
}

void DriveRouteControl::makeRouteRequestList(const RouteCalcInfo& request) {
    std::lock_guard<std::mutex> lock(poolLock);
    int calcType = 0;
    // DriveRequest works on plain values, so the atomics are copied out and stored back; poolLock
    // covers the whole exchange because the list is filled in place.
    uint16_t id = m_usCurRequestID.load();
    DriveRequest::Instance().makeRouteRequestInfoList_requestList_routeCalcType_requestID(
        request, m_CalcRequestList, &calcType, &id);
    m_usCurRequestID.store(id);
    m_eRouteCalcType.store(calcType);
}

void DriveRouteControl::startCalcDriveRoute() {
    {
        std::lock_guard<std::mutex> lock(poolLock);
        // The test and the claim share one lock, so two callers cannot both find the state idle
        // and start the same head. The lock ends before the request is sent, because the parser's
        // calls take poolLock again.
        if (m_eRouteCalcState.load() != kCalcIdle || m_CalcRequestList.empty()) return;
        m_CalcRequestList.front().ulCalcStatus = RouteRequestInfo::kCalculating;
        m_eRouteCalcState.store(kCalcRunning);
    }
    calcDriveRouteDatas();
}

void DriveRouteControl::calcDriveRouteDatas() {
    if (RouteCalcIsCancel(m_usCurRequestID.load())) return;  // a cancelled record is not kept

    RouteRequest record;
    record.usReqestType = 3;
    record.usStartLinkNo = 0;
    record.usGuidePointCnt = 0;
    // The pessimistic start value: if the parser never sets a code, the request counts as having
    // found no route.
    record.usReturnCode = RouteRequest::kNoRoute;
    record.acKey = std::string(1, '\0');
    RouteCalcInfo head;
    {
        std::lock_guard<std::mutex> lock(poolLock);
        if (m_CalcRequestList.empty()) return;
        head = m_CalcRequestList.front().routeInfo;
        m_calcRequesInfo = record;
        m_routeCalcInfo = head;
    }
    // A new result for each request, so that a kComplete left by the previous reply cannot pass
    // for this one's.
    m_CurRouteCalcResultInfo = std::make_unique<RouteCalcResultInfo>();

    ChunkStruct reply;
    // Held in a local so that the callback object lives through the whole request.
    std::unique_ptr<ChunkCallback> hook = DriveParse::Instance().setParseDriveCallBack(reply);
    const int sent = DriveRequest::Instance().requestDriveRouteData_result(head, reply);
    // Asked a second time because a cancel may have come during the request. It must stay ahead of
    // the lock below: RouteCalcIsCancel takes poolLock itself and would deadlock under it.
    const bool cancelled = RouteCalcIsCancel(m_usCurRequestID.load());
    const bool complete = m_CurRouteCalcResultInfo->ulParseStatus == RouteCalcResultInfo::kComplete;
    std::lock_guard<std::mutex> lock(poolLock);
    // The order sets the precedence: a cancel outranks a network failure, and both outrank
    // whatever code the parser stored.
    if (cancelled) {
        m_calcRequesInfo.usReturnCode = RouteRequest::kCancelled;
    } else if (sent != 0) {
        m_calcRequesInfo.usReturnCode = RouteRequest::kNetFail;
    } else if (m_calcRequesInfo.usReturnCode == RouteRequest::kSuccess && !complete) {
        // The reply ended before its stated size without a network failure: the rest of
        // a long route did not arrive, whatever the first part said.
        m_calcRequesInfo.usReturnCode = RouteRequest::kNoRoute;
    }
}

// A short route arrives here once, with kRequestReturned, and RouteEndCalc reports and removes it.
// A long one arrives twice: kFirstPartUsable sets the state to 1 and reports success while the
// request stays queued, then kRequestReturned finds the 1 and settles only the rest.
int DriveRouteControl::DealCalcResultProc(uint32_t flags) {
    if (flags == kFirstPartUsable) {
        m_iGuidePosDownState.store(1);
        RouteEndCalc();
        return 0;
    }
    if (flags != kRequestReturned) return 0;
    if (m_iGuidePosDownState.load() == 0) {
        RouteEndCalc();
        return 0;
    }

    // A long route whose first part was reported: now the rest arrived, or did not.
    m_iGuidePosDownState.store(0);
    bool cancelled = false;
    uint16_t code = 0;
    {
        std::lock_guard<std::mutex> lock(poolLock);
        // Read together under one lock, so that the verdict and the return code belong to the same
        // moment.
        cancelled = headDroppedLocked();
        code = m_calcRequesInfo.usReturnCode;
    }
    bool reroute = false;
    if (!cancelled) {
        if (code == RouteRequest::kSuccess) {
            sendEvent(kRGEventDownLoadFinish, kEventKindGuide);
            // Matching had been left without the full shape when only the first part was there. It
            // gets it now if guidance is already running and no simulated drive is.
            if (m_bIsStartGuide.load() && simulatedDriveStopped()) setRouteDataToMM();
            m_iRouteDownloadStatus.store(1);
        } else if (!m_bIsStartGuide.load()) {
            sendEvent(kRGEventLongGuidFail, kEventKindGuide);
        } else {
            reroute = true;
        }
    }
    m_eRouteCalcState.store(kCalcIdle);
    removeHead();
    // Comes last on purpose: the state is idle and the failed request is gone from the queue
    // before a new one is asked for.
    if (reroute) reRouteAfterFailedRest();
    return 0;
}

void DriveRouteControl::reRouteAfterFailedRest() {
    ResetRouteGuideInfo(0);
    sendEvent(kRGEventLongGuidFail, kEventKindGuide);
    // The screens end guidance on that event. The reroute is asked on the main thread
    // behind it, so that an end of guidance always comes first: asked from here, a loaded
    // machine could answer it before the end and guidance would start again after it.
    const int key = m_iRouteTypeIndex.load();
    pellox::foundation::performOnMainThread([this, key] {
        if (!m_bIsStartGuide.load()) return;
        // rerouteFailed tries again only while the count plus one is below kReRouteTries. Starting
        // at the limit makes the first failure end the round at once.
        m_iReRouteTryCnt.store(kReRouteTries);  // this one attempt only
        m_eRouteCalcType.store(kCalcTypeRestFailed);
        ReRouteProc(key);
    });
}

// Reports the head's outcome, unless it was cancelled or its guidance has ended, and then moves
// the queue on. After a first part it stops before removeHead, since DealCalcResultProc still
// needs that entry to judge the rest.
int DriveRouteControl::RouteEndCalc() {
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(poolLock);
        cancelled = headDroppedLocked();
    }
    if (cancelled) {
        m_eRouteCalcState.store(kCalcIdle);
    } else {
        DriveRouteEndCalc();
    }
    if (m_iGuidePosDownState.load() == 1) return 0;  // the request waits at the head for its rest

    UPF_DebugLog("RG Route Calc END\n");
    removeHead();
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(poolLock);
        more = !m_CalcRequestList.empty();
    }
    if (more) startCalcDriveRoute();
    return 0;
}

int DriveRouteControl::DriveRouteEndCalc() {
    const bool firstPartOnly = m_iGuidePosDownState.load() == 1;
    // After a first part the state stays running, so that startCalcDriveRoute does not begin
    // another request while the rest is loading.
    if (!firstPartOnly) m_eRouteCalcState.store(kCalcIdle);

    bool reroute = false;
    int routeKey = 0;
    uint16_t code = 0;
    {
        std::lock_guard<std::mutex> lock(poolLock);
        // With the queue already empty, the copy kept in m_routeCalcInfo tells whether this was a
        // reroute, and for which key.
        const RouteCalcInfo& head = m_CalcRequestList.empty() ? m_routeCalcInfo : m_CalcRequestList.front().routeInfo;
        reroute = head.cReRouteFlag == 1;
        routeKey = head.iRCType;
        code = m_calcRequesInfo.usReturnCode;
    }

    if (code != RouteRequest::kSuccess) {
        if (!reroute) {
            if (code == RouteRequest::kNetFail) {
                sendEvent(kRGEventCalcRouteNetFail, kEventKindCalc);
            } else {
                sendEvent(kRGEventCalcRouteFail, kEventKindCalc);
                RG_SoundManage::PlaySound_funID(kPromptNoRoute, kPromptFunction);
            }
        } else if (!rerouteFailed(routeKey, code)) {
            return 0;  // the next attempt waits (the reroute flag stays set), or guidance ended
        }
        m_bReRouteFlag.store(false);
        m_iReRouteTryCnt.store(0);
        m_bRouteValiableFlag.store(false);
        return 0;
    }

    if (!reroute) {
        sendEvent(kRGEventCalcRouteFinish, kEventKindCalc);
        // For a first part the download status stays 0 and matching is not given the route yet;
        // DealCalcResultProc does both when the rest has arrived.
        if (!firstPartOnly) {
            if (m_bIsStartGuide.load() && simulatedDriveStopped()) setRouteDataToMM();
            m_iRouteDownloadStatus.store(1);
        }
    } else if (!rerouteSucceeded()) {
        return 0;  // guidance ended
    }
    m_bRouteValiableFlag.store(true);
    m_bReRouteFlag.store(false);
    m_iReRouteTryCnt.store(0);
    return 0;
}

// Returns true only when a round of attempts is used up; false means that another attempt is
// scheduled or that guidance has ended. The live check and its effects share outcomeLock_, so
// endGuidance cannot fall between them and leave a prompt or a new attempt behind. poolLock is
// taken inside outcomeLock_ here; taking them in the opposite order elsewhere could deadlock.
bool DriveRouteControl::rerouteFailed(int routeKey, uint16_t code) {
    {
        std::lock_guard<std::mutex> outcome(outcomeLock_);
        if (!rerouteLive()) return false;
        if (code != RouteRequest::kNetFail) m_bReRouteNoRoute.store(true);
        // If kReRouteTries were 3, failures at counts 0 and 1 would schedule another attempt and
        // the one at count 2 would end the round.
        if (m_iReRouteTryCnt.load() + 1 < kReRouteTries) {
            // The next attempt waits a little (a server that just failed is not asked
            // again at once); guidance sends it while the car stays off the route.
            ResetRouteGuideInfo(0);
            m_iReRouteTryCnt.fetch_add(1);
            scheduleReroute(routeKey, kReRouteTryPauseSeconds);
            m_bRouteValiableFlag.store(false);
            return false;
        }
        // The exchange reads and clears the flag in one step. The result is true only if no
        // attempt since the last clearing failed for a reason other than the network.
        m_bReRouteFailedOnNet.store(!m_bReRouteNoRoute.exchange(false));
        m_bReRouting.store(false);
        RG_SoundManage::PlaySound_funID(kPromptRerouteFailed, kPromptFunction);
        sendEvent(kRGEventReCalcRouteFail, kEventKindGuide);
        // Without a route the car would go unguided for good: a new round of attempts
        // follows after a longer pause.
        scheduleReroute(routeKey, kReRouteAgainSeconds);
    }
    // Done after outcomeLock_ is released, because handing over joins matching's route thread.
    handRouteToMatching(nullptr);
    return true;
}

// Returns false, with nothing announced, when guidance ended before the lock was taken. Otherwise
// the prompt, the guidance state and the event go out as one step that endGuidance cannot split.
bool DriveRouteControl::rerouteSucceeded() {
    {
        std::lock_guard<std::mutex> outcome(outcomeLock_);
        if (!rerouteLive()) return false;
        m_bReRouteNoRoute.store(false);
        RG_SoundManage::PlaySound_funID(kPromptRerouted, kPromptFunction);
        m_bIsStartGuide.store(true);
        m_bReRouting.store(false);
        SetFirstSimpleGuideState();
        if (std::shared_ptr<DriveDataRoute> route = getRouteData()) renewRestInfo(*route);
        sendEvent(kRGEventRerouteSuccess, kEventKindCalc);
    }
    // Outside the lock: handing over joins matching's route thread. A stop that came
    // meanwhile may have handed matching no route before this.
    if (simulatedDriveStopped()) {
        setRouteDataToMM();
        if (!rerouteLive()) handRouteToMatching(nullptr);
    }
    m_iRouteDownloadStatus.store(1);
    return true;
}

void DriveRouteControl::rerouteBegins() {
    m_bReRouting.store(true);
}

// Waits for a reroute outcome in progress, then counts this end. ReRouteProc notes the count its
// reroute was asked under: one asked at 4 no longer matches once an end makes it 5.
void DriveRouteControl::endGuidance() {
    std::lock_guard<std::mutex> outcome(outcomeLock_);
    m_guidanceEnds.fetch_add(1);
    m_bReRouting.store(false);
}

// Sets the remaining distance and time back to those of the whole route, as at its start.
void DriveRouteControl::renewRestInfo(const DriveDataRoute& route) {
    RouteRestInfo rest;
    rest.stDest.ulRestDist = route.m_AllRouteInfo.ulTotalLen;
    rest.stDest.ulRestTime = route.m_AllRouteInfo.ulCostTime;
    rest.stDest.bValidFlag = true;
    std::lock_guard<std::mutex> lock(poolLock);
    m_routeRestInfo = rest;
}

// The caller holds poolLock. An empty queue counts as cancelled, since there is no request left to
// report on.
bool DriveRouteControl::headIsCancelledLocked() const {
    return m_CalcRequestList.empty() || m_CalcRequestList.front().ulCalcStatus == RouteRequestInfo::kCancelled;
}

bool DriveRouteControl::headDroppedLocked() const {
    // The cancel test must come first: it is true for an empty queue, which keeps front() from
    // being reached.
    return headIsCancelledLocked() || (m_CalcRequestList.front().routeInfo.cReRouteFlag == 1 && !rerouteLive());
}

void DriveRouteControl::removeHead() {
    std::lock_guard<std::mutex> lock(poolLock);
    if (!m_CalcRequestList.empty()) m_CalcRequestList.pop_front();
}

// An id counts as cancelled when no entry carries it in a state other than kCancelled, so one that
// has left the queue is cancelled too. Takes poolLock, so it must not be called with that lock
// held.
bool DriveRouteControl::RouteCalcIsCancel(uint16_t requestID) {
    std::lock_guard<std::mutex> lock(poolLock);
    for (const RouteRequestInfo& entry : m_CalcRequestList) {
        if (entry.ulRequestID == requestID && entry.ulCalcStatus != RouteRequestInfo::kCancelled) return false;
    }
    return true;
}

int DriveRouteControl::CancelRouteCalc() {
    std::lock_guard<std::mutex> lock(poolLock);
    DriveRequest::Instance().cancelRouteCalc_requestID(m_CalcRequestList, m_usCurRequestID.load());
    // Does not wait for a request under way; calcDriveRouteDatas checks for the cancel again when
    // its request returns.
    m_eRouteCalcState.store(kCalcIdle);
    return 0;
}

// Both end keys are accepted; a null route or a key outside the range changes nothing. An existing
// route under the key is replaced, but whoever still holds its shared pointer keeps it alive.
bool DriveRouteControl::setDriveRouteData_routeData(int key, std::shared_ptr<DriveDataRoute> route) {
    if (key < kFirstRouteKey || key > kLastRouteKey || !route) return false;
    std::lock_guard<std::mutex> lock(poolLock);
    m_arAllrouteDataList[key] = std::move(route);
    return true;
}

bool DriveRouteControl::SelectDriveRoute(int key) {
    std::lock_guard<std::mutex> lock(poolLock);
    // Key 0 is refused because ClearAllRouteInfo uses it as the index when nothing is selected.
    if (key <= 0 || !m_arAllrouteDataList.count(key)) return false;
    m_iRouteTypeIndex.store(key);
    return true;
}

int DriveRouteControl::ClearAllRouteInfo() {
    std::lock_guard<std::mutex> lock(poolLock);
    m_arAllrouteDataList.clear();
    m_iRouteTypeIndex.store(0);
    m_iRouteDownloadStatus.store(0);
    m_AllRouteResultInfo = DriveAllRouteResltInfo();
    return 0;
}

// Without a current route the stored record stays as it is. Otherwise the rectangle and the record
// are copied under the lock, fitted without it and stored back under a second lock.
void DriveRouteControl::makeAllRouteResultData() {
    GeoRect rect;
    DriveAllRouteResltInfo shown;
    {
        std::lock_guard<std::mutex> lock(poolLock);
        std::shared_ptr<DriveDataRoute> route = routeLocked(kCurrentRouteKey);
        if (!route) return;
        const GeoRect& range = route->m_AllRouteInfo.stRouteRange;
        rect = GeoRect::getRect_LocationB(range.LocationA, range.LocationB);
        MapInterface::refreshRectByGeo_geoLocation(&rect, &m_routeCalcInfo.stStartPoint);
        MapInterface::refreshRectByGeo_geoLocation(&rect, &m_routeCalcInfo.stDestPoint);
        shown = m_AllRouteResultInfo;
    }
    // The map facade fits the rectangle outside the lock; it keeps a record already fitted to it.
    MapInterface::makeAllRouteShowInfo_result(rect, shown);
    std::lock_guard<std::mutex> lock(poolLock);
    m_AllRouteResultInfo = shown;
}

// Flattens the node lists, in their order, into one line of longitude and latitude pairs. With no
// route it hands over an empty shape, not the null that the failure path uses.
void DriveRouteControl::setRouteDataToMM() {
    auto shape = std::make_shared<RouteShape>();
    if (std::shared_ptr<DriveDataRoute> route = getRouteData()) {
        for (const std::vector<NoteInfo>& nodes : route->m_RouteNodeInfoList.snapshot()) {
            for (const NoteInfo& node : nodes) shape->emplace_back(node.notePos.longitude, node.notePos.latitude);
        }
    }
    handRouteToMatching(std::move(shape));
}

void DriveRouteControl::handRouteToMatching(std::shared_ptr<const RouteShape> shape) {
    // links() returns a copy made under poolLock, so the callback runs without the lock and may
    // call methods here that take it.
    DriveRouteLinks wired = links();
    // The matching service wires its setRGRoute here when it starts.
    if (wired.setRGRoute) wired.setRGRoute(std::move(shape));
}

bool DriveRouteControl::simulatedDriveStopped() const {
    DriveRouteLinks wired = links();
    // Without guidance wired no simulated drive can run.
    return !wired.simulatedDriveStopped || wired.simulatedDriveStopped();
}

// Only one attempt can wait: a newer one replaces it. With the clock at 1000 and a pause of 5 it
// is due at 1005, so takeDueReroute gives nothing at 1004 and the key at 1005.
void DriveRouteControl::scheduleReroute(int key, int64_t pauseSeconds) {
    std::lock_guard<std::mutex> lock(poolLock);
    m_pendingReroute = PendingReroute{key, guideclock::nowSeconds() + pauseSeconds};
}

bool DriveRouteControl::reroutePending() const {
    std::lock_guard<std::mutex> lock(poolLock);
    return m_pendingReroute.has_value();
}

std::optional<int> DriveRouteControl::takeDueReroute(int64_t nowSeconds) {
    std::lock_guard<std::mutex> lock(poolLock);
    if (!m_pendingReroute || nowSeconds < m_pendingReroute->dueSeconds) return std::nullopt;
    const int key = m_pendingReroute->key;
    // Cleared under the same lock that found it due, so that an attempt is handed out once.
    m_pendingReroute.reset();
    return key;
}

void DriveRouteControl::ResetRouteGuideInfo(int kind) {
    if (kind != 0) {
        // Stop, arrival or a restart: no waiting attempt outlives the guidance it was for.
        std::lock_guard<std::mutex> lock(poolLock);
        m_pendingReroute.reset();
        m_bReRouteNoRoute.store(false);
    }
    // A reroute resets with kind 1 too: guidance runs on through it (a stop ends it).
    if (kind == 2 || kind == 3) m_bReRouting.store(false);
    // Kind 0 leaves m_bReRouteFlag alone, which rerouteFailed relies on between two attempts;
    // kinds 1 to 3 clear it.
    switch (kind) {
        case 0:
            m_bRouteValiableFlag.store(false);
            break;
        case 1:
        case 2:
            m_bReRouteFlag.store(false);
            m_bRouteValiableFlag.store(false);
            break;
        case 3:
            // renewRestInfo takes poolLock itself, so the locked block above must have ended
            // before this.
            if (std::shared_ptr<DriveDataRoute> route = getRouteData()) renewRestInfo(*route);
            m_bReRouteFlag.store(false);
            m_bRouteValiableFlag.store(false);
            ClearRouteGuideInfo();
            SetFirstSimpleGuideState();
            break;
        default:
            break;
    }
}

// Asks again on the basis of the last kept request. The guidance count and the rerouting flag are
// set under outcomeLock_, so an end of guidance falls wholly before or after them; one that
// follows makes this reroute stale.
void DriveRouteControl::ReRouteProc(int key) {
    RouteCalcInfo request;
    {
        std::lock_guard<std::mutex> lock(poolLock);
        request = m_routeCalcInfo;
    }
    {
        std::lock_guard<std::mutex> outcome(outcomeLock_);
        m_rerouteFor.store(m_guidanceEnds.load());
        m_bReRouting.store(true);
    }
    calcReRoute_routeIndex(request, key);
}

void DriveRouteControl::calcReRoute_routeIndex(const RouteCalcInfo& request, int key) {
    DriveRequest::Instance().ReRoute_ReplaceQuestInfoList_routeIndex_requestList_requestID(request, key);
}

void DriveRouteControl::startReRoute(const RouteCalcInfo& request) {
    DriveRouteControlDele* dele = nullptr;
    {
        std::lock_guard<std::mutex> lock(poolLock);
        dele = driveRoutedele;
    }
    // Called on a copy of the pointer with poolLock released, so that the delegate may call back
    // into this object. The delegate is not owned here, and with none set the request is dropped.
    if (dele) dele->ReRoute(request);
}

// Tells whether the calculation no longer has to be waited for, not how it ended: the state is
// idle after a failure too, and a usable first part counts while the rest is loading.
bool DriveRouteControl::IsRouteCalcSuccess() const {
    return m_eRouteCalcState.load() == kCalcIdle || m_iGuidePosDownState.load() == 1;
}

void DriveRouteControl::setDriveRoutedele(DriveRouteControlDele* dele) {
    std::lock_guard<std::mutex> lock(poolLock);
    driveRoutedele = dele;
}

void DriveRouteControl::setLinks(DriveRouteLinks links) {
    std::lock_guard<std::mutex> lock(poolLock);
    m_links = std::move(links);
}

DriveRouteLinks DriveRouteControl::links() const {
    std::lock_guard<std::mutex> lock(poolLock);
    return m_links;
}

void DriveRouteControl::sendEvent(uint16_t id, int kind) {
    RGDelegate::Instance().sendEventMessage_type(id, kind);
}

// --- The reply parser's calls ---

RouteCalcInfo DriveRouteControl::headRequest() {
    std::lock_guard<std::mutex> lock(poolLock);
    // The parser gets a copy, so a later change to the queue does not reach it; an empty queue
    // gives a default request.
    return m_CalcRequestList.empty() ? RouteCalcInfo() : m_CalcRequestList.front().routeInfo;
}

// The parser's verdict is provisional: calcDriveRouteDatas may replace it when the request
// returns.
void DriveRouteControl::setCalcReturnCode(uint16_t code) {
    std::lock_guard<std::mutex> lock(poolLock);
    m_calcRequesInfo.usReturnCode = code;
}

void DriveRouteControl::routeHandedOver(RouteCalcResultInfo& result) {
    // A reroute for guidance that was stopped leaves the routes as they were.
    if (result.calcInfo.cReRouteFlag == 1 && !rerouteLive()) return;
    {
        std::lock_guard<std::mutex> lock(poolLock);
        // Must precede makeAllRouteResultData, which takes the start and destination points from
        // this copy.
        m_routeCalcInfo = result.calcInfo;
    }
    setDriveRouteData_routeData(result.iRouteIndex, result.driveDataRoute);
    // Only a fresh calculation moves the selection; a reroute stores its route and leaves the
    // selected key as it was.
    if (result.calcInfo.cReRouteFlag == 0) SelectDriveRoute(result.iRouteIndex);
    makeAllRouteResultData();
}

// The parser must have set the success code and handed the route over before this:
// DriveRouteEndCalc reads that code at once, and the initial kNoRoute would be reported as a
// failure.
void DriveRouteControl::firstPartUsable() {
    DealCalcResultProc(kFirstPartUsable);
}

// Stores the route under its key again and refits the shown area. The selection and the kept
// request are left as they are.
void DriveRouteControl::routeCompleted(RouteCalcResultInfo& result) {
    if (result.calcInfo.cReRouteFlag == 1 && !rerouteLive()) return;
    setDriveRouteData_routeData(result.iRouteIndex, result.driveDataRoute);
    makeAllRouteResultData();
}
