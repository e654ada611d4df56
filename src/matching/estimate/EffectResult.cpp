/*
 * Describes a car's place on a road and works out the place some metres further on. A place is a
 * piece of road with a direction, the shape point last passed (shpIndex), the metres driven since
 * that point (dis), and the coordinates and heading there. fromMatch makes the first one from a
 * fix; the makeEffect methods leave it unchanged and return a new place on the same road, past a
 * crossing or along a tunnel, or nothing when the way cannot be followed.
 * makeResultLocation_lastEffectResult then turns the new place into a position to give out.
 */
#include "matching/estimate/EffectResult.h"

#include <algorithm>
#include <cstdlib>

#include "engine/os/UPF.h"
#include "matching/match/ExplorNode.h"
#include "matching/match/MatchRecords.h"
#include "matching/match/RouteRoadQuery.h"
#include "matching/network/Road.h"
#include "matching/network/makeBlockData.h"
#include "matching/records/GEOHelper.h"

namespace {

// A road of another form of way is passed over for one of the same form that turns at
// most this many degrees more.
constexpr int kSameFowTurnMargin = 19;
// Roads a tunnel estimate follows at most (a guard against a ring of roads).
constexpr int kMaxTunnelRoads = 1000;

// Also the number of segments, since segment e joins points e and e + 1. The road must have
// points.
int lastPoint(const Road& road) {
    return static_cast<int>(road.m_pointxs.size()) - 1;
}

int32_t segmentLength(const Road& road, int e) {
    return road.m_distance[static_cast<size_t>(e)];
}

// A piece of the road from its first point to its last in the direction of travel.
std::shared_ptr<ExplorNode> wholePiece(const std::shared_ptr<Road>& road, bool forward) {
    const auto last = static_cast<int16_t>(lastPoint(*road));
    // The order of the two indexes carries the direction: a backward piece starts at the last
    // point and ends at 0.
    return forward ? std::make_shared<ExplorNode>(road, 0, last) : std::make_shared<ExplorNode>(road, last, 0);
}

bool degenerate(const std::shared_ptr<ExplorNode>& piece) {
    // A piece that starts and ends at the same point has no direction to travel in.
    return !piece || piece->startIndex == piece->endIndex;
}

// The connector from the end of `in` into `out` when their ends do not meet.
std::shared_ptr<ExplorNode> connectorInto(const ExplorNode& in, const std::shared_ptr<Road>& out) {
    const std::shared_ptr<Road> dummy = in.road->getDummyRoad_outRoad(in.isForward(), out);
    // No connector, or one without length, means that the car can go straight onto the next road.
    if (!dummy || dummy->m_iLength <= 0) return nullptr;
    return std::make_shared<ExplorNode>(dummy, 0, 1);
}

// Heading of travel on the piece's last segment, and on its first.
int arrivingHeading(const ExplorNode& piece) {
    // The heading is asked for at the point where the last segment begins: the last but one going
    // forward, point 1 going backward.
    return piece.isForward() ? piece.getExplorAngle(lastPoint(*piece.road) - 1) : piece.getExplorAngle(1);
}
int leavingHeading(const ExplorNode& piece) {
    return piece.isForward() ? piece.getExplorAngle(0) : piece.getExplorAngle(lastPoint(*piece.road));
}

}  // namespace

// The fix must have a match result and a chosen road piece, which addPos_matchType_explore checks
// before calling.
EffectResult EffectResult::fromMatch(const GpsMatchInfo& fix, int matchMode) {
    EffectResult r;
    const std::shared_ptr<RoadMatchInfo> chosen = fix.chosen();
    r.resultLocation = LocationOut::toLocationOut(fix.matchResult->location);
    r.dis = chosen->dis;
    // A copy that runs on to the road's end: the search may have cut the piece short, and
    // the matching thread's history must neither be changed nor kept alive from here.
    r.explorNode = wholePiece(chosen->explorNode->road, chosen->explorNode->isForward());
    r.shpIndex = chosen->shpIndex;
    r.x = chosen->x;
    r.y = chosen->y;
    r.angle = fix.matchResult->location.bearing;
    // Comes after explorNode is set, because the road's attributes are read from it.
    r.setResultLocation_matchMode(fix, matchMode);
    return r;
}

// Adds the road's attributes and the fix's own measurements to the position; speed and accuracy
// are those of the raw fix, not of the match.
void EffectResult::setResultLocation_matchMode(const GpsMatchInfo& fix, int matchMode) {
    const Road& road = *explorNode->road;
    resultLocation.reliability = fix.matchResult->reliability;
    resultLocation.matchdegree = fix.matchResult->matchDegree;
    resultLocation.fow = road.getFow();
    resultLocation.nrc = road.getNRC();
    resultLocation.construct = road.getConstructType();
    resultLocation.onRoad = 1;
    resultLocation.modle = matchMode;
    resultLocation.frequency = fix.gpsLocation.frequency;
    resultLocation.provider = fix.gpsLocation.provider;
    resultLocation.speed = fix.gpsLocation.speed;
    resultLocation.accuracy = fix.gpsLocation.accuracy;
}

// The place where a car enters the piece: point 0 going forward, the last point going backward.
EffectResult EffectResult::atPieceStart(std::shared_ptr<ExplorNode> piece) {
    EffectResult r;
    const Road& road = *piece->road;
    const int at = piece->isForward() ? 0 : lastPoint(road);
    r.shpIndex = static_cast<int16_t>(at);
    r.x = road.m_pointxs[static_cast<size_t>(at)];
    r.y = road.m_pointys[static_cast<size_t>(at)];
    r.angle = piece->getExplorAngle(at);
    r.explorNode = std::move(piece);
    return r;
}

// The place at the far end, expressed as the last segment driven in full. On a road of five points
// that is shpIndex 3 with the length of segment 3 going forward, and shpIndex 1 with the length of
// segment 0 going backward. The road needs at least two points.
EffectResult EffectResult::pushToLstRoadEnd(std::shared_ptr<ExplorNode> piece) {
    EffectResult r;
    const Road& road = *piece->road;
    const int last = lastPoint(road);
    if (piece->isForward()) {
        r.x = road.m_pointxs.back();
        r.y = road.m_pointys.back();
        r.angle = piece->getExplorAngle(last - 1);
        r.dis = segmentLength(road, last - 1);
        r.shpIndex = static_cast<int16_t>(last - 1);
    } else {
        r.x = road.m_pointxs.front();
        r.y = road.m_pointys.front();
        r.angle = piece->getExplorAngle(1);
        r.dis = segmentLength(road, 0);
        r.shpIndex = 1;
    }
    r.explorNode = std::move(piece);
    return r;
}

// Walks the segments from i0 up to, but not including, i1 until the metres are used up. From 4 m
// into a 10 m segment, 15 m on: the first segment offers 6, so the place is 15 + 4 - 10 = 9 m into
// the next one. Nothing comes back when the segments end first.
std::optional<EffectResult> EffectResult::calcPositivePosition_distance_startIndex_endIndex(const EffectResult& base,
                                                                                          int32_t metres, int i0,
                                                                                          int i1) {
    const Road& road = *base.explorNode->road;
    i1 = std::min(i1, lastPoint(road));
    int32_t sum = 0;
    for (int e = std::max(i0, 0); e < i1; ++e) {
        const int32_t length = segmentLength(road, e);
        sum += length;
        // The sum starts at the shape point behind the car, so the metres already driven on that
        // segment are taken off.
        if (sum - base.dis < metres) continue;
        const int32_t on = metres + base.dis - (sum - length);
        // A segment without length would divide by zero; its first point is used.
        const double f = length > 0 ? static_cast<double>(on) / length : 0.0;
        EffectResult r;
        r.x = static_cast<float>(road.m_pointxs[static_cast<size_t>(e)] +
                                 f * (road.m_pointxs[static_cast<size_t>(e) + 1] - road.m_pointxs[static_cast<size_t>(e)]));
        r.y = static_cast<float>(road.m_pointys[static_cast<size_t>(e)] +
                                 f * (road.m_pointys[static_cast<size_t>(e) + 1] - road.m_pointys[static_cast<size_t>(e)]));
        // The new piece runs to the road's end, so a further move is not cut short by the old end
        // index.
        r.explorNode = std::make_shared<ExplorNode>(base.explorNode->road, base.explorNode->startIndex,
                                                    static_cast<int16_t>(lastPoint(road)));
        r.angle = r.explorNode->getExplorAngle(e);
        r.dis = on;
        r.shpIndex = static_cast<int16_t>(e);
        return r;
    }
    return std::nullopt;
}

// The mirror image of the method above: segments are walked downwards, i1 is included, and metres
// on a segment count from its upper point, e + 1.
std::optional<EffectResult> EffectResult::calcReversePosition_distance_startIndex_endIndex(const EffectResult& base,
                                                                                         int32_t metres, int i0,
                                                                                         int i1) {
    const Road& road = *base.explorNode->road;
    i0 = std::min(i0, lastPoint(road) - 1);
    int32_t sum = 0;
    for (int e = i0; e >= std::max(i1, 0); --e) {
        const int32_t length = segmentLength(road, e);
        sum += length;
        if (sum - base.dis < metres) continue;
        const int32_t on = metres + base.dis - (sum - length);
        const double f = length > 0 ? static_cast<double>(on) / length : 0.0;
        // Travel enters segment e at this point, so a fraction of 0.25 lies a quarter of the way
        // from e + 1 down to e.
        const auto upper = static_cast<size_t>(e) + 1;
        EffectResult r;
        r.x = static_cast<float>(road.m_pointxs[upper] +
                                 f * (road.m_pointxs[static_cast<size_t>(e)] - road.m_pointxs[upper]));
        r.y = static_cast<float>(road.m_pointys[upper] +
                                 f * (road.m_pointys[static_cast<size_t>(e)] - road.m_pointys[upper]));
        r.explorNode = std::make_shared<ExplorNode>(base.explorNode->road, base.explorNode->startIndex, 0);
        r.angle = r.explorNode->getExplorAngle(e + 1);
        r.dis = on;
        // The point last passed is the upper one, which keeps shpIndex and dis consistent for the
        // next move.
        r.shpIndex = static_cast<int16_t>(e + 1);
        return r;
    }
    return std::nullopt;
}

std::optional<EffectResult> EffectResult::makeEffectNoPassCross_distance(int32_t metres) const {
    if (explorNode->isForward())
        return calcPositivePosition_distance_startIndex_endIndex(*this, metres, shpIndex, lastPoint(*explorNode->road));
    // Going backward from point 5 the car is on segment 4, hence the index one lower.
    return calcReversePosition_distance_startIndex_endIndex(*this, metres, shpIndex - 1, 0);
}

// The roads the car can go on to from the end of this piece; empty at a dead end.
std::vector<std::shared_ptr<Road>> EffectResult::waysOn(const ExplorNode& in, MemoryData& pool) {
    std::vector<std::shared_ptr<Road>> outs = in.getOutRoadLst(pool);
    // A two-way road lists itself at its ends; the estimate never turns the car round.
    std::erase_if(outs, [&](const std::shared_ptr<Road>& r) { return r->isEqual(*in.road); });
    return outs;
}

// For a crossing with a single way on. A gap between the roads comes first: the connector is
// returned in place of the road beyond it.
std::shared_ptr<ExplorNode> EffectResult::TwoBranceCross_inRoadDTF_outRoads(const ExplorNode& in,
                                                                            const std::shared_ptr<Road>& out) {
    if (std::shared_ptr<ExplorNode> connector = connectorInto(in, out)) return connector;
    std::shared_ptr<ExplorNode> piece = in.getOutRoadExplorNode(out);
    if (degenerate(piece)) {
        UPF_DebugLog("跨路口时候进入道路末点和脱出道路起点不是一个Node\n");
        return nullptr;
    }
    return piece;
}

// Lists the ways on with the one that turns least first. Ways without a usable piece are left out,
// so the list may be shorter than outs; equal turns keep the order of outs.
std::vector<RetSelectExpNodes> EffectResult::calcSelectedExpNodes_inRoad_inRoadDTF_outRoads_retSelectExpNodes(
    const ExplorNode& in, const std::vector<std::shared_ptr<Road>>& outs) {
    const int arriving = arrivingHeading(in);
    std::vector<RetSelectExpNodes> ways;
    for (const std::shared_ptr<Road>& out : outs) {
        std::shared_ptr<ExplorNode> piece = in.getOutRoadExplorNode(out);
        if (degenerate(piece)) continue;
        const int turn = std::abs(GEOHelper::calcVectorAngel_outAngle(arriving, leavingHeading(*piece)));
        ways.push_back(RetSelectExpNodes{std::move(piece), static_cast<int16_t>(turn)});
    }
    std::stable_sort(ways.begin(), ways.end(), [](const auto& a, const auto& b) { return a.angle < b.angle; });
    return ways;
}

// Chooses at a crossing with several ways: a road on the planned route wins, and without one the
// turn and the form of way decide.
std::shared_ptr<ExplorNode> EffectResult::ComplexCross_lastEffectResult_inRoad_inRoadDTF_outRoads(
    const ExplorNode& in, const std::vector<std::shared_ptr<Road>>& outs, RouteRoadQuery* route) {
    const std::vector<RetSelectExpNodes> ways = calcSelectedExpNodes_inRoad_inRoadDTF_outRoads_retSelectExpNodes(in, outs);
    std::shared_ptr<ExplorNode> taken;
    if (route) {
        for (const RetSelectExpNodes& w : ways) {
            if (route->isAtRgRoute_dtf_isManageResult(w.expNode->road, w.expNode->isForward(), false) == 1) {
                taken = w.expNode;
                break;
            }
        }
    }
    if (!taken) {
        // With no route to go by and fewer than two usable ways, nothing is chosen and the
        // estimate ends.
        if (ways.size() < 2) return nullptr;
        const int fow = in.road->getFow();
        const RetSelectExpNodes& first = ways[0];
        const RetSelectExpNodes& second = ways[1];
        // The straightest way gives place to the second only if the second alone keeps the present
        // form of way and turns little more. Turns of 10 and 25 degrees differ by 15, so the
        // second is taken; with 10 and 30 the first stays.
        const bool sameFowSecond = first.expNode->road->getFow() != fow && second.expNode->road->getFow() == fow &&
                                   second.angle - first.angle <= kSameFowTurnMargin;
        taken = sameFowSecond ? second.expNode : first.expNode;
    }
    // Looked up after the choice, since the connector depends on which road is entered.
    if (std::shared_ptr<ExplorNode> connector = connectorInto(in, taken->road)) return connector;
    return taken;
}

// With one way on, neither the route nor the angles need to be asked.
std::shared_ptr<ExplorNode> EffectResult::calcBestExplorNode_routeMatch(const ExplorNode& in, RouteRoadQuery* route,
                                                                       MemoryData& pool) {
    const std::vector<std::shared_ptr<Road>> outs = waysOn(in, pool);
    if (outs.empty()) return nullptr;
    if (outs.size() == 1) return TwoBranceCross_inRoadDTF_outRoads(in, outs.front());
    return ComplexCross_lastEffectResult_inRoad_inRoadDTF_outRoads(in, outs, route);
}

// a is the distance left on the present road and b the distance to move, so with a = 10 and b = 16
// the car stands 6 m into the next piece. Only one piece is followed: a longer move stops at its
// end.
std::optional<EffectResult> EffectResult::makeEffectPassCross_toRoadEndNodeDis_distance_routeMatch(
    int32_t a, int32_t b, RouteRoadQuery* route, MemoryData& pool) const {
    std::shared_ptr<ExplorNode> next = calcBestExplorNode_routeMatch(*explorNode, route, pool);
    if (!next) return std::nullopt;
    if (b < a + next->road->m_iLength) {
        if (std::optional<EffectResult> on = atPieceStart(next).makeEffectNoPassCross_distance(b - a)) return on;
    }
    // The segments may add up to a little less than the road's length: the end then.
    return pushToLstRoadEnd(std::move(next));
}

// Follows as many roads as the distance needs, as long as there is a single way on. With 30 m left
// after the present road and next roads of 20 and 40 m, the car ends 10 m into the second.
std::optional<EffectResult> EffectResult::makeEffectTunnel_toRoadEndNodeDis_presumptionDistance(int32_t a, int32_t b,
                                                                                                MemoryData& pool) const {
    if (a >= b) return makeEffectNoPassCross_distance(b);
    b -= a;
    // A copy to step along with, since this method must leave its own piece unchanged.
    ExplorNode current = *explorNode;
    std::shared_ptr<ExplorNode> stepped;
    for (int roads = 0;; ++roads) {
        if (roads == kMaxTunnelRoads) return std::nullopt;
        const std::vector<std::shared_ptr<Road>> outs = waysOn(current, pool);
        // A branch or the end of the roads: the estimate does not guess on.
        if (outs.size() != 1) return std::nullopt;
        stepped = current.getOutRoadExplorNode(outs.front());
        if (degenerate(stepped)) return std::nullopt;
        // A distance equal to the road's length goes on to the next road, with 0 m left.
        if (b < stepped->road->m_iLength) break;
        b -= stepped->road->m_iLength;
        current = *stepped;
    }
    return atPieceStart(std::move(stepped)).makeEffectNoPassCross_distance(b);
}

// base is the place the estimate started from. Position, heading and road attributes come from the
// new place, while speed, accuracy and match quality are carried over, as nothing was measured in
// between.
void EffectResult::makeResultLocation_lastEffectResult(int matchMode, const EffectResult& base) {
    const Road& road = *explorNode->road;
    // x and y are converted by the road they lie on, so explorNode must be set with them.
    const GeoLocation at = road.positionOf(x, y);
    LocationOut out;
    out.longitude = at.longitude;
    out.latitude = at.latitude;
    out.bearing = angle;
    out.modle = matchMode;
    out.onRoad = 1;
    out.fow = road.getFow();
    out.nrc = road.getNRC();
    out.construct = road.getConstructType();
    out.routeprepared = 0;
    const LocationOut& from = base.resultLocation;
    out.reliability = from.reliability;
    out.matchdegree = from.matchdegree;
    out.frequency = from.frequency;
    out.provider = from.provider;
    out.speed = from.speed;
    out.accuracy = from.accuracy;
    resultLocation = out;
}
