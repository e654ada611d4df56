// The phone screen as the map engine sizes things by it: the points-to-pixels factor and
// the size in pixels. Start-up sets both before the map is built (from the screen-size
// registry of the phone services once those exist); until then they describe the
// 320 x 480 point screen at scale 2.
#pragma once

#include <cstdint>

struct MapScreenInfo {
    int32_t widthPx = 640;
    int32_t heightPx = 960;
    float scale = 2.0f;
};

void MapScreen_Set(const MapScreenInfo& info);
MapScreenInfo MapScreen_Get();
