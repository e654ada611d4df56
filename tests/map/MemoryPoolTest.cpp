// The memory pools: least recently used eviction at 50 view and 20 text blocks, and
// shared blocks that outlive their eviction.
#include <gtest/gtest.h>

#include <memory>

#include "map/block/MapViewDataParse.h"
#include "map/data/MemoryDataPool.h"

namespace {

// Each test fills a pool of its own through the public calls and then checks lookups and counts,
// so no block carries over from one test to the next. Blocks differ by column, and by level where
// one is given. block() and id() build the same BlockID from the same arguments, so a block saved
// with one is found with the other. A lookup is more than a check here, because finding a block
// also makes it the most recently used.
std::shared_ptr<MapViewDataParse> block(int column, int level = 1) {
    auto parsed = std::make_shared<MapViewDataParse>();
    parsed->pcBlockId = BlockID(static_cast<int8_t>(level), column, 100);
    return parsed;
}

BlockID id(int column, int level = 1) {
    return BlockID(static_cast<int8_t>(level), column, 100);
}

TEST(MemoryDataPool, EvictsTheLeastRecentlyUsedOnceFull) {
    struct Case {
        int type;
        size_t limit;
    };
    // The last check reaches the other kind as 1 - type, so the two constants must add up to 1.
    for (const Case c : {Case{MemoryDataPool::kViewData, 50}, Case{MemoryDataPool::kTextData, 20}}) {
        SCOPED_TRACE(c.type);
        MemoryDataPool pool;
        for (int x = 0; x < static_cast<int>(c.limit); ++x) ASSERT_TRUE(pool.saveDataToMemory_Type(block(x), c.type));
        // Reading block 0 makes block 1 the least recently used.
        ASSERT_NE(nullptr, pool.getDataByBlockID_Type(id(0), c.type));
        // Column 1000 is outside both fill ranges, so this is a new key, not a replacement. With
        // limit 50 the order before it is 1, 2, ..., 49, 0, and block 1 goes.
        ASSERT_TRUE(pool.saveDataToMemory_Type(block(1000), c.type));
        EXPECT_EQ(c.limit, pool.count(c.type));
        EXPECT_EQ(nullptr, pool.getDataByBlockID_Type(id(1), c.type));
        EXPECT_NE(nullptr, pool.getDataByBlockID_Type(id(0), c.type));
        EXPECT_NE(nullptr, pool.getDataByBlockID_Type(id(2), c.type));
        EXPECT_NE(nullptr, pool.getDataByBlockID_Type(id(1000), c.type));
        // The other kind is a pool of its own.
        EXPECT_EQ(nullptr, pool.getDataByBlockID_Type(id(0), 1 - c.type));
    }
}

TEST(MemoryDataPool, AnEvictedBlockStaysValidForItsHolder) {
    MemoryDataPool pool;
    pool.saveDataToMemory_Type(block(0), MemoryDataPool::kViewData);
    const auto held = pool.getDataByBlockID_Type(id(0), MemoryDataPool::kViewData);
    // Block 0 plus these fifty makes 51, one over the limit, so the save of column 50 evicts block
    // 0.
    for (int x = 1; x <= 50; ++x) pool.saveDataToMemory_Type(block(x), MemoryDataPool::kViewData);
    EXPECT_EQ(nullptr, pool.getDataByBlockID_Type(id(0), MemoryDataPool::kViewData));
    ASSERT_NE(nullptr, held);
    EXPECT_TRUE(held->pcBlockId.isEqual(id(0)));
}

TEST(MemoryDataPool, KeysLevelsSavesAgainAndClears) {
    // The key is column, row, level, while the constructor takes the level first.
    EXPECT_EQ("1234.5678.3", MemoryDataPool::makeKeyByBlockID(BlockID(3, 1234, 5678)));
    MemoryDataPool pool;
    // The same column and row on two levels are two blocks.
    pool.saveDataToMemory_Type(block(7, 1), MemoryDataPool::kViewData);
    pool.saveDataToMemory_Type(block(7, 2), MemoryDataPool::kViewData);
    EXPECT_EQ(2u, pool.count(MemoryDataPool::kViewData));
    // Saving a block again replaces its object.
    const auto again = block(7, 1);
    pool.saveDataToMemory_Type(again, MemoryDataPool::kViewData);
    // Compares pointers: the pool must hand back the very object saved last, not an equal one.
    EXPECT_EQ(again, pool.getDataByBlockID_Type(id(7, 1), MemoryDataPool::kViewData));
    EXPECT_EQ(2u, pool.count(MemoryDataPool::kViewData));

    EXPECT_FALSE(pool.saveDataToMemory_Type(nullptr, MemoryDataPool::kViewData));
    EXPECT_FALSE(pool.saveDataToMemory_Type(block(1), 2));
    EXPECT_EQ(nullptr, pool.getDataByBlockID_Type(id(7, 1), 2));

    pool.saveDataToMemory_Type(block(9), MemoryDataPool::kTextData);
    pool.deleteTextureMemoryData();
    EXPECT_EQ(0u, pool.count(MemoryDataPool::kTextData));
    EXPECT_EQ(2u, pool.count(MemoryDataPool::kViewData));
    // Text is put back so that the full clear has both kinds to empty.
    pool.saveDataToMemory_Type(block(9), MemoryDataPool::kTextData);
    pool.deleteMemoryData();
    EXPECT_EQ(0u, pool.count(MemoryDataPool::kTextData));
    EXPECT_EQ(0u, pool.count(MemoryDataPool::kViewData));
    // A cleared pool fills up to its limit again.
    for (int x = 0; x < 60; ++x) pool.saveDataToMemory_Type(block(x), MemoryDataPool::kViewData);
    // Sixty distinct columns go in and the last ten each push one out, leaving 50.
    EXPECT_EQ(50u, pool.count(MemoryDataPool::kViewData));
}

}  // namespace
