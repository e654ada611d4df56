#include "overlay/facade/DriveOpenMap.h"

#include <vector>

#include "guide/records/RouteRecords.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayType.h"

namespace {

constexpr int32_t kStepScale = 200;

// The steps of the current drive route.
std::vector<DriveRouteDetailInfo> currentRouteSteps() {
    // The current route's step list (DriveRouteControl::GetRouteDetailInfo) goes here once
    // the route control exists; until then there is no route.
    return {};
}

}  // namespace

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
    const std::vector<DriveRouteDetailInfo> steps = currentRouteSteps();
    const auto count = static_cast<int64_t>(steps.size());
    const int state = positionState(step, count);
    if (step < 0 || step >= count) return state;
    if (!animated) {
        // Route drawing's choice of the drive route's detail for the scale
        // (RGGraphicDataControl::judgeDriveRouteGraphData with 200) goes here once route
        // drawing exists.
    }
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(
        kOverlayDriveGuidePoints, steps[static_cast<size_t>(step)].stPos, animated, kStepScale);
    return state;
}
