// The phone screen as the map engine sizes things by it: the points-to-pixels factor and
// the size in pixels. The engine bring-up sets both from the screen size registered at
// start-up, before the map is built; until then they describe the 320 x 480 point screen
// at scale 2.
#pragma once

#include <cstdint>

struct MapScreenInfo {
    int32_t widthPx = 640;
    int32_t heightPx = 960;
    float scale = 2.0f;
};

void MapScreen_Set(const MapScreenInfo& info);
MapScreenInfo MapScreen_Get();
