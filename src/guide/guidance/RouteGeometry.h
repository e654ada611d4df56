// The small geometry of route matching and the camera warnings: the foot of a
// perpendicular on a line or segment, distances in metres x 256, and a rectangle around
// a point. Positions in 1/2560 arc-second.
#pragma once

#include <cstdint>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"

// Foot F of the perpendicular from P on the line through A and B, in floating point.
int ProjectPointToLineByFloat(const GeoLocation& a, const GeoLocation& b, const GeoLocation& p, GeoLocation* f);
// The same in 64-bit fixed point, falling back to the floating-point form on overflow.
int ProjectPointToLine(const GeoLocation& a, const GeoLocation& b, const GeoLocation& p, GeoLocation* f);
int ProjectPointToSegment(GeoLocation* f, const GeoLocation& p, const GeoLocation& a, const GeoLocation& b);
// Distance in metres x 256 at the mean latitude; -1 when an argument is missing, else 0.
int CalcDistanceMetersX256(uint32_t* d, const GeoLocation* a, const GeoLocation* b);
// The rectangle reaching `metres` from P on each side (LocationA the minimum corner);
// -1 when an argument is missing, else 0.
int MakeRectAroundPoint(const GeoLocation* p, int metres, GeoRect* rect);
// Whole metres between two positions (UINT32_MAX, far, when they cannot be measured).
uint32_t RouteMetres(const GeoLocation& a, const GeoLocation& b);
