// One road of the road network (a link of a block), or a connector road that bridges
// the gap between the end of one road and the start of the next where their end points
// differ (most often across a block border). Points are unit coordinates of the road's
// block, y already multiplied by 0.846; headings whole degrees clockwise from north
// (+y); lengths metres. Roads do not change after the parse and are shared between
// threads without a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "matching/network/BlockDataID.h"

class MemoryData;
class Node;

class Road {
  public:
    static constexpr int kBothWays = 1;  // getDTF
    static constexpr int kOneWay = 3;    // getDTF: from the start node to the end node

    Road();

    int getFow() const;            // form of way; 4 for a connector
    int getNRC() const;            // road class, 0 the highest; 6 for a connector
    int getConstructType() const;  // 0, or 1-3; 0 for a connector
    int isTunnel() const;
    int getDTF() const;                    // kBothWays or kOneWay
    int isBodyRoad() const;                // form of way 1 or 2
    int getRoadWith() const { return 0; }  // the model holds no width

    // The roads one may drive into at one end (endFlag set: the end node, the road driven
    // from start to end; clear: the start node): every road of the node that is two-way
    // or one-way away from the node, in the node's order, the road itself included. A
    // connector leads only into its out road.
    std::vector<std::shared_ptr<Road>> getOutRoads(bool endFlag, MemoryData& pool) const;
    std::vector<std::shared_ptr<Road>> getOutRoads(bool endFlag) const;
    // A connector from this road's end into `next`, or none where the end points
    // coincide (or this road is a connector itself).
    std::shared_ptr<Road> getDummyRoad_outRoad(bool endFlag, const std::shared_ptr<Road>& next) const;
    static void makeDummyRoad_outRoadDir_startUnitPoint_endUnitPoint_starNode_endNode_dummyRoad(
        const std::shared_ptr<Road>& outRoad, uint8_t outRoadDir, int startX, int startY, int endX, int endY,
        const std::shared_ptr<Node>& startNode, const std::shared_ptr<Node>& endNode, Road& dummy);
    // 1 when some road at that end needs a connector of positive length.
    int iDummyCross(bool endFlag, MemoryData& pool) const;

    // The position of a point on the road given in the model's unit coordinates: its
    // height taken from the heights the block gave (the model truncates them), along the
    // nearest segment; a connector goes back from the middle of the model's unit cell.
    GeoLocation positionOf(float x, float y) const;

    bool isEqual(const Road& other) const;
    int32_t hash() const { return m_iRoadID; }

    // Bits start to end (inclusive) of a 32-bit value.
    static uint32_t getBits_startBit_endBit(uint32_t value, int startBit, int endBit);

    BlockDataID m_blockIDData;  // column and row whose unit coordinates the points use
    std::vector<int16_t> m_pointxs;
    std::vector<int16_t> m_pointys;
    std::vector<uint8_t> m_rawPointys;  // the heights as the block gave them (0-255); none for a connector
    std::vector<int16_t> m_angles;    // heading of each segment
    std::vector<int16_t> m_distance;  // length of each segment, at least 1
    std::shared_ptr<Node> m_startNode;
    std::shared_ptr<Node> m_endNode;
    std::shared_ptr<Road> m_outRoad;  // for a connector: the road it leads into
    int32_t m_iRoadID = 0;
    int32_t m_iLinkAttr = 0;
    int32_t m_iLinkAttr2 = 0;
    uint8_t m_bNegRuleFlag = 0;
    uint8_t m_bPassRuleFlag = 0;
    int32_t m_iLength = 0;
    uint8_t m_bIsDummyFlag = 0;
    uint8_t m_bOutRoadDirection = 0;  // connector: 1 when the out road is entered at its start

    // The heading rule of the model for a segment of dx, dy units.
    static int16_t headingOf(double dx, double dy);
};
