// The full-screen enlarged junction: pushed with a flip by the drive screens as the car
// nears a manoeuvre that has one, redrawn whenever guidance says so, and gone when
// guidance closes it, the user closes it or the app goes to the background.
#pragma once

#include <memory>

#include "guide/events/RGProtocol.h"
#include "screens/framework/Cell.h"

class BoradenMapView;
namespace pellox::ui {
class Button;
}

class Cell_BoradenMap : public Cell, public RGProtocol {
  public:
    // Stack transition kinds of the flip and its reverse.
    static constexpr int kFlipIn = 5, kFlipOut = 6;

    Cell_BoradenMap() = default;
    ~Cell_BoradenMap() override;
    // YES when opened from real guidance (turns with the device), NO from the simulation.
    void initWithCell_BoradenMap(bool isFromGuide) { _isFromGuide = isFromGuide; }

    void initSetDelegate() override;
    void deallocDelegate() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    void bindME() override;
    bool couldUIRotate() override { return true; }
    int supportedUIRotate() override;
    void willRotateToInterfaceOrientation_duration(int /*orientation*/, double /*duration*/) override {}
    void didRotateFromInterfaceOrientation(int /*fromOrientation*/) override {}

    void returnAnimated(bool animated);
    void returnFU() { returnAnimated(false); }
    void hideGuideMapCancle() { returnAnimated(false); }
    void removeGuideMap() { returnAnimated(false); }

    int dealBroadenClose() override;
    int dealBroadenDraw() override;
    // The newest listener would swallow the arrival: it closes and passes it on.
    int dealGuideArrive() override;

    BoradenMapView* boradenMapView() const { return m_BoradenMapView_.get(); }
    bool isFromGuide() const { return _isFromGuide; }

  private:
    std::shared_ptr<BoradenMapView> m_BoradenMapView_;
    bool _isFromGuide = false;
    bool registered_ = false;
};
