// The downloader against the reference server's road-network service.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "StoreTestEnv.h"
#include "engine/os/Tuning.h"
#include "matching/network/Road.h"
#include "roadnet/CityNetwork.h"
#include "wait/WaitFor.h"

extern char** environ;

namespace {

using storetest::DownloadFixture;
using storetest::idText;
using storetest::middleOf;

constexpr int32_t kX = 12328;  // the city's centre
constexpr int32_t kY = 7662;
constexpr const char* kChildCache = "PELLOX_TEST_MM_CACHE";

// Blocks with roads among the nine round a block, from the city's store.
size_t withRoadsAround(int32_t x, int32_t y) {
    size_t n = 0;
    for (const auto& b : roadnettest::cityBlocks())
        n += std::abs(b.x - x) <= 1 && std::abs(b.y - y) <= 1 && !b.body.empty();
    return n;
}

int runChild(const std::string& filter, const std::string& cache) {
    setenv(kChildCache, cache.c_str(), 1);
    // The child runs the one case it is given, whichever shard of the tests this is.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    const std::string flag = "--gtest_filter=" + filter;
    char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(flag.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
    unsetenv(kChildCache);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

using RoadNetDownload = DownloadFixture;

TEST_F(RoadNetDownload, AColdRunAsksOnceAndASecondProcessReadsTheCache) {
    net_->make(middleOf(kX, kY));
    ASSERT_TRUE(downloadUntilIdle(1));
    const auto requests = blockRequests();
    ASSERT_EQ(1u, requests.size());
    std::vector<std::string> asked = requests[0];
    std::vector<std::string> wanted;
    for (const BlockDataID& id : NetWork::calcBlockIDs(middleOf(kX, kY))) wanted.push_back(idText(id));
    std::sort(asked.begin(), asked.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(wanted, asked);
    EXPECT_EQ(9u, storetest::readCache(cacheFile()).size());
    EXPECT_EQ(withRoadsAround(kX, kY), pool_.count());

    net_.reset();
    cache_.reset();
    EXPECT_EQ(0, runChild("RoadNetSecondProcess.ReadsTheCacheWithoutTraffic", cacheFile().string()));
    EXPECT_EQ(1u, blockRequests().size());
}

// Runs in a child process of the test above.
TEST(RoadNetSecondProcess, ReadsTheCacheWithoutTraffic) {
    const char* file = std::getenv(kChildCache);
    if (!file) GTEST_SKIP() << "runs as the second process of a cold run";
    SqlitePool cache(file);
    MemoryData pool;
    NetWork net(pool, cache, false);
    net.make(middleOf(kX, kY));
    EXPECT_TRUE(net.queued().empty());
    EXPECT_EQ(withRoadsAround(kX, kY), pool.count());
}

TEST_F(RoadNetDownload, TheThreadFetchesWhatAFixAsksFor) {
    NetWork threaded(pool_, *cache_, true);
    threaded.make(middleOf(kX, kY));
    EXPECT_TRUE(pellox::test::waitFor([&] { return pool_.count() == withRoadsAround(kX, kY); }));
    EXPECT_TRUE(pellox::test::waitFor([&] { return threaded.queued().empty(); }));
    const auto road = pool_.getBlockID_y(kX, kY)->m_data->m_roads.at(0);
    EXPECT_GT(road->m_iLength, 0);
}

TEST_F(RoadNetDownload, ABlockWithoutRoadsIsCachedAsEmptyAndNeverAskedForAgain) {
    constexpr int32_t x = 12332, y = 7655;  // a block without roads inside the city
    net_->make(middleOf(x, y));
    ASSERT_TRUE(downloadUntilIdle(1));
    bool found = false;
    for (const auto& [key, value] : storetest::readCache(cacheFile())) {
        if (key == "12332.7655.") {
            found = true;
            EXPECT_EQ(std::vector<uint8_t>{0xFF}, value);
        }
    }
    EXPECT_TRUE(found);
    MemoryData freshPool;
    NetWork fresh(freshPool, *cache_, false);
    fresh.make(middleOf(x, y));
    EXPECT_TRUE(fresh.queued().empty());
    EXPECT_EQ(8u, freshPool.count());
    EXPECT_EQ(1u, blockRequests().size());
}

TEST_F(RoadNetDownload, FailedRequestsStoreNothingAndAreAskedForAgain) {
    pellox::tuning::override("matching.download.timeout", 1000);
    pellox::tuning::override("matching.download.backoff", 0);
    const nlohmann::json faults[] = {
        {{"fault", "drop"}},
        {{"fault", "cut"}, {"entry", 4}},
        {{"fault", "delay"}, {"delay_ms", 2500}},
    };
    for (nlohmann::json fault : faults) {
        // Every request, the channel's own retries included, meets the fault.
        fault["count"] = -1;
        ASSERT_TRUE(service(fault));
        net_->make(middleOf(kX, kY));
        net_->downloadDataFromService();
        EXPECT_TRUE(net_->queued().empty()) << fault.dump();
        EXPECT_TRUE(storetest::readCache(cacheFile()).empty()) << fault.dump();
        EXPECT_EQ(0u, pool_.count()) << fault.dump();
        ASSERT_TRUE(server_.clear());
    }
    // A reply whose status is not a success is not used, whatever its body holds: an
    // error page must not mark blocks as without roads, nor stand for their roads.
    for (const int status : {500, 503}) {
        for (const nlohmann::json& body : {nlohmann::json(nullptr), nlohmann::json{{"fault", "omit"}, {"entry", 0}}}) {
            if (!body.is_null()) {
                ASSERT_TRUE(service(body));
            }
            ASSERT_TRUE(server_.command({{"cmd", "status"}, {"code", "10010001"}, {"status", status}})["ok"]);
            net_->make(middleOf(kX, kY));
            net_->downloadDataFromService();
            EXPECT_TRUE(storetest::readCache(cacheFile()).empty()) << status;
            EXPECT_EQ(0u, pool_.count()) << status;
            ASSERT_TRUE(server_.clear());
        }
    }
    // Then the blocks come.
    net_->make(middleOf(kX, kY));
    EXPECT_EQ(9u, net_->queued().size());
    net_->downloadDataFromService();
    EXPECT_EQ(9u, storetest::readCache(cacheFile()).size());
}

// A cache that refuses every write: what came stays in memory, nothing is fetched twice,
// and it is said once. A block that does not come waits out a back-off.
TEST_F(RoadNetDownload, ACacheThatCannotBeWrittenKeepsWhatCameAndSaysItOnce) {
    ASSERT_EQ(0, cache_->execSql("PRAGMA query_only=1;"));
    const auto around = NetWork::calcBlockIDs(middleOf(kX, kY));
    testing::internal::CaptureStdout();
    for (int fix = 0; fix < 20; ++fix) {
        // The pool lets go of blocks now and then (those unused for a minute).
        if (fix % 5 == 4) pool_.deleteMemoryData();
        net_->make(middleOf(kX, kY));
        net_->reqPrefetchData(around);
        if (fix > 0) {
            EXPECT_EQ(1, net_->getDataFormSql(around[0])) << fix;
        }
        net_->downloadDataFromService();
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(1u, blockRequests().size());
    EXPECT_TRUE(storetest::readCache(cacheFile()).empty());
    EXPECT_EQ(withRoadsAround(kX, kY), pool_.count());
    size_t times = 0;
    for (size_t at = said.find("cache cannot be written"); at != std::string::npos;
         at = said.find("cache cannot be written", at + 1))
        ++times;
    EXPECT_EQ(1u, times) << said;
}

TEST_F(RoadNetDownload, ABlockThatDidNotComeWaitsOutABackOff) {
    pellox::tuning::override("matching.download.backoff", 60000);
    ASSERT_TRUE(service({{"fault", "omit"}, {"entry", 0}, {"count", -1}}));
    for (int fix = 0; fix < 10; ++fix) {
        net_->make(middleOf(kX, kY));
        net_->downloadDataFromService();
    }
    // The first request, then nothing more: the missing block waits.
    EXPECT_EQ(1u, blockRequests().size()) << nlohmann::json(blockRequests()).dump();
    EXPECT_EQ(8u, storetest::readCache(cacheFile()).size());
    pellox::tuning::override("matching.download.backoff", 0);
    net_->make(middleOf(kX, kY));
    net_->downloadDataFromService();
    EXPECT_EQ(2u, blockRequests().size());
}

TEST_F(RoadNetDownload, AnOmittedOrMalformedBlockIsLeftOutAndTheRestStored) {
    pellox::tuning::override("matching.download.backoff", 0);
    const auto order = NetWork::calcBlockIDs(middleOf(kX, kY));
    // Queued last neighbour first: the batch's entries 0 and 3 are order[8] and order[5].
    ASSERT_TRUE(service({{"fault", "omit"}, {"entry", 0}}));
    net_->make(middleOf(kX, kY));
    net_->downloadDataFromService();
    auto rows = storetest::readCache(cacheFile());
    EXPECT_EQ(8u, rows.size());
    for (const auto& [key, value] : rows) EXPECT_NE(idText(order[8]) + ".", key);
    EXPECT_FALSE(pool_.getDataByBlockID(order[8]));

    // The next fix asks for the omitted block alone; now its body is broken.
    ASSERT_TRUE(service({{"fault", "body"}, {"entry", 0}, {"hex", "0000000100010001000000"}}));
    net_->make(middleOf(kX, kY));
    EXPECT_EQ(std::vector<std::string>{idText(order[8])}, storetest::idTexts(net_->queued()));
    net_->downloadDataFromService();
    EXPECT_EQ(8u, storetest::readCache(cacheFile()).size());
    EXPECT_FALSE(pool_.getDataByBlockID(order[8]));
    EXPECT_EQ(2u, blockRequests().size());
}

}  // namespace
