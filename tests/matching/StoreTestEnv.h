// What the road-network store tests share: a fixture with its own resource and data
// folders, the socket channel pointed at the reference server, and a cache, pool and
// downloader of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "edbfixture/TempFolder.h"
#include "matching/records/LocationInt.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"
#include "matching/store/SqlitePool.h"

namespace storetest {

// A position in the middle of a block.
LocationInt middleOf(int32_t x, int32_t y);
// The rows of a cache file as the client left it: key and value.
std::vector<std::pair<std::string, std::vector<uint8_t>>> readCache(const std::filesystem::path& file);
std::string idText(const BlockDataID& id);
std::vector<std::string> idTexts(const std::vector<BlockDataID>& ids);

// Without the server: a cache in a temporary folder, a pool and a downloader whose
// thread does not run.
class StoreFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path cacheFile() const { return folder_.path() / SqlitePool::kFileName; }

    edbfixture::TempFolder folder_;
    MemoryData pool_;
    std::unique_ptr<SqlitePool> cache_;
    std::unique_ptr<NetWork> net_;
};

// With the reference server, the configuration pointing at it and the channel up.
class DownloadFixture : public StoreFixture {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The block lists ("x.y") of every road-network request the server got.
    std::vector<std::vector<std::string>> blockRequests() const;
    bool service(const nlohmann::json& fault) const;
    // Starts the downloader's thread and waits until its queue is empty and the server
    // has answered `requests` road-network requests in all.
    bool downloadUntilIdle(size_t requests);

    RefServerControl server_ = RefServerControl::fromEnvironment();
    std::filesystem::path resources_;

  private:
    std::string savedResPath_;
};

}  // namespace storetest
