// The road-network block grid: which block holds a position, a block's rectangle, the
// unit coordinates inside a block, and the model built from a parsed block. A block
// spans 72000 units of longitude (from 20 degrees east) and 48000 of latitude; inside it
// x runs 0-255 from the left edge and y 0-215.73 (255 x 0.846) from the bottom edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoPoint.h"
#include "engine/geo/GeoRect.h"
#include "matching/network/BlockDataID.h"

class Block;

namespace roadnet {
inline constexpr int32_t kGridOriginLon = 184320000;  // 20 degrees east
inline constexpr int32_t kBlockWidth = 72000;
inline constexpr int32_t kBlockHeight = 48000;
// The model keeps every raw y multiplied by this (the single-precision 0.846).
inline constexpr float kYScale = 0.846f;
// 255 x 0.846 in single precision: the model's height of a block.
inline constexpr double kModelHeight = 215.73001098632813;
}  // namespace roadnet

class makeBlockData {
  public:
    static BlockDataID getBlockIDbyGeoPoint_lat(int32_t longitude, int32_t latitude);
    static double getLeft(const BlockDataID& id);
    static double getBottom(const BlockDataID& id);
    static GeoRect getRect(const BlockDataID& id);
    // Position to model unit coordinates of the block, and back (truncated to ints).
    static GeoPoint getUnitPoint_lat_blockID(int32_t longitude, int32_t latitude, const BlockDataID& id);
    static GeoLocation getGeoPoint_lat_blockID(const GeoPoint& unit, const BlockDataID& id);
    // A point of the road model back to a position where the block's own heights are not
    // known: the model keeps each height truncated to whole units, so a height stands for
    // its unit's cell and goes back from the cell's middle (from its lower edge a point
    // would lie up to one unit, 2.7 m, south of its road).
    static GeoLocation getRoadGeoPoint_lat_blockID(const GeoPoint& unit, const BlockDataID& id);
    // Every block the rectangle touches: columns outer, rows ascending inner.
    static std::vector<BlockDataID> getBlockIDsByGeoRect(const GeoRect& rect);
    // Reads a reply entry's header (a spare byte, column and row as u32, the entry length
    // with these 11 bytes as u16, big-endian) into the id's column, row and m_iSize (the
    // body size); the body's start, or null when the header or the body runs past the
    // `available` bytes or the length is below 11.
    static const uint8_t* parseHead_blockID(const uint8_t* entry, size_t available, BlockDataID& id);
    // The model of a parsed block.
    static std::shared_ptr<BlockData> fromBlock_blockID(Block& block, const BlockDataID& id);
};
