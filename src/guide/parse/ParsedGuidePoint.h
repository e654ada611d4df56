// One guide-point record of a reply as read, before it is added to the route model: the
// guide point with its link, shape and the data it carries.
#pragma once

#include <optional>
#include <vector>

#include "engine/geo/NoteInfo.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/records/RouteRecords.h"
#include "guide/route/RouteModelRecords.h"

struct ParsedGuidePoint {
    bool present = false;  // false: an empty record, which adds nothing
    routeGuideInfo guide;
    routeLinkInfo link;
    std::vector<NoteInfo> nodes;
    std::optional<std::vector<voiceInfo>> voices;
    std::optional<DriveRouteDetailInfo> detail;
    std::optional<BroadenMapGuideInfo> broadenMap;
    std::vector<broadenMapLinkInfo> broadenMapLinks;
    std::optional<SimpleGuideInfo> simpleGuide;
    std::optional<RouteRoadInfo> roadNames;
    std::vector<uint8_t> relatedOffsets;
    std::vector<WarnIconGuideInfo> warnIcons;
};
