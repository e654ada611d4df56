// The walk and bus route models: the steps, shapes, stops and totals that the route
// screens list and the route drawing shows. Texts are UTF-8, distances metres.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/NoteInfo.h"

// Type letters of links and steps.
inline constexpr int32_t kRouteLinkWalk = 'W';
inline constexpr int32_t kRouteLinkWalkToo = 'V';  // a second walk letter, read the same way
inline constexpr int32_t kRouteLinkBus = 'B';
inline constexpr int32_t kRouteLinkMetro = 'M';
inline constexpr int32_t kRouteLinkU = 'U';
inline constexpr int32_t kRouteStepLast = 'E';  // the last step of a bus route

inline bool isWalkLinkType(int32_t type) {
    return type == kRouteLinkWalk || type == kRouteLinkWalkToo;
}

// One step of a walk or bus route: one line of the route text list, one point on the map.
struct RouteDetailInfo {
    int32_t iRouteType = 0;  // 'W' on walk links, the link's letter on bus links, 'E' last of a bus route
    GeoLocation routePos;
    uint16_t usDirect = 0;
    uint16_t usGuideCode = 0;
    std::string strDetail;
};

// One walk link while it is parsed (also a walk leg of a bus route).
struct WalkLinkInfo {
    int8_t cType = 0;
    int8_t cGuideDirect = 0;  // not filled
    int8_t cGuideCode = 0;    // not filled
    int8_t cNameLen = 0;
    int32_t iLength = 0;    // metres
    int32_t iPlayTime = 0;  // seconds
    std::string strName;
    std::vector<RouteDetailInfo> routeDetailInfoList;
    std::vector<NoteInfo> nodeList;
};

// One walk route.
struct WalkData {
    int32_t iChildCnt = 0;
    int32_t iWalkDistance = 0;   // metres
    int32_t iTotalPlayTime = 0;  // whole minutes
    std::vector<RouteDetailInfo> walkRouteDetailList;
    std::vector<std::vector<NoteInfo>> walkRouteNoteList;  // one shape per walk link
};

struct WalkDataRoute {
    int32_t eRouteCalcType = 0;
    int32_t eRouteCalcState = 0;
    std::vector<WalkData> walkRouteDatas;
};

// Records of the walk model that no operation fills.
struct WalkRouteRslt {
    int32_t childCnt = 0;
    int32_t iWalkDistance = 0;
    int32_t iTotalPlayTime = 0;
    std::vector<RouteDetailInfo> routeDetailInfos;
};

struct WalkIndexInfo {
    int8_t cType = 0;
    int32_t iListStartIndex = 0;
    int32_t iListEndIndex = 0;
};

struct RouteSectionInfo {
    int32_t iType = 0;
    int32_t iLength = 0;
    int32_t iPlayTime = 0;
    int32_t iNodeCount = 0;
    int32_t iStationCount = 0;
    GeoLocation startPos;
    GeoLocation endPos;
    std::string strName;
};

struct BusStopInfo {
    GeoLocation stopPos;
    std::string strStopID;
    std::string strStopName;
};

// One bus or rail link while it is parsed.
struct BusLinkInfo {
    int8_t cType = 0;
    int8_t cNameLen = 0;    // not filled
    int8_t cBusIdLen = 0;   // not filled
    int8_t cReverse = 0;    // not filled
    int32_t iLength = 0;    // metres
    int32_t iPlayTime = 0;  // seconds
    std::string strBusId;
    std::string strBusName;  // the line name up to its first "("
    std::vector<NoteInfo> nodeList;
    std::vector<BusStopInfo> busStopInfoList;
    std::vector<RouteDetailInfo> routeDetailInfoList;
};

// Keys of BusData::busRouteNoteList.
inline constexpr int kBusNotesOfRides = 0;  // one shape per bus link
inline constexpr int kBusNotesOfWalks = 2;  // walk shapes, joined where they meet

// One bus route alternative.
struct BusData {
    int32_t iChildCnt = 0;
    int32_t iWalkDistance = 0;   // metres, walk links only
    int32_t iTotalPlayTime = 0;  // whole minutes, all links
    std::string strName;         // the line names joined by " > "
    std::vector<RouteDetailInfo> routeAllDetailInfos;
    // Stops of each bus link, under the index of the link's first step.
    std::map<int, std::vector<BusStopInfo>> busStopInfos;
    std::map<int, std::vector<std::vector<NoteInfo>>> busRouteNoteList;
};

struct BusDataRoute {
    std::vector<BusData> busRouteDatas;
};

// A record of the bus model that no operation fills.
struct BusRouteRslt {
    int32_t iChildCnt = 0;
    int32_t iWalkDistance = 0;
    int32_t iTotalPlayTime = 0;
    std::string strName;
    std::vector<RouteDetailInfo> routeDetailInfos;
};
