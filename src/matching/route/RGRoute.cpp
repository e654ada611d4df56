/*
 * Turns the route's shape into segments with bearings and lengths, then moves a virtual car along
 * them. Loading has to come first, since stepping reads the lengths and bearings worked out there.
 * The car's place is a segment index and whole metres on it, carried from one step to the next.
 */
#include "matching/route/RGRoute.h"

#include <cmath>
#include <numeric>

#include "engine/geo/GeoPoint.h"
#include "matching/records/GEOHelper.h"

namespace {

constexpr int32_t kFixIntervalMs = 1000;

GeoPoint pointOf(const RGRoute& route, int i) {
    return GeoPoint{static_cast<float>(route.pointX[static_cast<size_t>(i)]),
                    static_cast<float>(route.pointY[static_cast<size_t>(i)])};
}

int32_t between(int32_t a, int32_t b, double h) {
    // Rounds to the nearest unit, halves upward: from 100 to 110 at h 0.25 gives 102.5 and so 103.
    // The difference is taken in double, so distant coordinates cannot overflow.
    return static_cast<int32_t>(std::floor(a + h * (static_cast<double>(b) - a) + 0.5));
}

}  // namespace

void RGRoute::loadPoints(const RoutePoints& points) {
    clear();
    pointX.reserve(points.size());
    pointY.reserve(points.size());
    for (const auto& [lon, lat] : points) {
        pointX.push_back(lon);
        pointY.push_back(lat);
    }
    pointSize = static_cast<int>(points.size());
    calcRgAngles();
    calcRgDistance();
}

void RGRoute::calcRgAngles() {
    rgAngles.clear();
    for (int i = 0; i + 1 < pointSize; ++i)
        rgAngles.push_back(static_cast<float>(GEOHelper::calcPosition(pointOf(*this, i), pointOf(*this, i + 1))));
}

void RGRoute::calcRgDistance() {
    rgDistance.clear();
    for (int i = 0; i + 1 < pointSize; ++i)
        rgDistance.push_back(GEOHelper::calcDistanceOnEarth(pointOf(*this, i), pointOf(*this, i + 1)));
}

double RGRoute::length() const {
    return std::accumulate(rgDistance.begin(), rgDistance.end(), 0.0);
}

void RGRoute::clear() {
    pointX.clear();
    pointY.clear();
    rgAngles.clear();
    rgDistance.clear();
    pointSize = 0;
    shpIndex = -1;
    dis = 0;
}

LocationInt RGRoute::getNextLocationInt(int16_t step) {
    LocationInt fix;
    if (pointSize < 2) return fix;
    if (shpIndex < 0) {
        shpIndex = 0;
        dis = 0;
        fix.longitude = pointX[0];
        fix.latitude = pointY[0];
        fix.bearing = static_cast<int16_t>(rgAngles[0]);
        return fix;
    }
    int32_t d = step;
    int32_t e = dis;
    bool placed = false;
    while (shpIndex < pointSize - 1) {
        const auto length = static_cast<int32_t>(rgDistance[static_cast<size_t>(shpIndex)]);
        // With 20 m driven of a 25 m segment, a step of 10 does not fit in the remaining 5, so 5 m
        // carry over to the next segment. A zero-length segment fails this test too, which keeps
        // the division below from dividing by zero.
        if (d < length - e) {
            dis = d + e;
            const double h = static_cast<double>(d + e) / length;
            fix.longitude = between(pointX[static_cast<size_t>(shpIndex)], pointX[static_cast<size_t>(shpIndex) + 1], h);
            fix.latitude = between(pointY[static_cast<size_t>(shpIndex)], pointY[static_cast<size_t>(shpIndex) + 1], h);
            placed = true;
            break;
        }
        d -= length - e;
        e = 0;
        dis = 0;
        ++shpIndex;
    }
    if (!placed) {
        // Back to the last segment, because the loop has left the index one past the bearings.
        // Further calls end here again and repeat the last point.
        shpIndex = pointSize - 2;
        dis = static_cast<int32_t>(rgDistance.back());
        fix.longitude = pointX.back();
        fix.latitude = pointY.back();
    }
    fix.bearing = static_cast<int16_t>(rgAngles[static_cast<size_t>(shpIndex)]);
    fix.distance = step;
    fix.timeInterval = kFixIntervalMs;
    return fix;
}

bool RGRoute::isOver() const {
    // Running past the end sets dis to exactly this truncated length, while a fix placed inside a
    // segment leaves it below.
    return pointSize >= 2 && shpIndex >= pointSize - 2 && dis == static_cast<int32_t>(rgDistance.back());
}
