// The view of one frame as every layer, overlay and screen-to-map conversion sees it. The
// map control fills it once per frame; it is passed by value.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"
#include "map/grid/RectF.h"

struct MapViewDrawPar {
    GeoLocation stGeoLocation;  // the view centre
    int32_t iMapScale = 0;      // the scale step
    int32_t iDrawMapScale = 0;  // the drawn scale, truncated
    float fZoomRate = 1.0f;
    float fUFOAngle = 0.0f;  // the angle the cursor is drawn at
    double dAngle = 0.0;     // map rotation in radians
    double anglesin = 0.0;
    double anglecos = 1.0;
    double dLonPerPiex = 1.0;  // map units per pixel at the drawn scale
    double dLatPerPiex = 1.0;
    float fHeadUpViewHeight = 0.0f;  // pixels the centre is drawn below the middle
    const GeoRect* rect = nullptr;   // the map control's covered area; shared, not owned
    // What the screen's views over the map cover of it, in pixels from the middle of the
    // view, y upward: the map control's; shared, not owned.
    const std::vector<RectF>* covered = nullptr;
};
