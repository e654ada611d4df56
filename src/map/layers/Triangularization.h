// Directions of line points: every point of a wide line is pushed sideways along a unit
// vector, the bisector of its corner, so lines get no wider at corners.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/geo/GeoPoint.h"

class Triangularization {
  public:
    // The counter-clockwise angle in degrees (0 to 360) at (x2, y2) from the ray to
    // (x1, y1) to the ray to (x3, y3); not a number when either ray has no length.
    static double calcVectorAngle(double x1, double y1, double x2, double y2, double x3, double y3);

    // The unit direction of point i of a line of count points: mode 0 the first point, 1 a
    // middle point, 2 the last. Ends point to the right of the direction of travel, middle
    // points along the bisector of their corner; (0, 0) where coincident points give no
    // direction or a neighbour is missing. The width is not used.
    static void getOffset_rslt(size_t i, const int16_t* xs, const int16_t* ys, size_t count, float width,
                               int mode, GeoPoint* out);
    // The directions of all count points of one line at once into outX and outY (count
    // floats each), as getOffset_rslt gives them point by point: the first point mode 0,
    // the last mode 2, the others mode 1.
    static void getLineOffsets(const int16_t* xs, const int16_t* ys, size_t count, float* outX, float* outY);
    // The same for points of any plane (overlay lines, in pixel-proportional units).
    static void getLineOffsets(const double* xs, const double* ys, size_t count, float* outX, float* outY);
};
