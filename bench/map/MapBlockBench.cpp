// Parse with area and line tessellation of the level-3 blocks covering the city centre,
// in bytes of block data per second, beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "map/block/MapViewDataParse.h"
#include "map/grid/ViewLibrary.h"
#include "map/layers/PolygonGraphicData.h"
#include "map/layers/PolylineGraphicData.h"
#include "mapres/MapResources.h"

namespace {

struct Record {
    BlockID id;
    std::vector<uint8_t> bytes;
};

// The stored records of the level-3 blocks a 640 x 960 view at 1:5000 covers round the
// city centre, as the read-only store hands them out.
const std::vector<Record>& cityCentre() {
    static const std::vector<Record> records = [] {
        static mapres::MapResources resources(PELLOX_BENCH_BUNDLE);
        std::vector<Record> out;
        const auto blocks = ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(1072000000, 367777468,
                                                                                     5000, 640, 960, nullptr);
        sqlite3* db = nullptr;
        sqlite3_open_v2(PELLOX_BENCH_BUNDLE "/mapview", &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "select value from tmap where key = ?;", -1, &stmt, nullptr);
        for (const BlockID& id : blocks.value_or(std::vector<BlockID>{})) {
            const std::string key = std::to_string(id.iNo_x()) + "." + std::to_string(id.iNo_y()) + "." +
                                    std::to_string(id.iLevel());
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 0));
                const int size = sqlite3_column_bytes(stmt, 0);
                Record rec{id, std::vector<uint8_t>(kBlockHeaderSize, 0)};
                rec.bytes[2] = 3;
                rec.bytes[11] = static_cast<uint8_t>((size / 2) & 0xFF);
                rec.bytes[12] = static_cast<uint8_t>((size / 2) >> 8);
                rec.bytes.insert(rec.bytes.end(), data, data + size);
                out.push_back(std::move(rec));
            }
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }();
    return records;
}

size_t totalBytes() {
    size_t total = 0;
    for (const Record& r : cityCentre()) total += r.bytes.size();
    return total;
}

// Copies every record into a fresh buffer, as a store read does.
void copyAll() {
    for (const Record& r : cityCentre()) {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[r.bytes.size()]);
        std::memcpy(copy.get(), r.bytes.data(), r.bytes.size());
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
}

// As the parse thread does: a shared block per record, parsed, then given up, as the pool
// gives up its oldest block for each one it takes in.
void parseAll() {
    for (const Record& r : cityCentre()) {
        auto block = std::make_shared<MapViewDataParse>();
        block->parseBlockData_data(r.id, r.bytes.data(), r.bytes.size());
        benchmark::DoNotOptimize(block->elementDataArray.data());
    }
}

template <typename T>
size_t bytesOf(const std::vector<T>& v) {
    return v.size() * sizeof(T);
}

// Bytes of drawable data the parse writes for the set: every parse has to write at least
// these, so copy speed divided by (output / input) bounds what parsing can reach.
size_t outputBytes() {
    size_t total = 0;
    for (const Record& r : cityCentre()) {
        MapViewDataParse block;
        block.parseBlockData_data(r.id, r.bytes.data(), r.bytes.size());
        for (const ElementData& layer : block.elementDataArray) {
            for (const auto& g : layer.elementDataArray) {
                if (g->kind() == GraphicData::Kind::Polyline) {
                    const auto* line = static_cast<const PolylineGraphicData*>(g.get());
                    total += bytesOf(line->arLinePointCnt) + bytesOf(line->pPointx) + bytesOf(line->pPointy) +
                             bytesOf(line->pOffsetX) + bytesOf(line->pOffsetY) + bytesOf(line->pfVertexData) +
                             bytesOf(line->pfOffsetData) + bytesOf(line->psVertexIndex) +
                             bytesOf(line->pfTextureData);
                } else if (g->kind() == GraphicData::Kind::Polygon) {
                    const auto* area = static_cast<const PolygonGraphicData*>(g.get());
                    total += bytesOf(area->pfVertexData) + bytesOf(area->psVertexIndex);
                }
            }
        }
    }
    return total;
}

double bytesPerSecond(void (*work)()) {
    using clock = std::chrono::steady_clock;
    size_t rounds = 0;
    const auto start = clock::now();
    while (clock::now() - start < std::chrono::milliseconds(200)) {
        work();
        ++rounds;
    }
    const double seconds = std::chrono::duration<double>(clock::now() - start).count();
    return static_cast<double>(rounds * totalBytes()) / seconds;
}

void BM_CopyCityCentreLevel3(benchmark::State& state) {
    for (auto _ : state) copyAll();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes()));
    state.counters["blocks"] = static_cast<double>(cityCentre().size());
}
BENCHMARK(BM_CopyCityCentreLevel3);

// The goal: parsing runs at no less than 1/20 of copy speed ("vs_copy" >= 0.05).
void BM_ParseCityCentreLevel3(benchmark::State& state) {
    for (auto _ : state) parseAll();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes()));
    state.counters["blocks"] = static_cast<double>(cityCentre().size());
    state.counters["bytes"] = static_cast<double>(totalBytes());
    state.counters["vs_copy"] = bytesPerSecond(parseAll) / bytesPerSecond(copyAll);
    state.counters["out_per_in"] = static_cast<double>(outputBytes()) / static_cast<double>(totalBytes());
}
BENCHMARK(BM_ParseCityCentreLevel3);

}  // namespace
