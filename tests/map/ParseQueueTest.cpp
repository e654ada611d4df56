// The parse thread's queues and loops, driven by hand: request order, dropped
// duplicates, requests that left the view, and where each request is served from.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "MapTestEnv.h"
#include "SupplyTestEnv.h"
#include "edbfixture/TempFolder.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/MapDataHooks.h"
#include "map/data/MapViewDataParseControl.h"
#include "map/data/MemoryDataPool.h"
#include "map/data/NetDataControl.h"
#include "map/data/SqliteDataPool.h"

namespace {

using supplytest::kCentreLat;
using supplytest::kCentreLon;

std::function<void()> g_duringPointPass;

std::shared_ptr<MapViewDataParse> pointPass(const MapViewDataParse& view) {
    if (g_duringPointPass) std::exchange(g_duringPointPass, nullptr)();
    auto text = std::make_shared<MapViewDataParse>();
    text->pcBlockId = view.pcBlockId;
    return text;
}

BlockID prefetch(BlockID id) {
    id.setIDataType(2);
    return id;
}

std::vector<std::string> keys(const std::vector<BlockID>& ids) {
    std::vector<std::string> out;
    for (const BlockID& id : ids) out.push_back(MemoryDataPool::makeKeyByBlockID(id));
    return out;
}

class ParseQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view_ = supplytest::viewBlocks();
        ASSERT_GE(view_.size(), 4u);
        MapData_SetPointPass(pointPass);
    }
    void TearDown() override { g_duringPointPass = nullptr; }

    BlockID offView() const { return BlockID(view_[0].iLevel(), view_[0].iNo_x() + 40, view_[0].iNo_y()); }

    supplytest::SupplyHooks hooks_;
    edbfixture::TempFolder folder_;
    std::vector<BlockID> view_;
    SqliteDataPool stores_{(maptest::bundleDir() / "mapview").string(), folder_.file("cache")};
    MemoryDataPool memory_;
    NetDataControl download_{stores_, false};
    MapViewDataParseControl parse_{stores_, memory_, download_, false};
};

TEST_F(ParseQueueTest, ViewRequestsGoFirstNewestFirstAndDuplicatesAreDropped) {
    const BlockID a = view_[0], b = view_[1], c = view_[2], p = prefetch(view_[3]), q = prefetch(offView());
    parse_.addReqParseBlockID_Type(a, 0);
    parse_.addReqParseBlockID_Type(p, 0);
    parse_.addReqParseBlockID_Type(b, 0);
    parse_.addReqParseBlockID_Type(q, 0);
    parse_.addReqParseBlockID_Type(c, 0);
    parse_.addReqParseBlockID_Type(b, 0);            // waiting already
    parse_.addReqParseBlockID_Type(prefetch(a), 0);  // the same block as a
    parse_.addReqParseBlockID_Type(c, 1);            // its view data waits
    parse_.addReqParseBlockID_Type(a, 7);            // no such type
    EXPECT_EQ(keys({c, b, a, p, q}), keys(parse_.queued(0)));
    EXPECT_TRUE(parse_.queued(1).empty());

    // A request for the block being served is dropped.
    bool asked = false;
    supplytest::onNextViewQuery([&] {
        asked = true;
        ASSERT_TRUE(parse_.parsing().has_value());
        EXPECT_TRUE(parse_.parsing()->isEqual(c));
        parse_.addReqParseBlockID_Type(c, 0);
        parse_.addReqParseBlockID_Type(c, 1);
        EXPECT_EQ(keys({b, a, p, q}), keys(parse_.queued(0)));
        EXPECT_TRUE(parse_.queued(1).empty());
    });
    parse_.parseData();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(parse_.queued(0).empty());
    EXPECT_FALSE(parse_.parsing().has_value());
}

TEST_F(ParseQueueTest, ServesFromTheStoresAndHandsMissesToTheDownload) {
    const int redraws = supplytest::redrawCount();
    parse_.addReqParseBlockID_Type(view_[0], 0);
    parse_.addReqParseBlockID_Type(offView(), 0);
    parse_.addReqParseBlockID_Type(prefetch(view_[1]), 0);
    parse_.parseData();
    // The view block is parsed from the read-only store; the one that left the view is
    // dropped; a prefetch of a stored block needs nothing more.
    const auto parsed = memory_.getDataByBlockID_Type(view_[0], 0);
    ASSERT_NE(nullptr, parsed);
    EXPECT_TRUE(parsed->pcBlockId.isEqual(view_[0]));
    EXPECT_EQ(redraws + 1, supplytest::redrawCount());
    EXPECT_EQ(1u, memory_.count(0));
    EXPECT_TRUE(download_.queued().empty());

    // Without the read-only store the cache lacks them: view misses go to the front of
    // the download queue, prefetches (even out of view) to its back.
    stores_.setIsNotUserAppData();
    parse_.addReqParseBlockID_Type(prefetch(offView()), 0);
    parse_.addReqParseBlockID_Type(view_[2], 0);
    parse_.addReqParseBlockID_Type(view_[3], 0);
    parse_.parseData();
    EXPECT_EQ(keys({view_[2], view_[3], offView()}), keys(download_.queued()));
    EXPECT_EQ(1u, memory_.count(0));
}

TEST_F(ParseQueueTest, TextDataIsMadeFromViewDataInMemoryAndYieldsToViewRequests) {
    parse_.addReqParseBlockID_Type(view_[0], 1);  // no view data yet: dropped
    parse_.addReqParseBlockID_Type(offView(), 1);
    parse_.parsePointData();
    EXPECT_TRUE(parse_.queued(1).empty());
    EXPECT_EQ(0u, memory_.count(1));

    for (int i = 0; i < 3; ++i) parse_.addReqParseBlockID_Type(view_[i], 0);
    parse_.parseData();
    ASSERT_EQ(3u, memory_.count(0));
    for (int i = 0; i < 3; ++i) parse_.addReqParseBlockID_Type(view_[i], 1);
    // A view request that arrives stops the text loop after the request at hand.
    g_duringPointPass = [&] { parse_.addReqParseBlockID_Type(view_[3], 0); };
    parse_.parsePointData();
    EXPECT_EQ(1u, memory_.count(1));
    EXPECT_NE(nullptr, memory_.getDataByBlockID_Type(view_[0], 1));
    EXPECT_EQ(keys({view_[1], view_[2]}), keys(parse_.queued(1)));
    parse_.parseData();
    parse_.parsePointData();
    EXPECT_EQ(3u, memory_.count(1));
    EXPECT_EQ(4u, memory_.count(0));
}

// The first screen's text, asked for before any frame: it follows the view data as soon as
// that is read, or at once where it is in memory; a block not read gets none.
TEST_F(ParseQueueTest, TextAskedForOnceTheViewIsInFollowsTheViewData) {
    parse_.addReqParseBlockID_Type(view_[0], 0);
    parse_.parseData();
    parse_.addReqParseBlockID_Type(view_[1], 0);
    parse_.addReqParseBlockID_Type(offView(), 0);
    parse_.addReqTextOnceViewIn({view_[0], view_[1], view_[2], offView()});
    EXPECT_EQ(keys({view_[0]}), keys(parse_.queued(1)));
    parse_.parseData();
    EXPECT_EQ(keys({view_[0], view_[1]}), keys(parse_.queued(1)));
    parse_.parsePointData();
    EXPECT_EQ(2u, memory_.count(1));
    EXPECT_NE(nullptr, memory_.getDataByBlockID_Type(view_[1], 1));
    // Held no longer: the block read again asks for no text by itself.
    parse_.addReqParseBlockID_Type(view_[2], 0);
    parse_.parseData();
    EXPECT_TRUE(parse_.queued(1).empty());
}

}  // namespace
