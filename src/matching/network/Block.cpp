/*
 * Reads a block body front to back: head, link records, node records, then one shape record per
 * link. The running offset moves in step with the cursor, so that offsets stored in the links can
 * be matched to the records they name. Links come first because node entries are checked against
 * their number, and bindNodes runs last because it needs both lists. initWithBlockID has to come
 * before parse: it empties the lists and sets the column and row from which neighbour blocks are
 * counted.
 */
#include "matching/network/Block.h"

#include <algorithm>
#include <numeric>

#include "matching/network/BlockedDataParser.h"
#include "matching/network/Node.h"
#include "matching/network/Road.h"

namespace {

constexpr int kFirstLinkOffset = 20;
// Three 16-bit offsets, a 32-bit attribute and an attribute byte: 6 + 4 + 1.
constexpr int kLinkRecSize = 11;
constexpr int kNodeRecHead = 5;
constexpr int kLinkEntrySize = 4;
constexpr int kRuleSize = 2;

// Column and row offsets of the neighbour codes 0-8.
constexpr int kNeighbourDx[] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
// Code 0 is the own block, code 1 the one at row + 1, and the rest go on round it: code 3 is
// column + 1 in the same row.
constexpr int kNeighbourDy[] = {0, 1, 1, 0, -1, -1, -1, 0, 1};

template <typename T>
int compareValues(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

int NodeRec::compare_second(const NodeRec& a, const NodeRec& b) {
    return compareValues(a.m_iOffset, b.m_iOffset);
}

int EdgeNode::compare_second(const EdgeNode& a, const EdgeNode& b) {
    if (int c = compareValues(a.m_sRoadIndex, b.m_sRoadIndex)) return c;
    if (int c = compareValues(a.m_sBlockIndexX, b.m_sBlockIndexX)) return c;
    return compareValues(a.m_sBlockIndexY, b.m_sBlockIndexY);
}

void Block::initWithBlockID(const BlockDataID& id) {
    blockIndexX = static_cast<int16_t>(id.m_iIndexX);
    blockIndexY = static_cast<int16_t>(id.m_iIndexY);
    offset = 0;
    links.clear();
    nodes.clear();
    shps.clear();
}

LinkRec Block::parseLinkRec(BlockedDataParser& in, uint32_t firstRoadId, uint32_t index) {
    LinkRec rec;
    rec.m_roadData = std::make_shared<Road>();
    rec.m_iShapeOffset = in.readUnsignedShort();
    rec.m_iStartNodeOffset = in.readUnsignedShort();
    rec.m_iendNodeOffset = in.readUnsignedShort();
    Road& road = *rec.m_roadData;
    // Read as unsigned and kept in a signed int: ids with the top bit set wrap.
    road.m_iRoadID = static_cast<int32_t>(firstRoadId + index);
    road.m_iLinkAttr = in.readInt();
    road.m_iLinkAttr2 = in.readUnsingedByte();
    return rec;
}

bool Block::parseNodeRec(BlockedDataParser& in, NodeRec& rec) {
    rec.m_nodeData = std::make_shared<Node>();
    rec.m_iOffset = offset;
    rec.m_sAttr = in.readShort();
    rec.m_linkCount = in.readUnsingedByte();
    rec.m_dummyLinkCount = in.readUnsingedByte();
    rec.m_ruleCount = in.readUnsingedByte();
    Node& node = *rec.m_nodeData;
    std::vector<EdgeNode> entries;
    entries.reserve(rec.m_linkCount);
    for (int i = 0; i < rec.m_linkCount; ++i) {
        in.readByte();
        const int code = in.readUnsingedByte() & 0x0F;
        const int16_t roadIndex = in.readShort();
        // Asked before the values are judged, since a failed read gives 0, which would pass as
        // code 0 and road index 0.
        if (in.overran()) return false;
        if (code > 8 || roadIndex < 0) return false;
        // Only an index into the own block can be checked here; Node::getRoads checks the others
        // when it looks them up.
        if (code == 0 && static_cast<size_t>(roadIndex) >= links.size()) return false;
        if (code != 0) node.m_bEdgeFlag = 1;
        entries.push_back(EdgeNode{roadIndex, static_cast<int16_t>(blockIndexX + kNeighbourDx[code]),
                                   static_cast<int16_t>(blockIndexY + kNeighbourDy[code])});
    }
    in.skip(size_t{rec.m_dummyLinkCount} * kLinkEntrySize + size_t{rec.m_ruleCount} * kRuleSize);
    // Skipped entries count too: 2 links, 1 dummy link and 3 rules make 5 + 4 * 3 + 2 * 3 = 23
    // bytes.
    offset += kNodeRecHead + kLinkEntrySize * (rec.m_linkCount + rec.m_dummyLinkCount) +
              kRuleSize * rec.m_ruleCount;
    // Sorting gives a border junction the same entry order from whichever block it is read, which
    // Node::isEqual needs because it compares entry by entry.
    if (node.m_bEdgeFlag) {
        std::stable_sort(entries.begin(), entries.end(), [](const EdgeNode& a, const EdgeNode& b) {
            return EdgeNode::compare_second(a, b) < 0;
        });
    }
    for (const EdgeNode& e : entries) {
        node.m_roadIndex.push_back(e.m_sRoadIndex);
        node.m_blockIndexX.push_back(e.m_sBlockIndexX);
        node.m_blockIndexY.push_back(e.m_sBlockIndexY);
    }
    return !in.overran();
}

bool Block::bindNodes() {
    auto find = [this](int at) -> std::shared_ptr<Node> {
        for (const NodeRec& n : nodes) {
            // Only the exact start of a node record matches; links that name the same offset share
            // one Node object.
            if (n.m_iOffset == at) return n.m_nodeData;
        }
        return nullptr;
    };
    for (LinkRec& link : links) {
        link.m_roadData->m_startNode = find(link.m_iStartNodeOffset);
        link.m_roadData->m_endNode = find(link.m_iendNodeOffset);
        if (!link.m_roadData->m_startNode || !link.m_roadData->m_endNode) return false;
    }
    return true;
}

bool Block::parse(const uint8_t* body, size_t size) {
    auto refuse = [this] {
        links.clear();
        nodes.clear();
        return false;
    };
    BlockedDataParser in(body, size);
    const auto firstRoadId = static_cast<uint32_t>(in.readInt());
    const uint16_t linkCount = in.readUnsignedShort();
    const uint16_t nodeCount = in.readUnsignedShort();
    // The ninth head byte is not used, but reading it brings the cursor to the first link record.
    in.readByte();
    // The counts alone must fit the body before anything is made for them.
    if (in.overran() || size < kHeadSize + size_t{linkCount} * kLinkRecSize +
                                   size_t{nodeCount} * kNodeRecHead + size_t{linkCount} * 2)
        return refuse();
    offset = kFirstLinkOffset;

    links.reserve(linkCount);
    for (uint32_t i = 0; i < linkCount; ++i) links.push_back(parseLinkRec(in, firstRoadId, i));
    // Now at the first node record: with 2 links, 20 + 11 * 2 = 42.
    offset += kLinkRecSize * linkCount;

    nodes.resize(nodeCount);
    for (NodeRec& rec : nodes) {
        if (!parseNodeRec(in, rec)) return refuse();
    }

    for (LinkRec& link : links) {
        const uint16_t count = in.readUnsignedShort();
        if (in.overran()) return refuse();
        Road& road = *link.m_roadData;
        if (offset == link.m_iShapeOffset) {
            road.m_pointxs.reserve(count);
            road.m_pointys.reserve(count);
            for (int i = 0; i < count; ++i) {
                road.m_pointxs.push_back(in.readUnsingedByte());
                road.m_pointys.push_back(in.readUnsingedByte());
            }
        } else {
            // Shape records out of link order: this link's points are lost.
            in.skip(size_t{count} * 2);
        }
        if (in.overran()) return refuse();
        // The count field and two bytes per point: 5 points make 12. This also holds for a record
        // whose points were skipped.
        offset += 2 + 2 * count;
    }
    if (!bindNodes()) return refuse();
    return true;
}
