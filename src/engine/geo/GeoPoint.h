// A point on the screen or on the drawing plane.
#pragma once

struct GeoPoint {
    float fX = 0.0f;
    float fY = 0.0f;
};
