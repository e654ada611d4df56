/*
 * Turns the routes of one fix into ranked candidates and picks the match from them. Each route is
 * reduced to its best piece, whose own score is then blended with those of the candidates it
 * continues, reached through the parent links. The sorted list and the on-road state decide the
 * match, and the state change afterwards depends on the chosen index set there. The history ties
 * the steps together: it decides whether the next search starts afresh, supplies the GPS distance
 * and direction, and has to be unlinked entry by entry when it shrinks.
 */
#include "matching/match/MapMatchModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "matching/match/DriveStatus.h"
#include "matching/match/ExplorNode.h"
#include "matching/match/RouteRoadQuery.h"
#include "matching/network/Road.h"
#include "matching/network/TypeDef.h"
#include "matching/network/makeBlockData.h"
#include "matching/records/ConfigureAttri.h"
#include "matching/records/GEOHelper.h"
#include "matching/store/MemoryData.h"

namespace {

constexpr size_t kGpsCount = 5;     // fixes the route score looks back over: GPS fixes
constexpr size_t kRouteCount = 15;  // route positions
constexpr int kRouteBonus = 10;     // on the guided route; and for every route position

// The index is not checked here, so callers clamp it to the road's points first.
GeoPoint pointOf(const Road& road, int i) {
    return GeoPoint{static_cast<float>(road.m_pointxs[static_cast<size_t>(i)]),
                    static_cast<float>(road.m_pointys[static_cast<size_t>(i)])};
}

GeoPoint positionPoint(const LocationInt& at) {
    return GeoPoint{static_cast<float>(at.longitude), static_cast<float>(at.latitude)};
}

GeoLocation footPosition(const RoadMatchInfo& c) {
    return c.explorNode->road->positionOf(c.x, c.y);
}

// Cuts towards zero: 1.57 radians is 89.95 degrees and gives 89.
int wholeDegrees(float radians) {
    return static_cast<int>(radians * 180.0 / std::numbers::pi);
}

bool isServiceWay(int fow) {
    return fow == 6 || fow == 17;
}

}  // namespace

// Worked out once per fix and shared by all its routes. It holds the fix by reference, so it must
// not outlive the scoring call.
struct MapMatchModel::FixContext {
    const LocationInt& fix;
    uint8_t firstMatch;
    float gpsDistance;  // G: metres the fixes moved over the history
    int gpsDirection;   // A: degrees from the oldest fix looked at to this one
    bool fast;          // the drive status is fast
    bool highwayBefore;  // the previous fix was matched on a road of class 0
};

MapMatchModel::MapMatchModel(int locationType)
    : MapMatchModel(locationType, *MemoryData::Instance(), DriveStatus::instance()) {}

// Pool and drive status are held by reference and must outlive the model.
MapMatchModel::MapMatchModel(int locationType, MemoryData& pool, DriveStatus& driveStatus)
    : locationType(locationType), pool_(pool), driveStatus_(driveStatus) {}

MapMatchModel::~MapMatchModel() {
    cleargpsMatchInfos();
}

size_t MapMatchModel::gpsCnt() const {
    return locationType == MatchLocationType::kRoute ? kRouteCount : kGpsCount;
}

// Distance must be within its limit for a plain follow-on; the time limit is waived when the last
// drive status was stopped, as a parked car may go long without a usable fix. Beyond these limits
// only a tunnel under the last chosen candidate avoids a fresh search.
uint8_t MapMatchModel::needFirstMatch(const LocationInt& fix) const {
    if (gpsMatchInfos.empty()) return 1;
    const ConfigureAttri& attri = ConfigureAttri::instance();
    if (fix.distance <= attri.Two_Gps_Max_Interval_Dis &&
        (fix.timeInterval / 1000 <= attri.Two_Gps_Max_Interval_Time ||
         driveStatus_.lastStatus() == DriveState::kStopped))
        return 0;
    const std::shared_ptr<RoadMatchInfo> chosen = gpsMatchInfos.back()->chosen();
    if (!chosen || !chosen->explorNode) return 1;
    // A car that comes out of a tunnel far from where it went in is followed on.
    return chosen->explorNode->isTunnel(pool_) ? 0 : 1;
}

// Staying on a road asks for less than getting onto one, so the state does not flicker: a score of
// 65 keeps a car on its road (60) but does not put one there (75).
MatchThresholds MapMatchModel::getMatchDegree() const {
    const ConfigureAttri& attri = ConfigureAttri::instance();
    if (onRoadFlag == 1) return {attri.MinToOffRoadMatchDegree, attri.MinOnRoadExpMatchDegree};
    return {attri.MinToOnRoadMatchDegree, attri.MinOffRoadExpMatchDegree};
}

// The cached scores hold for one fix only, so they must go before another fix is scored.
void MapMatchModel::clearNodeMatchInfo() {
    explorNodeMatchInfo.removeAllObjects();
}

std::vector<std::shared_ptr<RoadMatchInfo>> MapMatchModel::calcMatchDegree_routes_lastGpsMatchInfo_IsFistmatch(
    const LocationInt& fix, const std::vector<ExploreRoute>& routes, const GpsMatchInfo* last, uint8_t firstMatch) {
    const ConfigureAttri& attri = ConfigureAttri::instance();
    float gpsDistance = static_cast<float>(fix.distance);
    // One fewer than the look-back, because the fix's own distance is already in the sum. For GPS
    // that makes at most five distances, the same number of steps calcRouteMatchDegree adds up
    // along the roads.
    const size_t looked = std::min(gpsCnt() - 1, gpsMatchInfos.size());
    for (size_t k = 0; k < looked; ++k)
        gpsDistance += static_cast<float>(gpsMatchInfos[gpsMatchInfos.size() - 1 - k]->gpsLocation.distance);
    int gpsDirection = 0;
    if (!gpsMatchInfos.empty()) {
        // With eight GPS entries this is index 3, the fifth newest, which is where the walk back
        // over the parents ends too. Distance and direction thus cover the same stretch as their
        // road counterparts.
        const size_t from = gpsMatchInfos.size() > gpsCnt() ? gpsMatchInfos.size() - gpsCnt() : 0;
        const LocationInt& oldest = gpsMatchInfos[from]->gpsLocation;
        gpsDirection =
            wholeDegrees(GEOHelper::calcAngel(oldest.longitude, oldest.latitude, fix.longitude, fix.latitude));
    }
    const std::shared_ptr<Road> lastRoad = last ? last->matchedRoad() : nullptr;
    const FixContext context{fix,
                             firstMatch,
                             gpsDistance,
                             gpsDirection,
                             driveStatus_.status() == DriveState::kFast,
                             lastRoad && lastRoad->getNRC() == 0};

    clearNodeMatchInfo();
    std::vector<std::shared_ptr<RoadMatchInfo>> out;
    // Many routes: only those that lead the way the car moved are scored.
    const bool filter = last && routes.size() > static_cast<size_t>(attri.maxRoutesSize);
    const GeoPoint from = last ? positionPoint(last->gpsLocation) : GeoPoint{};
    // Direction from the previous fix to this one, against which each route's end is compared.
    const int moved = filter ? GEOHelper::calcPosition(from, positionPoint(fix)) : 0;
    for (const ExploreRoute& route : routes) {
        if (route.empty()) continue;
        if (filter) {
            const ExplorNode& end = *route.back();
            // The end index is clamped to the road's points before it is used, so an index past
            // the end stands for the last point.
            const GeoLocation at = makeBlockData::getGeoPoint_lat_blockID(
                pointOf(*end.road, std::clamp<int>(end.endIndex, 0, static_cast<int>(end.road->m_pointxs.size()) - 1)),
                end.road->m_blockIDData);
            const int toward = GEOHelper::calcPosition(
                from, GeoPoint{static_cast<float>(at.longitude), static_cast<float>(at.latitude)});
            // A turn equal to either limit is still kept; outside them the whole route is dropped
            // without being scored.
            const int turn = GEOHelper::calcVectorAngel_outAngle(moved, toward);
            if (turn < attri.minVectorAngel || turn > attri.maxVectorAngel) continue;
        }
        makeMatchDegree(context, route, out);
    }
    return out;
}

// Lets the best piece stand for the route, gives it its route score and merges it into the
// candidates of the routes before it. The result therefore depends on `out` holding those earlier
// candidates.
void MapMatchModel::makeMatchDegree(const FixContext& fix, const ExploreRoute& route,
                                    std::vector<std::shared_ptr<RoadMatchInfo>>& out) {
    std::shared_ptr<RoadMatchInfo> best;
    for (const std::shared_ptr<ExplorNode>& node : route) {
        std::shared_ptr<RoadMatchInfo> candidate;
        // Routes often share pieces, so a piece is scored once per fix. The cache finds nodes by
        // equality, not identity, so the copy is pointed at this route's own node and keeps this
        // route's parent links.
        if (const std::shared_ptr<RoadMatchInfo> cached = explorNodeMatchInfo.objectForKey(node)) {
            candidate = std::make_shared<RoadMatchInfo>();
            candidate->clone(*cached);
            candidate->explorNode = node;
        } else {
            candidate = calcRoadMatchDegree_LocatInt_node(fix, node);
            explorNodeMatchInfo.setObject_forKey(candidate, node);
        }
        // On a tie the later piece wins: with 80 and 80 the one further along the route is taken.
        if (candidate && (!best || candidate->matchdegree >= best->matchdegree)) best = std::move(candidate);
    }
    if (!best) return;

    bool onRoute = false;
    // Only the GPS model asks for the guided route; the route model gets its bonus for every
    // position in calcRouteMatchDegree, so the two bonuses do not add up.
    if (rgRouteMatch && locationType != MatchLocationType::kRoute)
        onRoute = rgRouteMatch->isAtRgRoute_dtf_isManageResult(best->explorNode->road,
                                                              best->explorNode->isForward(), true) == 1;
    best->routeMatchDegree = calcRouteMatchDegree(fix, *best, onRoute);

    ExplorNode& node = *best->explorNode;
    for (auto it = out.begin(); it != out.end(); ++it) {
        RoadMatchInfo& k = **it;
        // The same piece reached by two routes stays one candidate: the higher route score
        // survives and takes in the other's node. On equal scores the earlier one stays.
        if (k.explorNode->isEqual(node)) {
            if (k.routeMatchDegree < best->routeMatchDegree) {
                // Combine before erasing, as the erase may release the candidate that `k` refers
                // to.
                node.combinExplorNode(*k.explorNode);
                out.erase(it);
            } else {
                k.explorNode->combinExplorNode(node);
            }
            break;
        }
        // The listed candidate is the piece just before this one with the same score, so the
        // further piece replaces it. The loop must stop here, since the erase invalidates the
        // iterator.
        if (k.routeMatchDegree == best->routeMatchDegree && node.parentNode && node.parentNode->isEqual(*k.explorNode)) {
            out.erase(it);
            break;
        }
    }
    // Keeps this candidate out when an equal one survived the merge above.
    if (std::none_of(out.begin(), out.end(), [&](const auto& k) { return k->isEqual(*best); }))
        out.push_back(std::move(best));
}

// Scores each segment of the piece in driving order and returns the best, or null when the piece
// has no segment to score.
std::shared_ptr<RoadMatchInfo> MapMatchModel::calcRoadMatchDegree_LocatInt_node(const FixContext& fix,
                                                                                const std::shared_ptr<ExplorNode>& node) {
    const ExplorNode& n = *node;
    const Road& road = *n.road;
    const int last = static_cast<int>(road.m_pointxs.size()) - 1;
    if (n.startIndex == n.endIndex || last < 1) return nullptr;
    // The fix is brought into the units of the road's own block, in which the road's points are
    // stored; distances are taken there and turned into metres later.
    const GeoPoint at = makeBlockData::getUnitPoint_lat_blockID(fix.fix.longitude, fix.fix.latitude, road.m_blockIDData);
    // The first segment starts at the previous fix's foot point when that lay on this piece.
    const std::shared_ptr<RoadMatchInfo>& parent = n.parent;
    const bool fromFoot = parent && parent->explorNode && parent->explorNode->isEqual(n);
    RoadMatchInfo best;
    bool any = false;
    RoadMatchInfo c;
    const auto consider = [&](int i, int next, bool firstSegment) {
        const GeoPoint start = firstSegment && fromFoot ? GeoPoint{parent->x, parent->y} : pointOf(road, i);
        calcShpMatchDegree(fix, n, i, start, pointOf(road, next), next == last, at, c);
        // Strictly greater, so on a tie the segment reached first is kept.
        if (!any || c.matchdegree > best.matchdegree) {
            best = c;
            any = true;
        }
    };
    // The direction decides the order: forward from 2 to 5 takes segments 2-3, 3-4 and 4-5,
    // backward from 5 to 2 takes 5-4, 4-3 and 3-2.
    if (n.isForward()) {
        const int from = std::clamp<int>(n.startIndex, 0, last), to = std::clamp<int>(n.endIndex, 0, last);
        for (int i = from; i < to; ++i) consider(i, i + 1, i == from);
    } else {
        const int from = std::clamp<int>(n.startIndex, 0, last), to = std::clamp<int>(n.endIndex, 0, last);
        for (int i = from; i > to; --i) consider(i, i - 1, i == from);
    }
    // Different indices can still clamp to one point, such as 5 and 6 on a road whose last index
    // is 4, and then nothing was scored.
    if (!any) return nullptr;
    auto out = std::make_shared<RoadMatchInfo>(best);
    out->explorNode = node;
    return out;
}

// Fills the caller's record for one segment. The record is reused from segment to segment, so the
// values set here must all be written each time.
void MapMatchModel::calcShpMatchDegree(const FixContext& fix, const ExplorNode& node, int i, const GeoPoint& start,
                                       const GeoPoint& end, bool endIsLastPoint, const GeoPoint& at, RoadMatchInfo& out) {
    const double metresPerUnit = typeDef::MetresPerUnit();
    const TwoTuple<GeoPoint> foot = GEOHelper::point_to_line_apeakPoint(start, end, at);
    double distance = GEOHelper::calcTwoPointDistance(at, foot.value);
    if (foot.flag == 0) {
        // Beyond the segment: less so at a road end that a connector carries on from.
        const bool connector = endIsLastPoint && node.road->iDummyCross(node.isForward(), pool_);
        // A foot 20 m away counts as 30 m, or as 22 m where a connector follows.
        distance *= connector ? 1.1 : 1.5;
    }
    out.delMark = 0;
    out.x = foot.value.fX;
    out.y = foot.value.fY;
    out.distance = static_cast<float>(distance * metresPerUnit);
    // Metres from shape point i to the foot, rounded: 12.6 becomes 13. It is measured from the
    // road's point even when the segment started at the previous foot.
    out.dis = static_cast<int16_t>(
        static_cast<int>(GEOHelper::calcTwoPointDistance(foot.value, pointOf(*node.road, i)) * metresPerUnit + 0.5));
    out.shpIndex = static_cast<int16_t>(i);
    // Zero means not worked out yet; the route score and the speed fill it in when they need it.
    out.disToLast = 0;
    out.routeMatchDegree = 0;
    const int heading = node.getExplorAngle(i);
    // A bearing of -1 means none. The parent's angle then carries on, so a missing bearing does
    // not change the heading score along a chain; without a parent the heading is compared with 0.
    if (fix.fix.bearing != -1)
        out.angle = static_cast<int16_t>(GEOHelper::calcVectorAngel_outAngle(fix.fix.bearing, heading));
    else if (node.parent)
        out.angle = node.parent->angle;
    else
        out.angle = static_cast<int16_t>(GEOHelper::calcVectorAngel_outAngle(0, heading));
    const int score = locationType == MatchLocationType::kRoute
                          ? calcRgMatchDegree_node(out)
                          : calcGpsMatchDegree_roadMatchInfo_node_locatIon(out, *node.road, fix.fix.speed,
                                                                           fix.highwayBefore, fix.fast);
    out.matchdegree = static_cast<int8_t>(score);
}

int MapMatchModel::calcGpsMatchDegree_roadMatchInfo_node_locatIon(const RoadMatchInfo& candidate, const Road& road,
                                                                  float speed, bool highwayBefore, bool fast) {
    const ConfigureAttri& attri = ConfigureAttri::instance();
    const double full = attri.MaxMatchDegreeValue;
    const int nrc = road.getNRC();
    const int fow = road.getFow();
    const double scale = highwayBefore && nrc == 0 ? attri.HighWayMaxMatchDis : attri.MaxMatchDis;
    // The road's width is free, and only what lies beyond it costs points. At 30 m from a road of
    // width 10, the remaining 20 m cost a fifth of the full score on the 100 m scale, but a
    // fifteenth on the 300 m scale.
    double distanceScore = full - std::max(static_cast<double>(candidate.distance) - road.getRoadWith(), 0.0) * full / scale;
    if (isServiceWay(fow)) distanceScore -= 5;
    const double angleScore = full - std::abs(candidate.angle) * full / attri.AngelMaxValue;
    const double priorityScore = 0;
    double score;
    // The two weights change places here, so their names fit only the other branch.
    if (angleScore < 20 || fast)
        score = angleScore * attri.DistanceMatchWeight + distanceScore * attri.AngelMatchWeight;
    else
        score = distanceScore * attri.DistanceMatchWeight + angleScore * attri.AngelMatchWeight;
    score += attri.PriorityMatchWeight * priorityScore;
    // Too far away is 0 whatever the heading, and this comes before the speed adjustments so that
    // a bonus cannot lift such a road.
    if (distanceScore < 0) return 0;
    int out = static_cast<int>(score);
    if (!isServiceWay(fow)) {
        const float v = speed;
        if (v > 14 && nrc == 6) out -= 3;
        // Classes 7 and 8 lose 10 as soon as the speed exceeds 4. The bonuses in the other branch
        // need a high speed and form 2: 5 points for class 0 from 25, 3 points for class 2 from
        // 16.
        if (v > 4 && (nrc == 7 || nrc == 8)) {
            out -= 10;
        } else {
            if (v >= 25 && nrc == 0 && fow == 2) out += 5;
            if (v >= 16 && nrc == 2 && fow == 2) out += 3;
        }
    }
    return out;
}

int MapMatchModel::calcRgMatchDegree_node(const RoadMatchInfo& candidate) {
    const ConfigureAttri& attri = ConfigureAttri::instance();
    const double full = attri.MaxMatchDegreeValue;
    // Unlike the GPS score, no road width is taken off: on the 10 m scale, 2 m already cost a
    // fifth, and beyond 10 m the score is 0.
    const double distanceScore = full - full / attri.RGMaxMatchDis * candidate.distance;
    if (distanceScore < 0) return 0;
    const double angleScore = full - std::abs(candidate.angle) * full / attri.RGAngelMaxValue;
    return static_cast<int>(distanceScore * attri.DistanceMatchWeight + angleScore * attri.AngelMatchWeight);
}

// Blends the candidate's own score with the average of its parents, then takes off 5 each for a
// road distance and a direction that do not fit the fixes. Parents' route scores are not used,
// only their own scores.
int8_t MapMatchModel::calcRouteMatchDegree(const FixContext& fix, RoadMatchInfo& candidate, bool onRoute) const {
    const ConfigureAttri& attri = ConfigureAttri::instance();
    const size_t count = gpsCnt();
    int sum = 0;
    size_t seen = 0;
    for (const RoadMatchInfo* p = candidate.parentInfo().get(); p && seen < count; p = p->parentInfo().get()) {
        sum += p->matchdegree;
        ++seen;
    }
    // Dividing by at least 2 holds back a short past: parents of 80 and 70 average 75, but a
    // single parent of 80 counts as 40, and no parent as 0.
    double h = static_cast<double>(sum) / static_cast<double>(std::max<size_t>(seen, 2)) * attri.RouteMatchPercent +
               candidate.matchdegree * (1.0 - attri.RouteMatchPercent);
    if (!fix.firstMatch) {
        // Road distance and direction over the same fixes as the GPS distance and direction.
        int32_t roadDistance = 0;
        RoadMatchInfo* from = &candidate;
        RoadMatchInfo* walk = &candidate;
        // Adds the road metres step by step while `from` moves to the oldest candidate reached, so
        // the sum and the direction below span the same chain.
        for (size_t n = 0; n < count && walk; ++n) {
            if (walk->disToLast == 0) walk->calcDisToLast();
            roadDistance += walk->disToLast;
            walk = walk->parentInfo().get();
            if (walk) from = walk;
        }
        const GeoLocation a = footPosition(*from);
        const GeoLocation b = footPosition(candidate);
        const int roadDirection = wholeDegrees(GEOHelper::calcAngel(a.longitude, a.latitude, b.longitude, b.latitude));
        const float ratio = static_cast<float>(roadDistance) / fix.gpsDistance;
        // Both tests must fail, so short moves are not punished for their ratio: 12 m against 4 m
        // is a ratio of 3 but only 8 m apart. With a GPS distance of 0 the ratio is no use and the
        // 15 m test decides.
        if ((ratio < attri.minRouteDistanceSimilarRatio || ratio > attri.maxRouteDistanceSimilarRatio) &&
            std::abs(static_cast<float>(roadDistance) - fix.gpsDistance) > 15)
            h -= 5;
        if (std::abs(GEOHelper::calcVectorAngel_outAngle(roadDirection, fix.gpsDirection)) > attri.maxRouteAngleSimilar)
            h -= 5;
    }
    int degree = static_cast<int8_t>(static_cast<int>(h));
    if (onRoute) degree += kRouteBonus;
    if (locationType == MatchLocationType::kRoute) degree += kRouteBonus;
    return static_cast<int8_t>(degree);
}

std::optional<MatchResult> MapMatchModel::selectBestMatch_GpsMatchInfo_OldMatchInfo_TwoRslt(
    uint8_t firstMatch, GpsMatchInfo& current, const GpsMatchInfo* last, MatchThresholds thresholds) {
    const ConfigureAttri& attri = ConfigureAttri::instance();
    // Cleared first, so that it stays 0 on each return without a match.
    carDir = 0;
    std::vector<std::shared_ptr<RoadMatchInfo>>& candidates = current.roadMatchInfos;
    if (candidates.empty()) {
        // Nothing to continue from: with the history gone the next fix is searched afresh.
        cleargpsMatchInfos();
        current.retMatchIndex = -1;
        return std::nullopt;
    }
    // Best first, which the choice below relies on; equal scores keep the order in which they were
    // found.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a->routeMatchDegree > b->routeMatchDegree; });
    // Weak or surplus candidates are marked, not removed, so the chosen index still fits the list.
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i]->routeMatchDegree < thresholds.candidate ||
            i > static_cast<size_t>(attri.MaxExpRoadRetainCnt))
            candidates[i]->delMark = 1;
    }
    const int index = candidates.front()->routeMatchDegree < thresholds.onRoad
                          ? -1
                          : getRetMatchIndex_oldGpsmatchInfo_Degree(current, last);
    current.retMatchIndex = static_cast<int16_t>(index);
    if (index < 0) return std::nullopt;
    RoadMatchInfo& chosen = *candidates[static_cast<size_t>(index)];
    // The road that continues the previous match may have been preferred to a better one and still
    // score too low. The index set above is then reset by changeStatus_CurrendStatus.
    if (chosen.routeMatchDegree < thresholds.onRoad) return std::nullopt;

    const ExplorNode& node = *chosen.explorNode;
    MatchResult result;
    result.firstMatch = firstMatch;
    result.reliability = static_cast<int8_t>(current.calcReliability());
    result.matchDegree = chosen.routeMatchDegree;
    result.roadID = node.road->m_iRoadID;
    result.speed = calcUFOSpeed_lastGpsMatchInfo(chosen, current, last);
    const GeoLocation at = footPosition(chosen);
    result.location.longitude = at.longitude;
    result.location.latitude = at.latitude;
    // The reported bearing is the road's heading in driving direction at the foot, not the one the
    // fix brought.
    result.location.bearing = node.getExplorAngle(chosen.shpIndex);
    result.location.speed = result.speed;
    result.location.provider = PositionProvider::kGpsFine;
    // An angle of 44 gives 1, one of 45 gives 0.
    carDir = std::abs(chosen.angle) < 45 ? 1 : 0;
    return result;
}

int MapMatchModel::getRetMatchIndex_oldGpsmatchInfo_Degree(const GpsMatchInfo& current, const GpsMatchInfo* last) const {
    // Stay on the road that continues the previous match unless another is clearly better.
    if (!last || last->roadMatchInfos.empty() || onRoadFlag != 1) return 0;
    const std::vector<std::shared_ptr<RoadMatchInfo>>& candidates = current.roadMatchInfos;
    const RoadMatchInfo& best = *candidates.front();
    const std::shared_ptr<RoadMatchInfo>& bestParent = best.parentInfo();
    const std::shared_ptr<RoadMatchInfo> previous = last->chosen();
    // The best candidate already continues the previous match, so there is nothing to weigh.
    if (!bestParent || !previous || bestParent->isEqual(*previous)) return 0;
    for (size_t i = 1; i < candidates.size(); ++i) {
        const std::shared_ptr<RoadMatchInfo>& parent = candidates[i]->parentInfo();
        if (!parent || !parent->isEqual(*previous)) continue;
        // The list is sorted, so the first candidate found here is the best that continues the
        // previous match, and it alone decides. With a margin of 5 and a best score of 77, a 72
        // keeps its road, a 71 gives way.
        return candidates[i]->routeMatchDegree + ConfigureAttri::instance().MinChangeRoadValue < best.routeMatchDegree
                   ? 0
                   : static_cast<int>(i);
    }
    return 0;
}

// Metres along the road per second since the previous fix: 50 m in 2000 ms give 25. The candidate
// is not const because its distance may be filled in here.
float MapMatchModel::calcUFOSpeed_lastGpsMatchInfo(RoadMatchInfo& chosen, const GpsMatchInfo& current,
                                                   const GpsMatchInfo* last) {
    const int32_t interval = current.gpsLocation.timeInterval;
    // Two fixes of the same time give no speed rather than an infinite one.
    if (!last || !last->matchResult || interval <= 0) return 0;
    if (chosen.disToLast == 0) chosen.calcDisToLast();
    return static_cast<float>(chosen.disToLast) / (static_cast<float>(interval) / 1000.0f);
}

uint8_t MapMatchModel::getCurrentStatus_OnRoadmatchDegree(const GpsMatchInfo& current, int8_t onRoad) const {
    const std::shared_ptr<RoadMatchInfo> chosen = current.chosen();
    return chosen && chosen->routeMatchDegree >= onRoad ? 1 : 0;
}

// Must run after the choice, as it may undo the chosen index. A car that was already off the road
// keeps its history, so its candidates can go on gathering a route score.
void MapMatchModel::changeStatus_CurrendStatus(GpsMatchInfo& current, uint8_t state) {
    if (state == 0) {
        // Off the road the history no longer describes the car: the next search is afresh.
        if (onRoadFlag == 1) cleargpsMatchInfos();
        current.retMatchIndex = -1;
    }
    // Set last, because the test above needs the old state.
    onRoadFlag = state;
}

// A fix without candidates is not kept, as later fixes could link to nothing in it.
uint8_t MapMatchModel::manageOldData(const std::shared_ptr<GpsMatchInfo>& current) {
    if (!current || current->roadMatchInfos.empty()) return 0;
    const size_t keep = locationType == MatchLocationType::kRoute ? kRouteHistory : kGpsHistory;
    while (gpsMatchInfos.size() >= keep) {
        // The second entry is cut loose before the first is dropped, because its candidates link
        // back to that one. Trimming at 11 leaves 10, and the push makes it 11 again.
        cutFromPast(*gpsMatchInfos[1]);
        gpsMatchInfos.pop_front();
    }
    gpsMatchInfos.push_back(current);
    return 1;
}

void MapMatchModel::cutFromPast(GpsMatchInfo& entry) {
    for (const std::shared_ptr<RoadMatchInfo>& c : entry.roadMatchInfos) {
        if (c->explorNode) c->explorNode->unlinkChain();
    }
}

void MapMatchModel::cleargpsMatchInfos() {
    // Newest first: each entry is cut from the one before before that one goes.
    while (!gpsMatchInfos.empty()) {
        cutFromPast(*gpsMatchInfos.back());
        gpsMatchInfos.pop_back();
    }
}

// Back to the state of a new model, except that the guided route set from outside stays.
void MapMatchModel::clear() {
    cleargpsMatchInfos();
    clearNodeMatchInfo();
    onRoadFlag = 0;
    carDir = 0;
}
