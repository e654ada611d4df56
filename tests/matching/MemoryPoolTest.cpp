/*
 * Fills an in-memory pool of map blocks with empty blocks and checks how it finds, stamps, trims
 * and selects them. Entries are looked up by their x and y index. Where age matters, the pool's
 * clock reads a local variable, and an entry's use time against that clock decides whether it
 * survives a save.
 */
#include <gtest/gtest.h>

#include "matching/network/makeBlockData.h"
#include "matching/store/MemoryData.h"

namespace {

std::shared_ptr<BlockDataID> entry(int32_t x, int32_t y, double usedAt = 0.0) {
    auto e = std::make_shared<BlockDataID>(x, y);
    e->m_data = std::make_shared<BlockData>();
    e->m_dateUseTime = usedAt;
    return e;
}

TEST(MemoryData, KeysLookupsAndDuplicates) {
    MemoryData pool;
    EXPECT_EQ("12.-3", MemoryData::makeKeyByBlockID(BlockDataID(12, -3)));
    auto first = entry(100, 200);
    EXPECT_EQ(1, pool.saveDataToMemory(first));
    EXPECT_EQ(1, pool.saveDataToMemory(entry(100, 200)));  // the first one stays
    EXPECT_EQ(1u, pool.count());
    // The third constructor argument is no part of the key: an ID made with kPrefetch finds the
    // entry saved without it.
    EXPECT_EQ(first, pool.getDataByBlockID(BlockDataID(100, 200, BlockDataID::kPrefetch)));
    EXPECT_EQ(first, pool.getBlockID_y(100, 200));
    EXPECT_EQ(nullptr, pool.getBlockID_y(200, 100));
    EXPECT_EQ(1, pool.isExitMemoryLockData(BlockDataID(100, 200)));
    EXPECT_EQ(0, pool.isExitMemoryLockData(BlockDataID(100, 201)));
    pool.deleteMemoryData();
    EXPECT_EQ(0u, pool.count());
    // A caller that held the entry keeps it.
    EXPECT_EQ(100, first->m_iIndexX);
}

TEST(MemoryData, AskingForBlocksMarksThemUsedAndNamesTheMissing) {
    MemoryData pool;
    double now = 5000.0;
    pool.setClockForTest([&] { return now; });
    pool.saveDataToMemory(entry(1, 1));
    // The missing IDs come back in the order asked, (1,2) then (2,1), while the block present is
    // stamped with the clock's 5000.
    const auto missing = pool.calcNoReadBlockIds({BlockDataID(1, 1), BlockDataID(1, 2), BlockDataID(2, 1)});
    ASSERT_EQ(2u, missing.size());
    EXPECT_EQ(2, missing[0].m_iIndexY);
    EXPECT_EQ(2, missing[1].m_iIndexX);
    EXPECT_EQ(5000.0, pool.getBlockID_y(1, 1)->m_dateUseTime);
}

TEST(MemoryData, MoreThanSixteenEntriesDropThoseUnusedForAMinute) {
    MemoryData pool;
    double now = 10000.0;
    pool.setClockForTest([&] { return now; });
    // Entries 5 to 16 are 61 s old, so the next save drops twelve and adds its own: 17 - 12 + 1 =
    // 6.
    for (int i = 0; i < 17; ++i) pool.saveDataToMemory(entry(i, 0, i < 5 ? now : now - 61.0));
    ASSERT_EQ(17u, pool.count());
    // With 16 entries nothing is trimmed; past that, saving drops the stale ones first.
    pool.saveDataToMemory(entry(50, 0));
    EXPECT_EQ(6u, pool.count());
    EXPECT_TRUE(pool.getBlockID_y(4, 0));
    EXPECT_FALSE(pool.getBlockID_y(5, 0));
    // The entry saved last has use time 0 until a fix asks for it.
    EXPECT_TRUE(pool.getBlockID_y(50, 0));
    // Eleven entries bring 6 to 17 untrimmed, as none of these saves starts with more than 16. The
    // save of 200 starts with 17, drops 50 and ends at 17 again.
    for (int i = 100; i < 111; ++i) pool.saveDataToMemory(entry(i, 0, now));
    EXPECT_EQ(17u, pool.count());
    pool.saveDataToMemory(entry(200, 0, now));
    EXPECT_FALSE(pool.getBlockID_y(50, 0));
    EXPECT_EQ(17u, pool.count());
    // Entries in use are kept: the pool grows past 16.
    pool.saveDataToMemory(entry(201, 0, now));
    EXPECT_EQ(18u, pool.count());
}

TEST(MemoryData, BlocksOverlappingARectangle) {
    MemoryData pool;
    for (int x = 12327; x <= 12330; ++x) pool.saveDataToMemory(entry(x, 7662));
    const GeoRect block = makeBlockData::getRect(BlockDataID(12328, 7662));
    // The block's own rectangle touches its neighbours' edges.
    EXPECT_EQ(3u, pool.selectFirstMatchBlocks(block).size());
    GeoRect inner = block;
    inner.LocationA.longitude += 10;
    inner.LocationB.longitude -= 10;
    const auto found = pool.selectFirstMatchBlocks(inner);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(12328, found[0]->m_iIndexX);
}

}  // namespace
