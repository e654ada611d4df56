// The compass: a dial over the map turned by the phone's heading, with the heading in
// whole degrees and, when the speed board is on, the current speed. A big dial in the
// middle while the map follows the own position, a small one at the top right while the
// user browses; flips animate the change. Map taps and long presses are off while the
// compass is shown. Main thread only; speeds arrive on the matching thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/View.h"
#include "screens/map/Cell_MapBase.h"
#include "screens/settings/SetTitleBar.h"

class MapSpeedBoard;

namespace pellox::ui {
class Button;
class ImageView;
class Label;
}  // namespace pellox::ui

// The big dial's container.
class Cell_TestView : public pellox::ui::View {
  public:
    using View::View;
    std::string className() const override { return "Cell_TestView"; }
};

class Cell_Set_Compass : public Cell_MapBase {
  public:
    static constexpr double kBigSide = 171;
    static constexpr double kBigX = 75;
    static constexpr double kSmallScale = 0.3;
    static constexpr uint32_t kHeadingUp = 0x2000000;

    Cell_Set_Compass();

    void initSetDelegate() override;
    void deallocDelegate() override;
    void viewDidLoad() override;
    void bindME() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void fristInCell() override;

    void angelChange();
    void rotateCompassImage(float degrees);
    void showTextSpeed();
    void sdkMapState(uint32_t viewState) override;
    void SmallToBigFirst();
    void fromSmallToBig();
    void rightAndLeft();
    void doUniteAnimation();
    void goToSpeedCell();
    void dealReturnBtn();
    void dealMaxReturnCell();

    // Shrink sequences started so far.
    int shrinkCount() const { return m_shrinks; }
    MapSpeedBoard* speedBoard() const { return m_speedBoard.get(); }

    std::shared_ptr<Cell_TestView> m_CompassView;
    std::shared_ptr<pellox::ui::ImageView> m_compassImage;
    std::shared_ptr<pellox::ui::ImageView> m_compassPinImage;
    std::shared_ptr<pellox::ui::View> m_CompassSmallView;
    std::shared_ptr<pellox::ui::ImageView> m_compassSmallImage;
    std::shared_ptr<pellox::ui::ImageView> m_compassSmallPinImage;
    std::shared_ptr<pellox::ui::ImageView> left;
    std::shared_ptr<pellox::ui::ImageView> right;
    std::shared_ptr<pellox::ui::Label> m_angleShow;
    std::shared_ptr<pellox::ui::Button> m_carSpeedView;
    std::shared_ptr<pellox::ui::Label> m_carSpeedLabel;
    uint8_t m_Animation = 0;
    float m_y = 0;

  private:
    // Runs the work later only while this screen exists.
    std::function<void(bool)> whileAlive(void (Cell_Set_Compass::*step)());
    double baseHeight() const;

    SetTitleBar m_titleBar;
    std::shared_ptr<MapSpeedBoard> m_speedBoard;
    int m_shrinks = 0;
};
