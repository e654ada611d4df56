// The vehicle as a drive reroute starts from it: a matched position reduced to plain
// values.
#pragma once

#include <cstdint>

struct UFOPlainInfo {
    // state values.
    static constexpr int32_t kStopped = 0;
    static constexpr int32_t kOnRoad = 1;
    static constexpr int32_t kMovingOffRoad = 2;

    int32_t state = kStopped;
    int32_t longitude = 0;
    int32_t latitude = 0;
    uint16_t direction = 0;  // counter-clockwise from east in 1/65536 of a turn (UFODirFromBearing)
    float speed = 0.0f;
    int32_t fow = 0;
    int32_t nrc = 0;
    int32_t construct = 0;
    uint8_t onRoad = 0;
    uint8_t routeprepared = 0;
};

// The direction word of a bearing (whole degrees clockwise from north): north 16382,
// east 65534, south 49150, west 32766.
inline uint16_t UFODirFromBearing(int32_t bearing) {
    const auto turn = static_cast<int64_t>((360.0 - bearing) / 360.0 * 65535.0);
    return static_cast<uint16_t>((turn + 16383) & 0xFFFF);
}
