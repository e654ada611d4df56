/*
 * Computes angles, distances and projections on map coordinates, without any state. Coordinates
 * are integer units, kUnitsPerDegree to the degree, or the same units as floats in a GeoPoint.
 * Results differ in unit: calcAngel answers in radians, calcPosition in whole degrees,
 * calcDistanceOnEarth in metres and calcTwoPointDistance in map units.
 */
#include "matching/records/GEOHelper.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kEarthRadius = 6378137.0;

}  // namespace

double GEOHelper::rad(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The signed turn from a to b by the shorter way: from 350 to 10 the difference of -340 becomes
// 20, from 10 to 350 it becomes -20. One correction is enough for headings within 0 to 360.
int GEOHelper::calcVectorAngel_outAngle(int a, int b) {
    int d = b - a;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

float GEOHelper::calcAngel(int32_t lon1, int32_t lat1, int32_t lon2, int32_t lat2) {
    const double phi1 = lat1 / 3600.0 / 2560.0;
    // The radius falls in a straight line from 6378137 at the equator to 6356725 at latitude 90.
    const double radius = (90.0 - phi1) * 21412.0 / 90.0 + 6356725.0;
    const auto dy = static_cast<float>((lat2 - lat1) / kUnitsPerDegree * radius);
    const auto dx = static_cast<float>((lon2 - lon1) / kUnitsPerDegree * radius * std::cos(rad(phi1)));
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    // atan2 counts from east against the clock; this turns it into a bearing clockwise from north.
    // Due west gives pi, then -pi/2, and 3pi/2 after the wrap.
    float bearing = std::numbers::pi_v<float> / 2.0f - std::atan2(dy, dx);
    if (bearing < 0.0f) bearing += kTwoPi;
    // A tiny negative bearing can round to a full turn when 2 pi is added, so it is brought back
    // to 0.
    if (bearing >= kTwoPi) bearing -= kTwoPi;
    return bearing;
}

double GEOHelper::calcDistanceOnEarth(int32_t lon1, int32_t lat1, int32_t lon2, int32_t lat2) {
    const double phi1 = rad(lat1 / kUnitsPerDegree);
    const double phi2 = rad(lat2 / kUnitsPerDegree);
    const double dPhi = phi2 - phi1;
    const double dLambda = rad(lon2 / kUnitsPerDegree) - rad(lon1 / kUnitsPerDegree);
    const double h = std::sin(dPhi / 2) * std::sin(dPhi / 2) +
                     std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    // Rounding can push h just above 1, where asin would give NaN.
    return 2.0 * kEarthRadius * std::asin(std::sqrt(std::min(1.0, h)));
}

double GEOHelper::calcDistanceOnEarth(const GeoPoint& p1, const GeoPoint& p2) {
    return calcDistanceOnEarth(static_cast<int32_t>(p1.fX), static_cast<int32_t>(p1.fY),
                               static_cast<int32_t>(p2.fX), static_cast<int32_t>(p2.fY));
}

int16_t GEOHelper::calcPosition(const GeoPoint& p1, const GeoPoint& p2) {
    // d1 is the north-south leg, so acos(d1 / d) is the angle off the meridian, from 0 to 90. The
    // signs of dx and dy then pick the quadrant: 30 becomes 150 to the south-east. Due north comes
    // out as 360.
    const double d1 = calcDistanceOnEarth(p1, GeoPoint{p1.fX, p2.fY});
    const double d = calcDistanceOnEarth(p1, p2);
    // Two equal points have no bearing: the angle is taken as 0 rather than from 0 / 0.
    const double ratio = d > 0.0 ? std::clamp(d1 / d, -1.0, 1.0) : 1.0;
    const int a = static_cast<int>(std::acos(ratio) * 180.0 / std::numbers::pi + 0.5);
    const auto dx = static_cast<int32_t>(p2.fX - p1.fX);
    const auto dy = static_cast<int32_t>(p2.fY - p1.fY);
    if (dx >= 0 && dy <= 0) return static_cast<int16_t>(180 - a);
    if (dx < 0 && dy <= 0) return static_cast<int16_t>(180 + a);
    if (dx <= 0 && dy >= 1) return static_cast<int16_t>(360 - a);
    return static_cast<int16_t>(a);
}

double GEOHelper::calcTwoPointDistance(const GeoPoint& p1, const GeoPoint& p2) {
    const double dx = static_cast<double>(p2.fX) - p1.fX;
    const double dy = static_cast<double>(p2.fY) - p1.fY;
    return std::sqrt(dx * dx + dy * dy);
}

// The foot of the perpendicular from p, kept on the segment. The second value is 1 when the foot
// lies on the segment, 0 when an end replaced it or a and b coincide.
TwoTuple<GeoPoint> GEOHelper::point_to_line_apeakPoint(const GeoPoint& a, const GeoPoint& b,
                                                       const GeoPoint& p) {
    TwoTuple<GeoPoint> out;
    if (a.fX == b.fX) {
        if (a.fY == b.fY) return {a, 0};
        out = {GeoPoint{a.fX, p.fY}, 1};
    } else if (a.fY == b.fY) {
        out = {GeoPoint{p.fX, a.fY}, 1};
    } else {
        // Vertical and horizontal segments were handled above because k or 1 / k would divide by
        // zero. For a (0, 0), b (10, 10) and p (0, 10), k is 1, c is 0 and the foot is (5, 5).
        const double k = (static_cast<double>(b.fY) - a.fY) / (static_cast<double>(b.fX) - a.fX);
        const double c = a.fY - a.fX * k;
        const double x = ((p.fY - p.fX * (-1.0 / k)) - c) / (k - (-1.0 / k));
        const double y = c + k * x;
        out = {GeoPoint{static_cast<float>(x), static_cast<float>(y)}, 1};
    }
    // Clamping to the segment: x first, then y.
    GeoPoint& f = out.value;
    // f refers to out.value, so once an end has been put in, the later tests look at that end and
    // leave it alone.
    auto clampTo = [&](bool beyondB, bool beforeA) {
        if (beyondB) out = {b, 0};
        if (beforeA) out = {a, 0};
    };
    if (a.fX < b.fX) {
        clampTo(f.fX > b.fX, false);
        clampTo(false, f.fX < a.fX);
    } else if (a.fX > b.fX) {
        clampTo(f.fX < b.fX, false);
        clampTo(false, f.fX > a.fX);
    }
    if (a.fY < b.fY) {
        clampTo(f.fY > b.fY, false);
        clampTo(false, f.fY < a.fY);
    } else if (a.fY > b.fY) {
        clampTo(f.fY < b.fY, false);
        clampTo(false, f.fY > a.fY);
    }
    return out;
}
