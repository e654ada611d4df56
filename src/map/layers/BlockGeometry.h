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
inline constexpr double stepSpanLon(const BlockOrigin& o, double x) {
    return o.width * x / kBlockSteps;
}
inline constexpr double stepSpanLat(const BlockOrigin& o, double y) {
    return o.height * y / kBlockSteps;
}

// Division by 255, not 256: step 255 is the east or north edge.
inline double stepToLon(const BlockOrigin& o, double x) {
    return o.west + o.width * x / kBlockSteps;
}
inline double stepToLat(const BlockOrigin& o, double y) {
    return o.south + o.height * y / kBlockSteps;
}

// The same spans for every step of a data level, worked out once at compile time: a
// block's vertices look them up instead of dividing, with the very same values.
struct StepSpanTable {
    double lon[kLevelCount][kBlockSteps + 1];
    double lat[kLevelCount][kBlockSteps + 1];
};
inline constexpr StepSpanTable kStepSpans = [] {
    StepSpanTable t{};
    for (int level = 0; level < kLevelCount; ++level) {
        const BlockOrigin o{0.0, 0.0, double(kBlockWidth[level]), double(kBlockHeight[level])};
        for (int s = 0; s <= kBlockSteps; ++s) {
            t.lon[level][s] = stepSpanLon(o, s);
            t.lat[level][s] = stepSpanLat(o, s);
        }
    }
    return t;
}();

// Block steps to map units from the block's corner; steps outside 0-255 (a caller's own
// points) and levels outside the grid take the formula.
class StepSpans {
  public:
    explicit StepSpans(const BlockID& id)
        : m_origin(blockOrigin(id)),
          m_lon(isDataLevel(id.iLevel()) ? kStepSpans.lon[id.iLevel()] : nullptr),
          m_lat(isDataLevel(id.iLevel()) ? kStepSpans.lat[id.iLevel()] : nullptr) {}

    double lon(int16_t x) const {
        return m_lon && static_cast<uint16_t>(x) <= kBlockSteps ? m_lon[x] : stepSpanLon(m_origin, x);
    }
    double lat(int16_t y) const {
        return m_lat && static_cast<uint16_t>(y) <= kBlockSteps ? m_lat[y] : stepSpanLat(m_origin, y);
    }

  private:
    BlockOrigin m_origin;
    const double* m_lon;
    const double* m_lat;
};

}  // namespace pellox::map
