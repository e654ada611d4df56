// How far ahead the map's prefetch reaches and how far the car drives between two of its
// prefetches, with a guided route and without one. The road-network prefetch sets them
// from the route's length and from the road the car is on; the map's prefetch reads them
// when it switches between route and no route. Any thread.
#pragma once

#include <atomic>
#include <cstdint>

class PrefetchDistances {
  public:
    // The process's set, with the defaults of the matching parameters.
    static PrefetchDistances& instance();
    PrefetchDistances();

    void setHasRoute(int32_t distance, int32_t step);
    void setNoRoute(int32_t distance, int32_t step);
    // Back to the matching parameters' defaults.
    void reset();

    std::atomic<int32_t> vHasRoutePrefetchDis{0};
    std::atomic<int32_t> vHasRoutePrefetchStep{0};
    std::atomic<int32_t> vNoRoutePrefetchDis{0};
    std::atomic<int32_t> vNoRoutePrefetchStep{0};
};
