/*
 * Forwards a map control's draw and tap callbacks to the one shared overlay manager, and undoes
 * this on detach. The draw and tap lambdas capture nothing and look the manager up on each call,
 * while the scale and redraw lambdas hold the control by reference. Detaching must therefore come
 * before the control is destroyed.
 */
#include "overlay/manager/OverlayMapHooks.h"

#include "map/control/BMKMapControl.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/route/RGGraphicDataControl.h"

void OverlayMng_Attach(BMKMapControl& control) {
    MapControlHooks& hooks = control.hooks();
    hooks.drawLineOverlay = [](bool zooming, const ShaderDrawPar& point, const ShaderDrawPar& line,
                               const MapViewDrawPar& view) {
        BMKOverlayMng::Instance().drawLineOverlay_pointPar_linePar_viewPar(zooming, point, line, view);
    };
    hooks.drawSingleLineOverlay = [](const ShaderDrawPar& line) { BMKOverlayMng::Instance().drawSingleLineOverlay(line); };
    hooks.drawOverlay = [](MapDrawPar& par, const ShaderDrawPar& /*point: the same as par's*/) {
        BMKOverlayMng::Instance().drawOverlay(par);
    };
    // The control closed the open bubble before; what the tap selected reaches the
    // bubble manager through the manager's delegate.
    hooks.tapOverlay = [](GeoPoint pixels, const MapPointLayers& labels, const MapViewDrawPar& view) {
        BMKOverlayMng::Instance().tapEvent_poiDatas_WithViewPar(pixels, labels, view);
    };
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    manager.setMapScaleSource([&control] { return control.getIMapScale(); });
    // Whatever writes the overlays, this map draws it.
    manager.changeHook().attach(&control, [&control] { control.requestDraw(); });
    RGGraphicDataControl::Instance().setMapControl(&control);
}

void OverlayMng_Detach(BMKMapControl& control) {
    MapControlHooks& hooks = control.hooks();
    hooks.drawLineOverlay = nullptr;
    hooks.drawSingleLineOverlay = nullptr;
    hooks.drawOverlay = nullptr;
    hooks.tapOverlay = nullptr;
    // The control's address is the key given at attach, so the same control must be passed here.
    BMKOverlayMng::Instance().changeHook().detach(&control);
    // The scale source and the route drawing's map are cleared whichever control set them, so
    // detach an old control before attaching a new one.
    BMKOverlayMng::Instance().setMapScaleSource(nullptr);
    RGGraphicDataControl::Instance().setMapControl(nullptr);
}
