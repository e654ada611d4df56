// The parse of one road-network block body into link and node records. The body is
// checked against its own counts and offsets before anything of it is kept: a body that
// is cut short, names a node offset that holds no node record, a neighbour code above 8
// or a road index outside its own block's link list is refused as a whole.
//
// Offsets in a body count from the entry header, 11 bytes before the body: the first
// link record sits at offset 20.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "matching/network/BlockDataID.h"

class BlockedDataParser;

// One link record while a body is parsed; it fills its road.
class LinkRec {
  public:
    std::shared_ptr<Road> m_roadData;
    int m_iShapeOffset = 0;
    int m_iStartNodeOffset = 0;
    int m_iendNodeOffset = 0;
};

// One node record while a body is parsed; it fills its node.
class NodeRec {
  public:
    std::shared_ptr<Node> m_nodeData;
    int m_iOffset = 0;  // the record's own offset
    int16_t m_sAttr = 0;
    uint8_t m_linkCount = 0;
    uint8_t m_dummyLinkCount = 0;
    uint8_t m_ruleCount = 0;

    // -1, 0 or 1 by offset.
    static int compare_second(const NodeRec& a, const NodeRec& b);
};

// One link entry of a node while the entries of a border node are sorted.
struct EdgeNode {
    int16_t m_sRoadIndex = 0;
    int16_t m_sBlockIndexX = 0;
    int16_t m_sBlockIndexY = 0;

    // By road index, then column, then row, each ascending: -1, 0 or 1.
    static int compare_second(const EdgeNode& a, const EdgeNode& b);
};

// A hashable block key (hash x * 31 + y + 961).
struct BlockKey {
    int m_iXIndex = 0;
    int m_iYIndex = 0;
    size_t hash() const { return static_cast<size_t>(m_iXIndex * 31 + m_iYIndex + 961); }
    bool operator==(const BlockKey&) const = default;
};

class Block {
  public:
    // Size of the block head at the start of a body.
    static constexpr size_t kHeadSize = 9;
    // Offset of the first body byte: offsets in a body count from the entry header.
    static constexpr int kBodyOffset = 11;

    void initWithBlockID(const BlockDataID& id);
    // Parses a body; false for a malformed one, which leaves no records.
    bool parse(const uint8_t* body, size_t size);

    int offset = 0;  // running offset of the record being read
    int16_t blockIndexX = 0;
    int16_t blockIndexY = 0;
    std::vector<LinkRec> links;
    std::vector<NodeRec> nodes;
    std::vector<int> shps;  // stays empty

  private:
    LinkRec parseLinkRec(BlockedDataParser& in, uint32_t firstRoadId, uint32_t index);
    // False for a neighbour code above 8 or an own road index outside the link list.
    bool parseNodeRec(BlockedDataParser& in, NodeRec& rec);
    bool bindNodes();
};
