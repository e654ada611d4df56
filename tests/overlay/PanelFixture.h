// The map panel in a window over real frames of the sample city: a map view with the
// test's renderer and control inside the shared container (its frames the ones the
// fixture reads), the overlays, the bubble manager and the cursor attached through the
// facade, the location state the panel reads set by the case, and a screen that records
// what the panel and the bubbles tell it.
#pragma once

#include <optional>
#include <tuple>
#include <vector>

#include "OverlayFrameFixture.h"
#include "map/mapview/BMKMapView.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/panel/SDKMap.h"
#include "platform/ui/ViewController.h"
#include "ui/UiHarness.h"

namespace overlaytest {

// What a hosting screen hears.
struct ScreenRecorder : SDKMapDelegate {
    void sdkMapScalChange(int32_t scale) override { scales.push_back(scale); }
    void sdkMapState(uint32_t state) override { states.push_back(state); }
    void tapMeasureAction(const GeoLocation& at) override { measured.push_back(at); }
    void clickPaoPaoButton_Info_type(int button, BMKOverlayBase* overlay, int type) override {
        taps.emplace_back(button, overlay, type);
    }
    std::vector<int32_t> scales;
    std::vector<uint32_t> states;
    std::vector<GeoLocation> measured;
    std::vector<std::tuple<int, BMKOverlayBase*, int>> taps;
};

// A screen whose whole view is a map panel.
class PanelScreen : public pellox::ui::ViewController {
  public:
    explicit PanelScreen(SDKMapDelegate* delegate) : delegate_(delegate) {}
    void viewDidLoad() override;
    SDKMap& panel() const { return *panel_; }

  private:
    SDKMapDelegate* delegate_;
    std::shared_ptr<SDKMap> panel_;
};

class PanelFixture : public OverlayFrameFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Draws frames (and moves the interface clock) until the map stands; false past the bound.
    bool settleMap(int maxFrames = 200);
    // The window point of a map coordinate.
    pellox::ui::Point windowPointOf(const GeoLocation& at);
    ViewContainMap& container() { return *container_; }
    SDKMap& panel() { return screen_->panel(); }

    // The 320 x 568 screen; set before SetUp.
    bool tall_ = false;
    std::optional<pellox::test::UiHarness> harness_;
    std::shared_ptr<BMKMapView> map_;
    std::shared_ptr<ViewContainMap> container_;
    std::shared_ptr<PanelScreen> screen_;
    ScreenRecorder recorder_;
    SDKMapLocation location_{true, 1, 30};
};

}  // namespace overlaytest
