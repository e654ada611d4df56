// The map block grid: eight data levels of fixed block size, blocks numbered eastward
// from 20 degrees east and northward from the equator, as far as the date line and the
// north pole.
#pragma once

#include <cstdint>

namespace pellox::map {

inline constexpr int32_t kGridOriginLon = 184320000;  // 20 degrees east in 1/2560 arc-second
// Its far edges: the date line and the north pole.
inline constexpr int32_t kGridEastLon = 1658880000;
inline constexpr int32_t kGridNorthLat = 829440000;
inline constexpr int kLevelCount = 8;
// Steps of a block side; a point at step s lies s * W / 255 units from the west edge.
inline constexpr int kBlockSteps = 255;

inline constexpr int32_t kBlockWidth[kLevelCount] = {36000,   144000,   576000,    2304000,
                                                     9216000, 36864000, 294912000, 589824000};
inline constexpr int32_t kBlockHeight[kLevelCount] = {24000,   96000,    384000,    1536000,
                                                      6144000, 24576000, 196608000, 393216000};

inline bool isDataLevel(int level) {
    return level >= 0 && level < kLevelCount;
}
// 0 for a level outside the grid, so callers never index past the table.
inline int32_t blockWidth(int level) {
    return isDataLevel(level) ? kBlockWidth[level] : 0;
}
inline int32_t blockHeight(int level) {
    return isDataLevel(level) ? kBlockHeight[level] : 0;
}

}  // namespace pellox::map
