// The block cache "mm" and the queue of the downloader, without the server.
#include <gtest/gtest.h>

#include "StoreTestEnv.h"
#include "matching/store/MemoryData.h"
#include "roadnet/BodyBuilder.h"

namespace {

using storetest::idText;
using storetest::idTexts;
using storetest::StoreFixture;

// Exercises the block cache, the memory pool and the download queue together, with no request
// sent. A test puts bodies into the cache, most often the small one built here, then asks net_ for
// the blocks round a position. What the cache holds goes into the pool, and what it lacks is
// queued. The checks then compare queue, pool and cache file, which the fixture's cache_, pool_
// and net_ share, so the steps within a test depend on their order.
std::vector<uint8_t> smallBody() {
    roadnettest::BodyBuilder b;
    const int n = b.node({{0, 0}});
    const int m = b.node({{0, 0}});
    b.link({{0, 0}, {100, 100}}, n, m);
    return b.body();
}

using Cache = StoreFixture;

// The nine blocks round 100.200 in the cache: the column 99 marked as holding no roads,
// the others with a small road.
void cacheAroundBlock100With99Empty(SqlitePool& cache) {
    const std::vector<uint8_t> body = smallBody();
    // The insert takes an address and a length, so the one-byte marker is copied into a local that
    // has an address.
    const uint8_t empty = SqlitePool::kEmptyBlock;
    for (const BlockDataID& id : NetWork::calcBlockIDs(storetest::middleOf(100, 200))) {
        // Column 99 is three of the nine blocks (99.199, 99.200 and 99.201), which leaves six with
        // a road.
        if (id.m_iIndexX == 99)
            cache.insert_data_by_para_data(id, &empty, 1);
        else
            cache.insert_data_by_para_data(id, body.data(), body.size());
    }
}

TEST_F(Cache, KeysEndWithAPointAndAStoredBlockKeepsItsValue) {
    const std::vector<uint8_t> first{1, 2, 3}, second{9, 9};
    EXPECT_EQ("12.-34.", SqlitePool::makeKey(BlockDataID(12, -34)));
    EXPECT_EQ(0, cache_->insert_data_by_para_data(BlockDataID(12, 34), first.data(), first.size()));
    // Returns 0 although the older value stays, so the result does not tell a caller whether its
    // bytes were stored.
    EXPECT_EQ(0, cache_->insert_data_by_para_data(BlockDataID(12, 34), second.data(), second.size()));
    std::vector<uint8_t> out;
    EXPECT_EQ(0, cache_->getDataByInputData_OutPutData(BlockDataID(12, 34), &out));
    EXPECT_EQ(first, out);
    // The indexes swapped make another key, "34.12." instead of "12.34.", so this lookup misses.
    EXPECT_EQ(-1, cache_->getDataByInputData_OutPutData(BlockDataID(34, 12), &out));
    const auto rows = storetest::readCache(cacheFile());
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("12.34.", rows[0].first);
    EXPECT_EQ(0, cache_->clear_db_cache());
    EXPECT_EQ(-1, cache_->getDataByInputData_OutPutData(BlockDataID(12, 34), &out));
}

// A cache whose file cannot be opened can still be constructed and called: it reports -1 from each
// call below, and the downloader has to work with it.
TEST(CacheWithoutFile, ReadsFindNothingAndWritesFail) {
    SqlitePool cache("/nonexistent-folder/mm");
    EXPECT_FALSE(cache.isOpen());
    std::vector<uint8_t> out;
    const uint8_t byte = 1;
    EXPECT_EQ(-1, cache.getDataByInputData_OutPutData(BlockDataID(1, 1), &out));
    EXPECT_EQ(-1, cache.insert_data_by_para_data(BlockDataID(1, 1), &byte, 1));
    EXPECT_EQ(-1, cache.clear_db_cache());
    EXPECT_EQ(-1, cache.begin_transaction());
    // Every block a fix asks for is then queued for download.
    MemoryData pool;
    NetWork net(pool, cache, false);
    net.make(storetest::middleOf(100, 200));
    EXPECT_EQ(9u, net.queued().size());
}

TEST_F(Cache, AFixQueuesItsMissingNeighboursLastFirst) {
    const LocationInt at = storetest::middleOf(100, 200);
    // The block of the position comes first, then its eight neighbours in a ring starting at
    // 99.201.
    EXPECT_EQ((std::vector<std::string>{"100.200", "99.201", "99.200", "99.199", "100.199", "101.199",
                                        "101.200", "101.201", "100.201"}),
              idTexts(NetWork::calcBlockIDs(at)));
    net_->make(at);
    // Each new block goes to the front, so the queue is the list above reversed: 100.200 is added
    // first and ends last, 100.201 is added last and ends first.
    EXPECT_EQ((std::vector<std::string>{"100.201", "101.201", "101.200", "101.199", "100.199", "99.199",
                                        "99.200", "99.201", "100.200"}),
              idTexts(net_->queued()));
    // Asked again before the thread ran: nothing is queued twice.
    net_->make(at);
    EXPECT_EQ(9u, net_->queued().size());
}

TEST_F(Cache, PrefetchesWaitBehindWhatMatchingNeeds) {
    net_->addReqDownloadBlockID(BlockDataID(1, 1));
    net_->addReqDownloadBlockID(BlockDataID(2, 2, BlockDataID::kPrefetch));
    net_->addReqDownloadBlockID(BlockDataID(3, 3));
    // The second request for 2.2 neither adds an entry nor raises the first one's rank: it stays
    // behind 1.1 and goes with the prefetches when they are removed below.
    net_->addReqDownloadBlockID(BlockDataID(2, 2));  // already queued as a prefetch
    EXPECT_EQ((std::vector<std::string>{"3.3", "1.1", "2.2"}), idTexts(net_->queued()));
    const uint8_t byte = 7;
    cache_->insert_data_by_para_data(BlockDataID(5, 5), &byte, 1);
    // Block 5.5 is left out because the cache has an entry for it, even one of a single byte; only
    // 4.4 joins the end of the queue.
    net_->reqPrefetchData(
        {BlockDataID(4, 4, BlockDataID::kPrefetch), BlockDataID(5, 5, BlockDataID::kPrefetch)});
    EXPECT_EQ((std::vector<std::string>{"3.3", "1.1", "2.2", "4.4"}), idTexts(net_->queued()));
    net_->removeAllPrefetchTask();
    EXPECT_EQ((std::vector<std::string>{"3.3", "1.1"}), idTexts(net_->queued()));
    // The ids are joined by commas in queue order, so the order of the queue is also the order of
    // the request.
    EXPECT_EQ("10010001blk=3.3,1.1", NetWork::make_mapmatch_url(net_->queued()));
}

TEST_F(Cache, CachedBlocksAreLoadedAndEmptyOnesLeftAlone) {
    cacheAroundBlock100With99Empty(*cache_);
    net_->make(storetest::middleOf(100, 200));
    EXPECT_TRUE(net_->queued().empty());
    // Nine blocks less the three of column 99: a block marked empty gets no entry in the pool, yet
    // is not queued as missing either.
    EXPECT_EQ(6u, pool_.count());
    EXPECT_EQ(1u, pool_.getBlockID_y(100, 200)->m_data->m_roads.size());
    EXPECT_FALSE(pool_.getBlockID_y(99, 200));
    // The prefetch path reads only bodies of more than 10 bytes: a block without roads
    // is asked for again there.
    EXPECT_EQ(0, net_->getDataFormSql(BlockDataID(99, 200)));
    EXPECT_EQ((std::vector<std::string>{"99.200"}), idTexts(net_->queued()));
    pool_.deleteMemoryData();
    // The result tells the two outcomes apart: 1 when the cached body was loaded into the pool, 0
    // for 99.200 above, which was queued instead.
    EXPECT_EQ(1, net_->getDataFormSql(BlockDataID(100, 200)));
    EXPECT_TRUE(pool_.getBlockID_y(100, 200));
}

// A block the cache marks as holding no roads is known from the first fix near it: later
// fixes do not look it up again (its entry gone, nothing is asked either), until the
// matching data are cleared.
TEST_F(Cache, BlocksWithoutRoadsStayKnownWithoutALookupAtEveryFix) {
    cacheAroundBlock100With99Empty(*cache_);
    net_->make(storetest::middleOf(100, 200));
    ASSERT_TRUE(net_->queued().empty());
    // With the three markers gone, a new lookup would miss and queue three blocks. A queue that
    // stays empty shows that the answer came from what net_ remembers.
    for (const BlockDataID& id : NetWork::calcBlockIDs(storetest::middleOf(100, 200)))
        if (id.m_iIndexX == 99) cache_->delete_data_by_key(id);
    net_->make(storetest::middleOf(100, 200));
    EXPECT_TRUE(net_->queued().empty()) << idTexts(net_->queued()).size() << " looked up again";
    net_->clearMMData();
    net_->make(storetest::middleOf(100, 200));
    // Nine and not three, because clearing also empties the cache and the pool: the six blocks
    // with a road have to be fetched again as well.
    EXPECT_EQ(9u, net_->queued().size());
}

TEST_F(Cache, ACachedBodyThatDoesNotParseIsFetchedAgain) {
    std::vector<uint8_t> body = smallBody();
    // One byte short, so the body is found in the cache but fails to parse.
    body.resize(body.size() - 1);
    const BlockDataID id(100, 200);
    cache_->insert_data_by_para_data(id, body.data(), body.size());
    net_->make(storetest::middleOf(100, 200));
    EXPECT_FALSE(pool_.getBlockID_y(100, 200));
    std::vector<uint8_t> out;
    // The broken entry has to leave the cache: an insert keeps the value already stored, so a
    // fresh body could not replace it.
    EXPECT_EQ(-1, cache_->getDataByInputData_OutPutData(id, &out));
    // The eight blocks that were never cached, and the one whose body was rejected.
    EXPECT_EQ(9u, net_->queued().size());
}

TEST_F(Cache, ClearEmptiesQueuePoolAndCache) {
    const std::vector<uint8_t> body = smallBody();
    cache_->insert_data_by_para_data(BlockDataID(100, 200), body.data(), body.size());
    net_->make(storetest::middleOf(100, 200));
    // One block loaded and eight queued: pool, queue and cache each hold something before the
    // clear, so the checks after it mean something.
    ASSERT_EQ(1u, pool_.count());
    ASSERT_EQ(8u, net_->queued().size());
    net_->clearMMData();
    EXPECT_TRUE(net_->queued().empty());
    EXPECT_EQ(0u, pool_.count());
    EXPECT_TRUE(storetest::readCache(cacheFile()).empty());
}

}  // namespace
