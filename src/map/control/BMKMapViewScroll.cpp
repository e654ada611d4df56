/*
 * Works out a whole fling at once: the velocity gives a start speed, the speed a list of
 * distances, and each distance along the velocity's direction a map position in the queue.
 * Positions leave oldest first, and an empty queue means no fling runs.
 */
#include "map/control/BMKMapViewScroll.h"

#include <cmath>

#include "map/control/BMKMapControl.h"
#include "map/grid/ViewLibrary.h"

namespace {
// A finger's speed in points per second over this is one pixel per frame of fling.
constexpr float kPointsPerSecondPerStep = 30.0f;
}  // namespace

BMKMapViewScroll& BMKMapViewScroll::Instance() {
    return BMKMapControl::Instance().scroller();
}

void BMKMapViewScroll::unitVec(double* v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    // Written as a negated test so that NaN also returns here, before the division.
    if (!(length > 0.0)) return;
    v[0] /= length;
    v[1] /= length;
}

std::vector<int32_t> BMKMapViewScroll::getScrollDis_scrollDis(int n) {
    std::vector<int32_t> distances;
    if (n < 2) return distances;
    const int steps = n / 2;
    distances.reserve(static_cast<size_t>(steps));
    int bump = 0;
    for (int i = 1; i <= steps; ++i) {
        // The steps shrink by 2: n = 6 gives 5, 8, 9, which are steps of 5, 3 and 1.
        int value = n * i - i * i + bump;
        if (i >= 2 && value == distances.back()) {
            bump += 2;
            value += 2;
        }
        distances.push_back(value);
    }
    return distances;
}

void BMKMapViewScroll::fling(double vx, double vy, const MapViewDrawPar& view) {
    const float speed = std::sqrt(static_cast<float>(vx * vx + vy * vy)) / kPointsPerSecondPerStep;
    // Held before the truncation: a wild velocity must not overflow the step count.
    const int n = speed >= kMaxSpeed ? kMaxSpeed : static_cast<int>(speed);
    double u[2] = {vx, vy};
    unitVec(u);
    for (int32_t d : getScrollDis_scrollDis(n)) {
        // Offsets count from the centre of the view passed in, not from the previous position, so
        // one view serves them all.
        const GeoPoint at{static_cast<float>(static_cast<int32_t>(-d * u[0])),
                          static_cast<float>(static_cast<int32_t>(d * u[1]))};
        const GeoLocation position = ViewLibrary::convertCoordinateFromPoint_withDrawPar(at, view);
        // Appended behind anything still queued. Negative coordinates wrap in the unsigned fields;
        // a cast back to int32_t restores them.
        scrollDatas.push_back(BMKGeoCoor::init_Latitude(static_cast<uint32_t>(position.longitude),
                                                        static_cast<uint32_t>(position.latitude)));
    }
}

std::optional<BMKGeoCoor> BMKMapViewScroll::getScrollCenterPoint() {
    if (scrollDatas.empty()) return std::nullopt;
    const BMKGeoCoor first = scrollDatas.front();
    scrollDatas.pop_front();
    return first;
}
