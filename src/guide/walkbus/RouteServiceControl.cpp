/*
 * Carries a route request from the question to the event that answers it. calcRoute answers a
 * repeat of the last success at once; otherwise it queues the request, makes it the current
 * record, sends it, parses and publishes the reply, then reports. The steps pass the outcome on as
 * usReturnCode in the current record, which poolLock guards. Sending, parsing and publishing run
 * outside that lock, so a cancel can get in meanwhile and is noticed at the checks between them.
 */
#include "guide/walkbus/RouteServiceControl.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/net/ChunkStruct.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/UINetDeal.h"
#include "engine/net/URLEnCode.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"

RouteRequester serviceRouteRequester() {
    return [](const char* request, ChunkStruct* reply, int timeoutSeconds) {
        return UINetDeal::Instance()->getServiceData_chunkStruct_outTime(request, reply, timeoutSeconds);
    };
}

RouteServiceControl::RouteServiceControl(uint16_t firstId, int eventKind, RouteRequester requester)
    : m_eventKind(eventKind),
      m_requester(std::move(requester)),
      usCurRequestID(firstId),
      routeRequestInfo(std::make_shared<RouteRequestInfo>()) {}

void RouteServiceControl::setRequester(RouteRequester requester) {
    std::lock_guard<std::mutex> lock(poolLock);
    m_requester = std::move(requester);
}

RouteRequestInfo RouteServiceControl::currentRequestInfo() const {
    std::lock_guard<std::mutex> lock(poolLock);
    return *routeRequestInfo;
}

void RouteServiceControl::calcRoute(const RouteCalcInfo& info) {
    // The repeat check comes first because it also empties the queue, so the entry added next is
    // the head that startCalcRoute takes and dealCalcResult removes.
    if (isCalcRepeatRoute(info)) return;
    makeRouteRequestList(info);
    startCalcRoute();
    dealCalcResult();
}

bool RouteServiceControl::sameRoute(const RouteCalcInfo& stored, const RouteCalcInfo& asked) const {
    return stored.stStartPoint == asked.stStartPoint && stored.stDestPoint == asked.stDestPoint;
}

void RouteServiceControl::prepareRequest(RouteCalcInfo&) const {}

bool RouteServiceControl::isCalcRepeatRoute(const RouteCalcInfo& info) {
    RouteRequestInfo stored = currentRequestInfo();
    // Equal end points are not enough: with no stored routes, or after a failure or a cancel, the
    // request goes to the server again.
    if (sameRoute(stored.routeInfo, info) && storedRouteCount() > 0 && stored.usReturnCode == kSuccess) {
        sendEvent(kRGEventCalcRouteFinish);
        return true;
    }
    clearRouteData();
    return false;
}

void RouteServiceControl::clearRouteData() {
    {
        std::lock_guard<std::mutex> lock(poolLock);
        usCurRequestID = 0;
        routeRequestInfo = std::make_shared<RouteRequestInfo>();
        requestList.clear();
    }
    clearResult();
}

void RouteServiceControl::makeRouteRequestList(const RouteCalcInfo& info) {
    auto entry = std::make_shared<RouteRequestInfo>();
    entry->ulCalcStatus = RouteRequestInfo::kQueued;
    entry->routeInfo = info;
    prepareRequest(entry->routeInfo);
    std::lock_guard<std::mutex> lock(poolLock);
    // Ids wrap past the 0 that clearRouteData sets: 65534 is followed by 65535, then by 1.
    usCurRequestID = usCurRequestID == 0xFFFF ? 1 : static_cast<uint16_t>(usCurRequestID + 1);
    entry->ulRequestID = usCurRequestID;
    requestList.push_back(std::move(entry));
}

void RouteServiceControl::startCalcRoute() {
    {
        std::lock_guard<std::mutex> lock(poolLock);
        if (requestList.empty()) return;
        // The head stays queued while it is calculated; a cancel now marks it.
        routeRequestInfo = requestList.front();
        routeRequestInfo->ulCalcStatus = RouteRequestInfo::kCalculating;
    }
    calcRouteDatas();
    std::lock_guard<std::mutex> lock(poolLock);
    // Idle replaces a cancel mark too; from here on the outcome is read from usReturnCode.
    routeRequestInfo->ulCalcStatus = RouteRequestInfo::kIdle;
}

// Each way out sets one return code. currentCancelled and setReturnCode lock poolLock themselves,
// and the mutex is not recursive, so neither may be called while it is held.
void RouteServiceControl::calcRouteDatas() {
    if (currentCancelled()) {
        setReturnCode(kCancelled);
        return;
    }
    RouteCalcInfo request = currentRequestInfo().routeInfo;
    ChunkStruct reply;
    const int sent = requestRouteData(request, &reply);
    // A cancel while the request was out wins over what came back.
    if (currentCancelled()) {
        setReturnCode(kCancelled);
        return;
    }
    // A null data pointer is a network failure for both kinds of route; emptyReplyIsNetFailure
    // decides just for a reply that has a buffer but no bytes.
    if (sent != 0 || !reply.data || (reply.length <= 0 && emptyReplyIsNetFailure())) {
        setReturnCode(kNetFail);
        return;
    }
    const size_t routes =
        parseReply(request, reinterpret_cast<const uint8_t*>(reply.data), static_cast<size_t>(reply.length));
    {
        // Parsing worked on a copy, and just the destination texts go back, so the points that
        // sameRoute compares stay as queued. This precedes the count check, so a reply without
        // routes can still deliver them.
        std::lock_guard<std::mutex> lock(poolLock);
        routeRequestInfo->routeInfo.DestAddr = request.DestAddr;
        routeRequestInfo->routeInfo.DestPtName = request.DestPtName;
    }
    if (routes == 0) {
        setReturnCode(kNoRoute);
        return;
    }
    if (currentCancelled()) {
        discardParsed();
        setReturnCode(kCancelled);
        return;
    }
    // The routes go in before the success code, so the code is not set for a result that is still
    // being built.
    publishResult();
    setReturnCode(kSuccess);
}

int RouteServiceControl::requestRouteData(const RouteCalcInfo& info, ChunkStruct* reply) {
    const std::string text = makeRequestText(info);
    RouteRequester requester;
    {
        std::lock_guard<std::mutex> lock(poolLock);
        // Copied so that the call runs without the lock; otherwise a cancel would wait until the
        // server answered or the request timed out.
        requester = m_requester;
    }
    if (!requester) return -1;
    const uint32_t timeoutMs = pellox::tuning::ms(pellox::guide::kWalkBusRouteTimeout);
    // Rounds up to whole seconds, so a short wait does not become 0: 10000 ms gives 10, 1500 ms
    // gives 2.
    return requester(text.c_str(), reply, static_cast<int>((timeoutMs + 999) / 1000));
}

// A cancelled request matches no branch and sends no event, but its queue head is removed all the
// same.
void RouteServiceControl::dealCalcResult() {
    const uint16_t code = currentRequestInfo().usReturnCode;
    if (code == kSuccess && storedRouteCount() > 0) {
        sendEvent(kRGEventCalcRouteFinish);
    } else if (code == kNetFail) {
        sendEvent(kRGEventCalcRouteNetFail);
    } else if (code == kNoRoute) {
        sendEvent(kRGEventCalcRouteFail);
    }
    std::lock_guard<std::mutex> lock(poolLock);
    if (!requestList.empty()) requestList.pop_front();
}

// The current record and its queue entry are one object, so the mark set here is what
// currentCancelled reads on the calculation thread. The request being sent is not interrupted; its
// reply is dropped afterwards.
void RouteServiceControl::cancelRouteCalc() {
    std::lock_guard<std::mutex> lock(poolLock);
    const uint32_t id = routeRequestInfo->ulRequestID;
    for (auto it = requestList.begin(); it != requestList.end(); ++it) {
        if ((*it)->ulRequestID != id) continue;
        if ((*it)->ulCalcStatus == RouteRequestInfo::kQueued) {
            requestList.erase(it);
        } else {
            (*it)->ulCalcStatus = RouteRequestInfo::kCancelled;
        }
        return;
    }
}

bool RouteServiceControl::currentCancelled() const {
    std::lock_guard<std::mutex> lock(poolLock);
    return routeRequestInfo->ulCalcStatus == RouteRequestInfo::kCancelled;
}

void RouteServiceControl::setReturnCode(uint16_t code) {
    std::lock_guard<std::mutex> lock(poolLock);
    routeRequestInfo->usReturnCode = code;
}

void RouteServiceControl::sendEvent(uint16_t id) const {
    RGDelegate::Instance().sendEventMessage_type(id, m_eventKind);
}

std::string RouteServiceControl::makeWalkBusRequest(const RouteCalcInfo& info, const char* limit,
                                                    const char* use, const std::string& type) {
    char url[kRequestSize] = {};
    snprintf(url, sizeof url, "%sstart_lon=%s&start_lat=%s&end_lon=%s&end_lat=%s&limit=%s&use=%s&type=%s",
             pellox::net::kServiceWalkBusRoute,
             URLEnCode::url_encode_int(info.stStartPoint.longitude).c_str(),
             URLEnCode::url_encode_int(info.stStartPoint.latitude).c_str(),
             URLEnCode::url_encode_int(info.stDestPoint.longitude).c_str(),
             URLEnCode::url_encode_int(info.stDestPoint.latitude).c_str(), limit, use, type.c_str());
    if (info.cRequireNameFlag == 1) {
        // snprintf leaves at most 1023 characters and a terminator, so at least one byte remains
        // for the append.
        const size_t used = strlen(url);
        snprintf(url + used, sizeof url - used, "&dest=%s",
                 URLEnCode::url_encode_NSString(info.DestPtName).c_str());
    }
    // The server reads the version even without the key: it goes whenever it fits.
    const size_t bare = strlen(url);
    joinServerMonitiorFieldToUrl(url, sizeof url);
    if (strlen(url) == bare) joinServerVercodeToUrl(url, sizeof url);
    return url;
}
