// The prefetch grid: cells of blockWidth x blockHeight units (a quarter of a
// road-network block) from the same origin, so that every road-network block is exactly
// 2 x 2 cells. The prefetch collects the cells that lie ahead of the car and hands their
// rectangles to the map's prefetch.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"

class PrefetchBlockID {
  public:
    PrefetchBlockID() = default;
    PrefetchBlockID(int32_t x, int32_t y) : xIndex(x), yIndex(y) {}

    // The cell holding the position (division truncating toward zero).
    static PrefetchBlockID getBlockIDbyGeoPoint(const GeoLocation& position);
    // Every cell the rectangle touches: columns in the outer loop, rows ascending inside.
    static std::vector<PrefetchBlockID> getBlockIDsByGeoRect(const GeoRect& rect);

    double getLeft() const;
    double getBottom() const;
    GeoRect getRect() const;
    bool isEqual(const PrefetchBlockID& other) const {
        return xIndex == other.xIndex && yIndex == other.yIndex;
    }

    int32_t xIndex = 0;
    int32_t yIndex = 0;
};
