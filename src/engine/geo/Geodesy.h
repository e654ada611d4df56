// Integer geodesy on positions in 1/2560 arc-second (9,216,000 units to the degree):
// metres <-> spans of longitude and latitude at a latitude, distances, moving a point,
// bearings and the relation of a point to a segment.
#pragma once

#include <cstdint>

#include "engine/geo/GeoLocation.h"

inline constexpr int32_t GEO_UNITS_PER_DEGREE = 9216000;
// Result of the conversions when a value overflows; the out value is not written then.
inline constexpr int GEO_ERR_OVERFLOW = -10;

// The earth's edges: the date line east and west, the poles north and south.
inline constexpr int32_t GEO_MAX_LONGITUDE = 180 * GEO_UNITS_PER_DEGREE;
inline constexpr int32_t GEO_MAX_LATITUDE = 90 * GEO_UNITS_PER_DEGREE;

bool IsOnEarth(const GeoLocation& p);
// The position itself on the earth, else the nearest one on its edges (each axis clamped).
GeoLocation ClampToEarth(const GeoLocation& p);

// A segment from (startX, startY) to (endX, endY).
struct GeoSegment {
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t endX = 0;
    int32_t endY = 0;
};

// Metres (or metres x 256) to a span at the given latitude, and back. 0 or GEO_ERR_OVERFLOW.
int MetersX256ToLatSpan(int32_t* span, int32_t metersX256, int32_t latitude);
int MetersToLatSpan(int32_t* span, int32_t meters, int32_t latitude);
int MetersX256ToLonSpan(int32_t* span, int32_t metersX256, int32_t latitude);
int MetersToLonSpan(int32_t* span, int32_t meters, int32_t latitude);
int LatSpanToMetersX256(int32_t* metersX256, int32_t span, int32_t latitude);
int LatSpanToMeters(int32_t* meters, int32_t span, int32_t latitude);
int LonSpanToMetersX256(int32_t* metersX256, int32_t span, int32_t latitude);

// Whole metres between p and q: the flat form of the tables where it holds, the great
// circle where it does not (far apart, across the date line, about the poles).
// 0, or GEO_ERR_OVERFLOW for a point off the earth.
int CalcDistanceMeters(uint32_t* meters, const GeoLocation& p, const GeoLocation& q);
// Moves pos by meters in the direction (unit pi/32768, counter-clockwise from east).
int MovePointByDistance(GeoLocation* out, const GeoLocation& pos, int32_t direction,
                        int32_t meters);

// North and east metres from `from` to `to` on a sphere; returns the longitude difference.
int32_t CalcNorthEastMeters(double* north, double* east, const GeoLocation& from,
                            const GeoLocation& to);
// Direction from `from` to `to` in whole degrees counter-clockwise from east, minus
// baseDegrees, in 0..359.
int CalcAngleBetweenPoints(int baseDegrees, const GeoLocation& from, const GeoLocation& to);
// The angle from a to b in units of pi/32768, negative when b turns clockwise from a;
// INT16_MIN (0x8000) stands for 180 degrees. 0, or -1 when a segment has no length.
int CalcAngleOfTwoLines(int16_t* angle, const GeoSegment& a, const GeoSegment& b);

inline constexpr int GEO_POINT_ON_SEGMENT = 0;  // between the ends on both axes
inline constexpr int GEO_POINT_BEFORE_START = 1;
inline constexpr int GEO_POINT_PAST_END = 2;
int JudgePointSegmentRelation(const GeoLocation& point, const GeoSegment& segment);
