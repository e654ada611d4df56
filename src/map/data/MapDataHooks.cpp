/*
 * Holds the functions that the upper parts of the map engine register and calls them for the block
 * supply, with a fallback where none is set. It also works out which blocks cover the current
 * view, combining the registered view with the screen size.
 */
#include "map/data/MapDataHooks.h"

#include <atomic>

#include "map/grid/MapScreen.h"
#include "map/grid/ViewLibrary.h"
#include "map/render/MapGLRender.h"

namespace {
// Atomic because registration and the calls from the worker threads can happen at the same time.
std::atomic<MapData_ViewSource> g_viewSource{nullptr};
std::atomic<MapData_Redraw> g_redraw{nullptr};
std::atomic<MapData_PointPass> g_pointPass{nullptr};
std::atomic<MapData_PrefetchReset> g_prefetchReset{nullptr};
std::atomic<MapData_DownloadFailed> g_downloadFailed{nullptr};
}  // namespace

void MapData_SetViewSource(MapData_ViewSource source) {
    g_viewSource.store(source);
}
void MapData_SetRedraw(MapData_Redraw redraw) {
    g_redraw.store(redraw);
}
void MapData_SetPointPass(MapData_PointPass pass) {
    g_pointPass.store(pass);
}

void MapData_SetPrefetchReset(MapData_PrefetchReset reset) {
    g_prefetchReset.store(reset);
}

void MapData_ResetPrefetch() {
    // Loaded once into a local, so a hook cleared by another thread between the test and the call
    // cannot lead to a null call. The other hooks are called the same way.
    if (const MapData_PrefetchReset reset = g_prefetchReset.load()) reset();
}

void MapData_SetDownloadFailed(MapData_DownloadFailed failed) {
    g_downloadFailed.store(failed);
}

void MapData_ReportDownloadFailed() {
    if (const MapData_DownloadFailed failed = g_downloadFailed.load()) failed();
}

MapDataView MapData_CurrentView() {
    const MapData_ViewSource source = g_viewSource.load();
    return source ? source() : MapDataView{};
}

void MapData_FireRedraw() {
    if (const MapData_Redraw redraw = g_redraw.load())
        redraw();
    else
        MapGLRender::Initance().fireDrawMapEvent();
}

bool MapData_MakesPointData() { return g_pointPass.load() != nullptr; }

std::shared_ptr<MapViewDataParse> MapData_MakePointData(const MapViewDataParse& viewData) {
    const MapData_PointPass pass = g_pointPass.load();
    return pass ? pass(viewData) : nullptr;
}

// Takes a snapshot: the cover does not follow later moves of the map, so a fresh one is needed to
// judge against a newer view.
MapDataViewCover MapDataViewCover::current() {
    const MapDataView view = MapData_CurrentView();
    const MapScreenInfo screen = MapScreen_Get();
    MapDataViewCover cover;
    // Each side falls back by itself: a view 2000 wide with height 0 on a 1080 x 1920 screen is
    // searched at 2000 x 1920.
    const int32_t width = view.widthPx > 0 ? view.widthPx : screen.widthPx;
    const int32_t height = view.heightPx > 0 ? view.heightPx : screen.heightPx;
    // When the search gives no result the cover is empty, and covers() is then false for every
    // block.
    cover.blocks_ = ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(view.lon, view.lat, view.mapScale,
                                                                             width, height, nullptr)
                        .value_or(std::vector<BlockID>{});
    return cover;
}

bool MapDataViewCover::covers(const BlockID& id) const {
    for (const BlockID& b : blocks_) {
        if (b.compareNO(id) == 0) return true;
    }
    return false;
}
