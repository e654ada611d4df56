/*
 * Sets up the stores for the road-network tests and reads back what reached the cache file and the
 * server. StoreFixture builds a cache and then the downloader that works on it. DownloadFixture
 * first loads a configuration and brings the network channel up, then runs that same setup;
 * teardown goes the other way. The configuration is shared by the whole process, so the resource
 * path found at the start is loaded again at the end.
 */
#include "StoreTestEnv.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/Tuning.h"
#include "matching/network/makeBlockData.h"
#include "wait/WaitFor.h"

namespace fs = std::filesystem;

namespace storetest {

// Columns count from the grid's origin longitude and rows from latitude zero; x = 2 gives the
// origin plus two and a half block widths.
LocationInt middleOf(int32_t x, int32_t y) {
    LocationInt at;
    at.longitude = roadnet::kGridOriginLon + x * roadnet::kBlockWidth + roadnet::kBlockWidth / 2;
    at.latitude = y * roadnet::kBlockHeight + roadnet::kBlockHeight / 2;
    return at;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> readCache(const fs::path& file) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> rows;
    sqlite3* db = nullptr;
    // Read-only mode does not create a missing file; the result is then empty.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "select key, value from tmap order by key;", -1, &stmt, nullptr);
        // A failed prepare leaves stmt null, which skips the loop, and finalizing null does
        // nothing.
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // SQLite keeps these pointers valid only until the next step, so key and value are
            // copied into the row.
            const auto* value = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 1));
            rows.emplace_back(key ? key : "",
                              std::vector<uint8_t>(value, value + sqlite3_column_bytes(stmt, 1)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

std::string idText(const BlockDataID& id) {
    return std::to_string(id.m_iIndexX) + "." + std::to_string(id.m_iIndexY);
}

std::vector<std::string> idTexts(const std::vector<BlockDataID>& ids) {
    std::vector<std::string> out;
    for (const BlockDataID& id : ids) out.push_back(idText(id));
    return out;
}

void StoreFixture::SetUp() {
    cache_ = std::make_unique<SqlitePool>(cacheFile().string());
    ASSERT_TRUE(cache_->isOpen());
    net_ = std::make_unique<NetWork>(pool_, *cache_, false);
}

void StoreFixture::TearDown() {
    // The downloader was given a reference to the cache, so it goes first.
    net_.reset();
    cache_.reset();
}

void DownloadFixture::SetUp() {
    ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_REFSERVER_DIR";
    ASSERT_TRUE(server_.clear());
    // Must be read before the reset below. It stays empty if an assertion above ends the setup,
    // and TearDown, which still runs, then restores nothing.
    savedResPath_ = UPF_Config_GetResPath();
    resources_ = folder_.path() / "Pellox.app";
    fs::create_directories(resources_);
    UPF_Config_Reset();
    ASSERT_EQ(0, UPF_Config_Load(server_.clientConfig().c_str(), resources_.c_str()));
    Net_Init();
    Net_Enable();
    StoreFixture::SetUp();
}

void DownloadFixture::TearDown() {
    // The downloader is destroyed while the channel is still up; only then is the channel shut
    // down.
    StoreFixture::TearDown();
    Net_Shutdown();
    pellox::tuning::reset();
    server_.clear();
    UPF_Config_Reset();
    if (!savedResPath_.empty()) {
        const fs::path config = folder_.path() / "RestoredConfig";
        // The stream is a temporary, so the file is flushed and closed before UPF_Config_Load
        // reads it.
        std::ofstream(config) << "$RESPATH,bundle\n$EDBPATH,edb\n";
        std::string resPath = savedResPath_;
        if (resPath.back() == '/') resPath.pop_back();
        UPF_Config_Load(config.c_str(), resPath.c_str());
    }
}

// A message "10010001blk=3.4,3.5" becomes the list {"3.4", "3.5"}. Messages with another prefix
// are passed over, and a reply without "messages" gives no requests.
std::vector<std::vector<std::string>> DownloadFixture::blockRequests() const {
    std::vector<std::vector<std::string>> requests;
    const std::string prefix = "10010001blk=";
    for (const auto& message : server_.received("rrp").value("messages", nlohmann::json::array())) {
        const std::string text = message.get<std::string>();
        if (text.rfind(prefix, 0) != 0) continue;
        std::vector<std::string> ids;
        std::stringstream in(text.substr(prefix.size()));
        for (std::string id; std::getline(in, id, ',');) ids.push_back(id);
        requests.push_back(ids);
    }
    return requests;
}

bool DownloadFixture::service(const nlohmann::json& fault) const {
    // Works on a copy; "cmd" and "code" replace any such keys in the fault. An answer without "ok"
    // counts as failure.
    nlohmann::json cmd = fault;
    cmd["cmd"] = "service";
    cmd["code"] = "10010001";
    return server_.command(cmd).value("ok", false);
}

bool DownloadFixture::downloadUntilIdle(size_t requests) {
    // The pass runs here, on the test's thread: the queue is empty when it returns.
    net_->downloadDataFromService();
    // Blocks left in the queue give false without waiting. The request count is the total in the
    // server's record, not just those of this call, and is polled because the record may lag
    // behind the pass.
    return net_->queued().empty() &&
           pellox::test::waitFor([&] { return blockRequests().size() >= requests; });
}

}  // namespace storetest
