/*
 * Supplies the walk-specific parts that the shared route control calls while it calculates, and
 * read access to the stored result. Each accessor takes its route from routeAt once and holds that
 * shared pointer while it reads, so the route cannot be freed under it.
 */
#include "guide/walkbus/WalkRouteControl.h"

#include <utility>

#include "guide/walkbus/WalkBusShared.h"

namespace {

// The walk query's fixed values.
constexpr const char* kWalkLimit = "1";
constexpr const char* kWalkUse = "walk";
constexpr const char* kWalkType = "1";
// The sender's tag of walk events.
constexpr int kWalkEventKind = 2;
// The id a new control starts from.
constexpr uint16_t kWalkFirstId = 1;

}  // namespace

WalkRouteControl& WalkRouteControl::Instance() {
    static WalkRouteControl instance;
    return instance;
}

WalkRouteControl::WalkRouteControl(RouteRequester requester)
    : RouteResultControl(kWalkFirstId, kWalkEventKind, std::move(requester)) {}

std::string WalkRouteControl::makeWalkRouteURL_url(const RouteCalcInfo& info) {
    return makeWalkBusRequest(info, kWalkLimit, kWalkUse, kWalkType);
}

void WalkRouteControl::prepareRequest(RouteCalcInfo& info) const {
    info.iUFOAbsDir = -1;
    info.cReRouteFlag = 0;
}

// The count is the route's own iChildCnt, not the size of walkRouteDetailList.
int WalkRouteControl::getWalkDetailCnt() const {
    const std::shared_ptr<const WalkData> first = routeAt(0);
    return first ? first->iChildCnt : 0;
}

// Here n is a step of the first route.
std::optional<RouteDetailInfo> WalkRouteControl::getWalkDataRouteDetailInfo(int n) const {
    const std::shared_ptr<const WalkData> first = routeAt(0);
    return first ? walkbus::copyAt(first->walkRouteDetailList, n) : std::nullopt;
}

// Here n picks the route, unlike in getWalkDataRouteDetailInfo, and the notes of all its steps
// come back together.
std::shared_ptr<const std::vector<std::vector<NoteInfo>>> WalkRouteControl::getWalkDataRouteNotes(
    int n) const {
    const std::shared_ptr<const WalkData> walk = routeAt(n);
    return walk ? walkbus::member(walk, walk->walkRouteNoteList) : nullptr;
}

std::shared_ptr<const std::vector<RouteDetailInfo>> WalkRouteControl::getWalkRouteDetailInfoList() const {
    const std::shared_ptr<const WalkData> first = routeAt(0);
    return first ? walkbus::member(first, first->walkRouteDetailList) : nullptr;
}
