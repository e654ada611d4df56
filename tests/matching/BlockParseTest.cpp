/*
 * Builds the bytes of road blocks with BodyBuilder and checks what the reader makes of them, or
 * that it refuses them. Block::parse is tried directly, after initWithBlockID has given the block
 * the position from which neighbour codes are resolved; NetWork::parseData_blockID takes the same
 * bytes and yields a finished entry or null. Most cases start from the body of twoLinks and change
 * or shorten it, so its layout underlies the offsets and values expected further down.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "matching/network/Block.h"
#include "matching/network/Node.h"
#include "matching/network/Road.h"
#include "matching/store/NetWork.h"
#include "roadnet/BodyBuilder.h"

namespace {

using roadnettest::BodyBuilder;
using roadnettest::NodeEntry;

const BlockDataID kId(12328, 7662);

// Two links that meet in node 1; node 0 also lists a road of the block to the east
// (code 3), and carries a dummy link and a rule that the reader passes over.
BodyBuilder twoLinks() {
    // Node entries are pairs of neighbour code and road index, where code 0 means this block. The
    // first link ends at (80, 20), where the second begins. Roads are numbered on from the first
    // id, here 500 and 501.
    BodyBuilder b;
    b.firstRoadId(500);
    const int west = b.node({{3, 4}, {0, 0}}, 7, 1, 1);
    const int mid = b.node({{0, 0}, {0, 1}});
    const int east = b.node({{0, 1}});
    b.link({{0, 10}, {40, 10}, {80, 20}}, west, mid, BodyBuilder::attr(2, false, 1), BodyBuilder::nrc(2));
    b.link({{80, 20}, {80, 120}}, mid, east, BodyBuilder::attr(3, true), BodyBuilder::nrc(4));
    return b;
}

// The size is passed apart from the bytes so that a body can be cut short without copying it. A
// new Block each time keeps one attempt from affecting the next.
bool parses(const std::vector<uint8_t>& body, size_t size) {
    Block block;
    block.initWithBlockID(kId);
    return block.parse(body.data(), size);
}

TEST(BlockParse, LinksNodesAndShapes) {
    const std::vector<uint8_t> body = twoLinks().body();
    Block block;
    block.initWithBlockID(kId);
    ASSERT_TRUE(block.parse(body.data(), body.size()));
    ASSERT_EQ(2u, block.links.size());
    ASSERT_EQ(3u, block.nodes.size());
    // Offsets count from 11 bytes before the body. The 9 bytes of an empty body bring the first
    // link to 20, and two links of 11 bytes bring the first node to 42.
    EXPECT_EQ(20 + 22, block.nodes[0].m_iOffset);
    EXPECT_EQ(7, block.nodes[0].m_sAttr);
    const Road& first = *block.links[0].m_roadData;
    const Road& second = *block.links[1].m_roadData;
    EXPECT_EQ(500, first.m_iRoadID);
    EXPECT_EQ(501, second.m_iRoadID);
    EXPECT_EQ((std::vector<int16_t>{0, 40, 80}), first.m_pointxs);
    EXPECT_EQ((std::vector<int16_t>{10, 10, 20}), first.m_pointys);
    // The junction is one object, shared by both roads.
    EXPECT_EQ(first.m_endNode, second.m_startNode);
    EXPECT_EQ(block.nodes[1].m_nodeData, first.m_endNode);
    // Node 0 lists a road of the block to the east: sorted by index, then column.
    const Node& west = *first.m_startNode;
    EXPECT_EQ(1, west.m_bEdgeFlag);
    // The body lists the eastern road 4 before this block's road 0. The three arrays run in
    // parallel, so sorting has to move them together: place 1 is road 4 in column 12329.
    EXPECT_EQ((std::vector<int16_t>{0, 4}), west.m_roadIndex);
    EXPECT_EQ((std::vector<int16_t>{12328, 12329}), west.m_blockIndexX);
    EXPECT_EQ((std::vector<int16_t>{7662, 7662}), west.m_blockIndexY);
    EXPECT_EQ(0, first.m_endNode->m_bEdgeFlag);
}

TEST(BlockParse, NodeEntriesOfOneBlockKeepTheirOrder) {
    BodyBuilder b;
    const int n = b.node({{0, 1}, {0, 0}});
    const int m = b.node({{0, 0}, {0, 1}});
    b.link({{0, 0}, {9, 9}}, n, m);
    b.link({{9, 9}, {0, 0}}, m, n);
    const std::vector<uint8_t> body = b.body();
    Block block;
    block.initWithBlockID(kId);
    ASSERT_TRUE(block.parse(body.data(), body.size()));
    // Listed as 1, 0 and kept so. Entries are not sorted here, unlike those of a node that also
    // lists a road of another block.
    EXPECT_EQ((std::vector<int16_t>{1, 0}), block.links[0].m_roadData->m_startNode->m_roadIndex);
}

TEST(BlockParse, EmptyAndPointlessBlocks) {
    const std::vector<uint8_t> empty = BodyBuilder().body();
    ASSERT_EQ(9u, empty.size());
    Block block;
    block.initWithBlockID(kId);
    ASSERT_TRUE(block.parse(empty.data(), empty.size()));
    EXPECT_TRUE(block.links.empty());

    BodyBuilder b;
    const int n = b.node({{0, 0}});
    b.link({}, n, n);
    const auto entry = NetWork::parseData_blockID(b.body().data(), b.body().size(), kId);
    ASSERT_TRUE(entry);
    ASSERT_EQ(1u, entry->m_data->m_roads.size());
    EXPECT_TRUE(entry->m_data->m_roads[0]->m_pointxs.empty());
    EXPECT_EQ(0, entry->m_data->m_roads[0]->m_iLength);

    // A reply entry of no body is a block without roads.
    const auto none = NetWork::parseData_blockID(nullptr, 0, kId);
    // No bytes at all are accepted here, whereas Block::parse refuses a size of 0.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->m_data->m_roads.empty());
}

TEST(BlockParse, ShapesOutOfLinkOrderLoseTheirPoints) {
    BodyBuilder b = twoLinks();
    b.shapesReversed();
    const std::vector<uint8_t> body = b.body();
    Block block;
    block.initWithBlockID(kId);
    // The parse still succeeds and the links remain; just their points are missing.
    ASSERT_TRUE(block.parse(body.data(), body.size()));
    EXPECT_TRUE(block.links[0].m_roadData->m_pointxs.empty());
    EXPECT_TRUE(block.links[1].m_roadData->m_pointxs.empty());
}

TEST(BlockParse, RoadIdsWithTheTopBitSet) {
    BodyBuilder b = twoLinks();
    b.firstRoadId(0xFFFFFFFFu);
    const std::vector<uint8_t> body = b.body();
    Block block;
    block.initWithBlockID(kId);
    ASSERT_TRUE(block.parse(body.data(), body.size()));
    // The id is held as a signed number, so 0xFFFFFFFF reads as -1, and the next road wraps round
    // to 0.
    EXPECT_EQ(-1, block.links[0].m_roadData->m_iRoadID);
    EXPECT_EQ(0, block.links[1].m_roadData->m_iRoadID);
}

TEST(BlockParse, EveryShortenedBodyIsRefused) {
    const std::vector<uint8_t> body = twoLinks().body();
    // The full body has to parse first, or the refusals below would say nothing about the cut.
    ASSERT_TRUE(parses(body, body.size()));
    for (size_t size = 0; size < body.size(); ++size) EXPECT_FALSE(parses(body, size)) << size;
}

TEST(BlockParse, MalformedBodiesAreRefused) {
    const BodyBuilder good = twoLinks();
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
    };
    // Turns a node's offset into an index into the body, which starts 11 bytes later.
    const size_t node0 = static_cast<size_t>(good.nodeOffset(0)) - 11;
    const size_t node1 = static_cast<size_t>(good.nodeOffset(1)) - 11;
    const size_t link0 = static_cast<size_t>(BodyBuilder::linkOffset(0)) - 11;
    // Numbers are stored high byte first: 0x002B is 43, one past the start of node 0. Within a
    // node, byte 2 counts the link entries, byte 3 the dummy links, and the entries start at 5.
    // Road 2 is refused in node 1 because the block has just roads 0 and 1, while node 0 may name
    // road 4, as that belongs to the neighbour.
    const Case cases[] = {
        {"link count beyond the body", 4, {0x10, 0x00}},
        {"node count beyond the body", 6, {0x00, 0x40}},
        {"start node offset inside a record", link0 + 2, {0x00, 0x2B}},
        {"end node offset past the nodes", link0 + 4, {0xFF, 0xF0}},
        {"neighbour code 9", node1 + 5 + 1, {0x09}},
        {"neighbour code 15", node1 + 5 + 1, {0x0F}},
        {"own road index past the links", node1 + 5 + 2, {0x00, 0x02}},
        {"negative road index", node0 + 5 + 2, {0xFF, 0xFF}},
        {"dummy links past the body", node0 + 3, {0xF0}},
        {"link entries past the body", node0 + 2, {0xFF}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> body = good.body();
        // Keeps the patch inside the body, so that memcpy cannot write past its end if the layout
        // of twoLinks changes.
        ASSERT_LE(c.at + c.bytes.size(), body.size()) << c.what;
        std::memcpy(body.data() + c.at, c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(parses(body, body.size())) << c.what;
        EXPECT_EQ(nullptr, NetWork::parseData_blockID(body.data(), body.size(), kId)) << c.what;
    }
}

}  // namespace
