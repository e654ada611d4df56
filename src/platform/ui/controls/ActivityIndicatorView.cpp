/*
 * Draws the wheel from elapsed time rather than from a count of ticks. startAnimating() notes the
 * clock, shows the view and starts a repeating timer that only asks for redraws; drawContent()
 * takes the wheel's position from leadingSpoke(), so a late tick does not slow the turning. While
 * stopped, the view's visibility follows hidesWhenStopped_.
 */
#include "platform/ui/controls/ActivityIndicatorView.h"

#include <cmath>

#include "platform/foundation/UiClock.h"

namespace pellox::ui {
namespace {

double sizeOf(ActivityIndicatorViewStyle s) { return s == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20; }
Color colorOf(ActivityIndicatorViewStyle s) { return s == ActivityIndicatorViewStyle::Gray ? grayColor(0.5f) : whiteColor(); }

}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect(0, 0, sizeOf(style), sizeOf(style))), style_(style), color_(colorOf(style)) {
    setUserInteractionEnabled(false);
    setHidden(true);  // stopped
}

// Replaces a colour given to setColor() by the style's own and resizes about the centre: going
// from 20 to 37 points around x = 50 moves the left edge from 40 to 31.5.
void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    color_ = colorOf(style);
    const Point c = center();
    setFrame(Rect(c.x - sizeOf(style) / 2, c.y - sizeOf(style) / 2, sizeOf(style), sizeOf(style)));
}

void ActivityIndicatorView::setColor(const Color& color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
    // A second start must not reset startMs_, or the wheel would jump back to the top.
    if (animating_) return;
    animating_ = true;
    startMs_ = foundation::UiClock::shared().nowMs();
    setHidden(false);
    timer_ = foundation::Timer::scheduledTimer(kActivityStepMs / 1000.0, true, [this] { setNeedsDisplay(); });
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    timer_.invalidate();
    if (hidesWhenStopped_) setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_) setHidden(hides);
}

int ActivityIndicatorView::leadingSpoke() const {
    if (!animating_) return 0;
    // 250 ms give 250 / 83 = 3, the fourth spoke; 1000 ms give 12, which wraps to the top.
    return static_cast<int>(((foundation::UiClock::shared().nowMs() - startMs_) / kActivityStepMs) % 12);
}

Size ActivityIndicatorView::sizeThatFits(const Size&) const { return {sizeOf(style_), sizeOf(style_)}; }

void ActivityIndicatorView::drawContent(Canvas& c) {
    const Rect b = bounds();
    const double r = std::min(b.size.width, b.size.height) / 2;
    const Point m = rectCenter(b);
    const int lead = leadingSpoke();
    for (int i = 0; i < 12; ++i) {
        // Spokes fade behind the leading one, as the wheel turns clockwise.
        const int behind = (lead - i + 12) % 12;
        Color col = color_;
        // With spoke 2 leading, spoke 11 is 3 behind and keeps 79% of the alpha; the faintest, 11
        // behind, keeps 23%.
        col.a *= static_cast<float>(1.0 - behind * 0.07);
        const double a = i * M_PI / 6 - M_PI / 2;
        const Point p0{m.x + std::cos(a) * r * 0.5, m.y + std::sin(a) * r * 0.5};
        const Point p1{m.x + std::cos(a) * r * 0.92, m.y + std::sin(a) * r * 0.92};
        c.drawLine(p0, p1, col, r * 0.2);
    }
}

}  // namespace pellox::ui
