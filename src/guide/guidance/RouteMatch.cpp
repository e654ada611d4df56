/*
 * Decides once per guidance step whether the vehicle is on the route, then derives its place along
 * it, the route's validity, the off-route state and arrival. RouteMatchProc runs the judgements in
 * a fixed order, each using the status and counters left by those before it. SaveMatchInfo then
 * keeps the fix for later steps and passes the validity to the drive route control, where the next
 * step reads it back. Matching resumes at the stored link and node and only moves forward;
 * ResetRouteGuideInfo alone returns it to the start.
 */
#include "guide/guidance/RouteMatch.h"

#include <cstdlib>

#include "engine/geo/Geodesy.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/guidance/GuideClock.h"
#include "guide/guidance/RouteGeometry.h"
#include "guide/route/DriveDataRoute.h"

namespace {

// The running index counts shape nodes through the whole route, so callers add the link's
// usNodeStartIndex to a node number within the link. They check the result for null before using
// it.
const NoteInfo* nodeAt(const DriveDataRoute& route, uint32_t running) {
    return route.GetRouteOneNodeInfo_nodeIndex(-1, static_cast<int>(running));
}

}  // namespace

RouteMatch& RouteMatch::Instance() {
    static RouteMatch match;
    return match;
}

RouteMatch::RouteMatch() : m_pDataRouteHandle(DriveRouteControl::Instance()) {
    ResetRouteGuideInfo(0);
}

// Several fields cleared here are neither atomic nor locked, so this must not overlap a matching
// step. The validity starts false: a first step that does not match the route therefore already
// raises the reroute wish.
void RouteMatch::ResetRouteGuideInfo(int /*kind*/) {
    m_iMatchStatus.store(kOffRoute);
    m_iMatchOnCnt.store(0);
    m_iMatchOffCnt.store(0);
    m_iMatchLinkIndex.store(0);
    m_iMatchNodeIndex.store(0);
    m_iSimpleNodeIndex.store(0);
    m_ulSimpleDistToStart = 0;
    m_bHaveMatchedFlag.store(false);
    m_bReRouteFlag.store(false);
    m_bRouteValiableFlag.store(false);
    m_bOffRouteFlag.store(false);
    m_bArriveFlag.store(false);
    m_bIsMMNotPrepare = false;
    m_lLastMMPrepareTime = 0;
    m_iRouteInVaildCount.store(0);
    m_stInfPosList = UFOInfo();
    m_stLastONDBRoadInfoPosList = UFOInfo();
    std::lock_guard<std::mutex> lock(placeLock_);
    m_stLastOnRouteRoadInfoPosList = UFOInfo();
    m_vehicleOnRoutePos = VehicleOnRoutePos();
}

VehicleOnRoutePos RouteMatch::getVehicleOnRoutePos() const {
    std::lock_guard<std::mutex> lock(placeLock_);
    return m_vehicleOnRoutePos;
}

UFOInfo RouteMatch::getLastOnRouteInfo() const {
    std::lock_guard<std::mutex> lock(placeLock_);
    return m_stLastOnRouteRoadInfoPosList;
}

bool RouteMatch::IsSamePos_pos2_level(const GeoLocation& a, const GeoLocation& b, int level) {
    if (level < 0 || level > 2) level = 1;
    const int64_t tolerance = kSamePosTolerance[level];
    // The 64-bit difference matters: longitudes of -180 and +180 degrees are about 3.3 billion
    // units apart, more than 32 bits signed can hold.
    return std::llabs(static_cast<int64_t>(a.longitude) - b.longitude) < tolerance &&
           std::llabs(static_cast<int64_t>(a.latitude) - b.latitude) < tolerance;
}

bool RouteMatch::JudgeTwoLineRelation_line(const GeoLocation& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const GeoLocation a(x1, y1);
    const GeoLocation b(x2, y2);
    GeoLocation foot;
    ProjectPointToSegment(&foot, p, a, b);
    const bool within = JudgePointSegmentRelation(foot, GeoSegment{x1, y1, x2, y2}) == GEO_POINT_ON_SEGMENT;
    // A foot outside the segment still counts when it is near either end, which closes small gaps
    // at bends. With the foot 1 m past an end, a fix 5 m from it matches and one 6 m from it does
    // not.
    if (!within && RouteMetres(foot, a) >= kSegmentBeyond && RouteMetres(foot, b) >= kSegmentBeyond) return false;
    return RouteMetres(p, foot) < kSegmentBeside;
}

int RouteMatch::RouteMatchProc(UFOInfo ufo) {
    m_stInfPosList = ufo;
    // One model for the whole step: the current route may be replaced meanwhile.
    const std::shared_ptr<DriveDataRoute> route = m_pDataRouteHandle.getRouteData();
    // The status comes first because the validity, the place and the later judgements depend on
    // it. Saving comes last: until then the last on-road and on-route records still describe
    // earlier steps, which the distance checks need.
    RefreshMatchStatus(route.get());
    RefreshRouteValiableFlag(route.get());
    CalcVehiclePosOnRoute(route.get());
    OffRouteJudge();
    ArriveJudge(route.get());
    m_bReRouteFlag.store(!m_bRouteValiableFlag.load());  // the reroute wish
    SaveMatchInfo();
    return 1;
}

uint32_t RouteMatch::metresToLastOnRoad() const {
    return RouteMetres(m_stInfPosList.stUFOAbsPos, m_stLastONDBRoadInfoPosList.stUFOAbsPos);
}

uint32_t RouteMatch::metresToLastOnRoute() const {
    std::lock_guard<std::mutex> lock(placeLock_);
    return RouteMetres(m_stInfPosList.stUFOAbsPos, m_stLastOnRouteRoadInfoPosList.stUFOAbsPos);
}

// Entering the route takes an on-road fix that matches; leaving depends on the fix. A stopped
// vehicle is not searched for and keeps its stored match within 20 m of the last on-road fix. An
// on-road fix leaves at once if the search fails, while one moving off road must also be more than
// 20 m away. The step that changes the status sets the new side's counter to 1.
void RouteMatch::RefreshMatchStatus(const DriveDataRoute* route) {
    const int mm = m_stInfPosList.iMMStatus;
    if (m_iMatchStatus.load() == kOffRoute) {
        if (mm == UFOInfo::kOnRoad && CalcMatchRoute(route)) {
            m_iMatchStatus.store(kOnRoute);
            m_iMatchOffCnt.store(0);
            m_iMatchOnCnt.store(1);
        } else {
            m_iMatchOffCnt.fetch_add(1);
        }
        return;
    }
    bool leaves = false;
    if (mm == UFOInfo::kStopped) {
        leaves = metresToLastOnRoad() > kLeaveDistance;
    } else if (mm == UFOInfo::kOnRoad) {
        leaves = !CalcMatchRoute(route);
    } else {
        leaves = !CalcMatchRoute(route) && metresToLastOnRoad() > kLeaveDistance;
    }
    if (leaves) {
        m_iMatchStatus.store(kOffRoute);
        m_iMatchOnCnt.store(0);
        m_iMatchOffCnt.store(1);
    } else {
        m_iMatchOnCnt.fetch_add(1);
    }
}

void RouteMatch::RefreshRouteValiableFlag(const DriveDataRoute* route) {
    m_bHaveMatchedFlag.store(m_pDataRouteHandle.getRouteValiableFlag());
    if (m_stInfPosList.routeprepared) {
        m_bIsMMNotPrepare = false;
        m_lLastMMPrepareTime = 0;
    } else if (!m_bIsMMNotPrepare) {
        m_bIsMMNotPrepare = true;
        m_lLastMMPrepareTime = guideclock::nowSeconds();
    }
    // Without an earlier match the route's first node stands in for the last on-route position, so
    // the distance below is measured from the start. The lock must end before metresToLastOnRoute,
    // which takes the same non-recursive mutex.
    if (!m_bHaveMatchedFlag.load()) {
        const NoteInfo* first = route ? nodeAt(*route, 0) : nullptr;
        std::lock_guard<std::mutex> lock(placeLock_);
        m_stLastOnRouteRoadInfoPosList.stUFOAbsPos = first ? first->notePos : GeoLocation();
    }
    if (m_bRouteValiableFlag.load() && m_iMatchStatus.load() == kOffRoute) {
        const uint32_t d = metresToLastOnRoute();
        bool invalid = false;
        bool counted = false;
        if (!m_bHaveMatchedFlag.load()) {
            invalid = d > kFirstInvalidDistance;
        } else if (!m_bIsMMNotPrepare) {
            counted = true;
            // The increment stands before the distance test so that near steps count too. With
            // three steps counted, the next off-route one makes 4, and 31 m then invalidates the
            // route while 30 m does not.
            invalid = m_iRouteInVaildCount.fetch_add(1) + 1 >= kPreparedInvalidSteps && d > kPreparedInvalidDistance;
        } else {
            invalid = guideclock::nowSeconds() - m_lLastMMPrepareTime >= kNotPreparedSeconds &&
                      d > kNotPreparedInvalidDistance;
        }
        if (invalid) {
            if (!counted) m_iRouteInVaildCount.fetch_add(1);
            m_bRouteValiableFlag.store(false);
        }
    }
    // Being on the route makes it valid again in the same step, which also keeps the reroute wish
    // down.
    if (!m_bRouteValiableFlag.load() && m_iMatchStatus.load() == kOnRoute) {
        m_bRouteValiableFlag.store(true);
        m_iRouteInVaildCount.store(0);
    }
}

uint32_t RouteMatch::distanceToMatchedNode(const DriveDataRoute& route, uint32_t link, uint32_t node) const {
    const routeLinkInfo* info = route.m_RouteLinkInfoList.at(link);
    if (!info) return 0;
    // ulToRouteStartDist is measured at the link's end, so the length is taken off to get its
    // start: 1200 with length 300 gives 900, to which the segments before the node are added. A
    // length above the end distance gives 0.
    uint64_t s = info->ulToRouteStartDist >= info->ulLength ? info->ulToRouteStartDist - info->ulLength : 0;
    for (uint32_t j = 0; j < node; ++j) {
        const NoteInfo* a = nodeAt(route, info->usNodeStartIndex + j);
        const NoteInfo* b = nodeAt(route, info->usNodeStartIndex + j + 1);
        if (!a || !b) break;
        s += RouteMetres(a->notePos, b->notePos);
    }
    return s > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(s);
}

void RouteMatch::CalcVehiclePosOnRoute(const DriveDataRoute* route) {
    {
        std::lock_guard<std::mutex> lock(placeLock_);
        m_vehicleOnRoutePos.bVaildFlag = false;
    }
    if (m_iMatchStatus.load() == kOffRoute || !route) return;
    routeID id;
    id.ulGlinkIndex = static_cast<uint32_t>(m_iMatchLinkIndex.load());
    id.usGNodeIndex = static_cast<uint16_t>(m_iMatchNodeIndex.load());
    const size_t linkCount = route->m_RouteLinkInfoList.size();
    if (id.ulGlinkIndex == routeID::kNoLink || id.usGNodeIndex == routeID::kNoNode || id.ulGlinkIndex >= linkCount)
        return;
    const routeLinkInfo& link = route->m_RouteLinkInfoList[id.ulGlinkIndex];
    const size_t nodes = route->nodeCount();
    const uint32_t running = link.usNodeStartIndex + id.usGNodeIndex;
    // A segment needs a following node, so the route's last node cannot start one. Testing for
    // zero first keeps the unsigned subtraction from wrapping.
    if (nodes == 0 || running >= nodes - 1) return;
    const NoteInfo* a = nodeAt(*route, running);
    const NoteInfo* b = nodeAt(*route, running + 1);
    if (!a || !b) return;
    GeoLocation foot;
    ProjectPointToSegment(&foot, m_stInfPosList.stUFOAbsPos, a->notePos, b->notePos);
    int64_t distance = 0;
    const bool lastSegment = id.ulGlinkIndex + 1 == linkCount && link.usNodeCnt >= 2 &&
                             id.usGNodeIndex >= link.usNodeCnt - 2;
    // The last segment is measured back from the link's end distance, so summed rounding cannot
    // shift the distance at the destination. With the end at 5000 m and the foot 30 m before it,
    // the result is 4970.
    if (!lastSegment) {
        distance = static_cast<int64_t>(distanceToMatchedNode(*route, id.ulGlinkIndex, id.usGNodeIndex)) +
                   RouteMetres(a->notePos, foot);
    } else {
        distance = static_cast<int64_t>(link.ulToRouteStartDist) - RouteMetres(foot, b->notePos);
    }
    std::lock_guard<std::mutex> lock(placeLock_);
    m_vehicleOnRoutePos.bVaildFlag = true;
    m_vehicleOnRoutePos.ulDist = distance < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(distance, UINT32_MAX));
    m_vehicleOnRoutePos.projPos = foot;
    m_vehicleOnRoutePos.routeIDInfo = id;
}

// The flag rises at the third off-route step in a row or later, once the vehicle is over 10 m from
// its last on-route fix, and then holds until a step on the route clears it. The event goes out
// only when the flag changes.
void RouteMatch::OffRouteJudge() {
    if (!m_bHaveMatchedFlag.load()) return;
    const bool before = m_bOffRouteFlag.load();
    if (m_iMatchStatus.load() == kOnRoute) {
        m_bOffRouteFlag.store(false);
    } else if (!before && m_iMatchOffCnt.load() > kOffRouteSteps && metresToLastOnRoute() > kOffRouteDistance) {
        m_bOffRouteFlag.store(true);
    }
    if (m_bOffRouteFlag.load() != before) RGDelegate::Instance().sendEventMessage_type(kRGEventMatchStatus, kEventKindGuide);
}

void RouteMatch::ArriveJudge(const DriveDataRoute* route) {
    m_bArriveFlag.store(false);
    if (!route) return;
    const allRouteInfo& summary = route->m_AllRouteInfo;
    if (m_iMatchStatus.load() == kOffRoute) {
        if (m_pDataRouteHandle.getGuidePosDownState() == 1) return;
        if (summary.iArriveDist <= 0 || route->m_RouteGuideInfoList.empty()) return;
        const GeoLocation dest = m_pDataRouteHandle.GetRouteCalcInfo().stDestPoint;
        const uint64_t d1 = RouteMetres(m_stInfPosList.stUFOAbsPos, dest);
        const uint64_t d2 = RouteMetres(route->m_RouteGuideInfoList.back().stPos, dest);
        // The last guide point may lie away from the destination, so its gap widens the radius: an
        // arrival distance of 30 and a gap of 50 accept anything under 80 m.
        if (d1 < static_cast<uint64_t>(summary.iArriveDist) + d2) m_bArriveFlag.store(true);
        return;
    }
    if (m_pDataRouteHandle.GetRouteGuidePosCntsByUserKind_useKind(DriveRouteControl::kCurrentRouteKey, kUseKindAll) < 1)
        return;
    const std::optional<routeGuideInfo> current = m_pDataRouteHandle.GetCurRouteGuidePosInfo(kUseKindAll);
    if (!current) return;
    // On the route, arrival needs the last index to be current: with ulLinkCnt 12, ulIndex must be
    // 11. Testing iArriveDist above zero first keeps a negative value from becoming a huge
    // unsigned limit.
    if (summary.ulLinkCnt.load() == current->ulIndex + 1 && summary.iArriveDist > 0 &&
        m_pDataRouteHandle.getRouteRestInfo().stDest.ulRestDist < static_cast<uint32_t>(summary.iArriveDist)) {
        m_bArriveFlag.store(true);
    }
}

void RouteMatch::SaveMatchInfo() {
    if (m_stInfPosList.iMMStatus == UFOInfo::kOnRoad) m_stLastONDBRoadInfoPosList = m_stInfPosList;
    if (m_iMatchStatus.load() == kOnRoute) {
        {
            std::lock_guard<std::mutex> lock(placeLock_);
            m_stLastOnRouteRoadInfoPosList = m_stInfPosList;
        }
        m_bHaveMatchedFlag.store(true);
    }
    // Clearing the counters here keeps off-route steps from adding up while the route stays
    // invalid. The control's reroute flag is only raised here, never lowered.
    if (m_bReRouteFlag.load()) {
        m_stLastONDBRoadInfoPosList = UFOInfo();
        m_iMatchOnCnt.store(0);
        m_iMatchOffCnt.store(0);
        m_iMatchStatus.store(kOffRoute);
        m_pDataRouteHandle.setReRouteFlag(true);
    }
    m_pDataRouteHandle.setRouteValiableFlag(m_bRouteValiableFlag.load());
}

bool RouteMatch::CalcMatchRoute(const DriveDataRoute* route) {
    if (!route) return false;
    const size_t linkCount = route->m_RouteLinkInfoList.size();
    const uint32_t startLink = static_cast<uint32_t>(m_iMatchLinkIndex.load());
    if (startLink >= linkCount) return false;
    const GeoLocation& p = m_stInfPosList.stUFOAbsPos;
    bool found = false;
    uint32_t foundLink = 0;
    uint32_t foundNode = 0;
    // The first fitting segment wins, not the nearest one, and segments before the stored match
    // are not tried again. A failed search leaves the stored indexes untouched.
    for (uint32_t l = startLink; l < linkCount && !found; ++l) {
        const routeLinkInfo& link = route->m_RouteLinkInfoList[l];
        // A fix on the route's final node is matched to the segment ending there, because a match
        // names a segment's first node: 5 nodes give node 3.
        if (link.usIndex + 1 == linkCount && link.usNodeCnt > 1) {
            const NoteInfo* last = nodeAt(*route, link.usNodeStartIndex + link.usNodeCnt - 1);
            if (last && last->notePos.compare(p)) {
                found = true;
                foundLink = l;
                foundNode = link.usNodeCnt - 2;
                break;
            }
        }
        const uint32_t first = l == startLink ? static_cast<uint32_t>(m_iMatchNodeIndex.load()) : 0;
        for (uint32_t j = first; j + 1 < link.usNodeCnt; ++j) {
            const NoteInfo* a = nodeAt(*route, link.usNodeStartIndex + j);
            const NoteInfo* b = nodeAt(*route, link.usNodeStartIndex + j + 1);
            if (!a || !b) break;
            if (IsSamePos_pos2_level(a->notePos, b->notePos, 2)) continue;
            if (JudgeTwoLineRelation_line(p, a->notePos.longitude, a->notePos.latitude, b->notePos.longitude,
                                          b->notePos.latitude)) {
                found = true;
                foundLink = l;
                foundNode = j;
                break;
            }
        }
    }
    if (!found) return false;
    const bool changed = static_cast<uint32_t>(m_iMatchLinkIndex.load()) != foundLink ||
                         static_cast<uint32_t>(m_iMatchNodeIndex.load()) != foundNode;
    m_iMatchLinkIndex.store(static_cast<int>(foundLink));
    m_iMatchNodeIndex.store(static_cast<int>(foundNode));
    if (changed) refreshSimpleNodeMatchIndex(route);
    return true;
}

void RouteMatch::refreshSimpleNodeMatchIndex(const DriveDataRoute* route) {
    if (!route || route->m_RouteSimpleNodeInfoList.empty()) return;
    const std::vector<NoteInfo>& simple = route->m_RouteSimpleNodeInfoList.front();
    const uint64_t s = distanceToMatchedNode(*route, static_cast<uint32_t>(m_iMatchLinkIndex.load()),
                                             static_cast<uint32_t>(m_iMatchNodeIndex.load()));
    // Index and m_ulSimpleDistToStart advance together, the latter being the metres from the start
    // to that simple node. With segments of 100 and 200 m and a match at 150 m, the index goes
    // from 0 to 1 and the distance to 100.
    size_t i = static_cast<size_t>(std::max(0, m_iSimpleNodeIndex.load()));
    while (i + 1 < simple.size()) {
        const uint32_t length = RouteMetres(simple[i].notePos, simple[i + 1].notePos);
        const uint64_t end = static_cast<uint64_t>(m_ulSimpleDistToStart) + length;
        if (s < end) break;
        m_ulSimpleDistToStart += length;
        ++i;
        // Landing exactly on a node stops there, so following nodes at zero distance are not
        // skipped in the same call.
        if (s == end) break;
    }
    m_iSimpleNodeIndex.store(static_cast<int>(i));
}
