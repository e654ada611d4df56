// Distances and rectangles that route matching and the camera service measure with.
#pragma once

#include <cstdint>

struct GeoLocation;
struct GeoRect;

// The distance between a and b in metres x 256, measured at their mean latitude: 0, or
// -1 when an argument is missing or a span overflows.
int CalcDistanceMetersX256(uint32_t* distance, const GeoLocation* a, const GeoLocation* b);
// The rectangle reaching `meters` from p on each side: 0, or -1 when an argument is
// missing or a span overflows.
int MakeRectAroundPoint(const GeoLocation* p, int32_t meters, GeoRect* rect);
