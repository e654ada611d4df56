// The offset (GCJ-02) that moves every GPS fix into the coordinate system of the map
// data. Positions in and out are in 1/2560 arc-second.
#pragma once

#include <cstdint>

#include "engine/geo/GeoLocation.h"

// Outside the served area (about 12.59-53.64 N, 72.31-135.18 E) out is not touched.
// Each call adds a pseudo-random jitter below a metre. Safe from several threads.
void LocationEncode(const GeoLocation* in, GeoLocation* out);

// Result of the transform outside its range.
inline constexpr int GCJ_ERR_RANGE = -27137;
// The raw transform on 1/1024 arc-second, height in metres, time in ms.
int GcjTransform(uint32_t lon1024, uint32_t lat1024, int heightMeters, uint32_t timeMs,
                 uint32_t* outLon1024, uint32_t* outLat1024);

// Test hook: replaces the jitter source by fn(ctx) (values in [0, 1)); null restores the
// built-in generator and its seed.
using LocationJitterFn = double (*)(void* ctx);
void LocationEncode_SetJitterSource(LocationJitterFn fn, void* ctx);
