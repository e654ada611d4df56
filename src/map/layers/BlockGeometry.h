// Block points (steps 0-255 of the block side from the south-west corner) in map units.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/geo/GeoLocation.h"
#include "map/grid/BlockGrid.h"
#include "map/grid/BlockID.h"

namespace pellox::map {

struct BlockOrigin {
    double west = 0.0;
    double south = 0.0;
    double width = 0.0;  // map units per block
    double height = 0.0;
};

inline BlockOrigin blockOrigin(const BlockID& id) {
    const int level = id.iLevel();
    const double w = blockWidth(level);
    const double h = blockHeight(level);
    return {id.iNo_x() * w + kGridOriginLon, id.iNo_y() * h, w, h};
}

// The block's south-west corner in whole map units: the origin that layer positions are
// kept relative to, so that they stay exact as floats (absolute positions near 2^30 would
// be rounded to 64 units, several pixels at the closest scales).
inline GeoLocation blockCorner(const BlockID& id) {
    const BlockOrigin o = blockOrigin(id);
    // Held inside 32 bits: a block number from outside may lie far off the map.
    auto held = [](double v) {
        return static_cast<int32_t>(std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                                               double(std::numeric_limits<int32_t>::max())));
    };
    return GeoLocation(held(o.west), held(o.south));
}

// Steps from the block's south-west corner in map units.
inline double stepSpanLon(const BlockOrigin& o, double x) {
    return o.width * x / kBlockSteps;
}
inline double stepSpanLat(const BlockOrigin& o, double y) {
    return o.height * y / kBlockSteps;
}

// Division by 255, not 256: step 255 is the east or north edge.
inline double stepToLon(const BlockOrigin& o, double x) {
    return o.west + o.width * x / kBlockSteps;
}
inline double stepToLat(const BlockOrigin& o, double y) {
    return o.south + o.height * y / kBlockSteps;
}

}  // namespace pellox::map
