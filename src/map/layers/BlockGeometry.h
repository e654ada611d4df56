// Block points (steps 0-255 of the block side from the south-west corner) in map units.
#pragma once

#include <cstdint>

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

// Division by 255, not 256: step 255 is the east or north edge.
inline double stepToLon(const BlockOrigin& o, double x) {
    return o.west + o.width * x / kBlockSteps;
}
inline double stepToLat(const BlockOrigin& o, double y) {
    return o.south + o.height * y / kBlockSteps;
}

}  // namespace pellox::map
