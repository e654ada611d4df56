// One piece of one road driven in one direction: the unit of the candidate search, the
// scoring and the position estimate. A start index below the end index runs with the
// road's points (forward), above it against them (backward); equal indices make a piece
// that equals no other. The pieces of one explored chain link back through parentNode,
// and every piece of a chain names the candidate of the previous fix it was explored
// from (parent).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class MemoryData;
class Road;
class RoadMatchInfo;

class ExplorNode {
  public:
    ExplorNode() = default;
    ExplorNode(std::shared_ptr<Road> road, int16_t start, int16_t end)
        : startIndex(start), endIndex(end), road(std::move(road)) {}

    bool isForward() const { return startIndex < endIndex; }
    bool isBackward() const { return startIndex > endIndex; }
    // Equal roads driven the same way.
    bool isEqual(const ExplorNode& other) const;
    int32_t hash() const;

    // The direction flag of this node's road entered from `previous`: 1 when it is
    // entered at its start node.
    uint8_t getGeoDirection(const ExplorNode& previous) const;
    // Widens this node's range by the other's.
    void combinExplorNode(const ExplorNode& other);
    // Heading of travel on the segment that starts at point i in this node's direction.
    int16_t getExplorAngle(int i) const;
    // The roads one may drive into at the end of travel.
    std::vector<std::shared_ptr<Road>> getOutRoadLst(MemoryData& pool) const;
    // Metres from point i (less d) to the end index, and to the road's own end, along
    // this node's direction.
    int32_t apeakToEndindexDistance_distance(int i, int d) const;
    int32_t apeakToRoadEndDistance_distance(int i, int d) const;
    // A node on the next road, oriented away from this node's end of travel; its range
    // stays 0 to 0 when the two roads share no node there.
    std::shared_ptr<ExplorNode> getOutRoadExplorNode(const std::shared_ptr<Road>& next) const;
    // The road is a tunnel, or it leads into exactly one road and that is a tunnel.
    int isTunnel(MemoryData& pool) const;

    // Cuts the chain ending here from its past: every node of it forgets its candidate and
    // its predecessor, so that what the previous fixes left behind can go.
    void unlinkChain();

    int16_t startIndex = 0;
    int16_t endIndex = 0;
    int32_t routeLengh = 0;  // metres from the start of the search to the end of this piece
    std::shared_ptr<ExplorNode> parentNode;
    std::shared_ptr<RoadMatchInfo> parent;
    std::shared_ptr<Road> road;
};
