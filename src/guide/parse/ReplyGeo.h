// Positions in little-endian route replies: read at a cursor, and moved by scaled deltas
// without leaving the 32-bit range.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/geo/GeoLocation.h"
#include "guide/parse/ReplyCursor.h"

namespace replygeo {

inline bool fitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// base + factor * delta on both axes; false when a coordinate leaves the 32-bit range.
inline bool offsetBy(const GeoLocation& base, int64_t factor, int16_t dLon, int16_t dLat, GeoLocation* out) {
    const int64_t lon = base.longitude + factor * dLon;
    const int64_t lat = base.latitude + factor * dLat;
    if (!fitsInt32(lon) || !fitsInt32(lat)) return false;
    *out = GeoLocation(static_cast<int32_t>(lon), static_cast<int32_t>(lat));
    return true;
}

// Longitude, then latitude (i32 each).
inline GeoLocation readLocation(ReplyCursor& cursor) {
    const int32_t lon = cursor.i32();
    const int32_t lat = cursor.i32();
    return GeoLocation(lon, lat);
}

}  // namespace replygeo
