// Label layout for the sample city's centre at 1:200 on the 640 x 960 pixel screen: one
// rebuild (zoom filter, claims, shown-before search, sort, the occupancy grid) over the
// point layers of every block on screen, and its share of the 35 ms frame budget; and,
// beside it, making those point layers (the parse thread's second pass).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/config/Config.h"
#include "engine/icon/IconMgr.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/SqliteDataPool.h"
#include "map/grid/LabelGrid.h"
#include "map/grid/ViewLibrary.h"
#include "map/labels/PointGraphicData.h"
#include "map/labels/PointPass.h"
#include "map/style/DrawParaInterface.h"
#include "mapres/MapResources.h"
#include "platform/graphics/Font.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kCentreLon = 1072000000;
constexpr int32_t kCentreLat = 367777468;
constexpr int32_t kScale = 200;
constexpr double kFrameBudgetMs = 35.0;

struct City {
    City() : resources(PELLOX_BENCH_BUNDLE) {
        std::error_code ignored;
        fs::copy_file(fs::path(PELLOX_BENCH_BUNDLE) / "EMG_1082424.DAT", resources.resourceDir() / "EMG_1082424.DAT",
                      fs::copy_options::overwrite_existing, ignored);
        IconMgr_Create();
        pellox::gfx::startText();
        LabelGrid_SetViewRect(-320, -480, 640, 960);
        float lon = 0, lat = 0;
        DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(kScale, &lon, &lat);
        view.stGeoLocation = GeoLocation(kCentreLon, kCentreLat);
        view.iMapScale = kScale;
        view.iDrawMapScale = kScale;
        view.dLonPerPiex = lon;
        view.dLatPerPiex = lat;
        SqliteDataPool store((fs::path(PELLOX_BENCH_BUNDLE) / "mapview").string(), "");
        for (const BlockID& id : ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(
                                     kCentreLon, kCentreLat, kScale, 640, 960, nullptr)
                                     .value_or(std::vector<BlockID>{})) {
            ChunkStruct record;
            if (store.getDataByInputData_OutPutData(id, &record) != 0 || !record.data) continue;
            auto block = std::make_shared<MapViewDataParse>();
            block->parseBlockData_data(id, reinterpret_cast<const uint8_t*>(record.data),
                                       static_cast<size_t>(record.length));
            blocks.push_back(block);
        }
        for (const auto& block : blocks) {
            const auto text = MapViewDataParse_parsePointGraphicData(*block);
            for (const ElementData& layer : text->elementDataArray)
                layers.insert(layers.end(), layer.elementDataArray.begin(), layer.elementDataArray.end());
        }
    }
    ~City() { IconMgr_Destroy(); }

    size_t items() const {
        size_t n = 0;
        for (const auto& layer : layers) n += PointGraphicData::cast(layer.get())->arTxtData.size();
        return n;
    }

    mapres::MapResources resources;
    MapViewDrawPar view;
    std::vector<std::shared_ptr<MapViewDataParse>> blocks;
    PointLayerList layers;
};

City& city() {
    static City c;
    return c;
}

// The goal: one rebuild takes well under a tenth of the frame budget ("frame_share" < 0.1).
void BM_LabelLayoutCityCentre(benchmark::State& state) {
    City& c = city();
    PointLayerList previous = c.layers;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PointGraphicData::typeSet_drawPointDatas_WithViewPar(c.layers, previous, c.view);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["layers"] = static_cast<double>(c.layers.size());
    state.counters["items"] = static_cast<double>(c.items());
    state.counters["frame_share"] = total / static_cast<double>(state.iterations()) / kFrameBudgetMs;
}
BENCHMARK(BM_LabelLayoutCityCentre)->Unit(benchmark::kMicrosecond);

// The point layers of the same blocks, atlas included, as the parse thread makes them.
void BM_PointLayersCityCentre(benchmark::State& state) {
    City& c = city();
    for (auto _ : state) {
        for (const auto& block : c.blocks) benchmark::DoNotOptimize(MapViewDataParse_parsePointGraphicData(*block));
    }
    state.counters["blocks"] = static_cast<double>(c.blocks.size());
}
BENCHMARK(BM_PointLayersCityCentre)->Unit(benchmark::kMillisecond);

}  // namespace
