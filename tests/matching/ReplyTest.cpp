// Splitting a reply of the road-network block service into the cache and the pool.
#include <gtest/gtest.h>

#include <cstring>

#include "StoreTestEnv.h"
#include "roadnet/BodyBuilder.h"

namespace {

using roadnettest::BodyBuilder;
using roadnettest::reply;
using roadnettest::replyEntry;
using storetest::StoreFixture;

// The roads share one node as start and end, which is enough for a body that parses. Tests vary
// the number of roads to tell which of several bodies reached the pool.
std::vector<uint8_t> body(int roads = 1) {
    BodyBuilder b;
    const int n = b.node({{0, 0}});
    for (int i = 0; i < roads; ++i) b.link({{0, 0}, {100, static_cast<int>(10 * i)}}, n, n);
    return b.body();
}

class Listener : public NetWorkDelegate {
  public:
    // Flattens a delivery to id, length and first byte, so one string comparison covers it.
    // Reading the first byte requires at least one byte of data.
    void downLoadSuccess_data(const BlockDataID& id, const uint8_t* data, size_t length) override {
        delivered.push_back(storetest::idText(id) + ":" + std::to_string(length) + ":" +
                            std::to_string(data[0]));
    }
    std::vector<std::string> delivered;
};

class Reply : public StoreFixture {
  protected:
    std::vector<BlockDataID> batch(std::initializer_list<BlockDataID> ids) { return ids; }
    // The ids are passed by reference because the split writes each block's request status back
    // into them, and the tests read it afterwards.
    void split(const std::vector<uint8_t>& bytes, std::vector<BlockDataID>& ids) {
        net_->dealPartdata_data(bytes.data(), bytes.size(), ids);
    }
    std::vector<std::string> cacheKeys() {
        std::vector<std::string> keys;
        // A block without roads is cached as the single byte 0xFF. The suffix separates that
        // marker from a real body, which appears as its bare key.
        for (const auto& [key, value] : storetest::readCache(cacheFile()))
            keys.push_back(key + (value == std::vector<uint8_t>{0xFF} ? "empty" : ""));
        return keys;
    }
};

TEST_F(Reply, EntriesGoToCacheAndPool) {
    Listener listener;
    net_->setDele(&listener);
    auto ids = batch({BlockDataID(10, 20), BlockDataID(11, 20, BlockDataID::kPrefetch), BlockDataID(12, 20)});
    split(reply({replyEntry(10, 20, body(2)), replyEntry(11, 20, body()), replyEntry(12, 20, {})}), ids);
    EXPECT_EQ((std::vector<std::string>{"10.20.", "11.20.", "12.20.empty"}), cacheKeys());
    // The prefetched block and the empty one count as delivered too, though they are handled
    // differently below.
    for (const BlockDataID& id : ids) EXPECT_EQ(BlockDataID::kDelivered, id.iReqStatus);
    // Blocks for matching are parsed into the pool, prefetched ones only cached.
    ASSERT_TRUE(pool_.getBlockID_y(10, 20));
    EXPECT_EQ(2u, pool_.getBlockID_y(10, 20)->m_data->m_roads.size());
    EXPECT_FALSE(pool_.getBlockID_y(11, 20));
    ASSERT_TRUE(pool_.getBlockID_y(12, 20));
    EXPECT_TRUE(pool_.getBlockID_y(12, 20)->m_data->m_roads.empty());
    EXPECT_EQ(3u, listener.delivered.size());
    // The listener is given the one-byte marker, 255, for the empty entry and not zero bytes.
    EXPECT_EQ("12.20:1:255", listener.delivered[2]);
    // The listener lives on this function's stack, so it is detached before it goes out of scope.
    net_->setDele(nullptr);
}

// A block is known to be without roads only from an empty entry of its own: an odd reply
// that leaves a block out must not hide its roads for good.
TEST_F(Reply, OnlyABlockWhoseOwnEntryIsEmptyIsMarkedWithoutRoads) {
    std::vector<uint8_t> cut = body();
    // Dropping the last two bytes leaves a body that no longer parses, while the entry built
    // around it still has a matching length.
    cut.resize(cut.size() - 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> cached;
    };
    const Case cases[] = {
        {"one zero byte", {0}, {}},
        {"no entries", reply({}), {}},
        {"an empty entry, the other block left out", reply({replyEntry(1, 2, {})}), {"1.2.empty"}},
        {"an empty entry for a block not asked for", reply({replyEntry(9, 9, {})}), {}},
        {"a refused entry, then an empty one", reply({replyEntry(1, 1, cut), replyEntry(1, 2, {})}), {"1.2.empty"}},
        {"a block left out before one delivered", reply({replyEntry(1, 2, body())}), {"1.2."}},
        {"both empty", reply({replyEntry(1, 1, {}), replyEntry(1, 2, {})}), {"1.1.empty", "1.2.empty"}},
    };
    for (const Case& c : cases) {
        // Pool and cache are emptied for each case, so that a key left by an earlier row cannot
        // satisfy a later one.
        pool_.deleteMemoryData();
        cache_->clear_db_cache();
        auto ids = batch({BlockDataID(1, 1), BlockDataID(1, 2)});
        split(c.bytes, ids);
        EXPECT_EQ(c.cached, cacheKeys()) << c.what;
        // In this table block 1.1 is cached just in the row that caches two keys, so the size
        // tells whether its status must be delivered. With "1.2.empty" alone the size is 1, and
        // 1.1 must stay undelivered.
        EXPECT_EQ(c.cached.size() == 2, ids[0].iReqStatus == BlockDataID::kDelivered) << c.what;
    }
}

TEST_F(Reply, EntriesForBlocksNotAskedForOrTwiceArePassedOver) {
    auto ids = batch({BlockDataID(1, 1)});
    // The entry for 9.9 comes first to show that it is skipped without ending the reading. The two
    // entries for 1.1 differ in road count, so finding 2 roads below proves that the first was
    // kept and the repeat with 3 ignored.
    split(reply({replyEntry(9, 9, body()), replyEntry(1, 1, body(2)), replyEntry(1, 1, body(3))}), ids);
    EXPECT_EQ((std::vector<std::string>{"1.1."}), cacheKeys());
    EXPECT_EQ(2u, pool_.getBlockID_y(1, 1)->m_data->m_roads.size());
}

TEST_F(Reply, MalformedRepliesAndBodiesAreRefused) {
    std::vector<uint8_t> cut = body();
    cut.resize(cut.size() - 2);
    std::vector<uint8_t> badCode = body();
    badCode[9 + 11 + 5 + 1] = 0x0C;  // first entry of the first node: neighbour code 12
    std::vector<uint8_t> longEntry = replyEntry(1, 1, body());
    longEntry[10] += 5;  // the entry claims five bytes more than the reply holds
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> cached;
    };
    // The rows separate two kinds of damage. A bad body inside a well-formed entry costs just that
    // block, and 1.2 after it is still cached. A wrong length stops the reading there: entries
    // before it are kept, those after it are lost. A count that does not fit the reply rejects it
    // whole, even when its first entry is good.
    const Case cases[] = {
        {"truncated body", reply({replyEntry(1, 1, cut), replyEntry(1, 2, body())}), {"1.2."}},
        {"neighbour code 12", reply({replyEntry(1, 1, badCode), replyEntry(1, 2, body())}), {"1.2."}},
        {"short entry length", reply({{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 5}, replyEntry(1, 2, body())}), {}},
        {"entry past the reply", reply({replyEntry(1, 2, body()), longEntry}), {"1.2."}},
        {"count beyond the reply", reply({replyEntry(1, 2, body())}, 9), {}},
        {"negative count", reply({replyEntry(1, 2, body())}, 0x80), {}},
        {"count only", {2}, {}},
    };
    for (const Case& c : cases) {
        pool_.deleteMemoryData();
        cache_->clear_db_cache();
        // What the pool had for the block stays.
        auto before = std::make_shared<BlockDataID>(1, 1);
        // An entry with no roads is enough, since the check below compares pointers: a replacement
        // with equal content would fail it too.
        before->m_data = std::make_shared<BlockData>();
        pool_.saveDataToMemory(before);
        auto ids = batch({BlockDataID(1, 1), BlockDataID(1, 2)});
        split(c.bytes, ids);
        EXPECT_EQ(c.cached, cacheKeys()) << c.what;
        EXPECT_EQ(before, pool_.getBlockID_y(1, 1)) << c.what;
        // Block 1.1 is the one damaged or missing in these rows, so it must remain open for
        // another request. The status of 1.2 varies by row and is not checked.
        EXPECT_NE(BlockDataID::kDelivered, ids[0].iReqStatus) << c.what;
    }
}

}  // namespace
