#include "overlay/cursor/UserLocationHooks.h"

#include "map/control/BMKMapControl.h"
#include "map/render/MapGLRender.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/manager/BMKOverlayMng.h"

namespace {

// The cursor's steps in a frame, before its passes: what they file (the own-position
// overlay, guidance's line from the car) that frame draws. A wake from them would keep the
// loop drawing while the car creeps, where a position moved too little to wake it.
template <class Step>
auto quietly(Step step) {
    return [step] {
        MapChangeHook::Quiet quiet(BMKOverlayMng::Instance().changeHook());
        step();
    };
}

}  // namespace

void UserLocation_Attach(BMKMapControl& control, UserLocation& cursor) {
    MapControlHooks& hooks = control.hooks();
    hooks.cursorPosition = [&cursor] { return cursor.stUserGeoLocation(); };
    hooks.cursorAngle = [&cursor] { return cursor.dAngle(); };
    hooks.cursorMark = [&cursor, &control]() -> std::optional<CursorMark> {
        if (!cursor.isShown()) return std::nullopt;
        return CursorMark{cursor.drawGeoLocation(), cursor.markSide(control.getIMapViewState())};
    };
    hooks.updateCursorDrawData = quietly([&cursor] { cursor.updateDrawData(); });
    hooks.drawCursor = [&cursor, &control](const ShaderDrawPar& point, const ShaderDrawPar& line, uint32_t state) {
        // The centre of the frame's view: nothing between the frame's view and this step
        // moves it.
        cursor.draw_lineDrawPar_mapMode(point, line, state,
                                        CursorFrameView{control.getMapCenterPoint(), control.getFDrawMapScale()});
    };
    MapGLRender* renderer = control.renderer();
    if (renderer) {
        renderer->hooks().updateCursor = quietly([&cursor] {
            if (cursor.isShown()) cursor.updateUFO();
        });
    }
    cursor.setMap(&control);
    cursor.setMapLink(UserLocationMapLink{[&control] { return control.publishedScale.load(); },
                                          [renderer] {
                                              if (renderer) renderer->fireDrawMapEvent();
                                          }});
}

void UserLocation_Detach(BMKMapControl& control, UserLocation& cursor) {
    MapControlHooks& hooks = control.hooks();
    hooks.cursorPosition = nullptr;
    hooks.cursorAngle = nullptr;
    hooks.cursorMark = nullptr;
    hooks.updateCursorDrawData = nullptr;
    hooks.drawCursor = nullptr;
    if (MapGLRender* renderer = control.renderer()) renderer->hooks().updateCursor = nullptr;
    if (cursor.map() != &control) return;
    cursor.setMap(nullptr);
    cursor.setMapLink(UserLocationMapLink{});
}
