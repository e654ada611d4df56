// What the guidance map item tests share: the warning-icon window's items by a short
// name, and a hand-made route of voice points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "guide/guidance/GuideWindows.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/route/DriveDataRoute.h"

namespace guidetest {

using WindowIcon = warnIcon;

struct VoicePoint {
    uint16_t hasPrompt;
    uint16_t guideCode;
    GeoLocation at;
};

// Voice points 100 m apart, each at the end of a link of two nodes from the point before
// (the first from `start`), sorted into the use-kind lists.
inline std::shared_ptr<DriveDataRoute> voiceRoute(const GeoLocation& start, const std::vector<VoicePoint>& points) {
    auto route = DriveDataRoute::Instance();
    GeoLocation from = start;
    for (size_t i = 0; i < points.size(); ++i) {
        routeGuideInfo guide;
        guide.ulIndex = guide.ulInLinkIndex = static_cast<uint32_t>(i);
        guide.ulToRouteStartDist = 100u * static_cast<uint32_t>(i + 1);
        guide.usMark = kGuideMarkVoice;
        guide.usHasNormalVoice = points[i].hasPrompt;
        guide.usGuideCode = points[i].guideCode;
        guide.stPos = points[i].at;
        guide.lSimpleGuideIndex = guide.lBroadenMapIndex = guide.lVoiceGuideIndex = -1;
        routeLinkInfo link;
        link.usIndex = guide.ulIndex;
        link.usNodeStartIndex = 2u * guide.ulIndex;
        route->m_RouteNodeInfoList.push_back({NoteInfo{from}, NoteInfo{guide.stPos}});
        route->m_RouteLinkInfoList.push_back(link);
        route->m_RouteGuideInfoList.push_back(guide);
        from = guide.stPos;
    }
    route->MakeGuideInfoByUseKind(0);
    return route;
}

}  // namespace guidetest
