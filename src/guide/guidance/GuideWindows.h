// The guide-point windows of the route guide: each follows the next guide point ahead,
// collects the items of that point and of its related points, and keeps a state for each
// item until the vehicle has passed it. Item states belong to the sub-guide that times
// them (0 waiting at first).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "guide/records/GuidePointRecords.h"
#include "guide/records/RouteRecords.h"

struct GuideVoice {
    uint32_t ulIndex = 0;
    int iStatus = 0;
    uint32_t ulToStartDist = 0;
    uint32_t ulRestDist = 0;
    voiceInfo voiceData;  // the item's own copy
};

struct BroadenMapGuidePos {
    int iStatus = 0;
    uint32_t ulIndex = 0;
    uint32_t ulToStartDist = 0;
    int32_t lRestDist = 0;
    BroadenMapGuideInfo broadenMapPos;
};

struct warnIcon {
    int iStatus = 0;
    uint32_t ulIndex = 0;
    uint32_t ulToStartDist = 0;
    int32_t lRestDist = 0;
    WarnIconGuideInfo warnIconPosInfo;
};

struct GuideSimplePos {
    uint32_t ulIndex = 0;
    int iStatus = 0;
    int iType = 0;  // panel kind 0 to 5
    uint32_t ulToStartDist = 0;
    int32_t lRestDist = 0;
    SimpleGuideBaseInfo simpleGuideBaseData;
};

struct GuidePosVoiceInfo {
    bool bValid = false;
    bool bMakeVoice = false;
    int32_t lRestDist = 0;
    int32_t lCurGuideTiming = 0;
    std::vector<uint32_t> indexList;  // related points already taken
    routeGuideInfo curGuideInfo;
    std::vector<GuideVoice> guideVoiceList;
};

struct GuideMagMapInfo {
    bool bValid = false;
    bool bMake = false;
    bool bIsNearPos = false;
    int32_t lRestDist = 0;
    std::vector<uint32_t> indexList;
    routeGuideInfo curGuideInfo;
    std::vector<BroadenMapGuidePos> broadenMapInfoList;
};

struct GuideWarIconInfo {
    bool bValid = false;
    bool bMake = false;
    int iWarnInfoStatus = 0;
    int32_t lRestDist = 0;
    routeGuideInfo curGuideInfo;
    std::vector<uint32_t> indexList;
    std::vector<warnIcon> warnIconGuideList;
};

struct GuideSimplePosInfo {
    static constexpr int kKinds = 6;

    bool bMake = false;
    bool bValid = false;
    int iStatus = 0;
    int32_t lRestDist = 0;
    routeGuideInfo curGuideInfo;
    std::vector<uint32_t> indexList;
    std::array<int32_t, kKinds> curSimpleGuideIndex{-1, -1, -1, -1, -1, -1};
    std::vector<GuideSimplePos> simpleGuideInfoList;
};
