// The two position records of map matching: a fix or position in the system's integer
// units, and the same with the outcome of matching, which the matching service hands to
// its listeners. Longitude and latitude in 1/2560 arc-second of the offset coordinate
// system, distances in metres, speeds in m/s, bearings in whole degrees (-1 unknown).
#pragma once

#include <cstdint>

// Where a position came from.
namespace PositionProvider {
inline constexpr int32_t kGpsFine = 1;    // GPS fix, horizontal accuracy 50 m or better
inline constexpr int32_t kGpsCoarse = 2;  // coarser GPS fix
inline constexpr int32_t kSimulated = 3;  // simulated position
}  // namespace PositionProvider

struct LocationInt {
    int32_t longitude = 0;
    int32_t latitude = 0;
    int16_t bearing = 0;
    int16_t accuracy = 0;   // for a GPS fix the platform's vertical accuracy, truncated
    int16_t haccuracy = 0;  // horizontal accuracy, truncated
    float speed = 0.0f;
    double time = 0.0;         // seconds since 1970
    int32_t distance = 0;      // metres from the previous matched fix
    int32_t timeInterval = 0;  // milliseconds since the previous matched fix
    uint8_t decrypted = 0;     // 1 once the offset transform was applied
    int32_t frequency = 0;     // positions per second of the source
    float altitude = 0.0f;
    int32_t provider = 0;  // PositionProvider
};

struct LocationOut : LocationInt {
    int32_t reliability = 0;  // percent
    int32_t matchdegree = 0;  // score of the chosen candidate
    int32_t fow = 0;          // form of way of the matched road
    int32_t nrc = 0;          // road class of the matched road
    int32_t construct = 0;    // construction type of the matched road
    uint8_t onRoad = 0;
    uint8_t routeprepared = 0;  // matching writes 0; guidance reads it
    int32_t modle = 0;          // on a road the step's MatchType, else the fix's provider

    // A new record with longitude, latitude, accuracy, haccuracy, speed, bearing and
    // frequency of the position; every other field 0.
    static LocationOut toLocationOut(const LocationInt& in);
    // A copy of the position and the match outcome; time, distance, timeInterval,
    // decrypted, altitude and provider of the copy are 0.
    LocationOut copyWithZone() const;
};
