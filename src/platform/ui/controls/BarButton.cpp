/*
 * Turns bar items into views and places them in a row. makeBarItemView() gives a custom view as it
 * is or builds a button that passes taps to the item's perform(). layoutBarItems() then measures
 * the items with barItemWidth() and sets the frames, walking the items and their views in
 * parallel, so both lists must have the same length and order.
 */
#include "platform/ui/controls/BarButton.h"

#include <algorithm>

namespace pellox::ui {
namespace {

constexpr double kBarButtonHeight = 30, kBarButtonPad = 10, kBarButtonGap = 8;

Color shade(const Color& c, float k) { return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f), 1}; }
Color lighten(const Color& c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1}; }

class BarButton : public Button {
public:
    BarButton(BarButtonItemStyle style, const Color& tint) : style_(style), tint_(tint) {
        setTitleFont(Font::boldSystemFont(12));
        setTitleColor_forState(whiteColor(), kControlStateNormal);
        setTitleColor_forState(Color{1, 1, 1, 0.45f}, kControlStateDisabled);
    }
    std::string className() const override { return "BarButton"; }

protected:
    void drawContent(Canvas& c) override {
        const Rect b = bounds();
        if (style_ != BarButtonItemStyle::Plain) {
            // Done buttons ignore the bar's tint. The other bordered ones are a little darker than
            // the bar, so they stand out from it.
            const Color base = style_ == BarButtonItemStyle::Done ? Color::rgb(0x2F6DD8) : shade(tint_, 0.8f);
            const Color top = lighten(base, isHighlighted() ? 0.0f : 0.25f);
            // The darker shape shows only as a one-point rim, since the gradient is inset by 1 on
            // each side; its radius of 4 follows the outer 5.
            c.fillRoundedRect(b, 5, shade(base, 0.6f));
            c.fillVerticalGradient(Rect(b.origin.x + 1, b.origin.y + 1, b.size.width - 2, b.size.height - 2), top,
                                   isHighlighted() ? shade(base, 0.7f) : base, 4);
        } else if (isHighlighted()) {
            c.fillEllipse(Rect(b.origin.x + b.size.width / 2 - 15, b.origin.y + b.size.height / 2 - 15, 30, 30),
                          Color{1, 1, 1, 0.35f});
        }
        // Title and image go last, over the background just painted.
        Button::drawContent(c);
    }

private:
    BarButtonItemStyle style_;
    Color tint_;
};

}  // namespace

std::shared_ptr<View> makeBarItemView(const std::shared_ptr<BarButtonItem>& item, const Color& tint) {
    if (item->isSpace()) return nullptr;
    if (item->customView()) return item->customViewShared();
    auto b = std::make_shared<BarButton>(item->style(), tint);
    b->setTitle_forState(item->title(), kControlStateNormal);
    if (!item->image().isNull()) b->setImage_forState(item->image(), kControlStateNormal);
    b->setEnabled(item->isEnabled());
    // The button does not keep its item alive: a tap after the item is gone does nothing.
    std::weak_ptr<BarButtonItem> weak = item;
    b->addTarget(ControlEvent::TouchUpInside, [weak] {
        if (auto i = weak.lock()) i->perform();
    });
    return b;
}

// The first rule that fits wins: flexible spaces count as 0 because the layout shares out their
// width later, then comes a set width, then the custom view's own. A button gets 10 points on
// either side of its content but at least 30 in all: content of 5 gives 30, content of 40 gives
// 60.
double barItemWidth(const BarButtonItem& item, const View* view) {
    if (item.isFlexibleSpace()) return 0;
    if (item.width() > 0 || item.isFixedSpace()) return item.width();
    if (item.customView()) return item.customView()->bounds().size.width;
    const auto* b = dynamic_cast<const Button*>(view);
    const double content = b ? b->sizeThatFits({}).width : 0;
    return std::max(kBarButtonHeight, content + 2 * kBarButtonPad);
}

void layoutBarItems(const std::vector<std::shared_ptr<BarButtonItem>>& items,
                    const std::vector<std::shared_ptr<View>>& views, const Rect& area) {
    double fixed = 0;
    int flexible = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->isFlexibleSpace()) ++flexible;
        else fixed += barItemWidth(*items[i], views[i].get());
    }
    // Spaces count for gaps too. The size is unsigned, so max() keeps an empty row from wrapping
    // around at 0 - 1.
    const double gaps = kBarButtonGap * double(std::max<size_t>(1, items.size()) - 1);
    // In an area of 320, two 60-point buttons around one flexible space leave 320 - 120 - 16 = 184
    // for it, and the second button ends exactly at the right edge. If the items are too wide,
    // flexible spaces shrink to 0 and the row runs on past the area.
    const double share = flexible ? std::max(0.0, area.size.width - fixed - gaps) / flexible : 0;
    double x = area.origin.x;
    for (size_t i = 0; i < items.size(); ++i) {
        const double w = items[i]->isFlexibleSpace() ? share : barItemWidth(*items[i], views[i].get());
        if (View* v = views[i].get()) {
            const double h = items[i]->customView() ? v->bounds().size.height : kBarButtonHeight;
            v->setFrame(Rect(x, area.origin.y + (area.size.height - h) / 2, w, h));
        }
        x += w + kBarButtonGap;
    }
}

void drawBarBackground(Canvas& c, const Rect& box, const Color& tint, bool black) {
    const Color top = black ? grayColor(0.3f) : lighten(tint, 0.3f);
    const Color bottom = black ? grayColor(0.05f) : tint;
    c.fillVerticalGradient(box, top, bottom);
    // The half-point offsets centre the one-point lines within the first and last rows of the box.
    c.drawLine({box.minX(), box.minY() + 0.5}, {box.maxX(), box.minY() + 0.5}, Color{1, 1, 1, 0.35f}, 1);
    c.drawLine({box.minX(), box.maxY() - 0.5}, {box.maxX(), box.maxY() - 0.5}, Color{0, 0, 0, 0.35f}, 1);
}

}  // namespace pellox::ui
