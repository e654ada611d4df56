// Prefetch along the likely road: from the road and direction on which the car is
// matched, the chain of roads the car will most likely drive, grown at its far end until
// it reaches far enough ahead, fetching the blocks it needs one at a time.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "matching/match/ExplorNode.h"
#include "matching/network/Node.h"
#include "matching/network/Road.h"
#include "matching/network/makeBlockData.h"
#include "matching/prefetch/DataPrefetch.h"
#include "matching/prefetch/DataPrefetchListener.h"
#include "matching/prefetch/PrefetchDistances.h"
#include "matching/records/ConfigureAttri.h"
#include "matching/records/GEOHelper.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"

namespace {

// The chain stops growing just before a road whose getFow() has this value.
constexpr int kFowExcluded = 8;
// A road with either of these two getNRC() values does not count as a main road when an exit is
// chosen.
constexpr int kNrcExcluded1 = 7;
constexpr int kNrcExcluded2 = 8;

// The distance runs to the centre of the block, not to a road in it, so roads of one block all
// give the same value. Fractions of a metre are cut off.
int32_t metresToBlockCentre(const LocationInt& position, const BlockDataID& block) {
    int32_t centre[2];
    makeBlockData::getRect(block).getCenPos(centre);
    return static_cast<int32_t>(
        GEOHelper::calcDistanceOnEarth(position.longitude, position.latitude, centre[0], centre[1]));
}

bool isMainRoadClass(const Road& road) {
    const int nrc = road.getNRC();
    return nrc != kNrcExcluded1 && nrc != kNrcExcluded2;
}

// Headings from 0 to 359 stay in that range: 270 becomes 90 and 90 becomes 270.
int turnedAround(int heading) {
    return (heading + 180) % 360;
}

}  // namespace

// The two directions of one road are different entries. Two values without a road are equal if
// their directions match; one with a road never equals one without.
bool VectorRoad::isEqual(const VectorRoad& other) const {
    if (direction != other.direction) return false;
    if (!road || !other.road) return road == other.road;
    return road->isEqual(*other.road);
}

// Direction is left out, so both directions of a road share a hash and isEqual has to tell them
// apart.
int32_t VectorRoad::hash() const {
    return road ? road->hash() : 0;
}

bool DataPrefetch::chainHolds(const VectorRoad& road, size_t* index) const {
    for (size_t i = 0; i < norouteVRoads_.size(); ++i) {
        if (norouteVRoads_[i].isEqual(road)) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

// With the chain empty, the next noRoutePrefetch finds the car off it and starts a new one, at
// once if the match is fully reliable, otherwise only after the car has moved kLeaveChainDistance.
void DataPrefetch::clearLikelyRoad() {
    norouteVRoads_.clear();
    waitstatus_ = 0;
    _rerouteStart.reset();
}

// One call makes one step: it keeps or restarts the chain, measures how far it reaches and, if
// that is too short, grows it. At most one missing block is requested per call; later calls carry
// on from the chain's end once that block can be loaded.
void DataPrefetch::noRoutePrefetch(const CarInfo& car) {
    const std::shared_ptr<Road>& road = car.explorNode->road;
    if (!road) return;
    const int fow = road->getFow();
    // The chain reaches farther than the distance handed to the map's prefetch: 8000 against 6000
    // on these roads, 3000 against 2000 on the others.
    if (road->getNRC() == 0 && fow >= 1 && fow <= 3) {
        pNoRoutePrefetchDis = 8000;
        pNoRoutePrefetchStep = 2000;
        PrefetchDistances::instance().setNoRoute(6000, 2000);
    } else {
        pNoRoutePrefetchDis = 3000;
        pNoRoutePrefetchStep = 1000;
        PrefetchDistances::instance().setNoRoute(2000, 1000);
    }
    curmatchVRoad = VectorRoad{static_cast<uint8_t>(car.explorNode->isForward() ? 1 : 0), road};

    size_t carIndex = 0;
    if (chainHolds(curmatchVRoad, &carIndex)) {
        norouteVRoadsManage(carIndex);
    } else {
        // Set once and kept between calls, so that the distance away is counted from that point
        // and not from the last fix. On the call that sets it the distance is 0, and an unsure
        // match leaves the chain as it is.
        if (!_rerouteStart) _rerouteStart = car.location;
        const double away = GEOHelper::calcDistanceOnEarth(_rerouteStart->longitude, _rerouteStart->latitude,
                                                           car.location.longitude, car.location.latitude);
        // A match that is not sure may come back to the chain.
        if (car.reliability != kFullReliability && away < kLeaveChainDistance) return;
        _rerouteStart.reset();
        norouteVRoads_.assign(1, curmatchVRoad);
        {
            // The block last asked for belonged to the old chain. The lock is released before the
            // listener is called.
            std::lock_guard<std::mutex> guard(m_lock);
            furBloackID_.reset();
        }
        if (DataPrefetchListener* listener = dele_.load()) listener->routeChange(0);
    }

    const int32_t reached = calcNoRouteDistance(car.location);
    // After a growth that lacked no block, waitstatus_ is 1 and the limit drops by one step: with
    // 8000 and 2000, the chain grows again only once its reach falls below 6000. While a block is
    // awaited it is 0, and the full 8000 applies.
    if (reached >= pNoRoutePrefetchDis - pNoRoutePrefetchStep * waitstatus_) return;
    waitstatus_ = 0;
    // Indices of -1 stand for no missing block; the growth overwrites them when it meets one.
    BlockDataID wanted(-1, -1, BlockDataID::kPrefetch);
    calcNoRouteVRoads_blockID_alreadDis(car.location, wanted, reached);
    if (wanted.m_iIndexX == -1 && wanted.m_iIndexY == -1) {
        waitstatus_ = 1;
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        furBloackID_ = wanted;
    }
    net().reqPrefetchData({wanted});
}

// With carIndex 3 the first two roads go and the car's road ends up at index 1. The test also
// keeps carIndex - 1 from wrapping around at 0.
void DataPrefetch::norouteVRoadsManage(size_t carIndex) {
    // One road stays behind the car's.
    if (carIndex > 1)
        norouteVRoads_.erase(norouteVRoads_.begin(),
                             norouteVRoads_.begin() + static_cast<std::ptrdiff_t>(carIndex - 1));
}

// The reach is a straight line from the car to the block of the chain's last road, not a length
// along the roads. An empty chain gives 0, which calls for growth.
int32_t DataPrefetch::calcNoRouteDistance(const LocationInt& position) const {
    if (norouteVRoads_.empty() || !norouteVRoads_.back().road) return 0;
    return metresToBlockCentre(position, norouteVRoads_.back().road->m_blockIDData);
}

void DataPrefetch::calcNoRouteVRoads_blockID_alreadDis(const LocationInt& position, BlockDataID& wanted,
                                                       int32_t distance) {
    if (norouteVRoads_.empty()) return;
    // Blocks are collected once each in chain order, beginning with that of the present last road,
    // and announced after the loop, even if it added nothing.
    std::vector<BlockDataID> touched{norouteVRoads_.back().road->m_blockIDData};
    BlockDataID current = touched.front();
    // A chain whose last road is a tunnel grows on past the distance, so that it does not end
    // inside the tunnel if a next road can be found.
    while (distance < pNoRoutePrefetchDis || norouteVRoads_.back().road->isTunnel()) {
        const std::optional<VectorRoad> next = getNextPrefetchRoad_BlockID(norouteVRoads_.back(), wanted);
        if (!next || next->road->getFow() == kFowExcluded) break;
        const BlockDataID& block = next->road->m_blockIDData;
        // The reach can change only when the chain enters another block, so it is not worked out
        // again for each road.
        if (!block.isEqual(current)) {
            current = block;
            distance = metresToBlockCentre(position, current);
        }
        // A loop back onto the chain.
        if (chainHolds(*next)) break;
        norouteVRoads_.push_back(*next);
        if (std::none_of(touched.begin(), touched.end(),
                         [&](const BlockDataID& b) { return b.isEqual(block); }))
            touched.push_back(block);
    }
    for (const BlockDataID& block : touched) noticeListener(getCutBlockRect(makeBlockData::getRect(block)));
}

// Splits a block into its 2 x 2 prefetch cells, going round from LocationA. With that corner at
// (0, 0), the cells start at (0, 0), (36000, 0), (36000, 24000) and (0, 24000).
std::vector<GeoRect> DataPrefetch::getCutBlockRect(const GeoRect& blockRect) {
    const ConfigureAttri& attri = ConfigureAttri::instance();
    const int32_t w = attri.blockWidth, h = attri.blockHeight;
    const GeoLocation& corner = blockRect.LocationA;
    return {GeoRect::getRect_width_height(corner, w, h),
            GeoRect::getRect_width_height(GeoLocation(corner.longitude + w, corner.latitude), w, h),
            GeoRect::getRect_width_height(GeoLocation(corner.longitude + w, corner.latitude + h), w, h),
            GeoRect::getRect_width_height(GeoLocation(corner.longitude, corner.latitude + h), w, h)};
}

std::optional<VectorRoad> DataPrefetch::getNextPrefetchRoad_BlockID(const VectorRoad& end,
                                                                    BlockDataID& wanted) {
    // Direction 1 drives from the start node to the end node, so the road is left at its end node;
    // otherwise at its start node.
    const std::shared_ptr<Node>& node = end.direction == 1 ? end.road->m_endNode : end.road->m_startNode;
    // A dead end.
    if (!node || node->m_roadIndex.size() <= 1) return std::nullopt;
    return calcNextVRoad_inVRoadEndNode_nextRoad_BlockID(end, *node, wanted);
}

std::vector<BlockDataID> DataPrefetch::getAllBlockIDs(const Node& node) {
    std::vector<BlockDataID> blocks;
    for (size_t i = 0; i < node.m_roadIndex.size(); ++i) {
        const BlockDataID block(node.m_blockIndexX[i], node.m_blockIndexY[i], BlockDataID::kPrefetch);
        if (std::none_of(blocks.begin(), blocks.end(),
                         [&](const BlockDataID& b) { return b.isEqual(block); }))
            blocks.push_back(block);
    }
    return blocks;
}

// Stops at the first block that can't be had locally and names it in wanted, which is why the
// chain waits for one block at a time.
bool DataPrefetch::localHasAllBlockID_newBlockID(const std::vector<BlockDataID>& blocks,
                                                 BlockDataID& wanted) {
    for (const BlockDataID& block : blocks) {
        if (pool().getDataByBlockID(block)) continue;
        // From the cache into the pool; a block the cache lacks is queued for download.
        if (net().getDataFormSql(block) == 1) continue;
        wanted.m_iIndexX = block.m_iIndexX;
        wanted.m_iIndexY = block.m_iIndexY;
        return false;
    }
    return true;
}

std::optional<VectorRoad> DataPrefetch::calcNextVRoad_inVRoadEndNode_nextRoad_BlockID(const VectorRoad& end,
                                                                                      const Node& node,
                                                                                      BlockDataID& wanted) {
    // Every block with a road at this node must be in the pool first; otherwise getOutRoads could
    // miss exits and the choice would rest on a part of the crossing.
    if (!localHasAllBlockID_newBlockID(getAllBlockIDs(node), wanted)) return std::nullopt;
    // The roads one may drive away from the node into, the chain end's own road left out.
    std::vector<std::shared_ptr<Road>> exits = end.road->getOutRoads(end.direction == 1, pool());
    std::erase_if(exits, [&](const std::shared_ptr<Road>& r) { return r->isEqual(*end.road); });
    std::shared_ptr<Road> next;
    // A single exit is taken whatever its class. Of two, the straighter wins; of three or more,
    // the only main road, and failing that the straightest. No choice ends the growth.
    if (exits.size() == 1)
        next = exits.front();
    else if (exits.size() == 2)
        next = branchingCross_node_outRoads_nextVRoad(end, node, exits);
    else if (exits.size() >= 3)
        next = minorRoadCrossInVRoadEndNode_outRoad_netVRoad(exits);
    if (!next && exits.size() >= 3) next = complexCross_node_outRoads_nextVRoad(end, node, exits);
    if (!next) return std::nullopt;
    // A road entered at its start node is driven in direction 1, which tells the next step at
    // which node it is left.
    const bool entersAtStart = next->m_startNode && node.isEqual(*next->m_startNode);
    return VectorRoad{static_cast<uint8_t>(entersAtStart ? 1 : 0), next};
}

std::shared_ptr<Road> DataPrefetch::branchingCross_node_outRoads_nextVRoad(
    const VectorRoad& end, const Node& node, const std::vector<std::shared_ptr<Road>>& exits) {
    const Road& in = *end.road;
    if (in.m_angles.empty()) return nullptr;
    // The heading at the node is the last angle when driven forward, the first when driven
    // backward. Only roads open both ways are turned around for backward driving.
    int incoming = end.direction == 1 ? in.m_angles.back() : in.m_angles.front();
    if (end.direction != 1 && in.getDTF() == Road::kBothWays) incoming = turnedAround(incoming);
    std::shared_ptr<Road> best;
    // The limit is inclusive: an exit turning by more than kMaxTurn is never chosen, and without a
    // fitting exit the result is null.
    int bestTurn = kMaxTurn;
    for (const std::shared_ptr<Road>& exit : exits) {
        if (!isMainRoadClass(*exit) || !exit->isBodyRoad() || exit->m_angles.empty()) continue;
        const bool leavesAtStart = exit->m_startNode && node.isEqual(*exit->m_startNode);
        int heading = leavesAtStart ? exit->m_angles.front() : exit->m_angles.back();
        if (!leavesAtStart && exit->getDTF() == Road::kBothWays) heading = turnedAround(heading);
        // Left and right turns count alike: coming in at 350, an exit at 10 turns by 20 and beats
        // one at 320, which turns by 30.
        const int turn = std::abs(GEOHelper::calcVectorAngel_outAngle(incoming, heading));
        // Of equal turns the later exit wins.
        if (turn <= bestTurn) {
            best = exit;
            bestTurn = turn;
        }
    }
    return best;
}

std::shared_ptr<Road> DataPrefetch::complexCross_node_outRoads_nextVRoad(
    const VectorRoad& end, const Node& node, const std::vector<std::shared_ptr<Road>>& exits) {
    return branchingCross_node_outRoads_nextVRoad(end, node, exits);
}

std::shared_ptr<Road> DataPrefetch::minorRoadCrossInVRoadEndNode_outRoad_netVRoad(
    const std::vector<std::shared_ptr<Road>>& exits) {
    std::shared_ptr<Road> main;
    int mainCount = 0;
    for (const std::shared_ptr<Road>& exit : exits) {
        if (!isMainRoadClass(*exit)) continue;
        ++mainCount;
        main = exit;
    }
    // The count is tested first, so main is set when it is read. If the only main road is no body
    // road, the fallback by angle finds nothing either, as it asks for both.
    return mainCount == 1 && main->isBodyRoad() ? main : nullptr;
}
