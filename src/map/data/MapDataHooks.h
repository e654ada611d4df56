// Where the block supply meets the parts of the map engine above it: the map control
// tells which view is on screen, the point layers make text data from view data and the
// block prefetch hears that the blocks were cleared.
// Each registers its function here once; until one has, the supply sees no view
// (centre 0, 0) and makes no text data. Redraw requests go to the renderer unless a
// function of its own is put in its place (tests count them). The functions are called
// from the parse and download threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/grid/BlockID.h"

class MapViewDataParse;

// The map control's centre (1/2560 arc-second) and map scale, and the size in pixels of
// the area it searches blocks for (0: the screen's; larger while a turned map must still
// cover the screen).
struct MapDataView {
    int32_t lon = 0;
    int32_t lat = 0;
    int32_t mapScale = 200;
    int32_t widthPx = 0;
    int32_t heightPx = 0;
};

using MapData_ViewSource = MapDataView (*)();
using MapData_Redraw = void (*)();
// The second pass over a block's view data: its point layers, or null.
using MapData_PointPass = std::shared_ptr<MapViewDataParse> (*)(const MapViewDataParse& viewData);

void MapData_SetViewSource(MapData_ViewSource source);
// nullptr: the renderer's own redraw request again.
void MapData_SetRedraw(MapData_Redraw redraw);
void MapData_SetPointPass(MapData_PointPass pass);
// The block prefetch starts over after a clear of the block data.
using MapData_PrefetchReset = void (*)();
void MapData_SetPrefetchReset(MapData_PrefetchReset reset);
void MapData_ResetPrefetch();

// Blocks on screen could not be downloaded: once from the first failure until a batch
// comes whole again. Called on the download thread.
using MapData_DownloadFailed = void (*)();
void MapData_SetDownloadFailed(MapData_DownloadFailed failed);
void MapData_ReportDownloadFailed();

MapDataView MapData_CurrentView();
void MapData_FireRedraw();
std::shared_ptr<MapViewDataParse> MapData_MakePointData(const MapViewDataParse& viewData);
// Whether a pass is set, so that every block with view data gets its text data.
bool MapData_MakesPointData();

// The blocks covering the current view at the size the map control searches (the
// screen's, MapScreen_Get, unless the view gives its own), to judge whether a queued
// request is still wanted.
class MapDataViewCover {
  public:
    static MapDataViewCover current();
    // Column and row only, as the queues compare them.
    bool covers(const BlockID& id) const;
    size_t count() const { return blocks_.size(); }

  private:
    std::vector<BlockID> blocks_;
};
