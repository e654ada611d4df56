// The map engine's class-level toolbox. This file holds its block-grid services: the
// block of a position, the position of a block step, and the blocks covering a view.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"
#include "map/grid/BlockID.h"

// The block of a position: column, row, level and the steps (1/255 of the block side)
// from the block's south-west corner.
struct BlockInf {
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
    int32_t inX = 0;
    int32_t inY = 0;
};

class ViewLibrary {
  public:
    // False (and nothing written) for a level outside the grid.
    static bool MakeBlockInfoByPont_lvl_BlockInf(int32_t lon, int32_t lat, int level, BlockInf* out);
    // The same with an explicit block size; level 0. False for a size that is not positive.
    static bool MakeBlockInfoByPont_width_height_BlockInf(int32_t lon, int32_t lat, int32_t width,
                                                          int32_t height, BlockInf* out);
    static void MakePointByBlockInfo_lvl_BlockInf(int32_t* lon, int32_t* lat, int level, const BlockInf& inf);
    static void MakePointByBlockInfo_BlockInf(GeoLocation* out, const BlockInf& inf);

    // The block holding the position at the data level of the map scale, data type 0.
    static BlockID GetBlockID_Scale(int32_t lon, int32_t lat, int32_t mapScale);
    // The blocks covering a view of the given pixel size, column by column; nothing when
    // the covering range is empty or the scale has no data level. The optional rectangle
    // receives the covered area (south-west corner of the first block, north-east corner
    // of the last).
    static std::optional<std::vector<BlockID>> GetAllBlockByCenPoint_Scale_ScreenSize_Rect(
        int32_t lon, int32_t lat, int32_t mapScale, int32_t screenWidth, int32_t screenHeight, GeoRect* rect);

    static void getLevel_Lon_Lat(int level, int32_t* width, int32_t* height);
    // The smallest map scale of a data level from the screen scale table, or -1.
    static int32_t getMinMapScaleByLevel(int level);
};
