// The block supply when things go wrong: a block cache that cannot be written, a server
// that answers an error status or is shut off under a download, a cached record that
// does not parse. Each block is asked for a bounded number of times, what arrived is
// still drawn, and each failure is said once on the console.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SupplyTestEnv.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/Tuning.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/BMKMapDataMng.h"
#include "map/data/BlockReply.h"
#include "map/data/MapDataHooks.h"
#include "map/data/MemoryDataPool.h"
#include "map/data/NetDataControl.h"
#include "map/data/SqliteDataPool.h"
#include "wait/WaitFor.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

std::string item(const BlockID& id) {
    return std::to_string(id.iDataType()) + "." + std::to_string(id.iLevel()) + "." + std::to_string(id.iNo_x()) +
           "." + std::to_string(id.iNo_y());
}

// Outages reported to the app (download thread).
std::atomic<int> g_outages{0};

// Counts the outages the supply reports while it lives.
struct OutageCount {
    OutageCount() {
        g_outages = 0;
        MapData_SetDownloadFailed([] { ++g_outages; });
    }
    ~OutageCount() { MapData_SetDownloadFailed(nullptr); }
    int reported() const { return g_outages.load(); }
};

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The stored record of a block of the city, as the download writes it.
Bytes goodRecord(const BlockID& id) {
    const Bytes payload = *supplytest::cityPayload(id);
    Bytes record = {0x01, '0', static_cast<uint8_t>(id.iLevel())};
    for (const int32_t v : {id.iNo_x(), id.iNo_y()})
        for (int shift = 24; shift >= 0; shift -= 8) record.push_back(static_cast<uint8_t>(v >> shift));
    record.push_back(static_cast<uint8_t>(payload.size() / 2 >> 8));
    record.push_back(static_cast<uint8_t>(payload.size() / 2));
    record.push_back(0);
    record.insert(record.end(), payload.begin(), payload.end());
    return record;
}

class DownloadFailureTest : public supplytest::SupplyFixture {
  protected:
    // View blocks the city has data enough for.
    std::vector<BlockID> cityBlocks(size_t n) {
        std::vector<BlockID> blocks;
        for (const BlockID& id : supplytest::viewBlocks()) {
            const auto payload = supplytest::cityPayload(id);
            if (payload && payload->size() >= 64 && blocks.size() < n) blocks.push_back(id);
        }
        return blocks;
    }
    std::map<std::string, int> timesAsked() const {
        std::map<std::string, int> asked;
        for (const auto& request : blockRequests())
            for (const auto& block : request) ++asked[block];
        return asked;
    }
    bool serviceFault(nlohmann::json fault) const {
        fault["cmd"] = "service";
        fault["code"] = "10010002";
        return server_.command(fault).value("ok", false);
    }
    // Asks for the blocks frame after frame, as the map control does, until all are in
    // memory and parsed whole.
    static bool drawAll(const std::vector<BlockID>& ids) {
        return pellox::test::waitFor(
            [&] {
                const auto found = BMKMapDataMng::Instance()->getData(ids);
                return found.size() == ids.size() &&
                       std::all_of(found.begin(), found.end(), [](const auto& b) { return b->parsedWhole; });
            },
            20s);
    }
};

// Before, every failed store passed as stored: the parse thread found nothing in the
// cache and the same blocks were fetched frame after frame, with nothing drawn.
TEST_F(DownloadFailureTest, AnUnwritableCacheStillDrawsFromMemoryAndAsksOnce) {
    // A damaged file is made anew at the open: the blocks are then kept.
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& cache);
        const char* said;
    };
    const Case cases[] = {
        {"a damaged cache file",
         [](const fs::path& cache) { std::ofstream(cache, std::ios::binary) << std::string(8192, '\x5A'); },
         "was damaged: removed"},
        {"a folder where the cache file should be", [](const fs::path& cache) { fs::create_directories(cache); },
         "cannot be written"},
    };
    const auto view = supplytest::viewBlocks();
    ASSERT_FALSE(view.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BMKMapDataMng::Release();
        ASSERT_TRUE(server_.clear());
        fs::remove_all(cacheFile());
        c.spoil(cacheFile());
        testing::internal::CaptureStdout();
        const bool drawn = drawAll(view);
        // Later frames find everything in memory and ask for nothing.
        for (int frame = 0; frame < 20; ++frame) BMKMapDataMng::Instance()->getData(view);
        BMKMapDataMng::Release();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(drawn);
        const auto asked = timesAsked();
        EXPECT_EQ(view.size(), asked.size());
        for (const BlockID& id : view) EXPECT_EQ(1, asked.count(item(id)) ? asked.at(item(id)) : 0) << item(id);
        EXPECT_EQ(1u, count(out, c.said)) << out;
        EXPECT_EQ(0u, count(out, "not downloaded")) << out;
    }
}

// An error reply is no block reply, whatever its body holds. The blocks stay queued and
// go out again only when their back-off has passed, however often frames ask.
TEST_F(DownloadFailureTest, AnErrorStatusIsAFailureAskedAgainOnlyAfterItsBackOff) {
    const auto blocks = cityBlocks(4);
    ASSERT_EQ(4u, blocks.size());
    ASSERT_TRUE(serviceFault({{"fault", "status"}, {"status", 503}, {"count", -1}}));
    pellox::tuning::override("map.download.backoff", 600000);
    pellox::tuning::override("map.download.backoff.max", 600000);
    SqliteDataPool stores(std::string(), folder_.file("cache"));
    MemoryDataPool memory;
    NetDataControl download(stores, false, &memory);
    OutageCount outages;

    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 30; ++frame) {
        for (const BlockID& id : blocks) download.addReqDownloadBlockID(id);
        download.downloadDataFromService();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(1u, blockRequests().size());
    EXPECT_TRUE(supplytest::readCache(folder_.path() / "cache").empty());
    EXPECT_EQ(0u, memory.count(MemoryDataPool::kViewData));
    EXPECT_EQ(blocks.size(), download.queued().size());
    for (const BlockID& id : blocks) EXPECT_EQ(1, download.failures(id));
    EXPECT_EQ(1u, count(out, "not downloaded")) << out;
    EXPECT_EQ(1u, count(out, "status 503")) << out;
    EXPECT_EQ(1, outages.reported()) << "the app hears of the outage once";
}

TEST_F(DownloadFailureTest, AFailingBlockIsAskedForAgainWithABackOffUntilItComes) {
    // One block: with more, the thread may send the first before the others are queued.
    const auto blocks = cityBlocks(1);
    ASSERT_EQ(1u, blocks.size());
    // The first two requests fail, a third after two back-offs gets the blocks.
    ASSERT_TRUE(serviceFault({{"fault", "status"}, {"status", 500}, {"count", 2}}));
    pellox::tuning::override("map.download.backoff", 20);
    SqliteDataPool stores(std::string(), folder_.file("cache"));
    MemoryDataPool memory;
    OutageCount outages;
    testing::internal::CaptureStdout();
    {
        NetDataControl download(stores, true, &memory);
        for (const BlockID& id : blocks) download.addReqDownloadBlockID(id);
        EXPECT_TRUE(pellox::test::waitFor(
            [&] { return supplytest::readCache(folder_.path() / "cache").size() == blocks.size(); }));
        EXPECT_TRUE(pellox::test::waitFor([&] { return download.queued().empty(); }));
        for (const BlockID& id : blocks) EXPECT_EQ(2, download.failures(id));
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(3u, blockRequests().size());
    EXPECT_EQ(1u, count(out, "not downloaded")) << out;
    EXPECT_EQ(1, outages.reported());
}

// Before, a cached record that did not parse left its block blank for good while the
// block counted as drawn.
TEST_F(DownloadFailureTest, ADamagedCachedRecordIsDroppedAndFetchedAgain) {
    const BlockID block = cityBlocks(1).at(0);
    const Bytes good = goodRecord(block);
    Bytes garbage(good.begin(), good.begin() + 14);
    garbage.resize(good.size(), 0xFF);
    struct Case {
        const char* name;
        Bytes record;  // empty: no value
    };
    const Case cases[] = {
        {"cut short", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"garbage after the header", garbage},
        {"no value", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.record.empty()) {
            MapViewDataParse check;
            ASSERT_FALSE(check.parseBlockData_data(block, c.record.data(), c.record.size()));
        }
        BMKMapDataMng::Release();
        ASSERT_TRUE(server_.clear());
        fs::remove(cacheFile());
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_open(cacheFile().c_str(), &db));
            sqlite3_exec(db, "create table tmap(key TEXT PRIMARY KEY, value blob);", nullptr, nullptr, nullptr);
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, "insert into tmap(key, value) values(?, ?);", -1, &stmt, nullptr);
            const std::string key = SqliteDataPool::makeCacheKey(block);
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (!c.record.empty())
                sqlite3_bind_blob(stmt, 2, c.record.data(), static_cast<int>(c.record.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(SQLITE_DONE, sqlite3_step(stmt));
            sqlite3_finalize(stmt);
            sqlite3_close(db);
        }
        testing::internal::CaptureStdout();
        const bool drawn = drawAll({block});
        EXPECT_TRUE(pellox::test::waitFor([] { return NetDataControl::Instance()->queued().empty(); }));
        BMKMapDataMng::Release();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(drawn);
        EXPECT_EQ((std::map<std::string, int>{{item(block), 1}}), timesAsked());
        const auto rows = supplytest::readCache(cacheFile());
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ(good, rows[0].value);
        EXPECT_EQ(1u, count(out, "does not parse")) << out;
    }
}

// The network shut off under a download, in the order the demo once had: the download
// fails, nothing it still uses is freed under it (the sanitizers would say so), and the
// supply stops after it.
TEST_F(DownloadFailureTest, ShuttingTheNetworkOffUnderADownloadFailsItSafely) {
    const auto view = supplytest::viewBlocks();
    ASSERT_TRUE(server_.hold(true));
    BMKMapDataMng::Instance()->getData(view);
    ASSERT_TRUE(server_.waitFor("rrp", "held", 1));
    testing::internal::CaptureStdout();
    Net_Shutdown();
    EXPECT_TRUE(pellox::test::waitFor([&] {
        return std::any_of(view.begin(), view.end(),
                           [](const BlockID& id) { return NetDataControl::Instance()->failures(id) > 0; });
    }));
    BMKMapDataMng::Release();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("no answer from the block server")) << out;
    ASSERT_TRUE(server_.hold(false));
}

}  // namespace
