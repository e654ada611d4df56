/*
 * Turns touches into control state and actions, and draws a button from the looks registered for
 * that state. Touches set the flags that state() folds into one bit mask, and that mask is the key
 * with which the button finds its title, colour and images. Measuring and drawing use the same
 * fallback, so both see the same title and images. The setters here ask for a redraw, which is how
 * a change of flag or look reaches the screen.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace pellox::ui {
namespace {

// Tries the exact combination first, then the disabled part, then the selected part, then normal.
// For state 6 (disabled and selected) the keys tried are 6, 2, 4, 0; for 5 (highlighted and
// selected) they are 5, 4, 0. Null means that none of them is registered. The result points into
// the map, so it must not outlive the entry.
template <typename T>
const T* lookup(const std::map<unsigned, T>& m, unsigned state) {
    if (auto it = m.find(state); it != m.end()) return &it->second;
    for (const unsigned part : {kControlStateDisabled, kControlStateSelected}) {
        if ((state & part) == 0) continue;
        if (auto it = m.find(part); it != m.end()) return &it->second;
    }
    if (auto it = m.find(kControlStateNormal); it != m.end()) return &it->second;
    return nullptr;
}

// A disabled state that falls back on another state's look shows it dimmed.
template <typename T>
bool dimmed(const std::map<unsigned, T>& m, unsigned state) {
    // State 6 with an entry only for 4 draws the selected look dimmed; an entry for 6 or 2 is
    // drawn at full strength.
    if ((state & kControlStateDisabled) == 0) return false;
    return !m.contains(state) && !m.contains(kControlStateDisabled);
}

void drawImageIn(Canvas& canvas, const Image& image, const Rect& r, bool dim) {
    if (image.isNull()) return;
    // The save and restore keep the reduced opacity from reaching whatever is drawn next.
    canvas.save();
    if (dim) canvas.multiplyAlpha(kControlDisabledAlpha);
    canvas.drawImage(image, r);
    canvas.restore();
}

}  // namespace

// --- control ---------------------------------------------------------------------------

void Control::setEnabled(bool e) {
    enabled_ = e;
    // Dropping tracking_ makes the rest of a running touch go unanswered: its move, end and cancel
    // return early and send no action, even if the control is enabled again meanwhile.
    if (!e) highlighted_ = tracking_ = false;
    setNeedsDisplay();
}
void Control::setSelected(bool s) {
    selected_ = s;
    setNeedsDisplay();
}
void Control::setHighlighted(bool h) {
    highlighted_ = h;
    setNeedsDisplay();
}

unsigned Control::state() const {
    // A disabled control never reports the highlighted bit, even if setHighlighted was called on
    // it.
    if (!enabled_) return kControlStateDisabled | (selected_ ? kControlStateSelected : 0u);
    return (highlighted_ ? kControlStateHighlighted : 0u) | (selected_ ? kControlStateSelected : 0u);
}

void Control::addTarget(ControlEvent event, std::function<void()> action) {
    // Empty functions are dropped here because sending calls each action without a check, and
    // calling an empty std::function throws.
    if (action) targets_.emplace_back(event, std::move(action));
}

void Control::sendActionsForControlEvents(ControlEvent event) {
    auto keep = weak_from_this().lock();  // an action may remove the control
    // The loop runs over a copy, so an action may add or remove targets without breaking the
    // iteration; such changes count from the next send.
    const auto targets = targets_;
    for (const auto& [e, action] : targets) {
        if (e == event) action();
    }
}

bool Control::hasTargetsForEvent(ControlEvent event) const {
    return std::any_of(targets_.begin(), targets_.end(), [event](const auto& t) { return t.first == event; });
}

void Control::touchesBegan(const TouchSet&, const TouchEvent&) {
    if (!enabled_) return;  // a disabled control keeps the touch to itself
    tracking_ = true;
    // Highlighted before the action runs, so a touch-down action already sees the pressed state.
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const TouchEvent&) {
    if (!tracking_ || touches.empty()) return;
    // Sliding off only removes the highlight; tracking goes on, so sliding back in restores it.
    setHighlighted(pointInside(touches.front().locationInView(this)));
}

void Control::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    if (!tracking_ || touches.empty()) return;
    // The flags are cleared before the actions are sent, so an action finds the control at rest
    // and may disable it or change its look.
    tracking_ = false;
    setHighlighted(false);
    const bool inside = pointInside(touches.front().locationInView(this));
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet&, const TouchEvent&) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

// --- button ----------------------------------------------------------------------------

void Button::setTitle_forState(const std::string& title, unsigned state) {
    // An empty title is still an entry: it blanks the title for that state instead of falling back
    // to another.
    titles_[state] = title;
    setNeedsDisplay();
}
void Button::setTitleColor_forState(const Color& color, unsigned state) {
    titleColors_[state] = color;
    setNeedsDisplay();
}
void Button::setImage_forState(const Image& image, unsigned state) {
    images_[state] = image;
    setNeedsDisplay();
}
void Button::setBackgroundImage_forState(const Image& image, unsigned state) {
    backgrounds_[state] = image;
    setNeedsDisplay();
}
std::string Button::titleForState(unsigned state) const {
    const std::string* t = lookup(titles_, state);
    return t ? *t : std::string();
}
Image Button::imageForState(unsigned state) const {
    const Image* i = lookup(images_, state);
    return i ? *i : Image();
}
Image Button::backgroundImageForState(unsigned state) const {
    const Image* i = lookup(backgrounds_, state);
    return i ? *i : Image();
}
void Button::setTitleFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

Size Button::sizeThatFits(const Size&) const {
    // Image and title stand side by side, so their widths add up, while the background only sets a
    // minimum. A 60x18 title, a 20x24 image and a 100x30 background give max(80, 100) by 30. The
    // offered size is not used.
    const Size t = currentTitle().empty() ? Size{} : font_.sizeOfText(currentTitle());
    const Size i = currentImage().size();
    const Size bg = currentBackgroundImage().size();
    return {std::max(t.width + i.width, bg.width), std::max({t.height, i.height, bg.height})};
}

void Button::drawContent(Canvas& canvas) {
    const Rect b = bounds();
    canvas.translate(b.origin.x, b.origin.y);  // drawn in the visible rectangle
    const Rect box(0, 0, b.size.width, b.size.height);
    const unsigned s = state();
    drawImageIn(canvas, currentBackgroundImage(), box, dimmed(backgrounds_, s));
    const Image img = currentImage();
    const std::string title = currentTitle();
    const Size is = img.size();
    // The title gets its measured width plus one point, but no more than the image leaves. In a
    // button 100 wide with a 20 wide image and a title measuring 50, titleWidth is 51, x is 14.5
    // and the title starts at 34.5.
    const double titleWidth = title.empty() ? 0 : std::min(font_.sizeOfText(title).width + 1, b.size.width - is.width);
    const double x = (b.size.width - is.width - titleWidth) / 2;
    drawImageIn(canvas, img, Rect(x, (b.size.height - is.height) / 2, is.width, is.height), dimmed(images_, s));
    if (!title.empty()) {
        const Color* c = lookup(titleColors_, s);
        Color ink = c ? *c : whiteColor();
        // Only the ink is dimmed here, through its own alpha; the white used when no colour is
        // registered is dimmed as well.
        if (dimmed(titleColors_, s)) ink.a *= kControlDisabledAlpha;
        canvas.drawText(title, Rect(x + is.width, 0, std::max(0.0, titleWidth), b.size.height), font_, ink,
                        TextAlignment::Center, 1);
    }
}

}  // namespace pellox::ui
