// A map position: longitude and latitude in 1/2560 arc-second (degrees x 3600 x 2560),
// in the offset coordinate system of all map data.
#pragma once

#include <cstdint>

struct GeoLocation {
    int32_t longitude = 0;
    int32_t latitude = 0;

    GeoLocation() = default;
    GeoLocation(int32_t lon, int32_t lat) : longitude(lon), latitude(lat) {}

    GeoLocation& initWidthLon_Lat(int32_t lon, int32_t lat) {
        longitude = lon;
        latitude = lat;
        return *this;
    }
    // An equality test, not an ordering.
    bool compare(const GeoLocation& other) const {
        return longitude == other.longitude && latitude == other.latitude;
    }
    // (0, 0) and any position on the zero meridian or the equator count as "no position".
    bool isValid() const { return longitude != 0 && latitude != 0; }

    bool operator==(const GeoLocation& other) const = default;
};
