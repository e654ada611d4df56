// The download: request texts, batches of at most ten, replies from the reference
// server cut, malformed, repeated or stalled, and a cache another connection holds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SupplyTestEnv.h"
#include "engine/os/Tuning.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/BlockReply.h"
#include "map/data/MemoryDataPool.h"
#include "map/data/NetDataControl.h"
#include "map/data/SqliteDataPool.h"

namespace download_test {

using supplytest::kCentreLat;
using supplytest::kCentreLon;

std::vector<std::string> keys(const std::vector<BlockID>& ids) {
    std::vector<std::string> out;
    for (const BlockID& id : ids) out.push_back(MemoryDataPool::makeKeyByBlockID(id));
    return out;
}

TEST(NetDataControl, RequestTextNamesEachBlockByTypeLevelColumnAndRow) {
    EXPECT_EQ("10010002blk=0.3.1234.5678,0.3.1235.5678",
              NetDataControl::make_map_url({BlockID(3, 1234, 5678), BlockID(3, 1235, 5678)}));
    EXPECT_EQ("10010002blk=2.7.-1.0", NetDataControl::make_map_url({BlockID(7, -1, 0, 2)}));
    EXPECT_EQ("", NetDataControl::make_map_url({}));
}

class DownloadTest : public supplytest::SupplyFixture {
  protected:
    SqliteDataPool& stores() {
        if (!stores_) stores_ = std::make_unique<SqliteDataPool>(std::string(), folder_.file("cache"));
        return *stores_;
    }
    std::unique_ptr<SqliteDataPool> stores_;
};

TEST_F(DownloadTest, BatchesTakeTheTenNewestAndDropWhatLeftTheView) {
    supplytest::setView(kCentreLon, kCentreLat, 200, 1600, 2400);
    const auto view = supplytest::viewBlocks();
    ASSERT_GE(view.size(), 12u);
    NetDataControl download(stores(), false);
    for (int i = 0; i < 12; ++i) download.addReqDownloadBlockID(view[i]);
    download.addReqDownloadBlockID(view[3]);  // queued already
    const auto queued = download.queued();
    ASSERT_EQ(12u, queued.size());
    EXPECT_TRUE(queued.front().isEqual(view[11]));
    EXPECT_EQ(keys({queued.begin(), queued.begin() + 10}), keys(download.nextBatch()));

    // Of ten requests four left the view: a batch of six, the four dropped; a prefetch
    // stays wanted wherever it is and waits behind the view requests.
    NetDataControl moved(stores(), false);
    BlockID far = view[0];
    far.setINo_x(far.iNo_x() + 60);
    far.setIDataType(2);
    moved.addReqDownloadBlockID(far);
    for (int i = 0; i < 10; ++i) {
        BlockID id = view[i];
        if (i % 3 == 0) id.setINo_x(id.iNo_x() - 60);  // four of them
        moved.addReqDownloadBlockID(id);
    }
    const auto batch = moved.nextBatch();
    EXPECT_EQ(6u, batch.size());
    EXPECT_EQ(7u, moved.queued().size());
    EXPECT_TRUE(moved.queued().back().isEqual(far));
    moved.removeAllPrefetchTask();
    EXPECT_EQ(6u, moved.queued().size());
}

// The parse thread hands a block over after reading the stores without it. If the batch
// that stored it left the queue in the meantime, the block is not fetched a second time:
// a view request asks for a redraw instead, whose frame finds the block in the cache.
TEST_F(DownloadTest, ABlockStoredSinceTheParseThreadLookedIsNotFetchedAgain) {
    const auto view = supplytest::viewBlocks();
    ASSERT_GE(view.size(), 4u);
    BlockID prefetch = view[1];
    prefetch.setIDataType(2);
    const std::vector<uint8_t> record(14, 0x01);
    ASSERT_EQ(0, stores().insert_data_by_para_data(view[0], record.data(), record.size()));
    ASSERT_EQ(0, stores().insert_data_by_para_data(prefetch, record.data(), record.size()));
    NetDataControl download(stores(), false);
    const int redraws = supplytest::redrawCount();
    download.addReqDownloadBlockID(view[0]);
    download.addReqDownloadBlockID(prefetch);
    EXPECT_TRUE(download.queued().empty());
    EXPECT_EQ(redraws + 1, supplytest::redrawCount());
    download.addReqDownloadBlockID(view[2]);
    EXPECT_EQ(keys({view[2]}), keys(download.queued()));

    // The same for a block the cache refused, kept in memory instead.
    MemoryDataPool memory;
    auto kept = std::make_shared<MapViewDataParse>();
    kept->pcBlockId = view[3];
    ASSERT_TRUE(memory.saveDataToMemory_Type(kept, MemoryDataPool::kViewData));
    NetDataControl keeping(stores(), false, &memory);
    const int before = supplytest::redrawCount();
    keeping.addReqDownloadBlockID(view[3]);
    EXPECT_TRUE(keeping.queued().empty());
    EXPECT_EQ(before + 1, supplytest::redrawCount());
}

TEST_F(DownloadTest, StoresWhatArrivedWholeFromFaultyReplies) {
    // Four blocks near the centre with data enough to cut or stall inside.
    std::vector<BlockID> blocks;
    for (const BlockID& id : supplytest::viewBlocks()) {
        const auto payload = supplytest::cityPayload(id);
        if (payload && payload->size() >= 64 && blocks.size() < 4) blocks.push_back(id);
    }
    ASSERT_EQ(4u, blocks.size());
    std::vector<std::string> items;
    for (const BlockID& id : blocks)
        items.push_back("0." + std::to_string(id.iLevel()) + "." + std::to_string(id.iNo_x()) + "." +
                        std::to_string(id.iNo_y()));

    struct Case {
        const char* name;
        nlohmann::json fault;
        int result;
        size_t stored;  // the first blocks of the batch
    };
    const std::vector<Case> cases = {
        {"whole", nullptr, 0, 4},
        {"cut in the third payload", {{"fault", "cut"}, {"entry", 2}}, -1, 2},
        {"bad type byte", {{"fault", "badtype"}, {"entry", 1}}, 0, 1},
        {"duplicate", {{"fault", "duplicate"}, {"entry", 1}}, 0, 4},
        {"stalled past the time-out", {{"fault", "slow"}, {"entry", 2}, {"stall_ms", 2500}}, -1, 2},
    };
    pellox::tuning::override("map.download.timeout", 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server_.clear());
        stores().clear_db_cache();
        if (!c.fault.is_null()) {
            nlohmann::json command = c.fault;
            command["cmd"] = "service";
            command["code"] = "10010002";
            ASSERT_TRUE(server_.command(command).value("ok", false));
        }
        NetDataControl download(stores(), false);
        std::vector<BlockID> batch = blocks;
        EXPECT_EQ(c.result, download.downData(batch));
        EXPECT_EQ(std::vector<std::vector<std::string>>{items}, blockRequests());

        const auto rows = supplytest::readCache(folder_.path() / "cache");
        ASSERT_EQ(c.stored, rows.size());
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(i < c.stored ? 4 : 0, batch[i].iReqStatus) << i;
            if (i >= c.stored) continue;
            const std::string key = SqliteDataPool::makeCacheKey(blocks[i]);
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.key == key; });
            ASSERT_NE(rows.end(), row) << i;
            const auto payload = *supplytest::cityPayload(blocks[i]);
            ASSERT_EQ(14 + payload.size(), row->value.size());
            EXPECT_EQ(0x01, row->value[0]);
            EXPECT_EQ('0', row->value[1]);
            EXPECT_EQ(blocks[i].iLevel(), row->value[2]);
            EXPECT_TRUE(std::equal(payload.begin(), payload.end(), row->value.begin() + 14));
        }
    }
}

TEST_F(DownloadTest, ABatchWhoseCommitAReaderHoldsUpIsKeptInMemoryAndTheCacheGoesOn) {
    std::vector<BlockID> blocks;
    for (const BlockID& id : supplytest::viewBlocks()) {
        if (supplytest::cityPayload(id) && blocks.size() < 4) blocks.push_back(id);
    }
    ASSERT_EQ(4u, blocks.size());
    pellox::tuning::override("map.cache.busy", 100);
    MemoryDataPool memory;
    NetDataControl download(stores(), false, &memory);

    // A reader inside a transaction of its own (a diagnostics tool) keeps the commit from
    // getting through.
    sqlite3* reader = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((folder_.path() / "cache").c_str(), &reader));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(reader, "begin; select count(*) from tmap;", nullptr, nullptr, nullptr));
    std::vector<BlockID> held(blocks.begin(), blocks.begin() + 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, download.downData(held));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, said.find("could not be committed")) << said;
    // What the rolled-back commit lost is drawn from memory all the same.
    for (const BlockID& id : held) {
        EXPECT_EQ(kBlockKept, id.iReqStatus);
        const auto kept = memory.getDataByBlockID_Type(id, MemoryDataPool::kViewData);
        ASSERT_NE(nullptr, kept);
        EXPECT_TRUE(kept->parsedWhole);
    }
    // Left open, the transaction would keep every later begin from succeeding.
    EXPECT_EQ(0, stores().begin_transaction());
    EXPECT_EQ(0, stores().commit_transaction());
    sqlite3_exec(reader, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_TRUE(supplytest::readCache(folder_.path() / "cache").empty());

    // The next batch is stored and committed by itself.
    std::vector<BlockID> next(blocks.begin() + 2, blocks.end());
    EXPECT_EQ(0, download.downData(next));
    std::vector<std::string> stored;
    for (const auto& row : supplytest::readCache(folder_.path() / "cache")) stored.push_back(row.key);
    std::vector<std::string> wanted{SqliteDataPool::makeCacheKey(next[0]), SqliteDataPool::makeCacheKey(next[1])};
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(wanted, stored);
}

}  // namespace download_test
