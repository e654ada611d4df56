/*
 * Builds rectangles from corner positions, or from one position and a size, and answers centre and
 * overlap questions about them. The makers fill LocationA and LocationB directly, and those two
 * corners are the only state. Sums that could leave 32 bits are either taken in 64 bits and
 * clamped or avoided by halving first.
 */
#include "engine/geo/GeoRect.h"

#include <algorithm>
#include <limits>

namespace {

int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// [lo, hi] of one axis; an axis where both values are equal is widened by width.
void spanAxis(int32_t a, int32_t b, int64_t width, int32_t* lo, int32_t* hi) {
    // With width 5, the values 100 and 100 give 95 to 105, while 100 and 103 stay 100 to 103. The
    // 64-bit width keeps the sums from overflowing before the clamp.
    if (a == b) {
        *lo = clampToInt32(a - width);
        *hi = clampToInt32(a + width);
    } else {
        *lo = std::min(a, b);
        *hi = std::max(a, b);
    }
}

}  // namespace

void GeoRect::getCenPos(int32_t* outPos) const {
    if (outPos == nullptr)
        return;
    // Halving before adding keeps the sum within 32 bits even for two corners near the limit.
    outPos[0] = LocationB.longitude / 2 + LocationA.longitude / 2;
    outPos[1] = LocationB.latitude / 2 + LocationA.latitude / 2;
}

bool GeoRect::rectInRect(const GeoRect& other) const {
    const auto overlap = [](int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
        // Two spans meet when each begins no later than the other ends: 0 to 10 meets 10 to 20 but
        // not 11 to 20.
        return std::min(a1, a2) <= std::max(b1, b2) && std::min(b1, b2) <= std::max(a1, a2);
    };
    return overlap(LocationA.longitude, LocationB.longitude, other.LocationA.longitude,
                   other.LocationB.longitude) &&
           overlap(LocationA.latitude, LocationB.latitude, other.LocationA.latitude,
                   other.LocationB.latitude);
}

GeoRect GeoRect::getRect_LocationB(const GeoLocation& p, const GeoLocation& q) {
    GeoRect r;
    getRect_LocationB_Rect(p, q, r);
    return r;
}

GeoRect GeoRect::getRectLeft_Top_Right_Bottom(int32_t left, int32_t top, int32_t right,
                                              int32_t bottom) {
    GeoRect r;
    r.LocationA = GeoLocation(left, bottom);
    // Latitude grows northward, so top belongs to the maximum corner.
    r.LocationB = GeoLocation(right, top);
    return r;
}

GeoRect GeoRect::getRect_LocationB_width(const GeoLocation& p, const GeoLocation& q,
                                         int32_t width) {
    GeoRect r;
    spanAxis(p.longitude, q.longitude, width, &r.LocationA.longitude, &r.LocationB.longitude);
    spanAxis(p.latitude, q.latitude, width, &r.LocationA.latitude, &r.LocationB.latitude);
    return r;
}

GeoRect GeoRect::getRect_width_height(const GeoLocation& p, int32_t width, int32_t height) {
    GeoRect r;
    r.LocationA = p;
    // A longitude of 2147483600 plus 100 stops at 2147483647 instead of wrapping. A negative width
    // or height puts LocationB below LocationA, and the corners are not swapped.
    r.LocationB = GeoLocation(clampToInt32(int64_t{p.longitude} + width),
                              clampToInt32(int64_t{p.latitude} + height));
    return r;
}

void GeoRect::getRect_LocationB_Rect(const GeoLocation& p, const GeoLocation& q, GeoRect& r) {
    // LocationA is written before LocationB is worked out, so p and q must not refer to the
    // corners of r itself.
    r.LocationA = GeoLocation(std::min(p.longitude, q.longitude), std::min(p.latitude, q.latitude));
    r.LocationB = GeoLocation(std::max(p.longitude, q.longitude), std::max(p.latitude, q.latitude));
}
