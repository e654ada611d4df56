// Drives for tests and benchmarks: positions along a route shape at a fixed spacing, and
// the sample city's planned drives ($PELLOX_SAMPLECITY/drives, made by drives.py).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/geo/GeoLocation.h"

namespace roadnettest {

using ShapePoints = std::vector<std::pair<int32_t, int32_t>>;

// The position `north` and `east` metres from another, on the sphere of the matching's
// distances.
GeoLocation offsetBy(const GeoLocation& from, double north, double east);

// Positions along the shape, one every `step` metres from its first point, with the
// metres along it of each.
struct DrivePoint {
    GeoLocation at;
    double along = 0.0;
};
std::vector<DrivePoint> driveAlong(const ShapePoints& shape, double step);

struct CityDrive {
    std::string name;
    double length = 0.0;  // metres, as planned
    ShapePoints points;   // empty when the drive was not made
};
CityDrive cityDrive(const std::string& name);

}  // namespace roadnettest
