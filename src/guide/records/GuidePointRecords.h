// The records of a drive route's guide points and of the data they refer to by index:
// voice prompts, panel entries, enlarged-map links and warning icons; and the vehicle's
// place on the route. The reply parser fills them; guidance reads them and changes only
// its own copies. Distances are metres, times seconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/NoteInfo.h"

// usMark bits of a guide point: what follows its shape in the reply.
inline constexpr uint16_t kGuideMarkVoice = 0x80;
inline constexpr uint16_t kGuideMarkDetail = 0x40;
inline constexpr uint16_t kGuideMarkBroadenMap = 0x20;
inline constexpr uint16_t kGuideMarkSimpleGuide = 0x10;
inline constexpr uint16_t kGuideMarkRoadName = 0x08;
inline constexpr uint16_t kGuideMarkRelevanceMask = 0x03;

// Use kinds of the guide-point index lists.
inline constexpr int kUseKindVoice = 0;
inline constexpr int kUseKindDetail = 1;
inline constexpr int kUseKindAll = 2;
inline constexpr int kUseKindCount = 3;

// One guide point: the end of route link ulIndex.
struct routeGuideInfo {
    uint32_t ulIndex = 0;
    uint32_t ulInLinkIndex = 0;
    int32_t lBroadenMapIndex = 0;
    uint16_t usHasNormalVoice = 0;
    uint16_t usGuideCode = 0;  // manoeuvre icon code from its panel entries; 0 none
    uint32_t ulToRouteStartDist = 0;
    GeoLocation stPos;
    uint32_t ulRoadLen = 0;
    uint32_t ulToRouteStartTime = 0;
    uint32_t ulTime = 0;
    uint16_t usMark = 0;
    uint16_t usReserved = 0;  // the road attribute word of its road names
    uint32_t ulRoadKind = 0;
    int32_t lRestDist = 0;
    int32_t iVoiceGuideCnt = 0;
    int32_t iSimpleGuideCnt = 0;
    int32_t iRelevancePosCnt = 0;
    int32_t iWarnIconPosCnt = 0;
    int32_t lVoiceGuideIndex = 0;
    int32_t lSimpleGuideIndex = 0;
    int32_t lRouteDetailIndex = 0;
    int32_t lAttrGuideIndex = 0;
    int32_t lWarnIconPosIndex = 0;
    std::vector<uint32_t> arRelevancePosIndex;  // guide-point indexes of related later points
};

// Prompt kinds (voiceInfo::iType) that are camera prompts.
inline bool IsCameraVoiceType(int type) {
    return (type >= 1 && type <= 8) || type == 11 || type == 13 || type == 15;
}

// One voice prompt of a guide point.
struct voiceInfo {
    uint16_t usLimitSpeed = 0;      // km/h, camera prompts
    uint16_t usWarnCancelDist = 0;  // past the camera, camera prompts
    int32_t iForward = 0;           // length measure of the prompt
    int32_t iPromKind = 0;
    int32_t iType = 0;  // 0 manoeuvre; camera kinds (IsCameraVoiceType); 254 after prompt 12
    uint32_t ulWarnIconToGuidePosDist = 0;  // camera to guide point, camera prompts
    uint32_t ulGuideDist = 0;               // before the point (manoeuvre) or before the camera
    std::string acVoiceStr;                 // "*" marks the distance
};

// One warning icon along the route.
struct WarnIconGuideInfo {
    int32_t iForward = 0;
    int32_t iGuideDist = 0;   // shown below this distance to its guide point
    int32_t iCancelDist = 0;  // removed below this distance to its guide point
    uint16_t usType = 0;
    uint16_t usReserved = 0;
    GeoLocation stPos;
};

// One panel entry of a guide point.
struct SimpleGuideBaseInfo {
    int32_t iType = 0;         // panel code
    uint32_t ulGuideDist = 0;  // shown below this distance to the guide point
    int32_t iCancelDist = 0;   // ends below this distance to the guide point
    std::string acVoiceStr;    // "*" marks the distance
};

// Panel codes that are not manoeuvres: speed limits, highway exits, service areas.
inline bool IsManoeuvreSimpleCode(int code) {
    return !(code >= 231 && code <= 248) && code != 253 && code != 254;
}

// The panel data of one guide point.
struct SimpleGuideInfo {
    uint32_t ulToStartDist = 0;  // 0 in the route; filled in copies handed out
    std::vector<SimpleGuideBaseInfo> arSimpleGuideBaseInfoList;
};

// One link drawn in an enlarged junction map.
struct broadenMapLinkInfo {
    int32_t iNodeCnt = 0;
    std::vector<NoteInfo> routeNodeList;
};

// The matched place on the route.
struct routeID {
    static constexpr uint32_t kNoLink = 0xFFFFFFFFu;
    static constexpr uint16_t kNoNode = 0xFFFF;

    uint32_t ulGlinkIndex = 0;
    uint16_t usGNodeIndex = 0;
    uint16_t usReserved = 0;
};

// The vehicle's place on the route; not to be used unless bVaildFlag is set.
struct VehicleOnRoutePos {
    bool bVaildFlag = false;
    uint32_t ulDist = 0;  // from the route start to projPos
    GeoLocation projPos;
    routeID routeIDInfo;
};
