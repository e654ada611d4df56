/*
 * Finds the foot of a perpendicular from a point on a line, and whole metres between two
 * positions. A line along an axis is answered straight from the coordinates; any other is turned
 * into metre offsets from A, projected by its slope and turned back into a position. The
 * fixed-point form works in integers and hands over to the floating-point form when a product
 * would overflow. Both return 0 on every path, so the result does not tell a caller that the foot
 * fell back to A.
 */
#include "guide/guidance/RouteGeometry.h"

#include <cmath>
#include <cstdlib>

#include "engine/geo/Geodesy.h"

namespace {

// Slopes are kept as whole numbers in units of 1/32768, so a slope of 0.5 is held as 16384.
constexpr int64_t kOne = 32768;

// Spans from A to B and from A to P as metres x 256 at A's latitude.
bool spansToMetres(const GeoLocation& a, const GeoLocation& b, const GeoLocation& p, int32_t* dx, int32_t* dy,
                   int32_t* px, int32_t* py) {
    return LonSpanToMetersX256(dx, b.longitude - a.longitude, a.latitude) == 0 &&
           LatSpanToMetersX256(dy, b.latitude - a.latitude, a.latitude) == 0 &&
           LonSpanToMetersX256(px, p.longitude - a.longitude, a.latitude) == 0 &&
           LatSpanToMetersX256(py, p.latitude - a.latitude, a.latitude) == 0;
}

// A plus the foot's offset (x, y) in metres x 256; A itself when it cannot be converted.
GeoLocation footFromOffset(const GeoLocation& a, int64_t x, int64_t y) {
    int32_t lon = 0;
    int32_t lat = 0;
    // The span conversions take 32-bit offsets, so a larger one is turned away here before the
    // casts could cut it short.
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX ||
        MetersX256ToLonSpan(&lon, static_cast<int32_t>(x), a.latitude) != 0 ||
        MetersX256ToLatSpan(&lat, static_cast<int32_t>(y), a.latitude) != 0) {
        return a;
    }
    return GeoLocation(a.longitude + lon, a.latitude + lat);
}

// The feet on a line along one axis; false when the line runs along neither.
bool axisFoot(const GeoLocation& a, const GeoLocation& b, const GeoLocation& p, GeoLocation* f) {
    // When A and B coincide, this branch treats them as a line of constant latitude.
    if (a.latitude == b.latitude) {
        *f = GeoLocation(p.longitude, a.latitude);
        return true;
    }
    if (a.longitude == b.longitude) {
        *f = GeoLocation(a.longitude, p.latitude);
        return true;
    }
    return false;
}

}  // namespace

int ProjectPointToLineByFloat(const GeoLocation& a, const GeoLocation& b, const GeoLocation& p, GeoLocation* f) {
    if (!f || axisFoot(a, b, p, f)) return 0;
    int32_t dx = 0, dy = 0, px = 0, py = 0;
    if (!spansToMetres(a, b, p, &dx, &dy, &px, &py) || dx == 0) {
        *f = a;
        return 0;
    }
    const double k = static_cast<double>(dy) / dx;
    const double x = (px + k * py) / (k * k + 1.0);
    const double y = k * x;
    *f = footFromOffset(a, std::llround(std::trunc(x)), std::llround(std::trunc(y)));
    return 0;
}

int ProjectPointToLine(const GeoLocation& a, const GeoLocation& b, const GeoLocation& p, GeoLocation* f) {
    if (!f || axisFoot(a, b, p, f)) return 0;
    int32_t dx = 0, dy = 0, px = 0, py = 0;
    if (!spansToMetres(a, b, p, &dx, &dy, &px, &py) || dx == 0) return ProjectPointToLineByFloat(a, b, p, f);
    int64_t kdy = 0, k = 0, kk = 0, q = 0, x1 = 0, x2 = 0, xn = 0, y1 = 0, y2 = 0, yn = 0;
    bool overflow = __builtin_mul_overflow(static_cast<int64_t>(dy), kOne, &kdy);
    if (!overflow) {
        k = kdy / dx;
        // The square overflows once k passes about 3.04e9, a slope near 92,700, so very steep
        // lines go to the floating-point form.
        overflow = __builtin_mul_overflow(k, k, &kk);
    }
    if (!overflow) {
        // With dx 1024, dy 512, px 1024 and py 0, k is 16384 and q is 8192; x becomes 33554432 /
        // 40960 = 819 and y 16777216 / 40960 = 409.
        q = kk / kOne;
        overflow = __builtin_mul_overflow(kOne, static_cast<int64_t>(px), &x1) ||
                   __builtin_mul_overflow(k, static_cast<int64_t>(py), &x2) || __builtin_add_overflow(x1, x2, &xn) ||
                   __builtin_mul_overflow(q, static_cast<int64_t>(py), &y1) ||
                   __builtin_mul_overflow(k, static_cast<int64_t>(px), &y2) || __builtin_add_overflow(y1, y2, &yn) ||
                   q + kOne == 0;
    }
    if (overflow) return ProjectPointToLineByFloat(a, b, p, f);
    *f = footFromOffset(a, xn / (q + kOne), yn / (q + kOne));
    return 0;
}

int ProjectPointToSegment(GeoLocation* f, const GeoLocation& p, const GeoLocation& a, const GeoLocation& b) {
    return ProjectPointToLine(a, b, p, f);
}

uint32_t RouteMetres(const GeoLocation& a, const GeoLocation& b) {
    uint32_t metres = 0;
    // A failed measurement counts as the farthest distance, so it does not pass for a nearby
    // point.
    return CalcDistanceMeters(&metres, a, b) == 0 ? metres : UINT32_MAX;
}
