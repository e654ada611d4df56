// What the map shows for a route: a rectangle, its centre and the scales that fit it. The
// map facade computes it; route control keeps one per route.
#pragma once

#include <cstdint>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"

struct DriveAllRouteResltInfo {
    GeoRect rect;
    GeoLocation routeCenterGeo;
    int32_t iScaleAcross = 0;
    int32_t iScaleErect = 0;
};
