// What the road-network prefetch tells of the road ahead: whether a guided route is in
// use, and the rectangles (prefetch cells) ahead of the car. The matching service listens
// and passes both on to its own data-prefetch listeners, the map's prefetch among them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/geo/GeoRect.h"

class DataPrefetchListener {
  public:
    virtual ~DataPrefetchListener() = default;
    // 1 when a route is now in use, 0 when not.
    virtual void routeChange(uint8_t hasRoute) = 0;
    // New cells ahead of the car, nearest first.
    virtual void receiveRect(const std::vector<GeoRect>& rects) = 0;
};
