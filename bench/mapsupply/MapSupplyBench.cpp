// Blocks per second through the whole supply, from a request for a view to parsed
// blocks in memory: cold from the reference server on loopback (empty cache, no
// read-only store) and from the block cache; and the peak heap the view pool holds at
// its limit of 50 blocks while the largest blocks of the city pass through it (run a
// build without sanitizers for the memory figure).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RefServerFixture.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/BMKMapDataMng.h"
#include "map/data/MapDataHooks.h"
#include "map/data/MemoryDataPool.h"
#include "map/grid/MapScreen.h"
#include "map/grid/ViewLibrary.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kCentreLon = 1072000000;
constexpr int32_t kCentreLat = 367777468;

// Written from the benchmark argument before viewBlocks runs, and read again by currentView, so
// the blocks requested and the view reported to the supply have the same scale.
int32_t g_scale = 200;
std::mutex g_lock;
std::condition_variable g_redrawn;
// A running count that is never reset. loadView compares it with an earlier reading, so a redraw
// reported before the wait begins is still noticed.
int g_redraws = 0;

MapDataView currentView() {
    return MapDataView{kCentreLon, kCentreLat, g_scale};
}
void onRedraw() {
    std::lock_guard<std::mutex> guard(g_lock);
    ++g_redraws;
    g_redrawn.notify_all();
}

// A reference server serving the sample city, the configuration pointing at it, the
// style tables in a resource folder of our own, and the socket channel.
class Environment {
  public:
    // Each failed step returns early and leaves ok_ false, which makes the server benchmarks skip.
    // ok_ is set last, so it also tells the destructor that Net_Init has run.
    Environment() {
        std::string pattern = (fs::temp_directory_path() / "pellox-supply-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, hence the writable string. root_ is assigned
        // only on success, so after a failure the destructor has no folder to remove.
        if (!mkdtemp(pattern.data())) return;
        root_ = pattern;
        resources_ = root_ / "Pellox.app";
        fs::create_directories(resources_);
        for (const char* file : {"dayColor.txt", "nightColor.txt", "scale1.txt", "lineType.txt", "point.txt",
                                 "polygon.txt", "polyline.txt", "Scale.txt", "ScaleX2.txt"}) {
            fs::copy_file(fs::path(PELLOX_BENCH_BUNDLE) / file, resources_ / file);
        }
        fixture_ = std::make_unique<RefServerFixture>((root_ / "server").string(), PELLOX_BENCH_SAMPLECITY);
        if (!fixture_->started()) return;
        UPF_Config_Reset();
        if (UPF_Config_Load((root_ / "server" / "PelloxConfig").c_str(), resources_.c_str()) != 0) return;
        MapScreen_Set(MapScreenInfo{640, 960, 2.0f});
        Net_Init();
        Net_Enable();
        MapData_SetViewSource(currentView);
        MapData_SetRedraw(onRedraw);
        ok_ = true;
    }
    // Takes things down in reverse: the manager, the network, the server, then the folder they
    // worked in. The error_code overload keeps a failed removal from throwing out of a destructor.
    ~Environment() {
        BMKMapDataMng::Release();
        if (ok_) Net_Shutdown();
        fixture_.reset();
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }
    bool ok() const { return ok_; }
    // Taken from the loaded configuration, so it is meaningful only once ok() is true.
    fs::path cacheFile() const { return fs::path(UPF_Config_GetEDBPath()) / "mapview"; }

  private:
    fs::path root_, resources_;
    std::unique_ptr<RefServerFixture> fixture_;
    bool ok_ = false;
};

// Built on first use and shared by the two server benchmarks, so a run of the pool benchmark alone
// starts no server.
Environment& environment() {
    static Environment env;
    return env;
}

std::vector<BlockID> viewBlocks() {
    return ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(kCentreLon, kCentreLat, g_scale, 640, 960, nullptr)
        .value_or(std::vector<BlockID>{});
}

// Frames as the map control draws them: ask, and ask again after each redraw request.
bool loadView(const std::vector<BlockID>& ids) {
    BMKMapDataMng* manager = BMKMapDataMng::Instance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::unique_lock<std::mutex> lock(g_lock);
    while (true) {
        // The count is read before asking. If it is 4 here and a redraw arrives during getData, it
        // becomes 5 and the wait below returns at once instead of missing the signal.
        const int seen = g_redraws;
        // onRedraw needs this lock, so holding it through getData would block any redraw reported
        // meanwhile.
        lock.unlock();
        if (manager->getData(ids).size() == ids.size()) return true;
        lock.lock();
        if (!g_redrawn.wait_until(lock, deadline, [&] { return g_redraws != seen; })) return false;
    }
}

void BM_ColdViewFromServer(benchmark::State& state) {
    Environment& env = environment();
    if (!env.ok()) return state.SkipWithError("no reference server");
    g_scale = static_cast<int32_t>(state.range(0));
    const auto ids = viewBlocks();
    for (auto _ : state) {
        // Dropping the old manager, deleting its cache file and creating a new manager stay off
        // the clock. Release comes before the removal, so the new instance starts without the old
        // file.
        state.PauseTiming();
        BMKMapDataMng::Release();
        fs::remove(env.cacheFile());
        BMKMapDataMng::Instance();
        state.ResumeTiming();
        if (!loadView(ids)) return state.SkipWithError("blocks did not arrive");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ids.size()));
    state.counters["blocks"] = static_cast<double>(ids.size());
}
// Real time is used because loadView mostly sleeps on a condition variable, which this thread's
// CPU time would not show.
BENCHMARK(BM_ColdViewFromServer)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ViewFromCache(benchmark::State& state) {
    Environment& env = environment();
    if (!env.ok()) return state.SkipWithError("no reference server");
    g_scale = static_cast<int32_t>(state.range(0));
    const auto ids = viewBlocks();
    // One untimed load brings the blocks in before measuring. Each timed pass then clears only the
    // memory data and leaves the cache file alone.
    if (!loadView(ids)) return state.SkipWithError("blocks did not arrive");
    for (auto _ : state) {
        BMKMapDataMng::Instance()->clearMemData();
        if (!loadView(ids)) return state.SkipWithError("blocks did not come back");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ids.size()));
    state.counters["blocks"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_ViewFromCache)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every block of the city's store parsed through one view pool, largest first.
void BM_ViewPoolPeakHeap(benchmark::State& state) {
    struct Record {
        BlockID id;
        std::vector<uint8_t> bytes;
    };
    std::vector<Record> records;
    sqlite3* db = nullptr;
    sqlite3_open_v2(PELLOX_BENCH_SAMPLECITY "/mapview", &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select key, value from tmap order by length(value) desc;", -1, &stmt, nullptr);
    // stmt stays null if the statement could not be prepared. The loop is then passed over, and
    // the record count check below ends the benchmark.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        int x = 0, y = 0, level = 0;
        // The key reads x.y.level, while BlockID takes the level first: "12.34.5" becomes
        // BlockID(5, 12, 34).
        sscanf(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "%d.%d.%d", &x, &y, &level);
        const auto* value = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 1));
        const int size = sqlite3_column_bytes(stmt, 1);
        // The parser is given a header followed by the body, so a zeroed header is put in front of
        // the stored value and only the level and size fields are filled in. The value is copied
        // because SQLite's pointer does not outlive the next step.
        Record rec{BlockID(static_cast<int8_t>(level), x, y), std::vector<uint8_t>(kBlockHeaderSize, 0)};
        rec.bytes[2] = static_cast<uint8_t>(level);
        // The size is stored as half the byte count, high byte first. For 70000 bytes the half is
        // 35000, or 0x88B8, giving 0x88 and 0xB8. Two bytes cover bodies up to 131071 bytes.
        rec.bytes[11] = static_cast<uint8_t>((size / 2) >> 8);
        rec.bytes[12] = static_cast<uint8_t>(size / 2);
        rec.bytes.insert(rec.bytes.end(), value, value + size);
        records.push_back(std::move(rec));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (records.size() < MemoryDataPool::kViewLimit) return state.SkipWithError("no sample city");

    size_t peak = 0;
    for (auto _ : state) {
        // Heap in use before the pool exists. The records are already loaded, so their bytes count
        // in the base and not in the peak.
        const size_t base = mallinfo2().uordblks;
        MemoryDataPool pool;
        for (const Record& r : records) {
            auto parsed = std::make_shared<MapViewDataParse>();
            parsed->parseBlockData_data(r.id, r.bytes.data(), r.bytes.size());
            // The block is moved in, so this loop keeps no reference of its own and the reading
            // that follows reflects what the pool retains.
            pool.saveDataToMemory_Type(std::move(parsed), MemoryDataPool::kViewData);
            const size_t now = mallinfo2().uordblks;
            // Both values are unsigned, so a reading below the base would wrap to a huge peak
            // without this test.
            if (now > base) peak = std::max(peak, now - base);
        }
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["blocks"] = static_cast<double>(records.size());
}
BENCHMARK(BM_ViewPoolPeakHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
