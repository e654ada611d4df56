/*
 * Sets up Qt and the platform first, then the net channel, then the view bound to the shared
 * renderer and control; icons, text and label hooks follow only once that binding has worked.
 */
#include "demo/DemoMap.h"

#include "app/AppStartup.h"
#include "demo/DemoSteps.h"
#include "engine/icon/IconMgr.h"
#include "engine/net/NetMiddleware.h"
#include "map/control/BMKMapControl.h"
#include "map/labels/MapLabelHooks.h"
#include "map/mapview/BMKMapView.h"
#include "map/render/MapGLRender.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Application.h"

std::shared_ptr<BMKMapView> DemoMap_Start(int pixelWidth, int pixelHeight) {
    using namespace pellox;
    ui::Application::ensureQtApplication();
    App_InitPlatform(pixelWidth, pixelHeight);
    App_InitMapScreen();
    Net_Init();
    Net_Enable();
    BMKMapControl& control = BMKMapControl::Instance();
    MapGLRender& renderer = MapGLRender::Initance();
    // The view is sized in points, two pixels to a point: 640 x 960 pixels give a 320 x 480 view.
    auto map = std::make_shared<BMKMapView>(ui::Rect(0, 0, pixelWidth / 2, pixelHeight / 2));
    if (!demo::step("Map view, renderer and map control set up", map->initWithCoder(renderer, control),
                    renderer.lastError()))
        return nullptr;
    IconMgr_Init();
    IconMgr_Create();
    gfx::startText();
    MapLabels_Attach(control.hooks());
    return map;
}
