/*
 * Keeps one wheel per component and carries rows, titles and choices between the wheels and the
 * data source and delegate. A new source or delegate reloads everything: the number of wheels is
 * matched to the count, they are laid out, and then each gets its rows. The wheels call back
 * through a plain pointer to the picker, so they are detached before the picker lets go of them.
 * Without a data source there are no wheels.
 */
#include "platform/ui/controls/PickerView.h"

#include <algorithm>

#include "platform/ui/controls/PickerWheel.h"

namespace pellox::ui {
namespace {

constexpr double kFrame = 9, kGap = 4;

}  // namespace

// A width of zero or less becomes 320 here, but not in setFrame(). The height asked for is ignored
// in both.
PickerView::PickerView(const Rect& frame) : View(Rect(frame.origin.x, frame.origin.y, frame.size.width > 0 ? frame.size.width : 320, kPickerHeight)) {
    setBackgroundColor(Color::rgb(0x2B2E3A));
    setClipsToBounds(true);
}

PickerView::~PickerView() {
    // The wheels are shared and may outlive the picker, while their callbacks hold a bare this.
    for (auto& w : wheels_) w->detach();
}

void PickerView::setFrame(const Rect& frame) {
    View::setFrame(Rect(frame.origin.x, frame.origin.y, frame.size.width, kPickerHeight));
}

void PickerView::setDataSource(PickerViewDataSource* source) {
    dataSource_ = source;
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate* delegate) {
    delegate_ = delegate;
    reloadAllComponents();
}

void PickerView::setShowsSelectionIndicator(bool shows) {
    showsIndicator_ = shows;
    setNeedsDisplay();
}

std::string PickerView::titleFor(int row, int component) {
    return delegate_ ? delegate_->pickerView_titleForRow_forComponent(*this, row, component) : std::string();
}

void PickerView::chosen(int row, int component) {
    // The delegate may drop the last reference to the picker while it handles the choice.
    auto keep = weak_from_this().lock();
    if (delegate_) delegate_->pickerView_didSelectRow_inComponent(*this, row, component);
}

void PickerView::reloadAllComponents() {
    const int n = dataSource_ ? std::max(0, dataSource_->numberOfComponentsInPickerView(*this)) : 0;
    std::vector<int> kept;
    for (auto& w : wheels_) kept.push_back(w->selectedRow());
    // Wheels go and come at the end only, so those that stay keep their index and their selected
    // row.
    while (static_cast<int>(wheels_.size()) > n) {
        wheels_.back()->detach();
        wheels_.back()->removeFromSuperview();
        wheels_.pop_back();
    }
    while (static_cast<int>(wheels_.size()) < n) {
        const int c = static_cast<int>(wheels_.size());
        // The index is captured by value and stays right because a wheel never changes place in
        // wheels_.
        auto wheel = std::make_shared<PickerWheel>([this, c](int row) { return titleFor(row, c); },
                                                   [this, c](int row) { chosen(row, c); });
        wheels_.push_back(wheel);
        addSubview(wheel);
    }
    // Layout comes before the rows: a wheel works out its insets and offset from its height, which
    // a new wheel gets only here.
    layoutSubviews();
    for (int c = 0; c < n; ++c) reloadComponent(c);
}

void PickerView::reloadComponent(int c) {
    // Without a data source the wheel keeps the rows it has. Below, a row height of zero or less
    // from the delegate means the default of 44.
    if (c < 0 || c >= numberOfComponents() || !dataSource_) return;
    const double h = delegate_ ? delegate_->pickerView_rowHeightForComponent(*this, c) : -1;
    wheels_[static_cast<size_t>(c)]->setRows(dataSource_->pickerView_numberOfRowsInComponent(*this, c),
                                             h > 0 ? h : kPickerRowHeight);
}

int PickerView::numberOfRowsInComponent(int c) const {
    return c >= 0 && c < numberOfComponents() ? wheels_[static_cast<size_t>(c)]->rows() : 0;
}

int PickerView::selectedRowInComponent(int c) const {
    // An index out of range gives -1 too, like a wheel without rows.
    return c >= 0 && c < numberOfComponents() ? wheels_[static_cast<size_t>(c)]->selectedRow() : -1;
}

void PickerView::selectRow_inComponent_animated(int row, int c, bool animated) {
    if (c >= 0 && c < numberOfComponents()) wheels_[static_cast<size_t>(c)]->selectRow(row, animated);
}

View* PickerView::viewForComponent(int c) const {
    return c >= 0 && c < numberOfComponents() ? wheels_[static_cast<size_t>(c)].get() : nullptr;
}

void PickerView::layoutSubviews() {
    const Rect b = bounds();
    const int n = numberOfComponents();
    if (n == 0) return;
    // For a width of 320 and three components this is 320 - 18 - 8 = 294. If one asks for 100, the
    // other two get 97 each.
    const double inner = b.size.width - 2 * kFrame - kGap * (n - 1);
    // Components of a width of their own; the others share what is left.
    std::vector<double> widths(static_cast<size_t>(n), -1);
    double fixed = 0;
    int shared = 0;
    for (int c = 0; c < n; ++c) {
        // Zero counts as no width of its own, just like a negative one.
        const double w = delegate_ ? delegate_->pickerView_widthForComponent(*this, c) : -1;
        if (w > 0) {
            widths[static_cast<size_t>(c)] = w;
            fixed += w;
        } else {
            ++shared;
        }
    }
    // Fixed widths that use up the room leave the others with 0, never a negative width.
    const double each = shared ? std::max(0.0, inner - fixed) / shared : 0;
    double x = kFrame;
    for (int c = 0; c < n; ++c) {
        const double w = widths[static_cast<size_t>(c)] > 0 ? widths[static_cast<size_t>(c)] : each;
        wheels_[static_cast<size_t>(c)]->setFrame(Rect(x, kFrame, w, b.size.height - 2 * kFrame));
        x += w + kGap;
    }
}

std::string PickerView::text() const {
    std::string out;
    for (auto& w : wheels_) {
        // The space waits until something has been written, so empty wheels at the start add none.
        if (!out.empty()) out += " ";
        out += w->text();
    }
    return out;
}

void PickerView::drawContent(Canvas& c) {
    const Rect b = bounds();
    c.fillVerticalGradient(b, Color::rgb(0x4A4E5C), Color::rgb(0x1E2029));
}

void PickerView::drawOverlay(Canvas& c) {
    const Rect b = bounds();
    // Shade towards the top and bottom of the wheels, as on a drum.
    const double band = 60;
    // Both shades are darkest at the outer edge and fade to nothing 60 points further in.
    c.fillVerticalGradient(Rect(b.origin.x + kFrame, b.origin.y + kFrame, b.size.width - 2 * kFrame, band),
                           Color{0, 0, 0, 0.45f}, Color{0, 0, 0, 0});
    c.fillVerticalGradient(Rect(b.origin.x + kFrame, b.maxY() - kFrame - band, b.size.width - 2 * kFrame, band),
                           Color{0, 0, 0, 0}, Color{0, 0, 0, 0.45f});
    if (!showsIndicator_) return;
    // In the fixed height of 216 the band runs from 86 to 130. A wheel starts at 9 and pads
    // 44-point rows by 77, so its chosen row begins at 86 as well.
    const double mid = b.origin.y + b.size.height / 2;
    c.fillVerticalGradient(Rect(b.origin.x + 4, mid - kPickerRowHeight / 2, b.size.width - 8, kPickerRowHeight),
                           Color{0.75f, 0.8f, 0.95f, 0.45f}, Color{0.45f, 0.5f, 0.75f, 0.45f}, 4);
}

}  // namespace pellox::ui
