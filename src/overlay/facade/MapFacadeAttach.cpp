#include "overlay/facade/MapFacadeAttach.h"

#include "overlay/cursor/UserLocation.h"
#include "overlay/cursor/UserLocationHooks.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/OverlayMapHooks.h"

void MapFacade_Attach(BMKMapControl& control) {
    OverlayMng_Attach(control);
    UserLocation_Attach(control, UserLocation::Instance());
    MapInterface::setMapControl(&control);
}

void MapFacade_Detach(BMKMapControl& control) {
    if (MapInterface::mapControl() == &control) MapInterface::setMapControl(nullptr);
    UserLocation_Detach(control, UserLocation::Instance());
    OverlayMng_Detach(control);
}
