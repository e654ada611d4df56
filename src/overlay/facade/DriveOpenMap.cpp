/*
 * Places a step of the current drive route in its list and opens the map on it. Both public calls
 * fetch the steps afresh from the route source and classify the index with positionState, so they
 * agree on the same route. Opening then goes on to the bubble through MapInterface.
 */
#include "overlay/facade/DriveOpenMap.h"

#include <vector>

#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "overlay/route/RGRouteSource.h"

namespace {

constexpr int32_t kStepScale = 200;

// The steps of the current drive route, from the route source route drawing reads.
std::vector<RGDriveGuidePoint> currentRouteSteps() {
    // Without a route source the list is empty, which callers see as a count of 0.
    const RGRouteSource* source = RGGraphicDataControl::Instance().routeSource();
    return source ? source->getDriveRouteDetailInfo() : std::vector<RGDriveGuidePoint>{};
}

}  // namespace

// With 3 steps, -1 and 0 give first, 1 middle, 2 and 3 last. The range checks come first, so step
// 0 of an empty list gives last, not only.
int DriveOpenMap::positionState(int step, int64_t count) {
    if (step < 0) return kDriveStepFirst;
    if (step >= count) return kDriveStepLast;
    if (step == 0) return count == 1 ? kDriveStepOnly : kDriveStepFirst;
    if (step == count - 1) return kDriveStepLast;
    return kDriveStepMiddle;
}

int DriveOpenMap::GetDriveDetailOpenMapState(int step) {
    return positionState(step, static_cast<int64_t>(currentRouteSteps().size()));
}

int DriveOpenMap::DriveDetailOpenMapState_admin(int step, bool animated) {
    const std::vector<RGDriveGuidePoint> steps = currentRouteSteps();
    const auto count = static_cast<int64_t>(steps.size());
    const int state = positionState(step, count);
    // This guards the index into steps below; a step outside the route gets its state but moves
    // nothing.
    if (step < 0 || step >= count) return state;
    // An unanimated opening puts the map at this scale at once, so the route's graphics are judged
    // for it before the bubble opens.
    if (!animated) RGGraphicDataControl::Instance().judgeDriveRouteGraphData(kStepScale);
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(
        kOverlayDriveGuidePoints, steps[static_cast<size_t>(step)].stPos, animated, kStepScale, step);
    return state;
}
