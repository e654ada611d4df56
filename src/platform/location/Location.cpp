/*
 * Decides whether a fix from outside may be used: all eight values must be finite, and then each
 * must lie within its bounds.
 */
#include "platform/location/Location.h"

#include <cmath>

namespace pellox::location {
namespace {

constexpr double kMaxMetres = 1e6;
constexpr double kMaxSpeed = 1e5;
constexpr double kMaxTimestamp = 253402300799.0;  // the end of the year 9999

}  // namespace

// Negative vertical accuracy, course and speed pass, since -1 marks them as unknown; a negative
// horizontal accuracy fails, since it marks the position itself as not valid.
bool isPlausible(const Location& fix) {
    const double values[] = {fix.latitude, fix.longitude,       fix.altitude, fix.horizontalAccuracy,
                             fix.verticalAccuracy, fix.course, fix.speed,    fix.timestamp};
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    // Bounds that keep every whole-number conversion downstream in range.
    return std::fabs(fix.latitude) <= 90.0 && std::fabs(fix.longitude) <= 180.0 && fix.horizontalAccuracy >= 0.0 &&
           fix.horizontalAccuracy <= kMaxMetres && std::fabs(fix.verticalAccuracy) <= kMaxMetres &&
           std::fabs(fix.altitude) <= kMaxMetres && std::fabs(fix.course) <= 360.0 && std::fabs(fix.speed) <= kMaxSpeed &&
           fix.timestamp >= 0.0 && fix.timestamp <= kMaxTimestamp;
}

}  // namespace pellox::location
