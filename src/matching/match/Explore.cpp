/*
 * Lists the routes the car may have taken since the previous fix, each a chain of road pieces.
 * Without a previous match the roads near the fix become the routes. Otherwise a depth-first walk
 * starts at each usable earlier candidate, the chosen one first, and runs until a search distance
 * is covered or the roads end. Two tables used as sets steer it: roots holds the start pieces of
 * the whole search, routeNodes the pieces entered from the current candidate. Connector roads are
 * inserted into the finished routes last, and the tables are emptied.
 */
#include "matching/match/Explore.h"

#include <algorithm>

#include "matching/match/ExplorNode.h"
#include "matching/match/MatchRecords.h"
#include "matching/network/Road.h"
#include "matching/network/TypeDef.h"
#include "matching/network/makeBlockData.h"
#include "matching/records/ConfigureAttri.h"
#include "matching/records/LocationInt.h"
#include "matching/store/MemoryData.h"

namespace {

// Widening, in position units, of a segment's rectangle on an axis where its ends agree.
constexpr int32_t kFlatSegmentWidth = 7200;
// Search distance caps: after a road of class 0, and otherwise.
constexpr int kHighwaySearchCap = 500;
constexpr int kSearchCap = 150;
constexpr size_t kDummyRoutes = 21;  // routes and node pairs the connector insertion looks at
constexpr size_t kDummyPairs = 21;

// The tables serve as sets, so one shared non-null value is stored for every key.
const std::shared_ptr<bool>& mark() {
    static const auto yes = std::make_shared<bool>(true);
    return yes;
}

int16_t lastPoint(const Road& road) {
    return static_cast<int16_t>(road.m_pointxs.empty() ? 0 : road.m_pointxs.size() - 1);
}

GeoLocation positionOf(const Road& road, size_t i) {
    return makeBlockData::getGeoPoint_lat_blockID(
        GeoPoint{static_cast<float>(road.m_pointxs[i]), static_cast<float>(road.m_pointys[i])}, road.m_blockIDData);
}

// Whether a segment of the road lies in or crosses the square.
bool nearSquare(const Road& road, const GeoRect& square) {
    for (size_t k = 0; k + 1 < road.m_pointxs.size(); ++k) {
        const GeoLocation a = positionOf(road, k);
        const GeoLocation b = positionOf(road, k + 1);
        // The rectangle test catches a segment that passes through with both ends outside. It
        // looks at the segment's rectangle, not its line, so a slanting segment close by may count
        // as well.
        if (square.isInRect(a) || square.isInRect(b) ||
            square.rectInRect(GeoRect::getRect_LocationB_width(a, b, kFlatSegmentWidth)))
            return true;
    }
    return false;
}

}  // namespace

bool ExplorNodeEqual::operator()(const std::shared_ptr<ExplorNode>& a, const std::shared_ptr<ExplorNode>& b) const {
    // Null equals nothing, not even another null.
    return a && b && a->isEqual(*b);
}

Explore::Explore() : Explore(*MemoryData::Instance()) {}

Explore::Explore(MemoryData& pool) : pool_(pool) {}

void Explore::clear() {
    routes.clear();
    clearRoot();
}

void Explore::clearRoot() {
    roots.removeAllObjects();
    routeNodes.removeAllObjects();
}

void Explore::exploreRoutes_Pos_GpsMatchInfo(uint8_t firstMatch, const LocationInt& fix, const GpsMatchInfo* last) {
    if (firstMatch || !last) {
        getFirstExplorNodes(fix);
        return;
    }
    getExplorNodes_LastGpsMatchInfo(fix, *last);
    routeAddDummyExpNode();
    clearRoot();
}

void Explore::getFirstExplorNodes(const LocationInt& fix) {
    clear();
    const ConfigureAttri& attri = ConfigureAttri::instance();
    const double metresPerBlockWidth = typeDef::GetMerterPerLon() / 2560.0 * 255.0 * 72000.0 / 255.0;
    // With the factors of the line above cancelled, h is MaxMatchDis * 2560 / GetMerterPerLon().
    // The same half width is used for longitude and latitude.
    const auto h = static_cast<int32_t>(attri.MaxMatchDis * 72000.0 / metresPerBlockWidth);
    const GeoRect square = GeoRect::getRectLeft_Top_Right_Bottom(fix.longitude - h, fix.latitude + h,
                                                                 fix.longitude + h, fix.latitude - h);
    for (const std::shared_ptr<BlockDataID>& block : pool_.selectFirstMatchBlocks(square)) {
        if (!block || !block->m_data) continue;
        for (const std::shared_ptr<Road>& road : block->m_data->m_roads) {
            if (road->m_pointxs.size() < 2 || !nearSquare(*road, square)) continue;
            auto forward = std::make_shared<ExplorNode>(road, 0, lastPoint(*road));
            ExploreRoute route{forward};
            // A two-way road makes one route of two pieces, the backward one linked to the forward
            // one. There is no earlier candidate yet, so parent stays null, and both lengths are
            // 0.
            if (road->getDTF() == Road::kBothWays) {
                auto backward = std::make_shared<ExplorNode>(road, lastPoint(*road), 0);
                backward->parentNode = forward;
                backward->parent = forward->parent;
                backward->routeLengh = 2 * forward->routeLengh;
                route.push_back(std::move(backward));
            }
            routes.push_back(std::move(route));
        }
    }
}

// The search distance in metres: both accuracies, at least 10 each, the way travelled and the road
// error. With accuracies 5 and 20, a fix distance of 20 and 15 m/s over one second, that is 10 +
// 20 + 40 plus RoadErrorDiff, cut to the cap of the previous road's class.
int Explore::calcExplorDisLastPos_Pos(const GpsMatchInfo& last, const LocationInt& fix) {
    const LocationInt& before = last.gpsLocation;
    const int travelled = std::max(2 * fix.distance, static_cast<int>(std::max(fix.speed, before.speed) *
                                                                      static_cast<float>(fix.timeInterval) / 1000));
    const int d = std::max<int>(fix.accuracy, 10) + std::max<int>(before.accuracy, 10) + travelled +
                  ConfigureAttri::instance().RoadErrorDiff;
    const std::shared_ptr<Road> road = last.matchedRoad();
    return std::min(d, road && road->getNRC() == 0 ? kHighwaySearchCap : kSearchCap);
}

void Explore::getExplorNodes_LastGpsMatchInfo(const LocationInt& fix, const GpsMatchInfo& last) {
    const int distance = calcExplorDisLastPos_Pos(last, fix);
    clear();
    if (const std::shared_ptr<RoadMatchInfo> chosen = last.chosen(); chosen && chosen->explorNode) {
        // Entered before the walk and kept for the later candidates, whose paths can then join the
        // routes found from here. routeNodes is emptied after each candidate, so the next one may
        // enter the same roads again.
        roots.setObject_forKey(mark(), chosen->explorNode);
        routes_RoadMatchInfo(distance, chosen);
        routeNodes.removeAllObjects();
    }
    for (size_t i = 0; i < last.roadMatchInfos.size(); ++i) {
        const std::shared_ptr<RoadMatchInfo>& c = last.roadMatchInfos[i];
        if (static_cast<int>(i) == last.retMatchIndex || !c->explorNode || c->delMark) continue;
        // Of several candidates on one road in one direction, only the first is walked.
        if (roots.objectForKey(c->explorNode)) continue;
        roots.setObject_forKey(mark(), c->explorNode);
        routes_RoadMatchInfo(distance, c);
        routeNodes.removeAllObjects();
    }
}

void Explore::routes_RoadMatchInfo(int distance, const std::shared_ptr<RoadMatchInfo>& candidate) {
    const ExplorNode& from = *candidate->explorNode;
    const std::shared_ptr<Road>& road = from.road;
    const std::vector<int16_t>& seg = road->m_distance;
    const int last = lastPoint(*road);
    if (seg.empty()) return;
    auto root = std::make_shared<ExplorNode>(road, candidate->shpIndex, candidate->shpIndex);
    if (from.isForward()) {
        // The clamp leaves a segment ahead of the start, so that start and end index differ and
        // the piece keeps its direction.
        const int i = std::clamp<int>(candidate->shpIndex, 0, last - 1);
        // The candidate's dis is already behind the car. With segments of 40, 60 and 80, index 0,
        // dis 10 and a search distance of 80, the length is 30, then 90, and the piece runs from 0
        // to 2.
        int length = seg[i] - candidate->dis;
        int end = i + 1;
        for (; length < distance && end < last; ++end) length += seg[end];
        root->startIndex = static_cast<int16_t>(i);
        root->endIndex = static_cast<int16_t>(end);
        root->routeLengh = length;
    } else {
        const int i = std::clamp<int>(candidate->shpIndex, 1, last);
        int length = seg[i - 1] - candidate->dis;
        int end = i - 1;
        for (; length < distance && end > 0; --end) length += seg[end - 1];
        root->startIndex = static_cast<int16_t>(i);
        root->endIndex = static_cast<int16_t>(end);
        root->routeLengh = length;
    }
    // A start inside a tunnel counts as no distance, so the walk goes on into the roads after it.
    if (road->isTunnel()) root->routeLengh = 0;
    depthFirstSearch_RoadmatchInfo_ExplorNode(distance, candidate, root);
}

// The recursion is kept by hand: stack is the current path, levels runs parallel to it, and k is
// the next out road to try at the top. Each turn of the loop records a path, passes over a road or
// pushes one, and popping the root ends it.
void Explore::depthFirstSearch_RoadmatchInfo_ExplorNode(int distance, const std::shared_ptr<RoadMatchInfo>& candidate,
                                                       const std::shared_ptr<ExplorNode>& root) {
    struct Level {
        std::vector<std::shared_ptr<Road>> out;  // out roads of the level's node
        int counter;                             // the parent level's index when this one was pushed
        bool led;                                // something was recorded or pushed from here
    };
    ExploreRoute stack{root};
    std::vector<Level> levels;
    levels.push_back({root->getOutRoadLst(pool_), 0, false});
    size_t k = 0;
    const auto pop = [&] {
        // Goes on in the parent with the out road after the one that led here.
        k = static_cast<size_t>(levels.back().counter) + 1;
        stack.pop_back();
        levels.pop_back();
    };
    const auto record = [&](const ExploreRoute& nodes) {
        addRouteToRoutes_RoadMatchInf(nodes, candidate);
        levels.back().led = true;
    };
    while (!stack.empty()) {
        const std::shared_ptr<ExplorNode> top = stack.back();
        const std::vector<std::shared_ptr<Road>>& out = levels.back().out;
        if (out.empty() || top->routeLengh >= distance) {
            record(stack);
            pop();
            continue;
        }
        if (k >= out.size()) {
            // Every way on was passed over (the road itself at a dead end, or roads already
            // on the path): the path ends here as at a node without out roads.
            if (!levels.back().led) record(stack);
            pop();
            continue;
        }
        const std::shared_ptr<Road>& next = out[k];
        // Turning back on the same road is passed over. A road without segments must be too,
        // because cutting it to length reads its first or last segment.
        if (next->isEqual(*top->road) || next->m_distance.empty()) {
            ++k;
            continue;
        }
        auto node = std::make_shared<ExplorNode>();
        node->road = next;
        const uint8_t forward = node->getGeoDirection(*top);
        // Sets the index range, and with it the direction, which the comparisons and lookups below
        // depend on.
        node->routeLengh = interceptRoadOrPart_lastExpNode_Road_GeoDir_ExpNode(distance, *top, next, forward, *node);
        // The same road in the same direction is already on the path; going on would circle
        // without end.
        if (std::any_of(stack.begin(), stack.end(), [&](const auto& n) { return n->isEqual(*node); })) {
            ++k;
            continue;
        }
        if (roots.objectForKey(node)) {
            // A start node explored before: its first route follows the path.
            if (const int r = getRouteIndex(*node); r >= 0) {
                ExploreRoute joined(stack);
                for (const std::shared_ptr<ExplorNode>& n : routes[static_cast<size_t>(r)]) {
                    auto copy = std::make_shared<ExplorNode>(*n);
                    // Lengths in the joined route counted from its own start. After a path of 50
                    // metres, pieces ending at 30 and 90 now end at 80 and 140.
                    copy->routeLengh += top->routeLengh;
                    joined.push_back(std::move(copy));
                }
                record(joined);
            }
            ++k;
            continue;
        }
        // Another path from this candidate has already gone on from this piece. The present path
        // is recorded up to the junction and the roads behind it are not walked twice.
        if (routeNodes.objectForKey(node)) {
            record(stack);
            ++k;
            continue;
        }
        levels.back().led = true;
        routeNodes.setObject_forKey(mark(), node);
        // Fetched before node is moved onto the stack, after which it is empty.
        std::vector<std::shared_ptr<Road>> nextOut = node->getOutRoadLst(pool_);
        stack.push_back(std::move(node));
        levels.push_back({std::move(nextOut), static_cast<int>(k), false});
        k = 0;
    }
}

void Explore::addRouteToRoutes_RoadMatchInf(const ExploreRoute& nodes, const std::shared_ptr<RoadMatchInfo>& candidate) {
    ExploreRoute route;
    route.reserve(nodes.size());
    for (const std::shared_ptr<ExplorNode>& n : nodes) {
        // Pieces on the stack are shared by the paths recorded after this one, so each route gets
        // copies with links of its own. A joined route also has its parent replaced by the present
        // candidate here.
        auto copy = std::make_shared<ExplorNode>(*n);
        copy->parentNode = route.empty() ? nullptr : route.back();
        copy->parent = candidate;
        route.push_back(std::move(copy));
    }
    routes.push_back(std::move(route));
}

// Sets how much of the road node covers and returns the metres from the start of the search to its
// end. The road needs at least one segment.
int32_t Explore::interceptRoadOrPart_lastExpNode_Road_GeoDir_ExpNode(int distance, const ExplorNode& last,
                                                                     const std::shared_ptr<Road>& road, uint8_t forward,
                                                                     ExplorNode& node) {
    int32_t connector = 0;
    if (!last.road->m_bIsDummyFlag) {
        if (const std::shared_ptr<Road> dummy = last.road->getDummyRoad_outRoad(last.isForward(), road))
            connector = dummy->m_iLength;
    }
    const auto segments = static_cast<int16_t>(road->m_distance.size());
    const std::vector<int16_t>& seg = road->m_distance;
    int32_t length = connector + last.routeLengh;
    // A tunnel is taken whole and adds nothing: the walk passes it whatever its length.
    if (road->isTunnel()) {
        node.startIndex = forward ? 0 : segments;
        node.endIndex = forward ? segments : 0;
        return length;
    }
    const int32_t whole = length + road->m_iLength;
    if (whole <= distance) {
        node.startIndex = forward ? 0 : segments;
        node.endIndex = forward ? segments : 0;
        return whole;
    }
    if (forward) {
        // Whole segments are taken until the distance is reached, so the length may overshoot.
        // With distance 100, 75 metres so far and segments of 10, 20 and 30, the sums are 85 and
        // 105 and the piece ends at index 2. The bound on s ends the loop when the segments add up
        // to less than m_iLength.
        int s = 0;
        for (;; ++s) {
            length += seg[s];
            if (length >= distance || s == segments - 1) break;
        }
        node.startIndex = 0;
        node.endIndex = static_cast<int16_t>(s + 1);
    } else {
        int s = segments - 1;
        for (;; --s) {
            length += seg[s];
            if (length >= distance || s == 0) break;
        }
        node.startIndex = segments;
        node.endIndex = static_cast<int16_t>(s);
    }
    return length;
}

// The first route starting with an equal piece, or -1 when there is none.
int Explore::getRouteIndex(const ExplorNode& first) const {
    for (size_t i = 0; i < routes.size(); ++i) {
        if (!routes[i].empty() && routes[i].front()->isEqual(first)) return static_cast<int>(i);
    }
    return -1;
}

void Explore::routeAddDummyExpNode() {
    const size_t count = std::min(routes.size(), kDummyRoutes);
    for (size_t r = 0; r < count; ++r) {
        ExploreRoute& route = routes[r];
        for (size_t j = 0; j < kDummyPairs && j + 1 < route.size(); ++j) {
            const std::shared_ptr<ExplorNode>& a = route[j];
            const std::shared_ptr<ExplorNode>& b = route[j + 1];
            // After an insertion the next pair begins with the new connector and is passed over
            // here, so none is inserted twice.
            if (a->road->m_bIsDummyFlag || b->road->m_bIsDummyFlag) continue;
            std::shared_ptr<Road> dummy = a->road->getDummyRoad_outRoad(a->isForward(), b->road);
            if (!dummy || dummy->m_iLength <= 0) continue;
            auto node = std::make_shared<ExplorNode>(std::move(dummy), 0, 1);
            // The connector's own metres are already counted in the length of the piece after it,
            // so this one repeats the length before it.
            node->routeLengh = a->routeLengh;
            node->parent = a->parent;
            node->parentNode = a;
            route.insert(route.begin() + static_cast<std::ptrdiff_t>(j) + 1, std::move(node));
        }
    }
}
