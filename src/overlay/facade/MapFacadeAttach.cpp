#include "overlay/facade/MapFacadeAttach.h"

#include "matching/service/RoadMatchingService.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/cursor/UserLocationHooks.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/OverlayMapHooks.h"

void MapFacade_Attach(BMKMapControl& control) {
    OverlayMng_Attach(control);
    UserLocation_Attach(control, UserLocation::Instance());
    MapInterface::setMapControl(&control);
    // The cursor follows the matched positions while a map shows it (once, however many
    // attachments).
    RoadMatchingService::removeLocationChangle(&UserLocation::Instance());
    RoadMatchingService::setLocationChangle(&UserLocation::Instance());
}

void MapFacade_Detach(BMKMapControl& control) {
    if (MapInterface::mapControl() == &control) {
        MapInterface::setMapControl(nullptr);
        RoadMatchingService::removeLocationChangle(&UserLocation::Instance());
    }
    UserLocation_Detach(control, UserLocation::Instance());
    OverlayMng_Detach(control);
}
