// The screens' map drawn by a renderer of the case's own: its map view stands in the
// shared container and the facade attaches the overlays, the bubbles and the cursor to the
// case's control. Detached in reverse, before the control goes.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "map/control/BMKMapControl.h"
#include "map/mapview/BMKMapView.h"
#include "map/render/MapGLRender.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/facade/MapFacadeAttach.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/panel/SDKMap.h"

namespace pellox::test {

struct DrawnScreenMap {
    ::testing::AssertionResult attach(BMKMapControl& control) {
        MapInterface::setMapControl(nullptr);
        renderer = std::make_unique<MapGLRender>();
        view = std::make_shared<BMKMapView>(ui::Rect(0, 0, 320, 460));
        if (!view->initWithCoder(*renderer, control)) return ::testing::AssertionFailure() << renderer->lastError();
        MapFacade_Attach(control);
        attached = true;
        SDKMap::setSDKMapViewObject(ViewContainMap::make(view));
        return ::testing::AssertionSuccess();
    }
    void detach(BMKMapControl& control) {
        SDKMap::setSDKMapViewObject(nullptr);
        if (attached) MapFacade_Detach(control);
        attached = false;
        control.setRenderer(nullptr);
        view.reset();
        renderer.reset();
    }

    std::unique_ptr<MapGLRender> renderer;
    std::shared_ptr<BMKMapView> view;
    bool attached = false;
};

}  // namespace pellox::test
