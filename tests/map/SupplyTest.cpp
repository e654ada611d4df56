// The block supply as the map control uses it: blocks asked for frame after frame come
// from the read-only store, or else from the server once each, through the cache.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SupplyTestEnv.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/BMKMapDataMng.h"
#include "map/data/MapDataHooks.h"
#include "map/data/MapViewDataParseControl.h"
#include "map/data/MemoryDataPool.h"
#include "map/data/NetDataControl.h"
#include "map/data/SqliteDataPool.h"
#include "wait/WaitFor.h"

namespace supply_test {

using namespace std::chrono_literals;
using supplytest::kCentreLat;
using supplytest::kCentreLon;

std::string item(const BlockID& id) {
    return std::to_string(id.iDataType()) + "." + std::to_string(id.iLevel()) + "." + std::to_string(id.iNo_x()) +
           "." + std::to_string(id.iNo_y());
}

// Asks for the blocks in every frame, as the map control does, until all are in memory.
bool loadAll(const std::vector<BlockID>& ids) {
    return pellox::test::waitFor([&] { return BMKMapDataMng::Instance()->getData(ids).size() == ids.size(); },
                                 20s);
}

// The parse thread reads the cache on the download's connection, inside its transaction:
// a block is in memory before its batch is committed for other connections to see. A
// batch leaves the queue after its commit, so an empty queue has nothing left open.
bool downloadIdle() {
    return pellox::test::waitFor([] { return NetDataControl::Instance()->queued().empty(); }, 20s);
}

class SupplyTest : public supplytest::SupplyFixture {};

TEST_F(SupplyTest, ColdStartFetchesEachBlockOnceInBatchesOfAtMostTen) {
    // A view larger than the phone's: blocks at its edges are wanted as well.
    supplytest::setView(kCentreLon, kCentreLat, 200, 1280, 1920);
    const auto view = supplytest::viewBlocks();
    supplytest::setView(kCentreLon, kCentreLat, 200, 640, 960);
    const size_t phoneView = supplytest::viewBlocks().size();
    supplytest::setView(kCentreLon, kCentreLat, 200, 1280, 1920);
    ASSERT_GT(view.size(), phoneView);
    ASSERT_GT(view.size(), 10u);

    ASSERT_TRUE(loadAll(view));
    ASSERT_TRUE(downloadIdle());
    // Once each: a miss handed over just after its block's batch left the queue finds the
    // block in the cache.
    std::map<std::string, int> asked;
    for (const auto& request : blockRequests()) {
        EXPECT_LE(request.size(), 10u);
        for (const auto& block : request) ++asked[block];
    }
    EXPECT_EQ(view.size(), asked.size());
    for (const BlockID& id : view) EXPECT_EQ(1, asked[item(id)]) << item(id);
    EXPECT_GT(supplytest::redrawCount(), 0);

    // The cache holds the stored records under "column.row." and the level byte.
    std::set<std::string> cached;
    for (const auto& row : supplytest::readCache(cacheFile())) {
        cached.insert(row.key);
        ASSERT_GE(row.value.size(), 14u);
        EXPECT_EQ(0x01, row.value[0]);
    }
    for (const BlockID& id : view) EXPECT_TRUE(cached.count(SqliteDataPool::makeCacheKey(id))) << item(id);

    // Parsed blocks come back in the order asked, and hold what the city has.
    const auto blocks = BMKMapDataMng::Instance()->getData(view);
    ASSERT_EQ(view.size(), blocks.size());
    size_t withLayers = 0;
    for (size_t i = 0; i < view.size(); ++i) {
        EXPECT_TRUE(blocks[i]->pcBlockId.isEqual(view[i]));
        withLayers += blocks[i]->elementDataArray.empty() ? 0 : 1;
    }
    EXPECT_GT(withLayers, view.size() / 2);

    // Dropped from memory, they come back from the cache without a request.
    BMKMapDataMng::Instance()->clearMemData();
    ASSERT_TRUE(loadAll(view));
    EXPECT_EQ(asked.size(), [&] {
        size_t n = 0;
        for (const auto& request : blockRequests()) n += request.size();
        return n;
    }());
}

TEST_F(SupplyTest, HeldDownloadsGoOutTenNewestFirstThenTwo) {
    supplytest::setView(kCentreLon, kCentreLat, 200, 1600, 2400);
    const auto view = supplytest::viewBlocks();
    ASSERT_GE(view.size(), 13u);
    BMKMapDataMng* manager = BMKMapDataMng::Instance();
    ASSERT_TRUE(server_.hold(true));
    manager->getData({view[0]});
    ASSERT_TRUE(server_.waitFor("rrp", "held", 1));
    const std::vector<BlockID> twelve(view.begin() + 1, view.begin() + 13);
    manager->getData(twelve);
    ASSERT_TRUE(pellox::test::waitFor([] { return NetDataControl::Instance()->queued().size() == 13; }));
    const auto queued = NetDataControl::Instance()->queued();
    ASSERT_TRUE(server_.hold(false));
    ASSERT_TRUE(server_.waitFor("rrp", "messages", 3));
    ASSERT_TRUE(loadAll(std::vector<BlockID>(view.begin(), view.begin() + 13)));

    const auto requests = blockRequests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ(std::vector<std::string>{item(view[0])}, requests[0]);
    std::vector<std::string> expected;
    for (const BlockID& id : queued) expected.push_back(item(id));
    EXPECT_EQ(std::vector<std::string>(expected.begin(), expected.begin() + 10), requests[1]);
    EXPECT_EQ(std::vector<std::string>(expected.begin() + 10, expected.begin() + 12), requests[2]);
    EXPECT_EQ(item(view[0]), expected.back());
}

TEST_F(SupplyTest, TheReadOnlyStoreServesWithoutNetworkUntilItIsSetAside) {
    addReadOnlyStore();
    const auto view = supplytest::viewBlocks();
    ASSERT_TRUE(loadAll(view));
    EXPECT_TRUE(blockRequests().empty());
    EXPECT_GT(supplytest::redrawCount(), 0);

    BMKMapDataMng* manager = BMKMapDataMng::Instance();
    manager->setIsNotUserAppData();
    manager->clearMemData();
    ASSERT_TRUE(loadAll(view));
    size_t asked = 0;
    for (const auto& request : blockRequests()) asked += request.size();
    EXPECT_EQ(view.size(), asked);

    // Emptied, the cache is asked again.
    ASSERT_TRUE(downloadIdle());
    manager->clearViewData();
    EXPECT_TRUE(supplytest::readCache(cacheFile()).empty());
    ASSERT_TRUE(loadAll(view));
}

TEST_F(SupplyTest, AnotherDownloadAndParseGoingLeaveTheProcessThreadsAtWork) {
    // Thread-less ones, made and dropped while the process's threads wait: the quit bits
    // their going sends are for nobody else.
    BMKMapDataMng::Instance();
    {
        MemoryDataPool memory;
        NetDataControl download(*SqliteDataPool::Instance(), false);
        MapViewDataParseControl parse(*SqliteDataPool::Instance(), memory, download, false);
    }
    EXPECT_TRUE(loadAll(supplytest::viewBlocks()));
}

TEST_F(SupplyTest, PrefetchesStoreBlocksWithoutKeepingThemAndCanBeWithdrawn) {
    std::vector<BlockID> ahead;
    for (const BlockID& id : supplytest::viewBlocks()) {
        BlockID far = id;
        far.setINo_x(id.iNo_x() + 4);
        far.setIDataType(2);
        ahead.push_back(far);
    }
    BMKMapDataMng* manager = BMKMapDataMng::Instance();
    manager->reqPrefetchDatas(ahead);
    ASSERT_TRUE(pellox::test::waitFor([&] { return supplytest::readCache(cacheFile()).size() == ahead.size(); }));
    EXPECT_EQ(0u, MemoryDataPool::Instance()->count(MemoryDataPool::kViewData));

    // Withdrawn prefetches that wait behind a held request are never sent.
    manager->clearViewData();
    server_.clear();
    ASSERT_TRUE(server_.hold(true));
    manager->getData({supplytest::viewBlocks()[0]});
    ASSERT_TRUE(server_.waitFor("rrp", "held", 1));
    manager->reqPrefetchDatas(ahead);
    ASSERT_TRUE(pellox::test::waitFor([&] { return NetDataControl::Instance()->queued().size() > ahead.size(); }));
    manager->removeAllPrefetchTask();
    EXPECT_EQ(1u, NetDataControl::Instance()->queued().size());
    ASSERT_TRUE(server_.hold(false));
    ASSERT_TRUE(loadAll({supplytest::viewBlocks()[0]}));
    EXPECT_EQ(1u, blockRequests().size());
}

TEST_F(SupplyTest, ConcurrentRequestsAndEvictionStayConsistent) {
    addReadOnlyStore();
    MapData_SetPointPass([](const MapViewDataParse& view) {
        auto text = std::make_shared<MapViewDataParse>();
        text->pcBlockId = view.pcBlockId;
        return text;
    });
    // Nine views of twelve blocks inside the city: together more than the pools hold.
    std::vector<std::pair<int32_t, int32_t>> centres;
    std::vector<std::vector<BlockID>> views;
    for (int dx = -3; dx <= 3; dx += 3) {
        for (int dy = -4; dy <= 4; dy += 4) {
            centres.emplace_back(kCentreLon + dx * 144000, kCentreLat + dy * 96000);
            supplytest::setView(centres.back().first, centres.back().second, 200, 1280, 1920);
            views.push_back(supplytest::viewBlocks());
        }
    }
    // What comes back is the blocks asked for, in the order asked, misses left out.
    std::atomic<int> wrong{0};
    auto check = [&](const BMKMapDataMng::Blocks& found, const std::vector<BlockID>& ids) {
        size_t next = 0;
        for (const auto& block : found) {
            while (next < ids.size() && !(block && block->pcBlockId.isEqual(ids[next]))) ++next;
            if (next == ids.size()) {
                ++wrong;
                return;
            }
            ++next;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            BMKMapDataMng* manager = BMKMapDataMng::Instance();
            for (int i = 0; i < 300; ++i) {
                const auto& ids = views[(i + t) % views.size()];
                check(manager->getData(ids), ids);
                check(manager->getTextData(ids), ids);
                manager->isExitByBlockID(ids[i % ids.size()]);
                if (i % 50 == 49) manager->clearTextureMemData();
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 300; ++i) {
            const auto& [lon, lat] = centres[i % centres.size()];
            supplytest::setView(lon, lat, 200, 1280, 1920);
            if (i % 100 == 99) BMKMapDataMng::Instance()->clearMemData();
            std::this_thread::yield();
        }
    });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(0, wrong.load());

    // Nothing was lost on the way: every view loads whole, its labels as well.
    BMKMapDataMng* manager = BMKMapDataMng::Instance();
    for (size_t v = 0; v < views.size(); ++v) {
        SCOPED_TRACE(v);
        supplytest::setView(centres[v].first, centres[v].second, 200, 1280, 1920);
        EXPECT_TRUE(loadAll(views[v]));
        EXPECT_TRUE(pellox::test::waitFor(
            [&] { return manager->getTextData(views[v]).size() == views[v].size(); }, 20s));
        check(manager->getData(views[v]), views[v]);
        check(manager->getTextData(views[v]), views[v]);
    }
    EXPECT_EQ(0, wrong.load());
    EXPECT_LE(MemoryDataPool::Instance()->count(MemoryDataPool::kViewData), MemoryDataPool::kViewLimit);
    EXPECT_LE(MemoryDataPool::Instance()->count(MemoryDataPool::kTextData), MemoryDataPool::kTextLimit);
    EXPECT_TRUE(blockRequests().empty());
}

}  // namespace supply_test
