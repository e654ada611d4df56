/*
 * Shows a list of shared bar items as subviews, building the views anew whenever the items, style
 * or tint change or an item notifies its observer. Layout then places the views in step with the
 * items.
 */
#include "platform/ui/controls/Toolbar.h"

#include "platform/ui/controls/BarButton.h"

namespace pellox::ui {
namespace {

constexpr double kToolbarMargin = 6;

}  // namespace

Toolbar::Toolbar(const Rect& frame) : View(frame) {}

Toolbar::~Toolbar() {
    // Items are shared and may outlive the bar, while their observers hold a plain pointer to it.
    for (auto& item : items_) item->setObserver({});
}

void Toolbar::setItems_animated(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    for (auto& item : items_) item->setObserver({});
    items_.clear();
    for (auto& item : items) {
        // Null entries are dropped here, because rebuilding uses each item without a check.
        if (item) items_.push_back(std::move(item));
    }
    rebuild();
}

void Toolbar::rebuild() {
    for (auto& v : views_) {
        if (v) v->removeFromSuperview();
    }
    views_.clear();
    for (auto& item : items_) {
        auto v = makeBarItemView(item, tint_);
        if (v) addSubview(v);
        // A missing view is stored as null too, so that both lists keep matching indexes.
        views_.push_back(v);
        item->setShownView(v);
        item->setObserver([this] { rebuild(); });
    }
    setNeedsLayout();
}

void Toolbar::setBarStyle(BarStyle style) {
    style_ = style;
    rebuild();
    setNeedsDisplay();
}

void Toolbar::setTintColor(const Color& color) {
    tint_ = color;
    rebuild();
    setNeedsDisplay();
}

void Toolbar::layoutSubviews() {
    const Rect b = bounds();
    layoutBarItems(items_, views_, Rect(b.origin.x + kToolbarMargin, b.origin.y, b.size.width - 2 * kToolbarMargin, b.size.height));
}

void Toolbar::drawContent(Canvas& c) { drawBarBackground(c, bounds(), tint_, style_ == BarStyle::Black); }

}  // namespace pellox::ui
