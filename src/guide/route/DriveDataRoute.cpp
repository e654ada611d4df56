/*
 * Answers guidance and screen queries on one route and keeps track of how far along it the vehicle
 * is. Guide points are first classified into index lists by use kind; a position per kind then
 * moves forward through its list as the distance from the start grows. The road name lookup begins
 * at that position, while detail steps and shape nodes are read straight from the lists. Readers
 * take a list's size or snapshot once per walk, so elements appended meanwhile do not disturb
 * them.
 */
#include "guide/route/DriveDataRoute.h"

#include <algorithm>

std::shared_ptr<DriveDataRoute> DriveDataRoute::Instance() {
    return std::make_shared<DriveDataRoute>();
}

DriveDataRoute::DriveDataRoute() {
    // Needed for the positions above all: they must start at kNoCurrentEntry, and the atomic
    // arrays have no initial values in the class.
    ClearRouteGuideInfo();
}

bool DriveDataRoute::IsGuidePosSameKind_routGuideInfo(int kind, const routeGuideInfo& guide) {
    if (kind == kUseKindVoice) return (guide.usMark & kGuideMarkVoice) != 0;
    if (kind == kUseKindDetail) return (guide.usMark & kGuideMarkDetail) != 0;
    // kUseKindAll also ends here; MakeGuideInfoByUseKind lists every point under it without
    // asking.
    return false;
}

void DriveDataRoute::MakeGuideInfoByUseKind(uint32_t first) {
    const size_t count = m_RouteGuideInfoList.size();
    // With 10 points classified and 14 present, a call with 0 handles only 10 to 13. first must
    // not lie beyond the classified count: a call with 12 would leave 10 and 11 unlisted for good,
    // since the count then moves to 14.
    for (size_t i = std::max<size_t>(first, m_classifiedGuideCnt); i < count; ++i) {
        const routeGuideInfo& guide = m_RouteGuideInfoList[i];
        const auto index = static_cast<uint32_t>(i);
        if (IsGuidePosSameKind_routGuideInfo(kUseKindVoice, guide)) {
            m_RouteGuidePosIndexList[kUseKindVoice].push_back(index);
        }
        if (IsGuidePosSameKind_routGuideInfo(kUseKindDetail, guide)) {
            m_RouteGuidePosIndexList[kUseKindDetail].push_back(index);
        }
        m_RouteGuidePosIndexList[kUseKindAll].push_back(index);
    }
    m_classifiedGuideCnt = static_cast<uint32_t>(std::max<size_t>(m_classifiedGuideCnt, count));
}

bool DriveDataRoute::hasUseKindList(int kind) const {
    return kind >= 0 && kind < kUseKindCount && !m_RouteGuidePosIndexList[kind].empty();
}

std::vector<DriveRouteDetailInfo> DriveDataRoute::GetRouteDetailInfo() const {
    std::vector<DriveRouteDetailInfo> out;
    const size_t steps = m_RouteDetailInfoList.size();
    for (uint32_t index : m_RouteGuidePosIndexList[kUseKindDetail].snapshot()) {
        const routeGuideInfo* guide = m_RouteGuideInfoList.at(index);
        if (!guide || guide->lRouteDetailIndex < 0 ||
            static_cast<size_t>(guide->lRouteDetailIndex) >= steps) {
            break;
        }
        // A copy, because position and guide code are filled in here and the route's own step must
        // not change while others read it.
        DriveRouteDetailInfo step = m_RouteDetailInfoList[static_cast<size_t>(guide->lRouteDetailIndex)];
        step.stPos = guide->stPos;
        step.usGuideCode = guide->usGuideCode;
        out.push_back(std::move(step));
    }
    return out;
}

const NoteInfo* DriveDataRoute::GetRouteOneNodeInfo_nodeIndex(int list, int node) const {
    if (node < 0) return nullptr;
    auto k = static_cast<size_t>(node);
    if (list >= 0) {
        const std::vector<NoteInfo>* nodes = m_RouteNodeInfoList.at(static_cast<size_t>(list));
        return nodes && k < nodes->size() ? &(*nodes)[k] : nullptr;
    }
    if (list != -1) return nullptr;
    for (const std::vector<NoteInfo>& nodes : m_RouteNodeInfoList.snapshot()) {
        if (k < nodes.size()) return &nodes[k];
        // Makes the index relative to the next list: with lists of 5 and 3 nodes, node 6 becomes
        // node 1 of the second, and node 8 runs off the end and gives null.
        k -= nodes.size();
    }
    return nullptr;
}

size_t DriveDataRoute::nodeCount() const {
    size_t n = 0;
    for (const std::vector<NoteInfo>& nodes : m_RouteNodeInfoList.snapshot()) n += nodes.size();
    return n;
}

int DriveDataRoute::UpDateCurGuidePosInfo(uint32_t d) {
    for (int kind = 0; kind < kUseKindCount; ++kind) {
        std::atomic<int32_t>& entry = m_curGuidePosIndexList[kind];
        if (entry.load() == kNoCurrentEntry) entry.store(0);
        const int32_t j = entry.load();
        // Once past the last point a kind stays finished until ClearRouteGuideInfo resets it.
        if (j == -1) continue;
        const AppendList<uint32_t>& list = m_RouteGuidePosIndexList[kind];
        const size_t n = list.size();
        if (n == 0 || static_cast<size_t>(j) >= n) continue;
        auto toStart = [&](size_t position) {
            return m_RouteGuideInfoList[list[position]].ulToRouteStartDist;
        };
        // The last entry is the only one from which a kind can finish. A point exactly at distance
        // d is not yet passed and stays current.
        if (static_cast<size_t>(j) == n - 1) {
            if (toStart(static_cast<size_t>(j)) < d) entry.store(-1);
            continue;
        }
        // Takes the first entry at or beyond d, searching from the current one, so the position
        // never moves back when d shrinks. With points at 100, 300 and 500 m, d = 350 moves
        // position 0 to 2. If no entry reaches d, the position is kept.
        for (size_t p = static_cast<size_t>(j); p < n; ++p) {
            if (toStart(p) >= d) {
                if (p != static_cast<size_t>(j)) entry.store(static_cast<int32_t>(p));
                break;
            }
        }
    }
    return 1;
}

int32_t DriveDataRoute::curGuidePos(int kind) const {
    // An unknown kind gives the same -1 as a finished one.
    if (kind < 0 || kind >= kUseKindCount) return -1;
    return m_curGuidePosIndexList[kind].load();
}

// Resets only the bookkeeping; the route's lists and the count of classified points stay, so the
// next update starts again at position 0.
void DriveDataRoute::ClearRouteGuideInfo() {
    m_NormalSimpleGuideType.store(0);
    for (auto& distance : m_SimpleGuideRestLenList) distance.store(0);
    for (auto& state : m_SimpleGuideState) state.store(0);
    for (auto& entry : m_curGuidePosIndexList) entry.store(kNoCurrentEntry);
}

const RouteRoadInfo* DriveDataRoute::getCurRoadInfo() const {
    const AppendList<uint32_t>& list = m_RouteGuidePosIndexList[kUseKindAll];
    const size_t n = list.size();
    int32_t p = m_curGuidePosIndexList[kUseKindAll].load();
    if (p == kNoCurrentEntry) p = 0;
    // A finished kind (-1) has no current road and gives null.
    if (n == 0 || p < 0 || static_cast<size_t>(p) >= n) return nullptr;
    const RouteRoadInfo* kept = nullptr;
    for (size_t position = static_cast<size_t>(p); position < n; ++position) {
        const routeGuideInfo& guide = m_RouteGuideInfoList[list[position]];
        // The first point from here on with its own road name decides, even over a name kept
        // earlier.
        if (guide.usMark & kGuideMarkRoadName) {
            return m_RouteRoadInfoList.at(static_cast<size_t>(guide.lAttrGuideIndex));
        }
        // A point whose ulIndex is 0 can borrow the name of a related point. It is only kept as a
        // fallback, returned when no point up to the end of the list has a name of its own.
        if (guide.ulIndex == 0 && !kept) {
            for (uint32_t related : guide.arRelevancePosIndex) {
                const routeGuideInfo* other = m_RouteGuideInfoList.at(related);
                if (other && (other->usMark & kGuideMarkRoadName)) {
                    kept = m_RouteRoadInfoList.at(static_cast<size_t>(other->lAttrGuideIndex));
                    break;
                }
            }
        }
    }
    return kept;
}
