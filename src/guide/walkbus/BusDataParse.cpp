/*
 * Turns a bus reply into alternatives, reading each one link by link from a shared cursor. The
 * type letter selects the walk layout or the ride layout, and the link's steps, shape, time and
 * length are then merged into the alternative. All steps end up in one flat list, while stops and
 * shapes are stored in maps beside it. Reads must follow the order of the fields in the reply, and
 * a failed read makes the parse of that alternative return false.
 */
#include "guide/walkbus/BusDataParse.h"

#include <utility>

#include "guide/parse/ReplyGeo.h"
#include "guide/walkbus/WalkBusReply.h"
#include "guide/walkbus/WalkDataParse.h"

namespace {

constexpr const char* kNameSeparator = " > ";

template <typename T>
void append(std::vector<T>& to, std::vector<T>& from) {
    // Moves the items to the end of the target; the source keeps its size but its items are spent.
    for (T& item : from) to.push_back(std::move(item));
}

// Walk shapes under one key: a shape that starts where the last one ends continues it.
void addWalkShape(std::vector<std::vector<NoteInfo>>& shapes, std::vector<NoteInfo>& nodes) {
    // Joining [A, B] and [B, C] gives [A, B, C]: the shared node is dropped from the second shape.
    // An empty shape is never joined and is stored as its own entry.
    if (!shapes.empty() && !shapes.back().empty() && !nodes.empty() &&
        shapes.back().back().compare(nodes.front())) {
        shapes.back().insert(shapes.back().end(), nodes.begin() + 1, nodes.end());
        return;
    }
    shapes.push_back(std::move(nodes));
}

}  // namespace

std::vector<BusData> BusDataParse::parseBusData_dataBuffer_size_returnCode(RouteCalcInfo& request,
                                                                           const uint8_t* data, size_t size,
                                                                           int* returnCode) {
    // The shared walk and bus code reads the head and calls parseRouteData_size_busData for the
    // alternatives.
    return walkbus::parseRoutes<BusData>(request, data, size, returnCode, parseRouteData_size_busData);
}

// On false the route may be partly filled and must not be used.
bool BusDataParse::parseRouteData_size_busData(ReplyCursor& cursor, BusData& route) {
    const uint8_t links = cursor.u8();
    // The totals are summed in 64 bits, as up to 255 links with 32-bit values could overflow an
    // int; they are narrowed only at the end.
    int64_t walkDistance = 0;
    int64_t seconds = 0;
    for (uint8_t i = 0; i < links && cursor.ok(); ++i) {
        const uint8_t type = cursor.u8();
        if (!cursor.ok()) return false;
        // Taken before this link's steps are appended, so it is the index of its first step. After
        // a walk of 3 steps, a ride's stops are stored under key 3.
        const int firstStep = walkbus::clampedTotal(static_cast<int64_t>(route.routeAllDetailInfos.size()));
        if (isWalkLinkType(type)) {
            WalkLinkInfo link;
            link.cType = static_cast<int8_t>(type);
            if (!WalkDataParse::parseWalkDataLink_size_linkInf(cursor, link)) return false;
            makeRouteWalkTime_busData(link, walkDistance);
            seconds += link.iPlayTime;
            append(route.routeAllDetailInfos, link.routeDetailInfoList);
            addWalkShape(route.busRouteNoteList[kBusNotesOfWalks], link.nodeList);
            continue;
        }
        BusLinkInfo link;
        link.cType = static_cast<int8_t>(type);
        if (!parseBusDataLink_size_linkInf(cursor, link)) return false;
        editRouteString_busData(link, route);
        seconds += link.iPlayTime;
        append(route.routeAllDetailInfos, link.routeDetailInfoList);
        route.busStopInfos[firstStep] = std::move(link.busStopInfoList);
        // Rides are never joined, so entry n is the shape of the nth ride, even if it is empty.
        route.busRouteNoteList[kBusNotesOfRides].push_back(std::move(link.nodeList));
    }
    if (!cursor.ok()) return false;
    route.iWalkDistance = walkbus::clampedTotal(walkDistance);
    route.iTotalPlayTime = walkbus::playMinutes(seconds);
    route.iChildCnt = walkbus::clampedTotal(static_cast<int64_t>(route.routeAllDetailInfos.size()));
    // Only after the last link is it known which step ends the route; its former type is
    // overwritten.
    if (!route.routeAllDetailInfos.empty()) route.routeAllDetailInfos.back().iRouteType = kRouteStepLast;
    return true;
}

bool BusDataParse::parseBusDataLink_size_linkInf(ReplyCursor& cursor, BusLinkInfo& link) {
    // The length is read as the argument, so it is taken from the cursor before the text it
    // measures.
    link.strBusId = walkbus::readText(cursor, cursor.u8());
    const uint8_t stops = cursor.u8();
    const uint16_t steps = cursor.u16();
    const std::string name = walkbus::readText(cursor, cursor.u16());
    // Drops a bracketed suffix: "12(A-B)" becomes "12". Without a bracket find gives npos and the
    // whole name stays.
    link.strBusName = name.substr(0, name.find('('));
    link.iLength = cursor.i32();
    link.iPlayTime = cursor.i32();
    // Checked before the counts are used, so a truncated reply does not start the loop with a
    // meaningless count.
    if (!cursor.ok()) return false;
    link.busStopInfoList.reserve(stops);
    for (uint8_t i = 0; i < stops; ++i) {
        BusStopInfo stop;
        if (!parseBusStationInfo_busStopInfo(cursor, stop)) return false;
        link.busStopInfoList.push_back(std::move(stop));
    }
    // The order matters: the steps lie before the shape in the reply, and a failure in them skips
    // the shape.
    return walkbus::readSteps(cursor, steps, static_cast<uint8_t>(link.cType), link.routeDetailInfoList) &&
           walkbus::readShape(cursor, link.nodeList);
}

bool BusDataParse::parseBusStationInfo_busStopInfo(ReplyCursor& cursor, BusStopInfo& stop) {
    stop.strStopID = walkbus::readText(cursor, cursor.u8());
    stop.strStopName = walkbus::readText(cursor, cursor.u16());
    stop.stopPos = replygeo::readLocation(cursor);
    // One check covers all the reads above; on false the caller discards the stop.
    return cursor.ok();
}

void BusDataParse::makeRouteWalkTime_busData(const WalkLinkInfo& link, int64_t& walkDistance) {
    if (isWalkLinkType(static_cast<uint8_t>(link.cType))) walkDistance += link.iLength;
}

void BusDataParse::editRouteString_busData(const BusLinkInfo& link, BusData& route) {
    // The letter is stored signed, so it goes through uint8_t to compare as the byte that was
    // read.
    const int32_t type = static_cast<uint8_t>(link.cType);
    if (type != kRouteLinkBus && type != kRouteLinkMetro && type != kRouteLinkU) return;
    if (link.strBusName.empty()) return;
    // A ride on "12" followed by one on "M1" gives "12 > M1".
    if (!route.strName.empty()) route.strName += kNameSeparator;
    route.strName += link.strBusName;
}
