/*
 * Measures by converting coordinate spans to metres and back at a given latitude. The distance
 * takes the longitude and latitude spans as the legs of a right triangle; the rectangle turns one
 * length into a separate half-width for each axis.
 */
#include "guide/geo/GuideGeo.h"

#include <cmath>
#include <cstdlib>

#include "engine/geo/GeoRect.h"
#include "engine/geo/Geodesy.h"

namespace {

uint64_t isqrt64(uint64_t v) {
    // A double keeps 53 bits, so for a large v this root may be slightly off; the loops settle it
    // on the floor, as 3 for 15.
    auto r = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

}  // namespace

int CalcDistanceMetersX256(uint32_t* distance, const GeoLocation* a, const GeoLocation* b) {
    if (!distance || !a || !b) return -1;
    const auto mean = static_cast<int32_t>((static_cast<int64_t>(a->latitude) + b->latitude) / 2);
    const int64_t dLon = std::llabs(static_cast<int64_t>(a->longitude) - b->longitude);
    const int64_t dLat = std::llabs(static_cast<int64_t>(a->latitude) - b->latitude);
    if (dLon > INT32_MAX || dLat > INT32_MAX) return -1;
    int32_t x = 0, y = 0;
    if (LonSpanToMetersX256(&x, static_cast<int32_t>(dLon), mean) != 0 ||
        LatSpanToMetersX256(&y, static_cast<int32_t>(dLat), mean) != 0)
        return -1;
    // Both legs are metres x 256, so the root is too: legs of 768 and 1024 (3 m and 4 m) give
    // 1280, which is 5 m.
    const uint64_t sum = static_cast<uint64_t>(static_cast<int64_t>(x) * x) + static_cast<uint64_t>(static_cast<int64_t>(y) * y);
    const uint64_t d = isqrt64(sum);
    *distance = d > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(d);
    return 0;
}

int MakeRectAroundPoint(const GeoLocation* p, int32_t meters, GeoRect* rect) {
    if (!p || !rect) return -1;
    int32_t lonSpan = 0, latSpan = 0;
    if (MetersToLonSpan(&lonSpan, meters, p->latitude) != 0 || MetersToLatSpan(&latSpan, meters, p->latitude) != 0)
        return -1;
    // Edges are summed in 64 bits and stop at the int32 limits instead of wrapping round.
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    rect->LocationA = GeoLocation(clamp(static_cast<int64_t>(p->longitude) - lonSpan),
                                  clamp(static_cast<int64_t>(p->latitude) - latSpan));
    rect->LocationB = GeoLocation(clamp(static_cast<int64_t>(p->longitude) + lonSpan),
                                  clamp(static_cast<int64_t>(p->latitude) + latSpan));
    return 0;
}
