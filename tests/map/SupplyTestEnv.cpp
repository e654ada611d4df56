/*
 * Gives the block supply a view the tests can move, counts the redraws it asks for, and reads
 * cache rows and logged requests back for comparison. setView and setSearchSize write shared state
 * from which both currentView, the supply's source, and viewBlocks, the tests' expectation, are
 * worked out. The fixture loads its configuration before it starts the network and registers the
 * hooks last; TearDown undoes this with the supply released first.
 */
#include "SupplyTestEnv.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

#include "MapTestEnv.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/Tuning.h"
#include "map/data/BMKMapDataMng.h"
#include "map/data/MapDataHooks.h"
#include "map/grid/BlockGrid.h"
#include "map/grid/MapScreen.h"
#include "map/grid/ViewLibrary.h"
#include "map/style/DrawParaInterface.h"

namespace fs = std::filesystem;

namespace supplytest {
namespace {

std::atomic<int32_t> g_lon{kCentreLon};
std::atomic<int32_t> g_lat{kCentreLat};
std::atomic<int32_t> g_scale{200};
std::atomic<int32_t> g_searchWidth{0};
std::atomic<int32_t> g_searchHeight{0};
std::atomic<int> g_redraws{0};

std::mutex g_actionLock;
std::function<void()> g_onViewQuery;

// The pending action is taken out under the lock but run after it is released, so it may call
// onNextViewQuery itself without deadlock. The view is read only afterwards, so a move made by the
// action already shows in this answer. The five loads are separate: a setView on another thread
// can fall between them.
MapDataView currentView() {
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> guard(g_actionLock);
        action = std::exchange(g_onViewQuery, nullptr);
    }
    if (action) action();
    return MapDataView{g_lon.load(), g_lat.load(), g_scale.load(), g_searchWidth.load(), g_searchHeight.load()};
}
void countRedraw() {
    ++g_redraws;
}

// Empty parts in the middle are kept, but none follows a trailing separator: "a,,b" gives three
// parts, "a," one, and empty text none.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    return parts;
}

}  // namespace

void setView(int32_t lon, int32_t lat, int32_t mapScale, int32_t widthPx, int32_t heightPx) {
    g_lon = lon;
    g_lat = lat;
    g_scale = mapScale;
    MapScreen_Set(MapScreenInfo{widthPx, heightPx, 2.0f});
}

void setSearchSize(int32_t widthPx, int32_t heightPx) {
    g_searchWidth = widthPx;
    g_searchHeight = heightPx;
}

// Width and height fall back to the screen's independently, each when its search size is not above
// zero. A view the grid gives no answer for yields an empty list.
std::vector<BlockID> viewBlocks() {
    const MapScreenInfo screen = MapScreen_Get();
    const int32_t width = g_searchWidth > 0 ? g_searchWidth.load() : screen.widthPx;
    const int32_t height = g_searchHeight > 0 ? g_searchHeight.load() : screen.heightPx;
    return ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(g_lon, g_lat, g_scale, width, height, nullptr)
        .value_or(std::vector<BlockID>{});
}

GeoLocation crowdedCentre(int32_t mapScale, int32_t widthPx, int32_t heightPx) {
    const int level = DrawParaInterface::getTeleLevelByMapScale(mapScale);
    float lonPerPixel = 0.0f, latPerPixel = 0.0f;
    DrawParaInterface::getLonAndLatPerPiexl_lon_lat(mapScale, &lonPerPixel, &latPerPixel);
    // Half the side of the square, as the grid works it out: the longer side, in
    // longitude units both ways.
    const int64_t half = static_cast<int64_t>(std::max(widthPx, heightPx) * 0.5 * lonPerPixel);
    // The north-east corner of the city's block: numbers truncate toward zero, so the
    // row south of the equator (the column west of the origin) is not one block further.
    BlockInf block;
    ViewLibrary::MakeBlockInfoByPont_lvl_BlockInf(kCentreLon, kCentreLat, level, &block);
    const int64_t west = pellox::map::kGridOriginLon + int64_t{block.x + 1} * pellox::map::blockWidth(level);
    const int64_t south = int64_t{block.y + 1} * pellox::map::blockHeight(level);
    // Taking half off again puts the south-west corner at west - 1 and south - 1. With half 1000
    // and a block corner at 5000, the centre is 5999 and the square starts at 4999, so it still
    // touches the block that ends there.
    return GeoLocation(static_cast<int32_t>(west - 1 + half), static_cast<int32_t>(south - 1 + half));
}

int redrawCount() {
    return g_redraws.load();
}

// Holds one action only: a second call before the next query replaces the first, and an empty
// function withdraws it.
void onNextViewQuery(std::function<void()> action) {
    std::lock_guard<std::mutex> guard(g_actionLock);
    g_onViewQuery = std::move(action);
}

// The view and the counter are reset before registration, so the supply's first query does not see
// what an earlier test left.
SupplyHooks::SupplyHooks() {
    setView(kCentreLon, kCentreLat, 200);
    setSearchSize(0, 0);
    g_redraws = 0;
    MapData_SetViewSource(currentView);
    MapData_SetRedraw(countRedraw);
}

SupplyHooks::~SupplyHooks() {
    MapData_SetViewSource(nullptr);
    MapData_SetRedraw(nullptr);
    MapData_SetPointPass(nullptr);
    // An action never reached is dropped here, since it may hold references to locals of the test
    // that set it.
    onNextViewQuery(nullptr);
    setSearchSize(0, 0);
    MapScreen_Set(MapScreenInfo{640, 960, 2.0f});
}

// A file that cannot be opened or has no table gives no rows, just like an empty cache, so callers
// can poll before the cache exists.
std::vector<CacheRow> readCache(const fs::path& file) {
    std::vector<CacheRow> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "select key, value from tmap order by key;", -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* key = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            const auto* value = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 1));
            // Sized by byte count rather than as a C string, because a key ends in a raw level
            // byte.
            rows.push_back({std::string(key, key + sqlite3_column_bytes(stmt, 0)),
                            std::vector<uint8_t>(value, value + sqlite3_column_bytes(stmt, 1))});
        }
        sqlite3_finalize(stmt);
    }
    // Closed even when opening failed, as SQLite usually hands out a handle then too.
    sqlite3_close(db);
    return rows;
}

std::optional<std::vector<uint8_t>> cityPayload(const BlockID& id) {
    static const std::string path = (maptest::sampleCityDir() / "mapview").string();
    sqlite3* db = nullptr;
    std::optional<std::vector<uint8_t>> payload;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // This store's keys run column, row, level: column 12, row 7 at level 4 is "12.7.4".
        const std::string key = std::to_string(id.iNo_x()) + "." + std::to_string(id.iNo_y()) + "." +
                                std::to_string(id.iLevel());
        sqlite3_prepare_v2(db, "select value from tmap where key = ?;", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* value = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 0));
            payload.emplace(value, value + sqlite3_column_bytes(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return payload;
}

void SupplyFixture::SetUp() {
    ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_REFSERVER_DIR";
    ASSERT_TRUE(server_.clear());
    savedResPath_ = UPF_Config_GetResPath();
    resources_ = folder_.path() / "Pellox.app";
    fs::create_directories(resources_);
    // The map store is left out of this list, so blocks have to come from the server unless a test
    // calls addReadOnlyStore.
    for (const char* file : {"dayColor.txt", "nightColor.txt", "scale1.txt", "lineType.txt", "point.txt",
                             "polygon.txt", "polyline.txt", "Scale.txt", "ScaleX2.txt"}) {
        fs::copy_file(maptest::bundleDir() / file, resources_ / file);
    }
    UPF_Config_Reset();
    ASSERT_EQ(0, UPF_Config_Load(server_.clientConfig().c_str(), resources_.c_str()));
    Net_Init();
    Net_Enable();
    hooks_.emplace();
}

void SupplyFixture::TearDown() {
    // Released while the network and the hooks it uses are still in place.
    BMKMapDataMng::Release();
    Net_Shutdown();
    hooks_.reset();
    pellox::tuning::reset();
    server_.clear();
    // The other map tests read the resource folder the configuration had before.
    UPF_Config_Reset();
    const fs::path config = folder_.path() / "RestoredConfig";
    std::ofstream(config) << "$RESPATH,bundle\n$EDBPATH,edb\n";
    std::string resPath = savedResPath_;
    if (!resPath.empty() && resPath.back() == '/') resPath.pop_back();
    UPF_Config_Load(config.c_str(), resPath.c_str());
}

// Can be called once per test: copy_file throws when the target already exists.
void SupplyFixture::addReadOnlyStore() {
    fs::copy_file(maptest::bundleDir() / "mapview", resources_ / "mapview");
}

fs::path SupplyFixture::cacheFile() const {
    return fs::path(UPF_Config_GetEDBPath()) / "mapview";
}

std::vector<std::vector<std::string>> SupplyFixture::blockRequests() const {
    std::vector<std::vector<std::string>> requests;
    const auto received = server_.received("rrp");
    for (const auto& message : received.value("messages", nlohmann::json::array())) {
        const std::string text = message.get<std::string>();
        const std::string prefix = "10010002blk=";
        if (text.rfind(prefix, 0) == 0) requests.push_back(split(text.substr(prefix.size()), ','));
    }
    return requests;
}

}  // namespace supplytest
