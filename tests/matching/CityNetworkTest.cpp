// The sample city's road network, loaded without the downloader: every block parses,
// roads continue across block borders, junctions on borders read the same from both
// sides, and the features the matching engine must meet are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "matching/network/Node.h"
#include "matching/network/Road.h"
#include "matching/store/MemoryData.h"
#include "roadnet/CityNetwork.h"

namespace {

// Checks the parsed road network of a whole city against the JSON index that describes it. The
// blocks are loaded into one pool for the whole suite, and the tests find roads in it by block and
// position or walk through all of them. Roads and nodes are handed the pool when asked for their
// neighbours, since those may lie in another block, so the city has to be loaded before such a
// question. Most tests also count what they met and require a minimum, so that a loop over nothing
// cannot pass.
class CityNetwork : public ::testing::Test {
  protected:
    // Runs once before the first test, not before each one, so the tests share the pool and must
    // leave it as they found it.
    static void SetUpTestSuite() {
        pool_ = new MemoryData;
        loaded_ = roadnettest::loadCity(*pool_);
        index_ = new nlohmann::json(roadnettest::cityIndex());
    }
    static void TearDownTestSuite() {
        delete pool_;
        delete index_;
    }
    // The index is the road's position within its block, as the city index gives it. A block that
    // is absent or has no data, or a position past the end, gives null, which callers check.
    static std::shared_ptr<Road> road(int32_t x, int32_t y, int index) {
        auto block = pool_->getBlockID_y(x, y);
        return block && block->m_data && index < static_cast<int>(block->m_data->m_roads.size())
                   ? block->m_data->m_roads[index]
                   : nullptr;
    }
    static std::vector<std::shared_ptr<Road>> allRoads() {
        std::vector<std::shared_ptr<Road>> roads;
        for (const auto& b : (*index_)["blocks"]) {
            auto block = pool_->getBlockID_y(b["x"], b["y"]);
            // A block missing from the pool is skipped here without a word; the first test is the
            // one that requires them all.
            if (block)
                roads.insert(roads.end(), block->m_data->m_roads.begin(), block->m_data->m_roads.end());
        }
        return roads;
    }
    static bool contains(const std::vector<std::shared_ptr<Road>>& roads, const Road& r) {
        // Compares with isEqual and not by pointer, so a road counts as found even if the list
        // holds another object for it.
        return std::any_of(roads.begin(), roads.end(), [&](const auto& q) { return q->isEqual(r); });
    }

    static MemoryData* pool_;
    static int loaded_;
    static nlohmann::json* index_;
};

MemoryData* CityNetwork::pool_ = nullptr;
int CityNetwork::loaded_ = 0;
nlohmann::json* CityNetwork::index_ = nullptr;

TEST_F(CityNetwork, EveryBlockParsesAsTheIndexSays) {
    // Stops here if the index did not parse, as the lookups by key below need a real object.
    ASSERT_FALSE(index_->is_discarded()) << "no roadnet.json in $PELLOX_SAMPLECITY";
    ASSERT_EQ(static_cast<int>((*index_)["blocks"].size()), loaded_);
    int withRoads = 0, without = 0;
    for (const auto& b : (*index_)["blocks"]) {
        auto block = pool_->getBlockID_y(b["x"], b["y"]);
        ASSERT_TRUE(block && block->m_data);
        const auto& roads = block->m_data->m_roads;
        ASSERT_EQ(b["links"].size(), roads.size());
        // An empty block is done at this point: it has no first road to compare, and front() on an
        // empty vector is undefined.
        if (roads.empty()) {
            ++without;
            continue;
        }
        ++withRoads;
        EXPECT_EQ(b["first_road"].get<int>(), roads.front()->m_iRoadID);
        for (const auto& r : roads) EXPECT_GE(r->m_pointxs.size(), 2u);
    }
    EXPECT_GT(withRoads, 300);
    EXPECT_GT(without, 50);
}

TEST_F(CityNetwork, ARoadEndingOnABorderContinuesIntoTheNeighbour) {
    std::map<int, std::vector<nlohmann::json>> byLink;
    for (const auto& p : (*index_)["pieces"]) byLink[p["link"].get<int>()].push_back(p);
    int crossings = 0, southward = 0;
    for (auto& [link, pieces] : byLink) {
        // Ordered by "seq", entries next to each other are consecutive pieces of the link, and
        // only those are expected to meet at a border.
        std::sort(pieces.begin(), pieces.end(),
                  [](const auto& a, const auto& b) { return a["seq"] < b["seq"]; });
        // A link of three pieces gives two crossings, 0 to 1 and 1 to 2; a link of one piece lies
        // within a block and gives none.
        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
            const auto here = road(pieces[i]["x"], pieces[i]["y"], pieces[i]["index"]);
            const auto next = road(pieces[i + 1]["x"], pieces[i + 1]["y"], pieces[i + 1]["index"]);
            ASSERT_TRUE(here && next) << "link " << link;
            EXPECT_FALSE(here->m_blockIDData.isEqual(next->m_blockIDData));
            EXPECT_EQ(1, here->m_endNode->m_bEdgeFlag);
            // True asks for the roads that can be taken on leaving by the end node, false for
            // those on leaving by the start node.
            EXPECT_TRUE(contains(here->getOutRoads(true, *pool_), *next)) << "link " << link;
            // The border point is one point in either block's units, except southward:
            // y 0 of the northern block is 215.73 model units of the southern one, whose
            // own points reach 215 at most. A connector of one unit bridges that.
            const auto dummy = here->getDummyRoad_outRoad(true, next);
            if (dummy) {
                EXPECT_LT(next->m_blockIDData.m_iIndexY, here->m_blockIDData.m_iIndexY) << "link " << link;
                EXPECT_LE(dummy->m_iLength, 3) << "link " << link;
                ++southward;
            }
            // Only a road open both ways can be entered from its far end, so the way back from the
            // next piece is checked for those alone.
            if (here->getDTF() == Road::kBothWays) {
                EXPECT_TRUE(contains(next->getOutRoads(false, *pool_), *here)) << "link " << link;
            }
            ++crossings;
        }
    }
    EXPECT_GT(crossings, 500);
    EXPECT_GT(southward, 0);
}

TEST_F(CityNetwork, BorderJunctionsListTheSameRoadsOnBothSides) {
    int borderNodes = 0, junctions = 0;
    for (const auto& r : allRoads()) {
        for (const auto& node : {r->m_startNode, r->m_endNode}) {
            if (!node->m_bEdgeFlag) continue;
            // Counts visits, not distinct nodes: a node is met once for each road end that touches
            // it.
            ++borderNodes;
            const auto roads = node->getRoads(*pool_);
            // Each road the node lists must be found, including those in the neighbouring block;
            // one that could not be resolved would make the result shorter.
            ASSERT_EQ(node->m_roadIndex.size(), roads.size());
            for (const auto& q : roads) {
                // A road may touch the junction with either end, depending on the direction it was
                // drawn in.
                EXPECT_TRUE(q->m_startNode->isEqual(*node) || q->m_endNode->isEqual(*node)) << q->m_iRoadID;
            }
            if (roads.size() >= 3) ++junctions;
        }
    }
    EXPECT_GT(borderNodes, 1000);
    EXPECT_GE(junctions, 3);  // the Y-junction's fork, seen from its stem and its two arms
}

TEST_F(CityNetwork, OneWayRoadsAreOfferedOnlyInTheirDirection) {
    int oneWay = 0;
    for (const auto& r : allRoads()) {
        // A road that ends where it starts is left out: its one node would have to offer it as a
        // start and refuse it as an end.
        if (r->getDTF() != Road::kOneWay || r->m_startNode->isEqual(*r->m_endNode)) continue;
        ++oneWay;
        // At its start node a one-way road must be offered to the other roads there, at its end
        // node it must not.
        for (const auto& [node, offered] :
             {std::pair{r->m_startNode, true}, std::pair{r->m_endNode, false}}) {
            for (const auto& q : node->getRoads(*pool_)) {
                // The node's list includes the road itself, which says nothing about how others
                // reach it.
                if (q->isEqual(*r)) continue;
                // Picks the end by which q arrives at this node, since getOutRoads looks at one
                // end at a time.
                const bool atEnd = q->m_endNode->isEqual(*node);
                EXPECT_EQ(offered, contains(q->getOutRoads(atEnd, *pool_), *r))
                    << r->m_iRoadID << " " << q->m_iRoadID;
            }
        }
    }
    EXPECT_GT(oneWay, 50);
}

TEST_F(CityNetwork, FeaturesOfTheCity) {
    std::map<int, int> byFow;
    int tunnels = 0, bridges = 0, highway = 0;
    for (const auto& r : allRoads()) {
        ++byFow[r->getFow()];
        tunnels += r->isTunnel();
        bridges += r->getConstructType() == 1;
        highway += r->getNRC() == 0;
        if (r->getFow() == 10 || r->getFow() == 7) {
            EXPECT_EQ(Road::kOneWay, r->getDTF()) << r->m_iRoadID;
        }
        if (r->getFow() == 6) {
            EXPECT_EQ(6, r->getNRC());
        }
    }
    // Indexing the map adds a zero for a missing kind, so an absent feature fails the check
    // instead of throwing.
    EXPECT_GT(byFow[10], 0) << "ramps";
    EXPECT_GT(byFow[7], 0) << "service area";
    EXPECT_GT(byFow[6], 0) << "service road";
    EXPECT_GE(tunnels, 3) << "the tunnel on both sides of its branch, and the branch";
    EXPECT_GT(bridges, 10);
    EXPECT_GT(highway, 10);
    // A block inside the city without roads.
    auto empty = pool_->getBlockID_y(12332, 7655);
    // The block must be in the pool with an empty road list: present without roads is not the same
    // as not loaded.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->m_data->m_roads.empty());
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // Skips the block itself and leaves its eight neighbours, x 12331 to 12333 and y 7654
            // to 7656, which must all have roads.
            if (dx || dy) {
                EXPECT_FALSE(pool_->getBlockID_y(12332 + dx, 7655 + dy)->m_data->m_roads.empty());
            }
        }
    }
}

}  // namespace
