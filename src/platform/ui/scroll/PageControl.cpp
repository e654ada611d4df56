/*
 * Shows one dot per page and steps a page back or forward when tapped. It holds two page numbers,
 * the current one and the one the dots show; they differ only after a tap while updates are
 * deferred, until updateCurrentPageDisplay or a page set by code brings them together.
 */
#include "platform/ui/scroll/PageControl.h"

#include <algorithm>

namespace pellox::ui {

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    // Setting the page again pulls it into the new range: page 4 becomes 2 when 3 pages are left.
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page) {
    // With no pages the upper limit is held at 0, as clamp needs limits in order.
    current_ = shown_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSingle_ = hides;
    setNeedsDisplay();
}

void PageControl::updateCurrentPageDisplay() {
    shown_ = current_;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const Color& c) {
    dotColor_ = c;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& c) {
    currentColor_ = c;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) {
    // The gaps between dots, one dot's width, and a spacing's margin at each end.
    return {std::max(0, pages - 1) * kPageDotSpacing + kPageDotSize + 2 * kPageDotSpacing, 36};
}

Size PageControl::sizeThatFits(const Size&) const { return sizeForNumberOfPages(pages_); }

void PageControl::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    const bool inside = !touches.empty() && isHighlighted() && pointInside(touches.front().locationInView(this));
    auto keep = weak_from_this().lock();
    Control::touchesEnded(touches, event);
    if (!inside || !isEnabled()) return;
    const Rect b = bounds();
    const double x = touches.front().locationInView(this).x;
    // The right half steps forward and the left half back; at the first or last page the clamp
    // gives the same page and nothing is sent.
    const int next = std::clamp(current_ + (x >= b.origin.x + b.size.width / 2 ? 1 : -1), 0, std::max(0, pages_ - 1));
    if (next == current_) return;
    current_ = next;
    if (!defers_) shown_ = next;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void PageControl::drawContent(Canvas& c) {
    if (pages_ == 0 || (hidesForSingle_ && pages_ == 1)) return;
    const Rect b = bounds();
    const double width = (pages_ - 1) * kPageDotSpacing;
    // This is the middle of the first dot: three dots sit one spacing left of centre, at the
    // centre and one spacing right.
    const double x0 = b.origin.x + b.size.width / 2 - width / 2;
    const double y = b.origin.y + b.size.height / 2;
    for (int i = 0; i < pages_; ++i) {
        const double x = x0 + i * kPageDotSpacing;
        c.fillEllipse(Rect(x - kPageDotSize / 2, y - kPageDotSize / 2, kPageDotSize, kPageDotSize),
                      i == shown_ ? currentColor_ : dotColor_);
    }
}

}  // namespace pellox::ui
