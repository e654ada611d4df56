/*
 * Draws a row of segments and turns touches on them into a selection. Segment rectangles are not
 * stored: they are worked out from the segment widths and the current bounds whenever drawing or
 * hit testing asks, so an edit to the list needs just a redraw. A touch marks a segment as
 * pressed, and lifting it over that same segment updates the selection and then sends the action.
 * The selection is an index into the list, so inserting and removing segments shift it along.
 */
#include "platform/ui/controls/SegmentedControl.h"

#include <algorithm>
#include <utility>

namespace pellox::ui {
namespace {

const Font kFont = Font::boldSystemFont(13);

}  // namespace

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) {
    for (const auto& t : titles) segments_.push_back({t, {}, 0, true});
    // With no titles the fitted width is 0, and the frame is still made 1 point wide.
    setFrame(Rect(0, 0, std::max(1.0, sizeThatFits({}).width), 44));
}

SegmentedControl::SegmentedControl(const std::vector<Image>& images) {
    for (const auto& i : images) segments_.push_back({{}, i, 0, true});
    setFrame(Rect(0, 0, std::max(1.0, sizeThatFits({}).width), 44));
}

void SegmentedControl::insertSegmentWithTitle_atIndex_animated(const std::string& title, int index, bool) {
    // An index out of range goes to the nearest end: with 3 segments, 9 becomes 3 and appends.
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, Segment{title, {}, 0, true});
    // A selection at or after the new place moves up with its segment: with 1 selected, inserting
    // at 1 makes it 2. With none selected, -1 is below the clamped index and stays.
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImage_atIndex_animated(const Image& image, int index, bool) {
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, Segment{{}, image, 0, true});
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeSegmentAtIndex_animated(int index, bool) {
    if (!valid(index)) return;
    segments_.erase(segments_.begin() + index);
    // Removing the selected segment leaves none selected. Removing one before it moves the index
    // down, so 2 becomes 1 when segment 0 goes.
    if (selected_ == index) selected_ = kSegmentedControlNoSegment;
    else if (selected_ > index) --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = kSegmentedControlNoSegment;
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
    return valid(index) ? segments_[static_cast<size_t>(index)].title : std::string();
}

void SegmentedControl::setTitle_forSegmentAtIndex(const std::string& title, int index) {
    if (!valid(index)) return;
    segments_[static_cast<size_t>(index)].title = title;
    // Drawing and sizing prefer an image to a title, so an old image would hide the new title.
    segments_[static_cast<size_t>(index)].image = {};
    setNeedsDisplay();
}

Image SegmentedControl::imageForSegmentAtIndex(int index) const {
    return valid(index) ? segments_[static_cast<size_t>(index)].image : Image();
}

void SegmentedControl::setImage_forSegmentAtIndex(const Image& image, int index) {
    if (!valid(index)) return;
    segments_[static_cast<size_t>(index)].image = image;
    segments_[static_cast<size_t>(index)].title.clear();
    setNeedsDisplay();
}

double SegmentedControl::widthForSegmentAtIndex(int index) const {
    return valid(index) ? segments_[static_cast<size_t>(index)].width : 0;
}

void SegmentedControl::setWidth_forSegmentAtIndex(double width, int index) {
    if (!valid(index)) return;
    // A negative width becomes 0, which puts the segment back among those that share the free
    // width.
    segments_[static_cast<size_t>(index)].width = std::max(0.0, width);
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const {
    return valid(index) && segments_[static_cast<size_t>(index)].enabled;
}

void SegmentedControl::setEnabled_forSegmentAtIndex(bool enabled, int index) {
    if (!valid(index)) return;
    segments_[static_cast<size_t>(index)].enabled = enabled;
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index out of range clears the selection. A disabled segment can be selected here, since
    // its flag is checked for touches and not in this method.
    selected_ = valid(index) ? index : kSegmentedControlNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setSegmentedControlStyle(SegmentedControlStyle style) {
    style_ = style;
    Rect f = frame();
    // The same heights as in sizeThatFits; the origin and width of the frame stay.
    f.size.height = style == SegmentedControlStyle::Bar ? 30 : 44;
    setFrame(f);
    setNeedsDisplay();
}

void SegmentedControl::setTintColor(const Color& color) {
    tint_ = color;
    setNeedsDisplay();
}

Size SegmentedControl::sizeThatFits(const Size&) const {
    double w = 0;
    for (const Segment& s : segments_) {
        const double content = s.image.isNull() ? kFont.sizeOfText(s.title).width : s.image.size().width;
        // A fixed width counts as it is, otherwise 24 points are added to the content: one segment
        // fixed at 80 and one with 40 points of text give 80 + 64 = 144.
        w += s.width > 0 ? s.width : content + 24;
    }
    return {w, style_ == SegmentedControlStyle::Bar ? 30.0 : 44.0};
}

Rect SegmentedControl::rectForSegmentAtIndex(int index) const {
    const Rect b = bounds();
    if (!valid(index)) return {};
    double fixed = 0;
    int shared = 0;
    for (const Segment& s : segments_) {
        if (s.width > 0) fixed += s.width;
        else ++shared;
    }
    // In a 300 point control with widths 100, 0 and 0, the two sharing segments get 100 each and
    // the last starts at 200. Fixed widths beyond the bounds leave the sharing ones 0 wide, and
    // with none sharing the division is skipped.
    const double each = shared ? std::max(0.0, b.size.width - fixed) / shared : 0;
    double x = b.origin.x;
    for (int i = 0; i < index; ++i) x += segments_[static_cast<size_t>(i)].width > 0 ? segments_[static_cast<size_t>(i)].width : each;
    const Segment& s = segments_[static_cast<size_t>(index)];
    return Rect(x, b.origin.y, s.width > 0 ? s.width : each, b.size.height);
}

int SegmentedControl::segmentAt(const Point& p) const {
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (rectContainsPoint(rectForSegmentAtIndex(i), p)) return i;
    }
    return kSegmentedControlNoSegment;
}

void SegmentedControl::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    Control::touchesBegan(touches, event);
    pressed_ = kSegmentedControlNoSegment;
    if (!isEnabled() || touches.empty()) return;
    const int i = segmentAt(touches.front().locationInView(this));
    // A touch outside the segments gives -1, which counts as not enabled, so nothing is pressed.
    if (isEnabledForSegmentAtIndex(i)) pressed_ = i;
    setNeedsDisplay();
}

void SegmentedControl::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    // The press is cleared before any return, so no way out leaves a segment lit.
    const int pressed = std::exchange(pressed_, kSegmentedControlNoSegment);
    // An action handler may drop the last outside reference to the control; this one holds it
    // until the method returns.
    auto keep = weak_from_this().lock();
    Control::touchesEnded(touches, event);
    setNeedsDisplay();
    if (pressed == kSegmentedControlNoSegment || touches.empty()) return;
    if (segmentAt(touches.front().locationInView(this)) != pressed) return;  // slid off the segment
    if (momentary_) {
        sendActionsForControlEvents(ControlEvent::ValueChanged);
        return;
    }
    if (pressed == selected_) return;  // no change, no report
    // Set before the action goes out, so a handler that asks for the selected index gets the new
    // one.
    selected_ = pressed;
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void SegmentedControl::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    pressed_ = kSegmentedControlNoSegment;
    Control::touchesCancelled(touches, event);
    setNeedsDisplay();
}

void SegmentedControl::drawContent(Canvas& c) {
    const Rect b = bounds();
    const bool bar = style_ == SegmentedControlStyle::Bar;
    const double radius = bar ? 5 : 8;
    const Color border = bar ? Color{tint_.r * 0.6f, tint_.g * 0.6f, tint_.b * 0.6f, 1} : grayColor(0.55f);
    // The whole shape is filled in the border colour first; what the segments leave uncovered
    // shows as outline and dividers.
    c.fillRoundedRect(b, radius, border);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const Segment& s = segments_[static_cast<size_t>(i)];
        const Rect r = rectForSegmentAtIndex(i);
        const bool lit = i == pressed_ || (!momentary_ && i == selected_);
        Color top = bar ? Color{tint_.r + (1 - tint_.r) * 0.3f, tint_.g + (1 - tint_.g) * 0.3f, tint_.b + (1 - tint_.b) * 0.3f, 1} : whiteColor();
        Color bottom = bar ? tint_ : grayColor(0.88f);
        if (lit) {
            top = bar ? tint_ : Color::rgb(0x3E7CE0);
            bottom = bar ? Color{tint_.r * 0.7f, tint_.g * 0.7f, tint_.b * 0.7f, 1} : Color::rgb(0x1D56C4);
        }
        c.save();
        // The clip leaves 1 point at the outer ends and half a point on each side of a divider.
        // Two segments of 100 points are clipped to 1 to 99.5 and 100.5 to 199, with a 1 point
        // line between them.
        c.clipToRect(Rect(r.origin.x + (i ? 0.5 : 1), r.origin.y + 1, r.size.width - (i ? 0.5 : 1) - (i + 1 < numberOfSegments() ? 0.5 : 1),
                          r.size.height - 2));
        // The gradient spans the whole control and is cut by the clip, so the end segments get
        // rounded outer corners and the inner edges stay straight.
        c.fillVerticalGradient(Rect(b.origin.x + 1, b.origin.y + 1, b.size.width - 2, b.size.height - 2), top, bottom,
                               radius - 1);
        c.restore();
        const bool off = !s.enabled || !isEnabled();
        const Color ink = off ? grayColor(0.6f) : lit || bar ? whiteColor() : grayColor(0.3f);
        if (!s.image.isNull()) {
            const Size is = s.image.size();
            c.save();
            // The ink colour reaches titles only, so an image is dimmed through alpha instead.
            if (off) c.multiplyAlpha(kControlDisabledAlpha);
            c.drawImage(s.image, Rect(r.origin.x + (r.size.width - is.width) / 2, r.origin.y + (r.size.height - is.height) / 2,
                                      is.width, is.height));
            c.restore();
        } else {
            c.drawText(s.title, r, kFont, ink, TextAlignment::Center, 1);
        }
    }
}

}  // namespace pellox::ui
