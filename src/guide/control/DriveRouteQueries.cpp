// The drive route control's queries on its routes and guidance's bookkeeping in them.
#include <algorithm>
#include <optional>
#include <utility>

#include "guide/control/DriveRouteControl.h"

namespace {

// Uses shared_ptr's aliasing constructor: the result points at the part but shares the reference
// count of the whole model. Null for either argument gives null, so callers can pass a conditional
// address without a check of their own. The part must be owned by that same model, or the count
// would guard the wrong object.
template <typename T>
std::shared_ptr<const T> partOf(const std::shared_ptr<DriveDataRoute>& route, const T* part) {
    if (!route || !part) return nullptr;
    return std::shared_ptr<const T>(route, part);  // keeps the model alive with its part
}

// Bounds check for the model's per-kind panel arrays; the setters and getters below run it before
// they cast the kind to an unsigned index, where a negative one would turn huge.
bool panelKindOk(int kind) {
    return kind >= 0 && kind < DriveDataRoute::kSimpleGuideKinds;
}

// The guide point at position n of the use kind's list, or null.
const routeGuideInfo* guideAt(const DriveDataRoute& route, int n, int useKind) {
    if (n < 0 || useKind < 0 || useKind >= kUseKindCount) return nullptr;
    // Two steps: the use kind's list holds indices into the guide point list, not the points
    // themselves. With a list of 0, 4, 7, position 1 gives guide point 4. Either lookup can come
    // back null.
    const uint32_t* index = route.m_RouteGuidePosIndexList[useKind].at(static_cast<size_t>(n));
    return index ? route.m_RouteGuideInfoList.at(*index) : nullptr;
}

// The manoeuvre entry of a point's panel data (code 0 and no distance when the data has
// none), or nothing when the point has no panel data.
std::optional<SimpleGuideBaseInfo> panelEntryOf(const DriveDataRoute& route, const routeGuideInfo& guide) {
    // The mark bit and a non-negative index are both needed before the index is used.
    if (!(guide.usMark & kGuideMarkSimpleGuide) || guide.lSimpleGuideIndex < 0) return std::nullopt;
    const SimpleGuideInfo* panel = route.m_SimleGuideInfoList.at(static_cast<size_t>(guide.lSimpleGuideIndex));
    if (!panel) return std::nullopt;
    for (const SimpleGuideBaseInfo& entry : panel->arSimpleGuideBaseInfoList) {
        // The first manoeuvre entry in list order wins; later ones are not looked at.
        if (IsManoeuvreSimpleCode(entry.iType)) return entry;
    }
    return SimpleGuideBaseInfo{};
}

}  // namespace

// The caller must hold poolLock. The current key starts at 0, which is outside the route keys 1 to
// 3, so the lookup finds nothing until a route has been made current.
std::shared_ptr<DriveDataRoute> DriveRouteControl::routeLocked(int key) const {
    if (key == kCurrentRouteKey) key = m_iRouteTypeIndex.load();
    auto found = m_arAllrouteDataList.find(key);
    return found == m_arAllrouteDataList.end() ? nullptr : found->second;
}

// The lock covers just the lookup; the returned pointer then keeps the model alive without it.
// Most queries below start here, so none of them may be called with poolLock held: std::mutex is
// not recursive. Code that already holds the lock uses routeLocked.
std::shared_ptr<DriveDataRoute> DriveRouteControl::getRouteData(int key) const {
    std::lock_guard<std::mutex> lock(poolLock);
    return routeLocked(key);
}

// The head, which is the request being calculated, is counted too, so 1 does not mean that one is
// waiting.
size_t DriveRouteControl::requestListSize() const {
    std::lock_guard<std::mutex> lock(poolLock);
    return m_CalcRequestList.size();
}

RouteRequest DriveRouteControl::getCalcRequesInfo() const {
    std::lock_guard<std::mutex> lock(poolLock);
    return m_calcRequesInfo;
}

RouteRestInfo DriveRouteControl::getRouteRestInfo() const {
    std::lock_guard<std::mutex> lock(poolLock);
    return m_routeRestInfo;
}

// The record is replaced as a whole under the lock, so a reader on another thread gets the old one
// or the new one, not a mix of fields.
void DriveRouteControl::setRouteRestInfo(const RouteRestInfo& rest) {
    std::lock_guard<std::mutex> lock(poolLock);
    m_routeRestInfo = rest;
}

DriveAllRouteResltInfo DriveRouteControl::getAllRouteResultInfo() const {
    std::lock_guard<std::mutex> lock(poolLock);
    return m_AllRouteResultInfo;
}

// Duplicates are not filtered: a key added twice is listed twice by getScreenDrawRouteType, while
// judgeRouteDisp answers the same either way.
void DriveRouteControl::addScreenDrawRouteType(int key) {
    std::lock_guard<std::mutex> lock(poolLock);
    m_screenDrawRouteIndex.push_back(key);
}

std::vector<int> DriveRouteControl::getScreenDrawRouteType() const {
    std::lock_guard<std::mutex> lock(poolLock);
    return m_screenDrawRouteIndex;
}

void DriveRouteControl::clearScreenDrawRouteType() {
    std::lock_guard<std::mutex> lock(poolLock);
    m_screenDrawRouteIndex.clear();
}

// The key is compared as given. Unlike in getRouteData, -1 is not turned into the current key
// here, so pass the real route key.
bool DriveRouteControl::judgeRouteDisp(int key) const {
    std::lock_guard<std::mutex> lock(poolLock);
    for (int drawn : m_screenDrawRouteIndex) {
        if (drawn == key) return true;
    }
    return false;
}

// Keys come out in ascending order, since the map is sorted, whatever order the routes were stored
// in.
std::vector<int> DriveRouteControl::getAllRouteKeys() const {
    std::lock_guard<std::mutex> lock(poolLock);
    std::vector<int> keys;
    for (const auto& entry : m_arAllrouteDataList) keys.push_back(entry.first);
    return keys;
}

size_t DriveRouteControl::getRouteCount() const {
    std::lock_guard<std::mutex> lock(poolLock);
    return m_arAllrouteDataList.size();
}

std::shared_ptr<const allRouteInfo> DriveRouteControl::GetAllRouteInfo() const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    return partOf(route, route ? &route->m_AllRouteInfo : nullptr);
}

// Copied from the control's own record, not from a model, so it answers even when no route is
// held.
RouteCalcInfo DriveRouteControl::GetRouteCalcInfo() const {
    std::lock_guard<std::mutex> lock(poolLock);
    return m_routeCalcInfo;
}

int DriveRouteControl::GetRouteDetailCnt() const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    return route ? static_cast<int>(route->m_RouteGuidePosIndexList[kUseKindDetail].size()) : 0;
}

std::vector<DriveRouteDetailInfo> DriveRouteControl::GetRouteDetailInfo() const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    return route ? route->GetRouteDetailInfo() : std::vector<DriveRouteDetailInfo>();
}

std::shared_ptr<const std::vector<std::vector<NoteInfo>>> DriveRouteControl::GetSimpleRouteNodeList(int key) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData(key);
    return partOf(route, route ? &route->m_RouteSimpleNodeInfoList : nullptr);
}

std::shared_ptr<const AppendList<std::vector<NoteInfo>>> DriveRouteControl::getRouteNodeList(int key) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData(key);
    return partOf(route, route ? &route->m_RouteNodeInfoList : nullptr);
}

// The node is copied out, so the caller keeps no hold on the model. The two indices go on
// unchecked; the model's lookup decides whether they name a node, and its null becomes an empty
// result.
std::optional<NoteInfo> DriveRouteControl::GetRouteOneNodeInfo_linkIndex_nodeIndex(int key, int list, int node) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData(key);
    const NoteInfo* found = route ? route->GetRouteOneNodeInfo_nodeIndex(list, node) : nullptr;
    return found ? std::optional<NoteInfo>(*found) : std::nullopt;
}

int DriveRouteControl::getNodeInfoCount() const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    return route ? static_cast<int>(route->nodeCount()) : 0;
}

int DriveRouteControl::GetRouteLinkCnts() const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    return route ? static_cast<int>(route->m_RouteLinkInfoList.size()) : 0;
}

std::shared_ptr<const AppendList<routeLinkInfo>> DriveRouteControl::getRouteLinkInfo() const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    return partOf(route, route ? &route->m_RouteLinkInfoList : nullptr);
}

std::shared_ptr<const AppendList<uint32_t>> DriveRouteControl::GetRouteGuidePosByUserKind_useKind(int key,
                                                                                                int useKind) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData(key);
    // The use kind is checked before it indexes the array of lists. A missing route and an unknown
    // use kind both give null, so the caller cannot tell them apart.
    if (!route || !route->hasUseKindList(useKind)) return nullptr;
    return partOf(route, &route->m_RouteGuidePosIndexList[useKind]);
}

int DriveRouteControl::GetRouteGuidePosCntsByUserKind_useKind(int key, int useKind) const {
    std::shared_ptr<const AppendList<uint32_t>> list = GetRouteGuidePosByUserKind_useKind(key, useKind);
    // -1 stands for no route or no such list, 0 for a list that exists but is empty.
    return list ? static_cast<int>(list->size()) : -1;
}

std::shared_ptr<const routeGuideInfo> DriveRouteControl::GetRouteGuideOnePosByUserKind_guideIndex_useKind(
    int key, int n, int useKind) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData(key);
    return partOf(route, route ? guideAt(*route, n, useKind) : nullptr);
}

// Gives the node at which the link after the guide point's incoming link starts. With an incoming
// link 4, the start node of link 5 is returned. The list's last point is answered with the route's
// last node instead, without a look at the links.
int DriveRouteControl::getNodeIndexByGuidePosIndex(int n) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route || n < 0) return -1;
    const AppendList<uint32_t>& all = route->m_RouteGuidePosIndexList[kUseKindAll];
    // Read once, so that both tests below use the same length even if the parser appends
    // meanwhile. The range test must come first: with an empty list, count - 1 would wrap around.
    const size_t count = all.size();
    if (static_cast<size_t>(n) >= count) return -1;
    if (static_cast<size_t>(n) == count - 1) return static_cast<int>(route->nodeCount()) - 1;
    const routeGuideInfo* guide = route->m_RouteGuideInfoList.at(all[static_cast<size_t>(n)]);
    const routeLinkInfo* next = guide ? route->m_RouteLinkInfoList.at(guide->ulInLinkIndex + 1) : nullptr;
    return next ? static_cast<int>(next->usNodeStartIndex) : -1;
}

// The result is a position in the use kind's own list, not an index into the guide point list. The
// model's stored position may be negative or past the end of the list; both become -1.
int DriveRouteControl::GetCurGuidePosIndex(int useKind) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route || !route->hasUseKindList(useKind)) return -1;
    const int32_t position = route->curGuidePos(useKind);
    if (position < 0 || static_cast<size_t>(position) >= route->m_RouteGuidePosIndexList[useKind].size()) return -1;
    return position;
}

std::optional<routeGuideInfo> DriveRouteControl::GetCurRouteGuidePosInfo(int useKind) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    const int position = GetCurGuidePosIndex(useKind);
    const routeGuideInfo* guide = route && position >= 0 ? guideAt(*route, position, useKind) : nullptr;
    if (!guide) return std::nullopt;
    routeGuideInfo copy = *guide;
    // The copy's index is overwritten with the position in the use kind's list; the shared model
    // is left as it is. With a list of 2, 5, 9 and position 1, the caller gets guide point 5 with
    // ulIndex 1.
    copy.ulIndex = static_cast<uint32_t>(position);
    return copy;
}

int DriveRouteControl::UpdateCurGuidePosInfo(uint32_t distance) {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    return route ? route->UpDateCurGuidePosInfo(distance) : 0;
}

// Takes the last guide point the list holds at the time of the call. The empty test has to precede
// back().
std::shared_ptr<const routeGuideInfo> DriveRouteControl::GetRouteDestInfo() const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route || route->m_RouteGuideInfoList.empty()) return nullptr;
    return partOf(route, &route->m_RouteGuideInfoList.back());
}

// n counts in the list of all guide points. A negative map index on the point means it has no map,
// and null is returned.
std::shared_ptr<const BroadenMapGuideInfo> DriveRouteControl::GetBroadenMapInfo(int n) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    const routeGuideInfo* guide = route ? guideAt(*route, n, kUseKindAll) : nullptr;
    if (!guide || guide->lBroadenMapIndex < 0) return nullptr;
    return partOf(route, route->m_BroadenMapInfoList.at(static_cast<size_t>(guide->lBroadenMapIndex)));
}

std::vector<broadenMapLinkInfo> DriveRouteControl::getBroadenMapNodeList(int n) const {
    std::vector<broadenMapLinkInfo> links;
    std::shared_ptr<const BroadenMapGuideInfo> map = GetBroadenMapInfo(n);
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!map || !route) return links;
    // The map's links are a run in one list shared by the route's maps. The copy ends at the first
    // missing entry, so the result can be shorter than iLinkCnt: start 10 and count 3 with 12
    // links stored give links 10 and 11.
    for (int k = 0; k < map->iLinkCnt; ++k) {
        const broadenMapLinkInfo* link = route->m_BroadenMapLinkInfoList.at(static_cast<size_t>(map->iLinkIndex + k));
        if (!link) break;
        links.push_back(*link);
    }
    return links;
}

std::shared_ptr<const std::vector<voiceInfo>> DriveRouteControl::GetVoiceGuideInfo(int n) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    const routeGuideInfo* guide = route ? guideAt(*route, n, kUseKindAll) : nullptr;
    if (!guide || guide->lVoiceGuideIndex < 0) return nullptr;
    return partOf(route, route->m_VoiceGuideInfoList.at(static_cast<size_t>(guide->lVoiceGuideIndex)));
}

std::optional<SimpleGuideInfo> DriveRouteControl::GetSimpleGuideInfo(int n) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    const routeGuideInfo* guide = route ? guideAt(*route, n, kUseKindAll) : nullptr;
    if (!guide || guide->lSimpleGuideIndex < 0) return std::nullopt;
    const SimpleGuideInfo* panel = route->m_SimleGuideInfoList.at(static_cast<size_t>(guide->lSimpleGuideIndex));
    if (!panel) return std::nullopt;
    // Copied because the distance from the route's start is filled in from the guide point;
    // writing it into the shared record would change it under other readers.
    SimpleGuideInfo copy = *panel;
    copy.ulToStartDist = guide->ulToRouteStartDist;
    return copy;
}

// Here n indexes the warning list directly, not by way of a guide point as in the queries above.
std::shared_ptr<const WarnIconGuideInfo> DriveRouteControl::GetRouteWarnIconInfo(int n) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route || n < 0) return nullptr;
    return partOf(route, route->m_WarnIconGuideInfoList.at(static_cast<size_t>(n)));
}

std::optional<RouteRoadInfo> DriveRouteControl::getCurRoadInfo() const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    const RouteRoadInfo* names = route ? route->getCurRoadInfo() : nullptr;
    return names ? std::optional<RouteRoadInfo>(*names) : std::nullopt;
}

bool DriveRouteControl::ClearSimpleGuideState() {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route) return false;
    // The states are atomics inside the model, so they are written without poolLock. They belong
    // to this route: after a switch of the current route, the getters read the other model's
    // values.
    for (auto& state : route->m_SimpleGuideState) state.store(0);
    return true;
}

bool DriveRouteControl::SetSimpleGuideState_simpleGuideType(int state, int kind) {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route || !panelKindOk(kind)) return false;
    route->m_SimpleGuideState[static_cast<size_t>(kind)].store(state);
    return true;
}

int DriveRouteControl::GetSimpleGuideState(int kind) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route || !panelKindOk(kind)) return -1;
    return route->m_SimpleGuideState[static_cast<size_t>(kind)].load();
}

bool DriveRouteControl::SetSimpleGuideRestDist_simpleType(int distance, int kind) {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route || !panelKindOk(kind)) return false;
    route->m_SimpleGuideRestLenList[static_cast<size_t>(kind)].store(distance);
    return true;
}

int DriveRouteControl::GetSimpleGuideRestDist(int kind) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route || !panelKindOk(kind)) return 0;
    return route->m_SimpleGuideRestLenList[static_cast<size_t>(kind)].load();
}

// With -1 for no route or a bad kind, a caller can tell that case from a real distance of 0, which
// GetSimpleGuideRestDist cannot show.
int DriveRouteControl::getSimpleGuideRestDist(int kind) const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route || !panelKindOk(kind)) return -1;
    return route->m_SimpleGuideRestLenList[static_cast<size_t>(kind)].load();
}

bool DriveRouteControl::SetNormalSimpleGuideType(int code) {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route) return false;
    route->m_NormalSimpleGuideType.store(code);
    return true;
}

int DriveRouteControl::getNormalSimpleGuideType() const {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    return route ? route->m_NormalSimpleGuideType.load() : -1;
}

void DriveRouteControl::ClearRouteGuideInfo() {
    if (std::shared_ptr<DriveDataRoute> route = getRouteData()) route->ClearRouteGuideInfo();
}

// Clears the panel, finds the first guide point with panel data, itself or through a related
// point, and then chooses between its manoeuvre and the route's first point. Returns 0 whenever
// there is a route, even if it has no guide points and the panel stays cleared.
int DriveRouteControl::SetFirstSimpleGuideState() {
    std::shared_ptr<DriveDataRoute> route = getRouteData();
    if (!route) return -1;
    route->m_NormalSimpleGuideType.store(0);
    for (auto& distance : route->m_SimpleGuideRestLenList) distance.store(0);
    // Only slot 0 of the distances is set; the other panel kinds keep the 0 stored just above.
    auto show = [&](int code, uint32_t toStart) {
        route->m_NormalSimpleGuideType.store(code);
        route->m_SimpleGuideRestLenList[0].store(static_cast<int32_t>(toStart));
    };
    // Works on a snapshot, as the list may grow during the search. It must outlive found and
    // first, which can point into it.
    const auto points = route->m_RouteGuideInfoList.snapshot();
    const routeGuideInfo* found = nullptr;
    SimpleGuideBaseInfo entry;
    // Records the point and its entry on success and leaves both untouched otherwise. A point
    // whose panel data has no manoeuvre still counts as a hit, with the blank entry, and so ends
    // the search.
    auto take = [&](const routeGuideInfo& guide) {
        const std::optional<SimpleGuideBaseInfo> panel = panelEntryOf(*route, guide);
        if (!panel) return false;
        found = &guide;
        entry = *panel;
        return true;
    };
    for (const routeGuideInfo& guide : points) {
        if (take(guide)) break;
        // The related values are positions in the list of all points, hence guideAt rather than
        // direct indexing. The predicate has a side effect: its first match has already filled
        // found and entry, so the iterator is only tested for having stopped early.
        const auto related = std::find_if(guide.arRelevancePosIndex.begin(), guide.arRelevancePosIndex.end(),
                                          [&](uint32_t index) {
                                              const routeGuideInfo* other = guideAt(*route, static_cast<int>(index), kUseKindAll);
                                              return other && take(*other);
                                          });
        if (related != guide.arRelevancePosIndex.end()) break;
    }
    // Guidance's steps show the next guide point itself until a manoeuvre entry is due (a
    // bridge's ends and a road's new name have none): the panel starts as they go on, not
    // with a turn further on that they then put back behind a nearer point.
    const bool dueAtStart = found && found->ulToRouteStartDist < entry.ulGuideDist;
    const routeGuideInfo* first = points.size() > 0 ? &*points.begin() : nullptr;
    // Say the found point lies at 800. With a guide distance of 1000 it is due, and its manoeuvre
    // is shown with 800. With 300 it is not, so a first point at 120 is shown with its own code
    // and 120. If the found point is itself the first, the strict comparison fails and its entry
    // is shown.
    if (first && !dueAtStart && (!found || first->ulToRouteStartDist < found->ulToRouteStartDist))
        show(first->usGuideCode, first->ulToRouteStartDist);
    else if (found)
        show(entry.iType, found->ulToRouteStartDist);
    return 0;
}
