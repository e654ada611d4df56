/*
 * Works out what a fix's candidates imply: the distance driven since the previous fix, the
 * reliability and the chosen road. A candidate reaches the previous fix's candidate through its
 * node's parent, and the roads between through the chain of parentNode links. The choice itself is
 * retMatchIndex, and matchedRoad gives a road only once matchResult is set too.
 */
#include "matching/match/MatchRecords.h"

#include "matching/match/ExplorNode.h"
#include "matching/network/Road.h"
#include "matching/records/ConfigureAttri.h"

bool RoadMatchInfo::isEqual(const RoadMatchInfo& other) const {
    return explorNode && other.explorNode && explorNode->isEqual(*other.explorNode);
}

void RoadMatchInfo::clone(const RoadMatchInfo& other) {
    delMark = other.delMark;
    angle = other.angle;
    distance = other.distance;
    shpIndex = other.shpIndex;
    x = other.x;
    y = other.y;
    dis = other.dis;
    matchdegree = other.matchdegree;
    routeMatchDegree = 0;
}

const std::shared_ptr<RoadMatchInfo>& RoadMatchInfo::parentInfo() const {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::shared_ptr<RoadMatchInfo> none;
    return explorNode ? explorNode->parent : none;
}

int32_t RoadMatchInfo::calcDisToLast() {
    const std::shared_ptr<RoadMatchInfo>& p = parentInfo();
    if (!p || !p->explorNode) {
        disToLast = 0;
        return disToLast;
    }
    const ExplorNode& here = *explorNode;
    const ExplorNode& before = *p->explorNode;
    if (here.isEqual(before)) {
        // On the same node, 80 m left to the road's end before and 50 m now give 30.
        disToLast = before.apeakToRoadEndDistance_distance(p->shpIndex, p->dis) -
                    here.apeakToRoadEndDistance_distance(shpIndex, dis);
        return disToLast;
    }
    // Off the previous road: the rest of it, the roads between, and the way into this one.
    int32_t between = 0;
    // The walk leaves out the node without a parentNode: the previous road enters the sum only by
    // its remainder.
    for (const ExplorNode* n = here.parentNode.get(); n && n->parentNode; n = n->parentNode.get())
        between += n->road->m_iLength;
    // A road of 100 m with 70 m left, 40 m left on the previous road and 25 m between give 100 +
    // 40 + 25 - 70 = 95.
    disToLast = here.road->m_iLength + before.apeakToRoadEndDistance_distance(p->shpIndex, p->dis) + between -
                here.apeakToRoadEndDistance_distance(shpIndex, dis);
    return disToLast;
}

int GpsMatchInfo::calcReliability() const {
    const int threshold = ConfigureAttri::instance().MinToOffRoadMatchDegree;
    int n = 0;
    for (const auto& c : roadMatchInfos) n += c->routeMatchDegree >= threshold ? 1 : 0;
    return n == 0 ? 0 : 100 / n;
}

std::shared_ptr<RoadMatchInfo> GpsMatchInfo::chosen() const {
    if (retMatchIndex < 0 || static_cast<size_t>(retMatchIndex) >= roadMatchInfos.size()) return nullptr;
    return roadMatchInfos[static_cast<size_t>(retMatchIndex)];
}

std::shared_ptr<Road> GpsMatchInfo::matchedRoad() const {
    if (!matchResult) return nullptr;
    const std::shared_ptr<RoadMatchInfo> c = chosen();
    return c && c->explorNode ? c->explorNode->road : nullptr;
}
