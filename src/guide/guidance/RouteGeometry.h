// The small geometry of route matching: the foot of a perpendicular on a line or
// segment, and whole metres between positions (distances in metres x 256 and rectangles
// round a point are in guide/geo/GuideGeo.h). Positions in 1/2560 arc-second.
#pragma once

#include <cstdint>

#include "engine/geo/GeoLocation.h"

// Foot F of the perpendicular from P on the line through A and B, in floating point.
int ProjectPointToLineByFloat(const GeoLocation& a, const GeoLocation& b, const GeoLocation& p, GeoLocation* f);
// The same in 64-bit fixed point, falling back to the floating-point form on overflow.
int ProjectPointToLine(const GeoLocation& a, const GeoLocation& b, const GeoLocation& p, GeoLocation* f);
int ProjectPointToSegment(GeoLocation* f, const GeoLocation& p, const GeoLocation& a, const GeoLocation& b);
// Whole metres between two positions (UINT32_MAX, far, when they cannot be measured).
uint32_t RouteMetres(const GeoLocation& a, const GeoLocation& b);
