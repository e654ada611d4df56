/*
 * Turns metres into map positions: offsetBy() moves a position north and east, driveAlong() walks
 * a shape at even spacing, and cityDrive() reads a planned shape that can be walked so. Positions
 * are whole units of 1/2560 arc second, longitude first, and a metre north is about 83 of them.
 */
#include "roadnet/Drives.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>

#include "matching/records/GEOHelper.h"
#include "roadnet/CityNetwork.h"

namespace roadnettest {
namespace {

constexpr double kUnitsPerDegree = 3600.0 * 2560.0;
constexpr double kMetresPerDegree = 6378137.0 * std::numbers::pi / 180.0;

}  // namespace

GeoLocation offsetBy(const GeoLocation& from, double north, double east) {
    const double lat = from.latitude / kUnitsPerDegree * std::numbers::pi / 180.0;
    const double dLat = north / kMetresPerDegree * kUnitsPerDegree;
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees a metre east
    // takes twice the units of a metre north.
    const double dLon = east / (kMetresPerDegree * std::cos(lat)) * kUnitsPerDegree;
    return GeoLocation(static_cast<int32_t>(std::lround(from.longitude + dLon)),
                       static_cast<int32_t>(std::lround(from.latitude + dLat)));
}

std::vector<DrivePoint> driveAlong(const ShapePoints& shape, double step) {
    std::vector<DrivePoint> points;
    double along = 0.0;  // metres at the start of the segment
    double next = 0.0;   // metres of the next point
    for (size_t i = 0; i + 1 < shape.size(); ++i) {
        const auto [ax, ay] = shape[i];
        const auto [bx, by] = shape[i + 1];
        const double length = GEOHelper::calcDistanceOnEarth(ax, ay, bx, by);
        // next runs on across corners, which keeps the spacing: with step 10 and segments of 25
        // and 20 metres the points lie at 0, 10, 20, 30 and 40, the fourth at t = (30 - 25) / 20 =
        // 0.25. Zero-length segments are passed over, as t would divide by zero. The step must be
        // above zero for the loop to end.
        while (length > 0.0 && next <= along + length) {
            const double t = (next - along) / length;
            points.push_back({GeoLocation(static_cast<int32_t>(std::lround(ax + t * (bx - ax))),
                                          static_cast<int32_t>(std::lround(ay + t * (by - ay)))),
                              next});
            next += step;
        }
        along += length;
    }
    return points;
}

CityDrive cityDrive(const std::string& name) {
    CityDrive drive;
    drive.name = name;
    std::ifstream in(sampleCityDir() / "drives" / (name + ".json"));
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    // Also the way out for a missing file; json.value() throws on anything but an object.
    if (!json.is_object()) return drive;
    drive.length = json.value("length", 0.0);
    for (const auto& p : json.value("points", nlohmann::json::array())) {
        if (p.is_array() && p.size() == 2)
            drive.points.emplace_back(p[0].get<int32_t>(), p[1].get<int32_t>());
    }
    return drive;
}

}  // namespace roadnettest
