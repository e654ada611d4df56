/*
 * Makes a wheel of a scroll view: insets let the end rows reach the middle, and every stop is
 * moved onto a row. selected_ holds the row last set by code or last reported, and settle()
 * compares the row at rest with it, so a turn by the user is reported once and one made by code is
 * not. Row positions depend on the inset, which must be up to date before an offset is worked out.
 */
#include "platform/ui/controls/PickerWheel.h"

#include <algorithm>
#include <cmath>

namespace pellox::ui {

PickerWheel::PickerWheel(Title title, Chosen chosen) : title_(std::move(title)), chosen_(std::move(chosen)) {
    // The wheel is its own scroll delegate, which is how the drag callbacks below reach it.
    ScrollView::setDelegate(this);
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    setAlwaysBounceVertical(true);
    setDecelerationRate(kScrollDecelerationRateFast);
    setBackgroundColor(whiteColor());
}

void PickerWheel::detach() {
    // With no callbacks and no rows, drawing, taps and settle() all stop early, so the owner is
    // not called again.
    title_ = nullptr;
    chosen_ = nullptr;
    rows_ = 0;
}

void PickerWheel::setRows(int rows, double rowHeight) {
    rows_ = std::max(0, rows);
    rowHeight_ = rowHeight > 0 ? rowHeight : 44;
    setContentSize({bounds().size.width, rows_ * rowHeight_});
    updateInsets();
    // The selection survives a reload where it can: row 30 of 31 becomes 27 when 28 rows are left.
    // A wheel that had no rows goes from -1 to 0.
    selected_ = rows_ == 0 ? -1 : std::clamp(selected_, 0, rows_ - 1);
    if (selected_ >= 0) setContentOffset({0, offsetForRow(selected_)});
    setNeedsDisplay();
}

void PickerWheel::updateInsets() {
    // The first and the last row can stand in the middle band.
    const double pad = std::max(0.0, (bounds().size.height - rowHeight_) / 2);
    setContentInset({pad, 0, pad, 0});
}

void PickerWheel::layoutSubviews() {
    // The content size follows each layout, but the offset is reset only for a new height;
    // otherwise a layout in mid-turn would pull the wheel back to selected_.
    setContentSize({bounds().size.width, rows_ * rowHeight_});
    // A new height moves the band: the chosen row goes back into it.
    if (bounds().size.height == laidOutHeight_) return;
    laidOutHeight_ = bounds().size.height;
    updateInsets();
    if (selected_ >= 0) setContentOffset({0, offsetForRow(selected_)});
}

// With 44-point rows and an inset of 77, row 2 stands in the band at offset 88 - 77 = 11; row 0
// needs -77.
double PickerWheel::offsetForRow(int row) const { return row * rowHeight_ - contentInset().top; }

int PickerWheel::rowInBand() const {
    if (rows_ == 0) return -1;
    // The inverse of offsetForRow(), to the nearest row: offset 30 gives 107 / 44 = 2.43, so row
    // 2. The clamp covers a wheel pulled past its ends.
    return std::clamp(static_cast<int>(std::lround((contentOffset().y + contentInset().top) / rowHeight_)), 0, rows_ - 1);
}

void PickerWheel::selectRow(int row, bool animated) {
    if (rows_ == 0) return;
    // Set before the wheel moves, so settle() finds the row already selected and reports nothing.
    selected_ = std::clamp(row, 0, rows_ - 1);
    setContentOffset_animated({0, offsetForRow(selected_)}, animated);
    setNeedsDisplay();
}

void PickerWheel::scrollViewWillEndDragging_withVelocity_targetContentOffset(ScrollView&, const Point&, Point* target) {
    // Come to rest on a row.
    const int row = std::clamp(static_cast<int>(std::lround((target->y + contentInset().top) / rowHeight_)), 0,
                               std::max(0, rows_ - 1));
    // Changing the target makes the scroll end exactly on a row. The upper bound above is kept at
    // 0 or more, as std::clamp needs even without rows.
    target->y = offsetForRow(row);
}

void PickerWheel::scrollViewDidEndDragging_willDecelerate(ScrollView&, bool decelerate) {
    // If the wheel is still to slow down, it is not yet at rest and has no final row.
    if (!decelerate) settle();
}

void PickerWheel::settle() {
    const int row = rowInBand();
    if (row < 0) return;
    if (std::fabs(contentOffset().y - offsetForRow(row)) > 0.5) {
        setContentOffset_animated({0, offsetForRow(row)}, true);  // reported when it gets there
        return;
    }
    setNeedsDisplay();
    if (row == selected_) return;
    // Stored before the call, so that a selectRow() made from the callback is not overwritten
    // afterwards.
    selected_ = row;
    if (chosen_) chosen_(row);
}

// A touch that stops a turning wheel is not a tap on a row.
void PickerWheel::touchesBegan(const TouchSet&, const TouchEvent&) { tapping_ = !touchStoppedScrolling(); }

void PickerWheel::touchesCancelled(const TouchSet&, const TouchEvent&) { tapping_ = false; }

void PickerWheel::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    if (!tapping_ || touches.empty() || rows_ == 0) return;
    tapping_ = false;
    // A tap on a row above or below the band turns the wheel to it.
    const double y = touches.front().locationInView(this).y;
    // y is measured in the content, where row r starts at r * rowHeight_: 100 / 44 gives row 2.
    // Space beyond the rows gives an index out of range and is ignored.
    const int row = static_cast<int>(std::floor(y / rowHeight_));
    if (row < 0 || row >= rows_ || row == rowInBand()) return;
    // selected_ stays as it is, so settle() sees a new row and reports the tap as the user's
    // choice.
    setContentOffset_animated({0, offsetForRow(row)}, true);
}

void PickerWheel::drawContent(Canvas& c) {
    const Rect b = bounds();
    if (rows_ == 0 || !title_) return;
    // Only rows in view are drawn, and only their titles are asked for: bounds from 11 to 209 give
    // rows 0 to 4.
    const int first = std::max(0, static_cast<int>(std::floor(b.minY() / rowHeight_)));
    const int last = std::min(rows_ - 1, static_cast<int>(std::floor(b.maxY() / rowHeight_)));
    const Font font = Font::boldSystemFont(20);
    for (int r = first; r <= last; ++r) {
        c.drawText(title_(r), Rect(b.origin.x + 6, r * rowHeight_, b.size.width - 12, rowHeight_), font, blackColor(),
                   TextAlignment::Center, 1);
    }
}

}  // namespace pellox::ui
