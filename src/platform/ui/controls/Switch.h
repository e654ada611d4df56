// An on/off switch: a tap turns it over, a drag takes the knob along and it stays on the
// side where it is let go. A change by the user reports ValueChanged; one by code does not.
#pragma once

#include <memory>

#include "platform/ui/Button.h"

namespace pellox::ui {

inline constexpr double kSwitchWidth = 79.0;
inline constexpr double kSwitchHeight = 27.0;
inline constexpr int kSwitchAnimationMs = 200;

class Switch : public Control {
public:
    // Always 79 x 27 points at the frame's origin.
    explicit Switch(const Rect& frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on) { setOn_animated(on, false); }
    void setOn_animated(bool on, bool animated);
    Color onTintColor() const { return onTint_; }
    void setOnTintColor(const Color& color);

    void setFrame(const Rect& frame) override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    Size sizeThatFits(const Size&) const override { return {kSwitchWidth, kSwitchHeight}; }
    std::string className() const override { return "Switch"; }
    std::string text() const override { return on_ ? "ON" : "OFF"; }

protected:
    void drawContent(Canvas& canvas) override;

private:
    Rect knobFrame(double position) const;  // position 0 (off) to 1 (on)
    void moveKnob(double position, bool animated);
    bool on_ = false;
    Color onTint_ = Color::rgb(0x3C8CE6);
    std::shared_ptr<View> knob_;
    double startX_ = 0;
    bool dragged_ = false;
};

}  // namespace pellox::ui
