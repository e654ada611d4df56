// Value records shared by route calculation, guidance and the route screens: the route
// request and its queue entry, the drive route summary, the drive records that guide
// points refer to, the record of the last drive calculation, the remaining distance and
// time, and the display record of a route's rectangle. Texts are UTF-8.
#pragma once

#include "overlay/facade/RouteFitInfo.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"
#include "guide/records/CopyableAtomic.h"

// Travel modes of a request (iModel).
inline constexpr int32_t kRouteModelBus = 0;
inline constexpr int32_t kRouteModelDrive = 1;
inline constexpr int32_t kRouteModelWalk = 2;

// A route request, as screens fill it and the request queue carries it.
struct RouteCalcInfo {
    uint8_t cRequireNameFlag = 0;  // 1: DestPtName is sent and kept; 0: taken from the reply
    uint8_t cScaleLevel = 0;
    uint8_t cInsertEDB = 0;
    uint8_t cReRouteFlag = 0;
    int32_t iUFOAbsDir = 0;  // vehicle direction in 1/65536 of a turn; -1 none
    int32_t iRCType = 0;     // route type: the request's condition and the drive route key 1 to 3
    GeoLocation stStartPoint;
    GeoLocation stDestPoint;
    GeoLocation stWayPoint1;
    GeoLocation stWayPoint2;
    GeoLocation stWayPoint3;
    std::string StartPtName;
    std::string DestPtName;
    std::string WayPt1Name;
    std::string WayPt2Name;
    std::string WayPt3Name;
    std::string DestAddr;
    int32_t iModel = kRouteModelBus;
    uint16_t usReqID = 0;  // given by the request queue; never 0 once queued
};

// One queued or running request of a route controller.
struct RouteRequestInfo {
    // ulCalcStatus values.
    static constexpr uint32_t kIdle = 0;
    static constexpr uint32_t kQueued = 1;
    static constexpr uint32_t kCalculating = 3;
    static constexpr uint32_t kCancelled = 4;

    uint32_t ulRequestID = 0;
    uint32_t ulCalcStatus = kIdle;
    uint16_t usReturnCode = 0;
    RouteCalcInfo routeInfo;
};

// Summary of a drive route.
struct allRouteInfo {
    std::string NaviID;  // not filled
    GeoRect stRouteRange;
    // Guide points (= links) of the route. Set from the announced count when the route is
    // handed over and corrected when it is complete, while guidance may read it.
    CopyableAtomic<uint32_t> ulLinkCnt = 0;
    uint32_t ulNodeCnt = 0;
    uint32_t ulSimpleNodeCnt = 0;
    uint32_t ulTotalLen = 0;  // metres
    uint32_t ulCostTime = 0;  // seconds
    uint32_t ulSimpleNodeListCnt = 0;
    int32_t iSummaryIndex = 0;  // text index of the route summary, as the reply gives it
    int32_t iArriveDist = 0;    // metres; 0: arrival is not judged
    std::string acStartGuideVoice;
    std::string acDestGuideVoice;
};

// One route-detail step.
struct DriveRouteDetailInfo {
    int32_t iHeaderMark = 0;
    int32_t iEndMark = 0;
    int32_t iIndex = 0;        // position in the route's detail list
    uint16_t usGuideCode = 0;  // filled from the guide point in lists handed to screens
    uint16_t usReserved = 0;
    GeoLocation stPos;        // likewise
    std::string acDetailStr;  // with the link length filled in for "*"
};

// Enlarged junction map of a guide point.
struct BroadenMapGuideInfo {
    static constexpr int32_t kHasExits = 0x02;  // iType bit

    int32_t iType = 0;
    int32_t iCancelDist = 0;  // metres to the guide point below which the view closes; may be < 0
    int32_t iExitCnt = 0;
    int32_t iExitSequence = 0;
    int32_t iLinkIndex = 0;  // first of its links in the route's map-link list
    int32_t iLinkCnt = 0;
    uint32_t ulRouteNodeCnt = 0;
    uint32_t ulGuideDist = 0;  // metres to the guide point at which the view opens
    GeoLocation stPos;         // centre of the view
    GeoRect stRARange;
    std::vector<GeoLocation> stPosList;  // exit positions
};

// Road names at a guide point.
struct RouteRoadInfo {
    std::string acCurRoadName;
    std::string acNextRoadName;
};

// Record of the last drive calculation.
struct RouteRequest {
    // usReturnCode values.
    static constexpr uint16_t kSuccess = 0;
    static constexpr uint16_t kNetFail = 1;
    static constexpr uint16_t kCancelled = 0x800;
    static constexpr uint16_t kNoRoute = 0xFFFF;

    uint16_t usReqestType = 0;
    uint16_t usStartLinkNo = 0;
    uint16_t usGuidePointCnt = 0;
    uint16_t usReturnCode = 0;
    std::string ackey;
    std::string acKey;
};

struct RouteRestInfoNode {
    uint32_t ulRestDist = 0;  // metres
    uint32_t ulRestTime = 0;  // seconds
    bool bValidFlag = false;
};

// Remaining distance and time to the destination and the way points.
struct RouteRestInfo {
    RouteRestInfoNode stDest;
    RouteRestInfoNode stWay1;
    RouteRestInfoNode stWay2;
    RouteRestInfoNode stWay3;
};

