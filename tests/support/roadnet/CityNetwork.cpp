/*
 * Feeds the sample city's stored blocks into a road pool. cityBlocks() reads the store, loadCity()
 * picks blocks by rectangle, and loadBlock() parses each one and saves it under a stopped clock. A
 * store that cannot be opened gives an empty list, so loadCity() then returns 0, while -1 means a
 * body that did not parse.
 */
#include "roadnet/CityNetwork.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "matching/network/makeBlockData.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"

namespace fs = std::filesystem;

namespace roadnettest {
namespace {

constexpr double kStoppedClock = 1.0e9;

// Does not throw: a missing or malformed file gives a discarded value, for which is_object() is
// false.
nlohmann::json readJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

fs::path sampleCityDir() {
    const char* dir = std::getenv("PELLOX_SAMPLECITY");
    return dir ? fs::path(dir) : fs::path();
}

std::vector<CityBlock> cityBlocks() {
    std::vector<CityBlock> blocks;
    sqlite3* db = nullptr;
    const std::string path = (sampleCityDir() / "roadnet").string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "select key, value from tmap;", -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            CityBlock block;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (!key || std::sscanf(key, "%d.%d", &block.x, &block.y) != 2) continue;
            // SQLite gives a null pointer for an empty blob; its length of zero then makes an
            // empty body.
            const auto* value = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 1));
            block.body.assign(value, value + sqlite3_column_bytes(stmt, 1));
            blocks.push_back(std::move(block));
        }
        sqlite3_finalize(stmt);
    }
    // SQLite can hand out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    // The query sets no order. This one is numeric, so column 9 comes before column 10.
    std::sort(blocks.begin(), blocks.end(), [](const CityBlock& a, const CityBlock& b) {
        return std::pair(a.x, a.y) < std::pair(b.x, b.y);
    });
    return blocks;
}

bool loadBlock(MemoryData& pool, int32_t x, int32_t y, const std::vector<uint8_t>& body) {
    pool.setClockForTest([] { return kStoppedClock; });
    auto entry = NetWork::parseData_blockID(body.data(), body.size(), BlockDataID(x, y));
    if (!entry) return false;
    // The same value as the pool's clock, so the entry's age is zero; it is set before the entry
    // is moved away.
    entry->m_dateUseTime = kStoppedClock;
    pool.saveDataToMemory(std::move(entry));
    return true;
}

int loadCity(MemoryData& pool, const GeoRect& rect) {
    int loaded = 0;
    for (const CityBlock& block : cityBlocks()) {
        if (!makeBlockData::getRect(BlockDataID(block.x, block.y)).rectInRect(rect)) continue;
        // Blocks saved before the failure stay in the pool.
        if (!loadBlock(pool, block.x, block.y, block.body)) return -1;
        ++loaded;
    }
    return loaded;
}

int loadCity(MemoryData& pool) {
    return loadCity(pool, GeoRect::getRectLeft_Top_Right_Bottom(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN));
}

nlohmann::json cityIndex() {
    return readJson(sampleCityDir() / "roadnet.json");
}

nlohmann::json cityWorld() {
    return readJson(sampleCityDir() / "world.json");
}

}  // namespace roadnettest
