/*
 * Answers the geometric questions about a piece of road: which way it runs, how it joins the next
 * road, and how far it is to its end. Travel direction comes from the order of the two indices, so
 * segment k is driven from point k forward and from point k + 1 backward. Most methods read the
 * road without checking it, so a node needs its road set before they are called.
 */
#include "matching/match/ExplorNode.h"

#include <algorithm>

#include "matching/network/Node.h"
#include "matching/network/Road.h"

namespace {

// Sum of the lengths of segments lo..hi (inclusive), those outside the road left out.
int32_t segmentSum(const Road& road, int lo, int hi) {
    // The range is cut to the road; when nothing remains, as on a road without segments, the sum
    // is 0.
    lo = std::max(lo, 0);
    hi = std::min(hi, static_cast<int>(road.m_distance.size()) - 1);
    int32_t sum = 0;
    for (int k = lo; k <= hi; ++k) sum += road.m_distance[k];
    return sum;
}

bool sameNode(const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) {
    return a && b && a->isEqual(*b);
}

}  // namespace

bool ExplorNode::isEqual(const ExplorNode& other) const {
    if (!road || !other.road) return false;
    // Index ranges are not compared: pieces 0 to 3 and 2 to 5 of one road are equal.
    const bool same = (isForward() && other.isForward()) || (isBackward() && other.isBackward());
    return same && road->isEqual(*other.road);
}

int32_t ExplorNode::hash() const {
    // Direction is left out, so both directions of a road share a hash and isEqual tells them
    // apart.
    return road ? road->hash() : 0;
}

uint8_t ExplorNode::getGeoDirection(const ExplorNode& previous) const {
    const Road& from = *previous.road;
    // A dummy road carries the direction of the road after it, so no nodes are compared.
    if (from.m_bIsDummyFlag) return from.m_bOutRoadDirection;
    const std::shared_ptr<Node>& at = previous.isForward() ? from.m_endNode : from.m_startNode;
    return sameNode(at, road->m_startNode) ? 1 : 0;
}

void ExplorNode::combinExplorNode(const ExplorNode& other) {
    // Expects a piece driven the same way. Forward, 2 to 5 with 4 to 8 gives 2 to 8; backward, 8
    // to 4 with 5 to 1 gives 8 to 1. A gap between the ranges is covered too.
    if (isForward()) {
        startIndex = std::min(startIndex, other.startIndex);
        endIndex = std::max(endIndex, other.endIndex);
    } else {
        startIndex = std::max(startIndex, other.startIndex);
        endIndex = std::min(endIndex, other.endIndex);
    }
}

int16_t ExplorNode::getExplorAngle(int i) const {
    const std::vector<int16_t>& angles = road->m_angles;
    if (angles.empty()) return 0;
    const int last = static_cast<int>(angles.size()) - 1;
    if (isForward()) return angles[std::clamp(i, 0, last)];
    // Backward travel from point i runs over segment i - 1. On a two-way road its heading is
    // turned round, 300 becoming 120; on others it is returned as stored.
    const int16_t heading = angles[std::clamp(i - 1, 0, last)];
    if (road->getDTF() == Road::kBothWays) return static_cast<int16_t>((heading + 180) % 360);
    return heading;
}

std::vector<std::shared_ptr<Road>> ExplorNode::getOutRoadLst(MemoryData& pool) const {
    return road->getOutRoads(isForward(), pool);
}

// With segments of 10, 20 and 30 metres, going forward from point 0 to end index 2 with d = 4
// leaves 26. From the end index itself the result is -d.
int32_t ExplorNode::apeakToEndindexDistance_distance(int i, int d) const {
    if (isForward()) return segmentSum(*road, i, endIndex - 1) - d;
    return segmentSum(*road, endIndex, i - 1) - d;
}

int32_t ExplorNode::apeakToRoadEndDistance_distance(int i, int d) const {
    if (isForward()) return segmentSum(*road, i, static_cast<int>(road->m_distance.size()) - 1) - d;
    return segmentSum(*road, 0, i - 1) - d;
}

std::shared_ptr<ExplorNode> ExplorNode::getOutRoadExplorNode(const std::shared_ptr<Road>& next) const {
    auto node = std::make_shared<ExplorNode>(next, 0, 0);
    const auto last = static_cast<int16_t>(next->m_pointxs.empty() ? 0 : next->m_pointxs.size() - 1);
    bool forward = false, backward = false;
    if (road->m_bIsDummyFlag) {
        forward = road->m_bOutRoadDirection == 1;
        backward = !forward;
    } else {
        const std::shared_ptr<Node>& at = isForward() ? road->m_endNode : road->m_startNode;
        // The start node is tried first, so a road that begins and ends at the shared node is
        // taken forward.
        forward = sameNode(at, next->m_startNode);
        backward = !forward && sameNode(at, next->m_endNode);
    }
    if (forward) node->endIndex = last;
    if (backward) node->startIndex = last;
    return node;
}

int ExplorNode::isTunnel(MemoryData& pool) const {
    if (road->isTunnel()) return 1;
    const std::vector<std::shared_ptr<Road>> out = getOutRoadLst(pool);
    return out.size() == 1 && out.front()->isTunnel() ? 1 : 0;
}

void ExplorNode::unlinkChain() {
    std::shared_ptr<ExplorNode> node = parentNode;
    parent.reset();
    parentNode.reset();
    // Iteratively, so that a long chain is not released by deep recursion.
    while (node) {
        // The predecessor is moved out before node is reassigned, so a node released there has no
        // chain left to pull down with it.
        std::shared_ptr<ExplorNode> before = std::move(node->parentNode);
        node->parent.reset();
        node = std::move(before);
    }
}
