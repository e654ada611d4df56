// The guided route's shape as matching keeps it: its points, the bearing and length of
// each segment between them, and a virtual car that drives along it in steps and makes
// one synthetic fix per step for route matching.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "matching/records/LocationInt.h"

// The route shape as the drive-route control hands it over: longitude and latitude of
// each shape point, 1/2560 arc-second.
using RoutePoints = std::vector<std::pair<int32_t, int32_t>>;

class RGRoute {
  public:
    // Takes the points and works out the segments' bearings and lengths; the car goes
    // back before the first step.
    void loadPoints(const RoutePoints& points);
    // Bearing of each segment in whole degrees.
    void calcRgAngles();
    // Length of each segment in metres.
    void calcRgDistance();
    // Metres of all segments.
    double length() const;
    // Drops the points; the car goes back before the first step.
    void clear();

    // The next synthetic fix `step` metres on: the first point at the first call, then
    // along the segments (a zero-length segment is passed over), and at the last point
    // once the car runs past it.
    LocationInt getNextLocationInt(int16_t step);
    // The car stands on the last point.
    bool isOver() const;

    std::vector<int32_t> pointX;
    std::vector<int32_t> pointY;
    int pointSize = 0;
    std::vector<float> rgAngles;     // pointSize - 1 entries
    std::vector<double> rgDistance;  // pointSize - 1 entries
    int shpIndex = -1;  // segment the car stands on; -1 before the first step
    int32_t dis = 0;    // metres driven on that segment
};
