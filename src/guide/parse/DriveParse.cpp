/*
 * Turns a drive route reply that arrives in growing pieces into a route model.
 * ParseRequestData_size_data gets all bytes received so far and moves result.ulParseStatus from
 * kNothingParsed through kHeaderParsed and kFirstPartParsed to kComplete, resuming at the stored
 * status on the next call. parseFirstPart makes the model and parseRest later appends to the same
 * one. Both pass the points to AddGuidePoint in reply order, because the distance, time and node
 * totals in the result record run on from point to point. Once bParseFailed is set, later calls
 * read nothing more of that reply.
 */
#include "guide/parse/DriveParse.h"

#include <algorithm>
#include <utility>

#include "engine/os/UPF.h"
#include "guide/parse/DriveParseHost.h"
#include "guide/parse/ParsedGuidePoint.h"
#include "guide/parse/ReplyCursor.h"
#include "guide/route/RouteCalcResultInfo.h"

namespace {

// The guide-point head: the count (i32) and the shape multiplier (u16).
constexpr size_t kGuideHeadSize = 6;
// An empty guide-point record is the shortest one.
constexpr size_t kEmptyGuideRecordSize = 4;

// The header's sizes must describe a reply whose first part holds the text table, the
// summary and the guide-point head, inside the whole.
bool headerIsSound(const CalcResultHeaderInfo& h) {
    // The sizes are 32-bit values from the reply, so a 32-bit sum could wrap round and pass the
    // test. With a text table of 100 bytes and a summary of 50, guideHead is 27 + 100 + 50 = 177,
    // and ulMidSize must be at least 183.
    const uint64_t guideHead = uint64_t{DriveParse::kHeaderSize} + h.ulLetterDataSize + h.ulAllRouteDataSize;
    return guideHead + kGuideHeadSize <= h.ulMidSize && h.ulMidSize <= h.ulAllSize;
}

// Guide points actually added, for the summary's count once no more will come.
uint32_t guideCount(const DriveDataRoute& route) {
    return static_cast<uint32_t>(route.m_RouteGuideInfoList.size());
}

}  // namespace

DriveParse& DriveParse::Instance() {
    static DriveParse* parser = new DriveParse;  // the route thread may still use it at exit
    return *parser;
}

int DriveParse::ParseRequestData_size_data(const uint8_t* buffer, size_t size) {
    // Loaded once, so the whole call works with one host even if setHost stores another meanwhile.
    DriveParseHost* host = m_host.load();
    if (!host || (!buffer && size > 0)) return 0;
    if (host->RouteCalcIsCancel()) return 0;
    RouteCalcResultInfo& result = host->currentResult();
    if (result.bParseFailed) return 1;

    // The status blocks follow each other as plain ifs, so a single call that brings the whole
    // reply can run from the return code to the finished route.
    if (result.ulParseStatus == RouteCalcResultInfo::kNothingParsed) {
        // The status has not moved yet, so the next call starts again at byte 0 with more data.
        if (size < 2) {
            UPF_DebugLog("[RG] RequestRouteCallBack : size < 2 \n");
            return 1;
        }
        ReplyCursor cursor(buffer, size);
        int16_t code = 0;
        ParseRequestReturnCode_returnCode(cursor, &code);
        // The bits are kept, so a code of -1 is stored as 65535.
        result.usReturnCode = static_cast<uint16_t>(code);
        // A nonzero code leaves the status at kNothingParsed and no model is made; further pieces
        // come back to this line.
        if (code != 0) return host->RouteCalcIsCancel() ? 0 : 1;
        if (size < kHeaderSize) {
            UPF_DebugLog("[RG] RequestRouteCallBack : size < 27 \n");
            return 1;
        }
        if (!ParseRouteHeaderInfo_resultHeaderInfo(cursor, result.calcHeaderInfo) ||
            !headerIsSound(result.calcHeaderInfo)) {
            result.bParseFailed = true;
            return 1;
        }
        result.ulParseStatus = RouteCalcResultInfo::kHeaderParsed;
    }

    if (result.ulParseStatus == RouteCalcResultInfo::kHeaderParsed) {
        const CalcResultHeaderInfo& header = result.calcHeaderInfo;
        if (size < header.ulMidSize) {
            UPF_DebugLog("[RG] RequestRouteCallBack : size < midSize£¨ size = %d£¨midSize = %d \n",
                         static_cast<int>(size), static_cast<int>(header.ulMidSize));
            return 1;
        }
        if (!parseFirstPart(buffer, *host, result)) {
            result.bParseFailed = true;
            return 1;
        }
        // The code is 0 by now, since a nonzero one returns in the block above.
        host->setCalcReturnCode(result.usReturnCode);
        // A cancel seen here ends the call before routeHandedOver, so the host is not given the
        // model.
        if (host->RouteCalcIsCancel()) return 0;
        DriveDataRoute& route = *result.driveDataRoute;
        route.MakeGuideInfoByUseKind(0);
        const bool complete = header.ulMidSize == header.ulAllSize;
        if (complete) route.m_AllRouteInfo.ulLinkCnt = guideCount(route);
        // Must be set before routeHandedOver, which takes it as the model's key; calcInfo was
        // filled by parseFirstPart.
        result.iRouteIndex = result.calcInfo.iRCType;
        host->routeHandedOver(result);
        if (complete) {
            result.ulParseStatus = RouteCalcResultInfo::kComplete;
        } else {
            result.ulParseStatus = RouteCalcResultInfo::kFirstPartParsed;
            host->firstPartUsable();
        }
    }

    // Runs in the same call as the hand-over if all bytes are already there; otherwise the call
    // returns 1 and a later one gets here directly.
    if (result.ulParseStatus == RouteCalcResultInfo::kFirstPartParsed &&
        size >= result.calcHeaderInfo.ulAllSize) {
        if (!parseRest(buffer, *host, result)) {
            result.bParseFailed = true;
            host->setCalcReturnCode(RouteRequest::kNoRoute);
            return 1;
        }
        // parseRest also returns true on a cancel but then leaves the status alone, so the status,
        // not the return value, tells the two apart.
        if (result.ulParseStatus != RouteCalcResultInfo::kComplete) return 0;  // cancelled
    }
    return 1;
}

bool DriveParse::parseFirstPart(const uint8_t* buffer, DriveParseHost& host, RouteCalcResultInfo& result) {
    const CalcResultHeaderInfo& header = result.calcHeaderInfo;
    // The limit is ulMidSize, which the caller has compared with the received size, so the readers
    // stay within bytes that have arrived.
    ReplyCursor cursor(buffer, header.ulMidSize, kHeaderSize);
    // Each section gets a cursor of its announced size, so the next one starts in its place even
    // if a reader leaves bytes over. With sizes 100 and 50 the texts start at 27, the summary at
    // 127 and the guide-point head at 177.
    ReplyCursor textTable = cursor.sub(header.ulLetterDataSize);
    if (!ParseTextDataInfo_textInfo(textTable, result.TextData)) return false;

    auto route = DriveDataRoute::Instance();
    // Fetched before the summary is read, because the summary's reader may replace the request's
    // destination name.
    result.calcInfo = host.headRequest();
    ReplyCursor summary = cursor.sub(header.ulAllRouteDataSize);
    if (!ParseAllRouteInfo_routeCalcInfo_allrouteInfo_simpleNodeInfoArray_textData(
            summary, result.calcInfo, route->m_AllRouteInfo, route->m_RouteSimpleNodeListRecordInfo,
            result.TextData)) {
        return false;
    }
    if (!route->m_RouteSimpleNodeListRecordInfo.empty()) {
        route->m_RouteSimpleNodeInfoList.push_back(route->m_RouteSimpleNodeListRecordInfo.front().arPosList);
    }
    if (!ParseGuideInfoCnt_routeCalcResultInfo(cursor, result)) return false;
    // Every record takes at least 4 bytes, so a count the reply cannot hold is malformed.
    if (result.iGuidePosCnt <= 0 || static_cast<uint64_t>(result.iGuidePosCnt) * kEmptyGuideRecordSize >
                                        header.ulAllSize - cursor.pos()) {
        return false;
    }
    // Provisional, as empty records are counted too. With 10 records announced and 2 of them
    // empty, this stays 10 until the reply is complete and then becomes 8.
    route->m_AllRouteInfo.ulLinkCnt = static_cast<uint32_t>(result.iGuidePosCnt);

    // The first part's records end inside it; the last one ends exactly at ulMidSize
    // unless the count runs out before.
    while (result.ulGuideRecordsRead < static_cast<uint32_t>(result.iGuidePosCnt) &&
           cursor.pos() < header.ulMidSize) {
        ParsedGuidePoint point;
        if (!ParseGuidePosInfo_driveRoute_textInfo_difNodePrecision(cursor, point, result.TextData,
                                                                    result.usDifNodePrecison)) {
            return false;
        }
        // Counts empty records as well, unlike the guide list's size, because parseRest continues
        // the record count from here.
        ++result.ulGuideRecordsRead;
        AddGuidePoint(*route, result, point);
    }
    if (route->m_RouteGuideInfoList.empty()) return false;
    // Stored only after at least one point was added, so a failed first part puts no model into
    // the result.
    result.driveDataRoute = std::move(route);
    return true;
}

bool DriveParse::parseRest(const uint8_t* buffer, DriveParseHost& host, RouteCalcResultInfo& result) {
    const CalcResultHeaderInfo& header = result.calcHeaderInfo;
    ReplyCursor cursor(buffer, header.ulAllSize, header.ulMidSize);
    // Read all of the rest before adding any of it, so that a malformed record leaves the
    // route as it was handed over.
    std::vector<ParsedGuidePoint> points;
    const auto announced = static_cast<uint32_t>(result.iGuidePosCnt);
    // If the first part already held all announced records, this loop does nothing and the route
    // is simply completed below.
    for (uint32_t i = result.ulGuideRecordsRead; i < announced; ++i) {
        ParsedGuidePoint& point = points.emplace_back();
        if (!ParseGuidePosInfo_driveRoute_textInfo_difNodePrecision(cursor, point, result.TextData,
                                                                    result.usDifNodePrecison)) {
            return false;
        }
    }
    // Tested before the first point is added, so a cancel leaves both the model and the status as
    // they were.
    if (host.RouteCalcIsCancel()) return true;
    DriveDataRoute& route = *result.driveDataRoute;
    // Taken before appending, so that MakeGuideInfoByUseKind is given the index of the first new
    // point.
    const uint32_t firstNew = guideCount(route);
    for (ParsedGuidePoint& point : points) {
        ++result.ulGuideRecordsRead;
        AddGuidePoint(route, result, point);
    }
    route.MakeGuideInfoByUseKind(firstNew);
    route.m_AllRouteInfo.ulLinkCnt = guideCount(route);
    result.ulParseStatus = RouteCalcResultInfo::kComplete;
    host.routeCompleted(result);
    return true;
}

// Each optional part goes into its own list, and the guide record notes the list's size before the
// push as the part's index; -1 stands for a part the point lacks. The contents of point are moved
// out, so it can be added only once.
void DriveParse::AddGuidePoint(DriveDataRoute& route, RouteCalcResultInfo& result, ParsedGuidePoint& point) {
    // An empty record takes no index, so ulIndex can lag behind the number of records read.
    if (!point.present) return;
    routeGuideInfo& guide = point.guide;
    routeLinkInfo& link = point.link;
    const auto position = [](size_t n) { return static_cast<int32_t>(n); };

    link.usIndex = static_cast<uint32_t>(route.m_RouteLinkInfoList.size());
    // The total before this link is added: after a first link of 5 nodes, a second one of 3 starts
    // at 5 and the total becomes 8.
    link.usNodeStartIndex = result.ulNodeCount;
    link.usNodeCnt = static_cast<uint32_t>(point.nodes.size());
    link.ulRoadKind = guide.ulRoadKind;
    link.ulLength = guide.ulRoadLen;
    result.ulNodeCount += link.usNodeCnt;
    guide.ulIndex = link.usIndex;
    guide.ulInLinkIndex = link.usIndex;

    // Added before the totals are copied, so they include this link's own length and time. Lengths
    // of 300 and 200 give 300 and 500.
    result.ulRunningDist += guide.ulRoadLen;
    result.ulRunningTime += guide.ulTime;
    guide.ulToRouteStartDist = link.ulToRouteStartDist = result.ulRunningDist;
    guide.ulToRouteStartTime = link.ulToRouteStartTime = result.ulRunningTime;

    route.m_RouteNodeInfoList.push_back(std::move(point.nodes));

    guide.lVoiceGuideIndex = -1;
    if (point.voices) {
        std::vector<voiceInfo>& prompts = *point.voices;
        // One pass from the back moves the prompt of the largest distance to the front.
        for (size_t k = prompts.size(); k-- > 1;) {
            // Distances 100, 500, 300 become 500, 100, 300: only the front place is settled, the
            // others are not sorted.
            if (prompts[k].ulGuideDist > prompts[k - 1].ulGuideDist) std::swap(prompts[k], prompts[k - 1]);
        }
        guide.usHasNormalVoice =
            std::any_of(prompts.begin(), prompts.end(), [](const voiceInfo& v) { return v.iType == 0; });
        guide.lVoiceGuideIndex = position(route.m_VoiceGuideInfoList.size());
        route.m_VoiceGuideInfoList.push_back(std::move(prompts));
    }

    guide.lRouteDetailIndex = -1;
    if (point.detail) {
        guide.lRouteDetailIndex = point.detail->iIndex = position(route.m_RouteDetailInfoList.size());
        route.m_RouteDetailInfoList.push_back(std::move(*point.detail));
    }

    guide.lBroadenMapIndex = -1;
    if (point.broadenMap) {
        BroadenMapGuideInfo& map = *point.broadenMap;
        // The links of all maps share one list, so a map keeps its first link's index. With 12
        // links stored and new ones of 4, 6 and 5 nodes, iLinkIndex is 12 and ulRouteNodeCnt 15.
        map.iLinkIndex = position(route.m_BroadenMapLinkInfoList.size());
        map.ulRouteNodeCnt = 0;
        for (broadenMapLinkInfo& mapLink : point.broadenMapLinks) {
            map.ulRouteNodeCnt += static_cast<uint32_t>(mapLink.iNodeCnt);
            route.m_BroadenMapLinkInfoList.push_back(std::move(mapLink));
        }
        guide.lBroadenMapIndex = position(route.m_BroadenMapInfoList.size());
        route.m_BroadenMapInfoList.push_back(std::move(map));
    }

    guide.lSimpleGuideIndex = -1;
    // Stays 0 unless the panel has a manoeuvre entry; the first such entry wins.
    guide.usGuideCode = 0;
    if (point.simpleGuide) {
        for (const SimpleGuideBaseInfo& entry : point.simpleGuide->arSimpleGuideBaseInfoList) {
            if (IsManoeuvreSimpleCode(entry.iType)) {
                guide.usGuideCode = static_cast<uint16_t>(entry.iType);
                break;
            }
        }
        guide.lSimpleGuideIndex = position(route.m_SimleGuideInfoList.size());
        route.m_SimleGuideInfoList.push_back(std::move(*point.simpleGuide));
    }

    guide.lAttrGuideIndex = -1;
    if (point.roadNames) {
        // The road attribute word gives the link its road type and construction kind.
        link.usRoadAttr = guide.usReserved;
        guide.lAttrGuideIndex = position(route.m_RouteRoadInfoList.size());
        route.m_RouteRoadInfoList.push_back(std::move(*point.roadNames));
    }

    guide.iRelevancePosCnt = static_cast<int32_t>(point.relatedOffsets.size());
    guide.arRelevancePosIndex.clear();
    // Offsets count forward from this point: index 7 with offsets 1 and 2 gives 8 and 9, points
    // that come later in the reply.
    for (uint8_t offset : point.relatedOffsets) guide.arRelevancePosIndex.push_back(guide.ulIndex + offset);

    guide.lWarnIconPosIndex = -1;
    guide.iWarnIconPosCnt = 0;
    if (!point.warnIcons.empty()) {
        guide.lWarnIconPosIndex = position(route.m_WarnIconGuideInfoList.size());
        guide.iWarnIconPosCnt = position(point.warnIcons.size());
        for (WarnIconGuideInfo& icon : point.warnIcons)
            route.m_WarnIconGuideInfoList.push_back(std::move(icon));
    }

    // One link and one guide go in for each present point, which is why the guide could take the
    // link's index above.
    route.m_RouteLinkInfoList.push_back(link);
    route.m_RouteGuideInfoList.push_back(std::move(guide));
}
