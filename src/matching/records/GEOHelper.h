// Geometry of map matching: bearings and distances on the earth from positions in
// 1/2560 arc-second, and in a plane (block unit coordinates) for the foot of a
// perpendicular. Stateless.
#pragma once

#include <cstdint>

#include "engine/geo/GeoPoint.h"

// A value with a signed byte beside it.
template <typename T>
struct TwoTuple {
    T value{};
    int8_t flag = 0;
};

class GEOHelper {
  public:
    // Positions are in 1/2560 arc-second.
    static constexpr double kUnitsPerDegree = 3600.0 * 2560.0;

    static double rad(double degrees);
    // b - a brought into -180..180.
    static int calcVectorAngel_outAngle(int a, int b);
    // Bearing from point 1 to point 2 in radians, 0 to under 2 pi, clockwise from north.
    static float calcAngel(int32_t lon1, int32_t lat1, int32_t lon2, int32_t lat2);
    // Haversine distance in metres.
    static double calcDistanceOnEarth(int32_t lon1, int32_t lat1, int32_t lon2, int32_t lat2);
    // The same for two points (x longitude, y latitude), each coordinate truncated first.
    static double calcDistanceOnEarth(const GeoPoint& p1, const GeoPoint& p2);
    // Bearing from p1 to p2 in whole degrees, 0 to 360; due north gives 360.
    static int16_t calcPosition(const GeoPoint& p1, const GeoPoint& p2);
    // Plane distance in the points' own units.
    static double calcTwoPointDistance(const GeoPoint& p1, const GeoPoint& p2);
    // Foot of the perpendicular from p on the segment a-b, clamped to the segment; the
    // flag is 1 when the foot lies within the segment's extent.
    static TwoTuple<GeoPoint> point_to_line_apeakPoint(const GeoPoint& a, const GeoPoint& b,
                                                       const GeoPoint& p);
};
