/*
 * Puts the shared map view into a window and photographs it with a bubble open. The map container
 * is registered with the panel class before the screen that builds a panel is made, and closing
 * clears that registration last. For the picture the UI clock is advanced by hand, so the scroll
 * moves on by a fixed step per drawn frame.
 */
#include "demo/DemoPanel.h"

#include "demo/DemoFrames.h"
#include "demo/DemoPicture.h"
#include "map/control/BMKMapControl.h"
#include "map/mapview/BMKMapView.h"
#include "map/render/MapGLRender.h"
#include "overlay/bubble/Actor_ButtonBlebs.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/panel/SDKMap.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using namespace pellox;

namespace {

// Frames of the scroll to the mark and the pop that follows, at 30 ms each.
constexpr int kFrameMs = 30;
// Bounds the scroll at 400 x 30 ms, 12 seconds of the hand clock, should the map never come to
// rest.
constexpr int kMaxFrames = 400;
constexpr int kPopMs = 900;
constexpr int kLoadMs = 60000;

class PanelScreen : public ui::ViewController {
  public:
    void viewDidLoad() override { view()->addSubview(SDKMap::make(view()->bounds())); }
};

}  // namespace

std::shared_ptr<ui::Window> DemoPanel_Window(const std::shared_ptr<BMKMapView>& map) {
    SDKMap::setSDKMapViewObject(ViewContainMap::make(map));
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(std::make_shared<PanelScreen>());
    window->makeKeyAndVisible();
    foundation::settleMainQueue();
    return window;
}

bool DemoPanel_BubblePicture(ui::Window& window, BMKMapControl& control, MapGLRender& renderer, int32_t key,
                             const GeoLocation& mark, const std::string& picture, std::string* detail) {
    foundation::UiClock& clock = foundation::UiClock::shared();
    const bool wasManual = clock.isManual();
    // Set before the animation is requested, so that it runs on hand-advanced time; the clock is
    // shared, so the earlier mode is put back at the end.
    clock.setManual(true);
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(key, mark, true, -1);
    int frames = 0, still = 0;
    while (frames < kMaxFrames && still < 3) {
        renderer.fireDrawMapEvent();
        renderer.render(nullptr);
        clock.advance(kFrameMs);
        // A moving frame resets the count, so the loop ends only after three resting frames in a
        // row.
        still = control.getDrawViewState() ? 0 : still + 1;
        ++frames;
    }
    demo::drawUntilLoaded(control, renderer, kLoadMs);
    clock.advance(kPopMs);
    foundation::settleMainQueue();
    const std::shared_ptr<ViewContainMap> container = SDKMap::getSDKMapViewObject();
    // True only with a container present, which is what lets the detail text read the bubble's
    // label.
    const bool open = container && !container->cellBleb().isHidden();
    const bool written = demo::writePicture(window.snapshot(), picture);
    if (detail) {
        *detail = picture + (open ? " (bubble \"" + container->cellBleb().parts().m_labelUp->textValue() +
                                        "\" open after " + std::to_string(frames) + " frames)"
                                  : " (no bubble open)");
    }
    clock.setManual(wasManual);
    return open && written;
}

void DemoPanel_Close(const std::shared_ptr<ui::Window>& window) {
    MapInterface::deleteAnimate();
    if (window) window->setRootViewController(nullptr);
    foundation::settleMainQueue();
    SDKMap::setSDKMapViewObject(nullptr);
}
