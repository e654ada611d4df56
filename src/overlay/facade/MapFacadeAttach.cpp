/*
 * Wires one map control to the overlay, bubble, cursor, diagnostics and prefetch parts, and takes
 * it out again. Attaching makes the control the facade's map once those parts are in. Detaching
 * clears the facade first and then removes the parts in the reverse order.
 */
#include "overlay/facade/MapFacadeAttach.h"

#include "map/control/BMKMapControl.h"
#include "map/prefetch/MapDataPrefetchMng.h"
#include "matching/location/LocationProvider.h"
#include "matching/service/RoadMatchingService.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/cursor/UserLocationHooks.h"
#include "overlay/debug/DebugInfoDraw.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/OverlayMapHooks.h"

void MapFacade_Attach(BMKMapControl& control) {
    OverlayMng_Attach(control);
    BubbleMng_Attach(control);
    UserLocation_Attach(control, UserLocation::Instance());
    DebugInfo_Attach(control);
    MapDataPrefetch_Attach(control.hooks(), control.getIMapScale());
    MapInterface::setMapControl(&control);
    // The cursor follows the matched positions while a map shows it (once, however many
    // attachments).
    RoadMatchingService::removeLocationChangle(&UserLocation::Instance());
    RoadMatchingService::setLocationChangle(&UserLocation::Instance());
    // The location provider gives the cursor its accuracy and compass heading.
    LocationProviderHooks& hooks = LocationProvider::GetInstance().hooks();
    // Both functions go straight to the single UserLocation instance and not through the control,
    // so they work whichever map is attached.
    hooks.setUFOAccuracy = &MapInterface::setUFOAccuracy;
    hooks.setUFOAngle = &MapInterface::setUFOAngle;
}

void MapFacade_Detach(BMKMapControl& control) {
    // If another map has been attached since, the facade and the cursor's listener serve that one
    // and must stay; only this control's own parts are then removed.
    if (MapInterface::mapControl() == &control) {
        MapInterface::setMapControl(nullptr);
        RoadMatchingService::removeLocationChangle(&UserLocation::Instance());
    }
    MapDataPrefetch_Detach(control.hooks());
    DebugInfo_Detach(control);
    UserLocation_Detach(control, UserLocation::Instance());
    BubbleMng_Detach(control);
    OverlayMng_Detach(control);
}
