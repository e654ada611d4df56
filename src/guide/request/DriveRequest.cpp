/*
 * Carries a drive request from queue entry to sent text. Entries are added and cancelled by id in
 * a list that the caller passes in. Sending starts from a zeroed buffer, writes coordinates,
 * condition and optional fields into it, and adds key and version last, before the net layer gets
 * the text. For a reroute, the matched position is reduced to plain values, which replace the
 * request's start and direction before the drive route control receives it.
 */
#include "guide/request/DriveRequest.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/config/Config.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/UINetDeal.h"
#include "engine/net/URLEnCode.h"
#include "engine/os/Tuning.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/records/RouteRecords.h"
#include "guide/request/RouteRequestIds.h"
#include "guide/request/UFOPlainInfo.h"
#include "matching/records/LocationInt.h"

namespace {

// The net layer's wait for each piece of the reply (whole seconds); tests shorten it.
constexpr pellox::tuning::Wait kReplyWait{"guide.drive.reply", 10000};

std::string encodeInt(int32_t value) {
    return URLEnCode::url_encode_int(value);
}

// Bytes that "&key=..." and "&vercode=98" will take.
size_t keyAndVersionLength() {
    // The key is measured in encoded form, since escapes make it longer than its raw text; a null
    // key counts as empty.
    const char* key = UPF_Config_GetServiceKey();
    return std::strlen("&key=") + URLEnCode::url_encode_chars(key ? key : "").size() + std::strlen("&vercode=") +
           std::strlen(pellox::net::kServiceVercode);
}

// The percent-encoded name, cut after the last whole character whose encoding still
// fits in budget bytes (each byte encodes on its own, so the lengths add up).
std::string encodedNameWithin(std::string_view name, size_t budget) {
    std::string out;
    size_t i = 0;
    while (i < name.size()) {
        // Gathers a lead byte with its continuation bytes (10xxxxxx), so that a character is
        // encoded and accepted as a unit.
        size_t end = i + 1;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
        const std::string piece = URLEnCode::url_encode_NSString(name.substr(i, end - i));
        // Stops at the first character that does not fit, even if a shorter one follows, so the
        // result stays a prefix of the name. If a character encodes to nine bytes, a budget of 20
        // keeps two of them, 18 bytes.
        if (out.size() + piece.size() > budget) break;
        out += piece;
        i = end;
    }
    return out;
}

}  // namespace

DriveRequest& DriveRequest::Instance() {
    static DriveRequest request;
    return request;
}

void DriveRequest::makeRouteRequestInfoList_requestList_routeCalcType_requestID(const RouteCalcInfo& request,
                                                                                 std::list<RouteRequestInfo>& list,
                                                                                 int* calcType,
                                                                                 uint16_t* requestID) {
    // Set before the id is checked: with a null requestID the calc type still changes, but no
    // entry is added.
    if (calcType) *calcType = DriveRouteControl::kCalcTypeQueued;
    if (!requestID) return;
    *requestID = NextRouteRequestId(*requestID);
    RouteRequestInfo entry;
    entry.ulRequestID = *requestID;
    entry.ulCalcStatus = RouteRequestInfo::kQueued;
    entry.routeInfo = request;
    list.push_back(std::move(entry));
}

int DriveRequest::requestDriveRouteData_result(const RouteCalcInfo& request, ChunkStruct& reply) {
    // Zeroed because makeDriveRouteURL_url appends to the text the buffer already holds.
    char url[kUrlSize] = {};
    makeDriveRouteURL_url(&request, url);
    // Rounds up to whole seconds: 1500 ms becomes 2 s, and 1 ms does not become 0.
    const int seconds = static_cast<int>((pellox::tuning::ms(kReplyWait) + 999) / 1000);
    return UINetDeal::Instance()->getServiceData_chunkStruct_outTime(url, &reply, seconds);
}

void DriveRequest::makeDriveRouteURL_url(const RouteCalcInfo* request, char* url) {
    if (!request || !url) return;
    std::string text(url);
    text += pellox::net::kServiceDriveRoute;
    text += "start_x=" + encodeInt(request->stStartPoint.longitude);
    text += "&start_y=" + encodeInt(request->stStartPoint.latitude);
    text += "&goal_x=" + encodeInt(request->stDestPoint.longitude);
    text += "&goal_y=" + encodeInt(request->stDestPoint.latitude);
    text += "&condition=" + encodeInt(request->iRCType);
    if (request->iUFOAbsDir > 0) text += "&ufodir=" + encodeInt(request->iUFOAbsDir);
    // Built ahead of the name, which precedes it in the text, because its length counts against
    // the name's budget.
    std::string tail = "&reroute=" + encodeInt(request->cReRouteFlag) + "&eeye_type=1";
    if (request->cRequireNameFlag == 1) {
        const size_t fixed = text.size() + std::strlen("&dest=") + tail.size() + keyAndVersionLength();
        // With 300 fixed bytes the name may take 723 of the 1023 usable ones. From 1023 fixed
        // bytes on the budget is 0, which keeps the unsigned subtraction from wrapping.
        const size_t budget = fixed < kUrlSize - 1 ? kUrlSize - 1 - fixed : 0;
        text += "&dest=" + encodedNameWithin(request->DestPtName, budget);
    }
    text += tail;
    // text began as a copy of url, so copying to the start of the buffer keeps the earlier
    // contents; the limit leaves one byte for the zero.
    const size_t length = std::min(text.size(), kUrlSize - 1);
    std::memcpy(url, text.data(), length);
    url[length] = '\0';
    joinServerMonitiorFieldToUrl(url);
}

void DriveRequest::joinServerMonitiorFieldToUrl(char* url) {
    ::joinServerMonitiorFieldToUrl(url, kUrlSize);
}

void DriveRequest::cancelRouteCalc_requestID(std::list<RouteRequestInfo>& list, uint16_t requestID) {
    for (auto entry = list.begin(); entry != list.end();) {
        if (entry->ulRequestID != requestID) {
            ++entry;
        } else if (entry->ulCalcStatus == RouteRequestInfo::kQueued) {
            entry = list.erase(entry);
        } else {
            // An entry past the queued state stays in the list, where its status can still be
            // read.
            entry->ulCalcStatus = RouteRequestInfo::kCancelled;
            ++entry;
        }
    }
}

void DriveRequest::LocationTOUFOInfo_ufoInfo(const LocationOut& location, UFOPlainInfo* ufo) {
    if (!ufo) return;
    // The road match is tested before the speed, so a vehicle standing on a road is kOnRoad, not
    // kStopped.
    if (location.onRoad) {
        ufo->state = UFOPlainInfo::kOnRoad;
    } else {
        ufo->state = location.speed > 0.0f ? UFOPlainInfo::kMovingOffRoad : UFOPlainInfo::kStopped;
    }
    ufo->longitude = location.longitude;
    ufo->latitude = location.latitude;
    ufo->direction = UFODirFromBearing(location.bearing);
    ufo->speed = location.speed;
    ufo->fow = location.fow;
    ufo->nrc = location.nrc;
    ufo->construct = location.construct;
    ufo->onRoad = location.onRoad;
    ufo->routeprepared = location.routeprepared;
}

// Works on its own copy of the request, so the caller's stays unchanged; destination and way
// points carry over.
void DriveRequest::ReRoute_ReplaceQuestInfoList_routeIndex_requestList_requestID(RouteCalcInfo request,
                                                                                 int routeIndex) {
    DriveRouteControl& control = DriveRouteControl::Instance();
    const DriveRouteLinks links = control.links();
    // The matching service wires its getUFOLocationInfo as the matched position.
    const LocationOut position = links.matchedPosition ? links.matchedPosition() : LocationOut();
    UFOPlainInfo ufo;
    LocationTOUFOInfo_ufoInfo(position, &ufo);
    request.iRCType = routeIndex;
    request.cRequireNameFlag = 1;
    request.stStartPoint = GeoLocation(ufo.longitude, ufo.latitude);
    request.cReRouteFlag = 1;
    // Only a road-matched position supplies a direction, for example 49150 for a bearing of 180
    // degrees. Otherwise -1 makes the request text omit ufodir.
    request.iUFOAbsDir = ufo.state == UFOPlainInfo::kOnRoad ? ufo.direction : -1;
    control.startReRoute(request);
}
