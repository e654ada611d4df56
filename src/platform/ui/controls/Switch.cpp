/*
 * Keeps an on/off state and a knob subview that shows it, and draws the track around the knob. The
 * state changes when a touch ends or when code sets it; during a drag the knob alone moves, and
 * its place then decides the state. Programmatic changes, drags and cancelled touches all place
 * the knob through one method, which takes a position from 0 to 1. Drawing reads the knob's
 * presented frame, so the colours and labels follow it as it slides.
 */
#include "platform/ui/controls/Switch.h"

#include <algorithm>
#include <cmath>

namespace pellox::ui {
namespace {

// A finger must move more than this many points sideways before a touch counts as a drag; up to 4
// it is still a tap.
constexpr double kDragSlop = 4;

class Knob : public View {
public:
    using View::View;
    std::string className() const override { return "SwitchKnob"; }

protected:
    void drawContent(Canvas& c) override {
        const Rect b = bounds();
        // The knob looks up its control's enabled state as it draws, so it dims along with the
        // track.
        if (const auto* control = dynamic_cast<const Control*>(superview()); control && !control->isEnabled())
            c.multiplyAlpha(kControlDisabledAlpha);
        c.fillRoundedRect(b, b.size.height / 2, grayColor(0.6f));
        c.fillVerticalGradient(Rect(b.origin.x + 1, b.origin.y + 1, b.size.width - 2, b.size.height - 2), whiteColor(),
                               grayColor(0.9f), b.size.height / 2 - 1);
    }
};

}  // namespace

Switch::Switch(const Rect& frame) : Control(Rect(frame.origin.x, frame.origin.y, kSwitchWidth, kSwitchHeight)) {
    knob_ = std::make_shared<Knob>(knobFrame(0));
    // The knob takes no touches of its own; the switch handles both taps and drags.
    knob_->setUserInteractionEnabled(false);
    addSubview(knob_);
}

void Switch::setFrame(const Rect& frame) {
    // The size asked for is ignored, since the knob's travel and the halfway test rest on the
    // fixed size.
    Control::setFrame(Rect(frame.origin.x, frame.origin.y, kSwitchWidth, kSwitchHeight));
}

Rect Switch::knobFrame(double position) const {
    const double size = kSwitchHeight;
    // The knob travels 79 - 27 = 52 points, so position 0.5 puts it at x 26. Clamping holds it
    // inside the track however far the finger goes.
    return Rect(std::clamp(position, 0.0, 1.0) * (kSwitchWidth - size), 0, size, size);
}

void Switch::moveKnob(double position, bool animated) {
    if (!knob_) return;
    const Rect target = knobFrame(position);
    if (!animated) {
        // A slide still running is stopped first, so that it does not compete with the frame set
        // here.
        knob_->removeAllAnimations();
        knob_->setFrame(target);
    } else {
        animateWithDuration(kSwitchAnimationMs / 1000.0, [&] { knob_->setFrame(target); });
    }
    setNeedsDisplay();
}

void Switch::setOn_animated(bool on, bool animated) {
    on_ = on;
    moveKnob(on ? 1 : 0, animated);
}

void Switch::setOnTintColor(const Color& color) {
    onTint_ = color;
    setNeedsDisplay();
}

void Switch::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    Control::touchesBegan(touches, event);
    dragged_ = false;
    if (!touches.empty()) startX_ = touches.front().locationInView(this).x;
}

void Switch::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    Control::touchesMoved(touches, event);
    if (touches.empty() || !isEnabled()) return;
    const double dx = touches.front().locationInView(this).x - startX_;
    // Once a drag has begun, coming back within the slop does not end it. From off, 26 points to
    // the right give position 26 / 52 = 0.5.
    if (!dragged_ && std::fabs(dx) <= kDragSlop) return;
    dragged_ = true;
    // The knob follows the finger from where it was.
    moveKnob((on_ ? 1.0 : 0.0) + dx / (kSwitchWidth - kSwitchHeight), false);
}

void Switch::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    auto keep = weak_from_this().lock();
    // Read before the base class handles the end of the touch, which may clear the highlight.
    const bool tracking = isHighlighted() || dragged_;
    Control::touchesEnded(touches, event);
    if (!tracking || !isEnabled()) return;
    const bool wasOn = on_;
    if (dragged_) {
        // The knob's middle is compared with the track's: x + 13.5 >= 39.5, so from x 26 on it is
        // on, and the exact halfway point counts as on.
        on_ = knob_->frame().origin.x + kSwitchHeight / 2 >= kSwitchWidth / 2;
    } else if (!touches.empty() && pointInside(touches.front().locationInView(this))) {
        on_ = !on_;
    }
    dragged_ = false;
    // The knob glides to its end even when the state is unchanged, as after a short drag.
    moveKnob(on_ ? 1 : 0, true);
    if (on_ != wasOn) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    Control::touchesCancelled(touches, event);
    dragged_ = false;
    // The state was not touched during the drag, so the knob returns to where it began and nothing
    // is reported.
    moveKnob(on_ ? 1 : 0, true);
}

void Switch::drawContent(Canvas& c) {
    const Rect b = bounds();
    const double r = b.size.height / 2;
    // Disabled, on or off: the whole switch is dimmed, its knob too.
    if (!isEnabled()) c.multiplyAlpha(kControlDisabledAlpha);
    // The track is lit left of the knob's middle, as the knob slides.
    const Rect k = knob_->presentationFrame();
    // With the knob at rest the split is at 13.5 when off and 65.5 when on.
    const double split = k.origin.x + k.size.width / 2;
    c.fillRoundedRect(b, r, grayColor(0.55f));
    c.save();
    c.clipToRect(Rect(b.origin.x, b.origin.y, split - b.origin.x, b.size.height));
    c.fillRoundedRect(Rect(b.origin.x + 1, b.origin.y + 1, b.size.width - 2, b.size.height - 2), r - 1,
                      onTint_);
    c.restore();
    c.save();
    c.clipToRect(Rect(split, b.origin.y, b.maxX() - split, b.size.height));
    c.fillRoundedRect(Rect(b.origin.x + 1, b.origin.y + 1, b.size.width - 2, b.size.height - 2), r - 1, grayColor(0.93f));
    c.restore();
    const Font f = Font::boldSystemFont(15);
    // Each label gets the track on its own side of the knob, so at rest one has 52 points and the
    // other none.
    c.drawText("开", Rect(b.origin.x, b.origin.y, split - k.size.width / 2, b.size.height), f, whiteColor(),
               TextAlignment::Center, 1);
    c.drawText("关", Rect(split + k.size.width / 2, b.origin.y, b.maxX() - split - k.size.width / 2, b.size.height), f,
               grayColor(0.45f), TextAlignment::Center, 1);
}

}  // namespace pellox::ui
