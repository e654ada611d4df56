/*
 * Converts between map positions and grid blocks, and lists the blocks that cover a view. A shared
 * helper divides a position into block and inner steps, and one method turns such a record back
 * into a position. Calls that start from a map scale first ask DrawParaInterface for its data
 * level and give up when that level is not in the grid. The covering list runs both conversions:
 * corners to blocks for the range, then blocks to corners for the covered area.
 */
#include <algorithm>
#include <limits>

#include "map/grid/BlockGrid.h"
#include "map/grid/ViewLibrary.h"
#include "map/style/DrawParaInterface.h"
#include "map/style/ScreenScaleTable.h"

using namespace pellox::map;

namespace {

// Values outside 32 bits stop at the nearest limit; a bare cast would wrap them to the far side of
// the map.
int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The quotient is the block and the remainder, scaled to 255, the step inside it, both cut toward
// zero. With w = 1000 and d = 2500, x is 2 and inX is 500 * 255 / 1000 = 127. w and h are
// divisors, so they must not be zero.
void blockInfo(int32_t lon, int32_t lat, int32_t w, int32_t h, int32_t level, BlockInf* out) {
    // In 64 bits: positions far west of the origin must not overflow the difference.
    const int64_t d = static_cast<int64_t>(lon) - kGridOriginLon;
    out->x = static_cast<int32_t>(d / w);
    out->y = lat / h;
    out->level = level;
    out->inX = static_cast<int32_t>(static_cast<double>(d % w) * 255.0 / w);
    out->inY = static_cast<int32_t>(static_cast<double>(lat % h) * 255.0 / h);
}

}  // namespace

bool ViewLibrary::MakeBlockInfoByPont_lvl_BlockInf(int32_t lon, int32_t lat, int level, BlockInf* out) {
    // The level must pass this test before it indexes the two size tables.
    if (!out || !isDataLevel(level)) return false;
    blockInfo(lon, lat, kBlockWidth[level], kBlockHeight[level], level, out);
    return true;
}

bool ViewLibrary::MakeBlockInfoByPont_width_height_BlockInf(int32_t lon, int32_t lat, int32_t width,
                                                            int32_t height, BlockInf* out) {
    if (!out || width <= 0 || height <= 0) return false;
    blockInfo(lon, lat, width, height, 0, out);
    return true;
}

// The level argument sets the block size; inf.level is not read. Steps are coarse, so a round trip
// can lose a little: in a block 1000 wide, x = 2 and inX = 127 give 2498 from the origin for a
// position that started at 2500.
void ViewLibrary::MakePointByBlockInfo_lvl_BlockInf(int32_t* lon, int32_t* lat, int level,
                                                    const BlockInf& inf) {
    const int64_t w = blockWidth(level);
    const int64_t h = blockHeight(level);
    *lon = clampToInt32(w * inf.x + static_cast<int64_t>(static_cast<double>(w) * inf.inX / 255.0) +
                        kGridOriginLon);
    *lat = clampToInt32(h * inf.y + static_cast<int64_t>(static_cast<double>(h) * inf.inY / 255.0));
}

void ViewLibrary::MakePointByBlockInfo_BlockInf(GeoLocation* out, const BlockInf& inf) {
    MakePointByBlockInfo_lvl_BlockInf(&out->longitude, &out->latitude, inf.level, inf);
}

// A scale without a data level gives a default-constructed BlockID, not an error.
BlockID ViewLibrary::GetBlockID_Scale(int32_t lon, int32_t lat, int32_t mapScale) {
    const int level = DrawParaInterface::getTeleLevelByMapScale(mapScale);
    BlockInf inf;
    if (!MakeBlockInfoByPont_lvl_BlockInf(lon, lat, level, &inf)) return BlockID();
    return BlockID(static_cast<int8_t>(level), inf.x, inf.y, 0);
}

std::optional<std::vector<BlockID>> ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(
    int32_t lon, int32_t lat, int32_t mapScale, int32_t screenWidth, int32_t screenHeight, GeoRect* rect) {
    const int level = DrawParaInterface::getTeleLevelByMapScale(mapScale);
    if (!isDataLevel(level)) return std::nullopt;
    float lonPerPixel = 0.0f;
    float latPerPixel = 0.0f;
    // The longer screen side sets the reach: 800 by 600 pixels at 10 units a pixel reach 4000
    // units each way from the centre.
    DrawParaInterface::getLonAndLatPerPiexl_lon_lat(mapScale, &lonPerPixel, &latPerPixel);
    // The longitude factor serves both directions: the covered area is a square.
    const int64_t half = static_cast<int64_t>(std::max(screenWidth, screenHeight) * 0.5 * lonPerPixel);
    // Only the grid's part of the square: blocks are counted from its meridian and the
    // equator up to the date line and the pole, and none lies beyond them.
    const int64_t west = std::max<int64_t>(int64_t{lon} - half, kGridOriginLon);
    const int64_t east = std::min<int64_t>(int64_t{lon} + half, kGridEastLon);
    const int64_t south = std::max<int64_t>(int64_t{lat} - half, 0);
    const int64_t north = std::min<int64_t>(int64_t{lat} + half, kGridNorthLat);
    // Clamping turns the range inside out when the square misses the grid: wholly south of the
    // equator, south becomes 0 while north stays negative.
    if (west > east || south > north) return std::nullopt;

    // The results below go unchecked because the level was tested above. The centre is not
    // clamped, unlike the two corners.
    BlockInf lo, hi, centre;
    MakeBlockInfoByPont_lvl_BlockInf(clampToInt32(west), clampToInt32(south), level, &lo);
    MakeBlockInfoByPont_lvl_BlockInf(clampToInt32(east), clampToInt32(north), level, &hi);
    MakeBlockInfoByPont_lvl_BlockInf(lon, lat, level, &centre);

    // Both end blocks count, hence the + 1: columns 3 to 5 are three.
    const int64_t columns = static_cast<int64_t>(hi.x) - lo.x + 1;
    const int64_t rows = static_cast<int64_t>(hi.y) - lo.y + 1;
    if (columns <= 0 || rows <= 0) return std::nullopt;

    std::vector<BlockID> blocks;
    blocks.reserve(static_cast<size_t>(columns * rows));
    for (int32_t x = lo.x; x <= hi.x; ++x) {
        for (int32_t y = lo.y; y <= hi.y; ++y) {
            BlockID id(static_cast<int8_t>(level), x, y, 0);
            // The start numbers are signed distances in blocks from the centre's block: column 3
            // with the centre in column 5 gets -2.
            id.setIStartNumx(x - centre.x);
            id.setIStartNumy(y - centre.y);
            blocks.push_back(id);
        }
    }
    if (rect) {
        BlockInf corner;
        corner.level = level;
        corner.x = lo.x;
        corner.y = lo.y;
        MakePointByBlockInfo_BlockInf(&rect->LocationA, corner);
        // With zero steps a block converts to its south-west corner, so the north-east corner of
        // the last block is that of the block one further each way.
        corner.x = hi.x + 1;
        corner.y = hi.y + 1;
        MakePointByBlockInfo_BlockInf(&rect->LocationB, corner);
    }
    return blocks;
}

void ViewLibrary::getLevel_Lon_Lat(int level, int32_t* width, int32_t* height) {
    ScreenScale_Table();  // the table is made on the first grid-size question as well
    if (width) *width = blockWidth(level);
    if (height) *height = blockHeight(level);
}

int32_t ViewLibrary::getMinMapScaleByLevel(int level) {
    return ScreenScale_MinScaleOfLevel(ScreenScale_Table(), level);
}
