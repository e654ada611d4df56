#include <gtest/gtest.h>

#include "matching/network/Node.h"
#include "matching/network/Road.h"
#include "matching/network/TypeDef.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"
#include "roadnet/BodyBuilder.h"

namespace {

using roadnettest::BodyBuilder;

constexpr int32_t kX = 12328;
constexpr int32_t kY = 7662;

std::shared_ptr<BlockDataID> parse(const BodyBuilder& b, int32_t x = kX, int32_t y = kY) {
    const std::vector<uint8_t> body = b.body();
    return NetWork::parseData_blockID(body.data(), body.size(), BlockDataID(x, y));
}

std::shared_ptr<Road> oneRoad(std::vector<std::pair<int, int>> points, uint32_t attr = 0, uint8_t attr2 = 0) {
    BodyBuilder b;
    const int s = b.node({{0, 0}});
    const int e = b.node({{0, 0}});
    b.link(std::move(points), s, e, attr, attr2);
    auto entry = parse(b);
    return entry ? entry->m_data->m_roads.at(0) : nullptr;
}

TEST(RoadModel, Scale) {
    EXPECT_NEAR(23.6403, typeDef::GetMerterPerLon(), 1e-4);
    EXPECT_NEAR(2.6074, typeDef::MetresPerUnit(), 1e-4);
}

TEST(RoadModel, SegmentsLengthsAndHeadings) {
    struct Case {
        std::pair<int, int> from, to;
        int16_t heading, length;
    };
    const Case cases[] = {
        {{10, 10}, {10, 20}, 0, 22},    // north: 10 raw y units are 8.46 model units
        {{10, 10}, {20, 10}, 90, 26},   // east
        {{10, 20}, {10, 10}, 180, 22},  // south
        {{20, 10}, {10, 10}, 270, 26},  // west
        {{10, 10}, {10, 10}, 90, 1},    // two equal points: at least a metre, atan2(0, 0) = 0
        {{0, 0}, {255, 255}, 49, 871},  // corner to corner
    };
    for (const Case& c : cases) {
        const auto road = oneRoad({c.from, c.to});
        ASSERT_TRUE(road);
        EXPECT_EQ(std::vector<int16_t>{c.heading}, road->m_angles) << c.to.first << "," << c.to.second;
        EXPECT_EQ(std::vector<int16_t>{c.length}, road->m_distance) << c.to.first << "," << c.to.second;
        EXPECT_EQ(c.length, road->m_iLength);
    }
    const auto road = oneRoad({{0, 0}, {0, 255}, {255, 255}});
    EXPECT_EQ((std::vector<int16_t>{0, 215, 215}), road->m_pointys);  // y x 0.846, truncated
    EXPECT_EQ(road->m_distance[0] + road->m_distance[1], road->m_iLength);
    EXPECT_EQ(BlockDataID(kX, kY).m_iIndexX, road->m_blockIDData.m_iIndexX);
    EXPECT_EQ(nullptr, road->m_blockIDData.m_data);

    const auto single = oneRoad({{5, 5}});
    EXPECT_TRUE(single->m_angles.empty());
    EXPECT_EQ(0, single->m_iLength);
}

TEST(RoadModel, Attributes) {
    struct Case {
        uint32_t attr;
        uint8_t attr2;
        int fow, nrc, construct, tunnel, dtf, body;
    };
    const Case cases[] = {
        {BodyBuilder::attr(1), BodyBuilder::nrc(0), 1, 0, 0, 0, Road::kBothWays, 1},
        {BodyBuilder::attr(2, true), BodyBuilder::nrc(2), 2, 2, 0, 0, Road::kOneWay, 1},
        {BodyBuilder::attr(3, false, 1), BodyBuilder::nrc(4), 3, 4, 1, 0, Road::kBothWays, 0},
        {BodyBuilder::attr(10, true, 2), BodyBuilder::nrc(1), 10, 1, 2, 1, Road::kOneWay, 0},
        {BodyBuilder::attr(31, false, 3) | (1u << 23), BodyBuilder::nrc(15), 31, 15, 3, 1, Road::kBothWays,
         0},
        // Bits the model does not read change nothing.
        {BodyBuilder::attr(6) | 0x803FFFFFu, static_cast<uint8_t>(0x0F | BodyBuilder::nrc(6)), 6, 6, 0, 0,
         Road::kBothWays, 0},
    };
    for (const Case& c : cases) {
        const auto road = oneRoad({{0, 0}, {1, 1}}, c.attr, c.attr2);
        EXPECT_EQ(c.fow, road->getFow()) << std::hex << c.attr;
        EXPECT_EQ(c.nrc, road->getNRC()) << std::hex << c.attr;
        EXPECT_EQ(c.construct, road->getConstructType()) << std::hex << c.attr;
        EXPECT_EQ(c.tunnel, road->isTunnel()) << std::hex << c.attr;
        EXPECT_EQ(c.dtf, road->getDTF()) << std::hex << c.attr;
        EXPECT_EQ(c.body, road->isBodyRoad()) << std::hex << c.attr;
        EXPECT_EQ(0, road->getRoadWith());
    }
}

// Block A (kX, kY) holds road a, from the west to the border with block B to the east;
// B holds road b from that border eastwards. The border node lists both roads.
struct TwoBlocks {
    MemoryData pool;
    std::shared_ptr<Road> a, b;

    TwoBlocks(int bStartY, bool bOneWayAway, bool bOneWayToward = false) {
        BodyBuilder west;
        const int w0 = west.node({{0, 0}});
        const int w1 = west.node({{0, 0}, {3, 0}});
        west.link({{10, 100}, {255, 100}}, w0, w1, BodyBuilder::attr(2), BodyBuilder::nrc(2));
        BodyBuilder east;
        const int e0 = east.node({{7, 0}, {0, 0}});
        const int e1 = east.node({{0, 0}});
        const bool oneWay = bOneWayAway || bOneWayToward;
        std::vector<std::pair<int, int>> pts{{0, bStartY}, {200, 100}};
        if (bOneWayToward) {
            // Drawn from the east end to the border: one way toward the border.
            east = BodyBuilder();
            const int f0 = east.node({{0, 0}});
            const int f1 = east.node({{7, 0}, {0, 0}});
            east.link({{200, 100}, {0, bStartY}}, f0, f1, BodyBuilder::attr(2, true), BodyBuilder::nrc(2));
        } else {
            east.link(pts, e0, e1, BodyBuilder::attr(2, oneWay), BodyBuilder::nrc(2));
        }
        auto blockA = parseInto(west, kX);
        auto blockB = parseInto(east, kX + 1);
        a = blockA->m_data->m_roads.at(0);
        b = blockB->m_data->m_roads.at(0);
    }

    std::shared_ptr<BlockDataID> parseInto(const BodyBuilder& builder, int32_t x) {
        auto entry = parse(builder, x, kY);
        pool.saveDataToMemory(entry);
        return entry;
    }
};

TEST(RoadModel, ARoadOnABorderContinuesIntoTheNeighbour) {
    TwoBlocks net(100, false);
    // The border node as read from either block is the same junction.
    EXPECT_TRUE(net.a->m_endNode->isEqual(*net.b->m_startNode));
    EXPECT_EQ(1, net.a->m_endNode->m_bEdgeFlag);
    const auto out = net.a->getOutRoads(true, net.pool);
    ASSERT_EQ(2u, out.size());
    EXPECT_TRUE(out[0]->isEqual(*net.a));  // the road itself, two-way
    EXPECT_TRUE(out[1]->isEqual(*net.b));
    // The end points coincide once converted into the neighbour's units: no connector.
    EXPECT_EQ(nullptr, net.a->getDummyRoad_outRoad(true, net.b));
    EXPECT_EQ(0, net.a->iDummyCross(true, net.pool));
    // Back from b's start into a.
    const auto back = net.b->getOutRoads(false, net.pool);
    ASSERT_EQ(2u, back.size());
    EXPECT_TRUE(back[0]->isEqual(*net.a));
}

TEST(RoadModel, AConnectorBridgesEndPointsThatDiffer) {
    TwoBlocks net(104, false);
    const auto dummy = net.a->getDummyRoad_outRoad(true, net.b);
    ASSERT_TRUE(dummy);
    EXPECT_EQ(1, dummy->m_bIsDummyFlag);
    EXPECT_EQ(1, dummy->m_bOutRoadDirection);  // b is entered at its start
    EXPECT_EQ(net.b, dummy->m_outRoad);
    EXPECT_EQ(net.b->m_iRoadID, dummy->m_iRoadID);
    EXPECT_EQ(kX + 1, dummy->m_blockIDData.m_iIndexX);
    // From a's end (x 255 of A is x 0 of B) to b's first point, 4 raw units north (3 scaled).
    EXPECT_EQ((std::vector<int16_t>{0, 0}), dummy->m_pointxs);
    EXPECT_EQ((std::vector<int16_t>{84, 87}), dummy->m_pointys);
    EXPECT_EQ((std::vector<int16_t>{0}), dummy->m_angles);
    EXPECT_EQ(8, dummy->m_iLength);  // 3 units, no minimum, no further y scaling
    EXPECT_EQ(4, dummy->getFow());
    EXPECT_EQ(6, dummy->getNRC());
    EXPECT_EQ(0, dummy->getConstructType());
    EXPECT_EQ(Road::kBothWays, dummy->getDTF());
    EXPECT_EQ(1, net.a->iDummyCross(true, net.pool));
    // A connector gets no connector; it leads only into its out road.
    EXPECT_EQ(nullptr, dummy->getDummyRoad_outRoad(true, net.a));
    const auto out = dummy->getOutRoads(true, net.pool);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(net.b, out[0]);
    // Equality of connectors looks at their geometry.
    EXPECT_TRUE(dummy->isEqual(*net.a->getDummyRoad_outRoad(true, net.b)));
    EXPECT_FALSE(dummy->isEqual(*net.b));
}

TEST(RoadModel, OneWayRoadsAreOfferedOnlyInTheirDirection) {
    TwoBlocks away(100, true);
    auto out = away.a->getOutRoads(true, away.pool);
    ASSERT_EQ(2u, out.size());
    EXPECT_TRUE(out[1]->isEqual(*away.b));

    TwoBlocks toward(100, false, true);
    out = toward.a->getOutRoads(true, toward.pool);
    ASSERT_EQ(1u, out.size());
    EXPECT_TRUE(out[0]->isEqual(*toward.a));
    // At the border, where it ends, the one-way road leads on into a only.
    out = toward.b->getOutRoads(true, toward.pool);
    ASSERT_EQ(1u, out.size());
    EXPECT_TRUE(out[0]->isEqual(*toward.a));
}

TEST(RoadModel, RoadsOfABlockNotInThePoolAreLeftOut) {
    TwoBlocks net(100, false);
    MemoryData westOnly;
    westOnly.saveDataToMemory(net.pool.getBlockID_y(kX, kY));
    const auto out = net.a->getOutRoads(true, westOnly);
    ASSERT_EQ(1u, out.size());
    EXPECT_TRUE(out[0]->isEqual(*net.a));
    EXPECT_EQ(1u, net.a->m_endNode->getRoads(westOnly).size());
    EXPECT_EQ(2u, net.a->m_endNode->getRoads(net.pool).size());
}

TEST(RoadModel, NodeIndexBeyondTheNeighboursRoadsGivesNone) {
    MemoryData pool;
    BodyBuilder west;
    const int w0 = west.node({{0, 0}});
    const int w1 = west.node({{0, 0}, {3, 9}});  // the east block has one road only
    west.link({{10, 100}, {255, 100}}, w0, w1);
    pool.saveDataToMemory(parse(west, kX));
    BodyBuilder east;
    const int e0 = east.node({{0, 0}});
    east.link({{0, 100}, {200, 100}}, e0, e0);
    pool.saveDataToMemory(parse(east, kX + 1));
    EXPECT_EQ(1u, pool.getBlockID_y(kX, kY)->m_data->m_roads[0]->m_endNode->getRoads(pool).size());
}

TEST(RoadModel, NodeClone) {
    TwoBlocks net(100, false);
    Node copy;
    copy.clone(*net.a->m_endNode);
    EXPECT_TRUE(copy.isEqual(*net.b->m_startNode));
    EXPECT_EQ(1, copy.m_bEdgeFlag);
    EXPECT_FALSE(copy.isEqual(*net.a->m_startNode));
}

}  // namespace
