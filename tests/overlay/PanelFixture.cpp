/*
 * Stands a map panel on a screen in a test window and draws real frames beneath it. SetUp hands
 * the container and the location source to SDKMap before the screen starts, since viewDidLoad then
 * makes the panel that uses them; TearDown lets go of window and screen before it clears those
 * two, and detaches the facade while the control exists.
 */
#include "PanelFixture.h"

#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/facade/MapFacadeAttach.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Application.h"

namespace overlaytest {

void PanelScreen::viewDidLoad() {
    panel_ = SDKMap::make(view()->bounds());
    panel_->setPaopaoDelegte(delegate_);
    view()->addSubview(panel_);
}

void PanelFixture::SetUp() {
    OverlayFrameFixture::SetUp();
    // A fatal assertion leaves just the function it stands in, so after a failed base SetUp this
    // one would otherwise carry on.
    if (HasFatalFailure()) return;
    addReadOnlyStore();
    harness_.emplace(pellox::test::UiHarness::Options{.tall = tall_});
    control_ = std::make_unique<BMKMapControl>();
    renderer_ = std::make_unique<MapGLRender>();
    const pellox::ui::Size below = pellox::ui::Screen::applicationFrame().size;
    map_ = std::make_shared<BMKMapView>(pellox::ui::Rect(0, 0, below.width, below.height));
    ASSERT_TRUE(map_->initWithCoder(*renderer_, *control_)) << renderer_->lastError();
    // The frames the fixture reads are the map view's.
    layer_ = map_->drawingLayer();
    MapFacade_Attach(*control_);
    BMKOverlayMng::Instance().setOverlayMngDelegate(&BMKAnimateMng::Instance());
    container_ = ViewContainMap::make(map_);
    SDKMap::setSDKMapViewObject(container_);
    SDKMap::setLocationSource([this] { return location_; });
    screen_ = std::make_shared<PanelScreen>(&recorder_);
    harness_->start(screen_);
    ASSERT_TRUE(drawUntilLoaded());
    harness_->settle();
}

void PanelFixture::TearDown() {
    BMKAnimateMng::Instance().deleteAnimate();
    UserLocation::Instance().locationState(false);
    harness_.reset();
    screen_.reset();
    SDKMap::setSDKMapViewObject(nullptr);
    SDKMap::setLocationSource(nullptr);
    container_.reset();
    if (control_) MapFacade_Detach(*control_);
    map_.reset();
    OverlayFrameFixture::TearDown();
}

bool PanelFixture::settleMap(int maxFrames) {
    int still = 0;
    for (int i = 0; i < maxFrames; ++i) {
        drawFrame();
        harness_->advance(16);
        // One moving frame sets the count back to 0: it takes three standing frames in a row to
        // end the wait.
        still = control_->getDrawViewState() ? 0 : still + 1;
        if (still >= 3) return true;
    }
    return false;
}

pellox::ui::Point PanelFixture::windowPointOf(const GeoLocation& at) {
    const pellox::ui::Point p = BMKAnimateDataMng::screenPointOfCoordinate(at);
    // The map view's points start below the status bar, so y shifts by its height and x stays.
    return {p.x, p.y + pellox::ui::kStatusBarHeight};
}

}  // namespace overlaytest
