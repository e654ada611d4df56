/*
 * Reads the walk routes of a reply: parseRoutes handles the head and calls the route reader, which
 * calls the link reader for each walk link. The steps of the links are joined into one list, while
 * their shapes stay separate.
 */
#include "guide/walkbus/WalkDataParse.h"

#include <utility>

#include "guide/walkbus/WalkBusReply.h"

std::vector<WalkData> WalkDataParse::parseWalkData_dataBuffer_size_returnCode(RouteCalcInfo& request,
                                                                              const uint8_t* data,
                                                                              size_t size, int* returnCode) {
    return walkbus::parseRoutes<WalkData>(request, data, size, returnCode, parseWalkDataRoute_size_walkData);
}

bool WalkDataParse::parseWalkDataRoute_size_walkData(ReplyCursor& cursor, WalkData& route) {
    const uint8_t links = cursor.u8();
    int64_t length = 0;
    int64_t seconds = 0;
    for (uint8_t i = 0; i < links && cursor.ok(); ++i) {
        const uint8_t type = cursor.u8();
        // A link with another letter adds no steps, shape or totals.
        if (!cursor.ok() || !isWalkLinkType(type)) continue;
        WalkLinkInfo link;
        link.cType = static_cast<int8_t>(type);
        if (!parseWalkDataLink_size_linkInf(cursor, link)) return false;
        for (RouteDetailInfo& step : link.routeDetailInfoList)
            route.walkRouteDetailList.push_back(std::move(step));
        route.walkRouteNoteList.push_back(std::move(link.nodeList));
        seconds += link.iPlayTime;
        length += link.iLength;
    }
    if (!cursor.ok()) return false;
    // The sums are kept in 64 bits and clamped once at the end. Seconds are added before they
    // become minutes: two links of 90 s give 3 minutes, not 2.
    route.iWalkDistance = walkbus::clampedTotal(length);
    route.iTotalPlayTime = walkbus::playMinutes(seconds);
    // Counts steps, not links: links of 3 and 2 steps give 5.
    route.iChildCnt = walkbus::clampedTotal(static_cast<int64_t>(route.walkRouteDetailList.size()));
    return true;
}

bool WalkDataParse::parseWalkDataLink_size_linkInf(ReplyCursor& cursor, WalkLinkInfo& link) {
    const uint16_t steps = cursor.u16();
    // The steps are marked 'W' even when the link's own letter is 'V'.
    if (!cursor.ok() || !walkbus::readSteps(cursor, steps, kRouteLinkWalk, link.routeDetailInfoList))
        return false;
    link.iLength = cursor.i32();
    link.iPlayTime = cursor.i32();
    if (!walkbus::readShape(cursor, link.nodeList)) return false;
    link.cNameLen = static_cast<int8_t>(cursor.u8());
    if (link.cNameLen >= 1) link.strName = walkbus::readText(cursor, static_cast<size_t>(link.cNameLen));
    return cursor.ok();
}
