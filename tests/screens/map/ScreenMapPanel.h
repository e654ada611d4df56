// The screens' map over a map control of the case's own, as the app attaches its map: the
// control is the screens' map and its view stands in the map panel (320 x 460 points); with
// the cursor, the own position (fixed, 30 m accuracy) draws on it. Detached in reverse.
#pragma once

#include <memory>

#include "map/control/BMKMapControl.h"
#include "map/mapview/BMKMapView.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/cursor/UserLocationHooks.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/panel/SDKMap.h"

namespace pellox::test {

inline std::unique_ptr<BMKMapControl> attachScreenMap(bool withCursor) {
    auto control = std::make_unique<BMKMapControl>();
    MapInterface::setMapControl(control.get());
    if (withCursor) UserLocation_Attach(*control, UserLocation::Instance());
    SDKMap::setSDKMapViewObject(ViewContainMap::make(std::make_shared<BMKMapView>(ui::Rect(0, 0, 320, 460))));
    if (withCursor) SDKMap::setLocationSource([] { return SDKMapLocation{true, 1, 30}; });
    return control;
}

inline void detachScreenMap(std::unique_ptr<BMKMapControl>& control, bool withCursor) {
    SDKMap::setSDKMapViewObject(nullptr);
    if (withCursor) {
        SDKMap::setLocationSource(nullptr);
        UserLocation_Detach(*control, UserLocation::Instance());
    }
    MapInterface::setMapControl(nullptr);
    control.reset();
}

}  // namespace pellox::test
