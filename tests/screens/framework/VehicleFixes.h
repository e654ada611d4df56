// The receiver's fixes handed to map matching, so that the vehicle position the screens
// read is where matching puts them.
#pragma once

#include "engine/geo/GeoLocation.h"

namespace pellox::test {

// Fixes (WGS-84) eastward at 10 m/s from the point, one a second, each waited for until
// matching has taken it; the vehicle position that matching then reports.
GeoLocation driveEast(double longitude, double latitude, int fixes);
// Where matching puts a receiver fix before it is matched (the offset position).
GeoLocation offsetOf(double longitude, double latitude);
// A receiver's point in the sample city (WGS-84 degrees).
inline constexpr double kFixLon = 116.3134;
inline constexpr double kFixLat = 39.9043;
// Longitude degrees of one 10 m step eastward at Beijing's latitude.
inline constexpr double kTenMetresEast = 0.000117;

}  // namespace pellox::test
