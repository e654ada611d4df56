/*
 * Rebuilds the bar's views from its top item and divides the width among them. Pushing, popping or
 * replacing items, a new style or tint, and a change in an observed item all lead to rebuild(),
 * which takes down the views it put up before, makes new ones and asks for layout;
 * layoutSubviews() then places them. The top item, its bar button items and, behind a back button,
 * the item below carry a callback that runs rebuild() again. The title label is made once and
 * stays, hidden while a title view stands in for it.
 */
#include "platform/ui/controls/NavigationBar.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/BarButton.h"

namespace pellox::ui {
namespace {

constexpr double kNavMargin = 5, kNavButtonHeight = 30, kBackMaxTitle = 90;

// The back button: a bordered button with a point at its left.
class BackButton : public Button {
public:
    explicit BackButton(const Color& tint) : tint_(tint) {
        setTitleFont(Font::boldSystemFont(12));
        setTitleColor_forState(whiteColor(), kControlStateNormal);
    }
    std::string className() const override { return "BackButton"; }

protected:
    void drawContent(Canvas& c) override {
        const Rect b = bounds();
        const double tip = 10;
        // The tint is darkened to 80%, and to 70% of that while pressed: a component of 0.5 gives
        // 0.4, then 0.28. Alpha is set to 1, whatever the tint's own.
        const Color base{tint_.r * 0.8f, tint_.g * 0.8f, tint_.b * 0.8f, 1};
        const Color fill = isHighlighted() ? Color{base.r * 0.7f, base.g * 0.7f, base.b * 0.7f, 1} : base;
        const double x0 = b.minX(), y0 = b.minY(), x1 = b.maxX(), y1 = b.maxY(), ym = y0 + b.size.height / 2;
        // The dark shape goes first and the fill, drawn about a point smaller, covers all but its
        // rim. That rim is the border, so the order matters.
        c.fillPolygon({{x0, ym}, {x0 + tip, y0}, {x1 - 4, y0}, {x1, y0 + 4}, {x1, y1 - 4}, {x1 - 4, y1}, {x0 + tip, y1}},
                      Color{0, 0, 0, 0.45f});
        c.fillPolygon({{x0 + 1.5, ym}, {x0 + tip + 0.5, y0 + 1}, {x1 - 4, y0 + 1}, {x1 - 1, y0 + 4}, {x1 - 1, y1 - 4},
                       {x1 - 4, y1 - 1}, {x0 + tip + 0.5, y1 - 1}},
                      fill);
        // The caption's box leaves out the left 5 points, which moves its centre 2.5 points right,
        // away from the point.
        c.drawText(currentTitle(), Rect(x0 + tip / 2, y0, b.size.width - tip / 2, b.size.height), titleFont(),
                   whiteColor(), TextAlignment::Center, 1);
    }

private:
    Color tint_;
};

}  // namespace

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
    title_ = std::make_shared<Label>();
    title_->setFont(Font::boldSystemFont(20));
    title_->setTextColor(whiteColor());
    title_->setTextAlignment(TextAlignment::Center);
    addSubview(title_);
}

NavigationBar::~NavigationBar() {
    // Items are shared and can outlive the bar, so they let go of its callback here.
    for (auto& item : items_) item->setObserver({});
}

void NavigationBar::setItems_animated(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    // Done before the list is cleared, as rebuild() only reaches items still in items_. Null
    // entries are left out below because the other methods dereference what they find there. The
    // delegate is neither asked nor told.
    for (auto& item : items_) item->setObserver({});
    items_.clear();
    for (auto& item : items) {
        if (item) items_.push_back(std::move(item));
    }
    rebuild();
}

void NavigationBar::pushNavigationItem_animated(std::shared_ptr<NavigationItem> item, bool) {
    if (!item) return;
    // Keeps the bar alive to the end of the call, as the delegate may release the last other
    // reference to it.
    auto keep = weak_from_this().lock();
    if (delegate_ && !delegate_->navigationBar_shouldPushItem(*this, *item)) return;
    items_.push_back(item);
    rebuild();
    if (delegate_) delegate_->navigationBar_didPushItem(*this, *item);
}

// Pops without asking the delegate; backTapped() does the asking. An empty bar gives null and no
// call to the delegate.
std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool) {
    if (items_.empty()) return nullptr;
    auto keep = weak_from_this().lock();
    auto top = items_.back();
    items_.pop_back();
    // The item has left items_, so rebuild() can no longer clear its callback.
    top->setObserver({});
    rebuild();
    if (delegate_) delegate_->navigationBar_didPopItem(*this, *top);
    return top;
}

void NavigationBar::backTapped() {
    auto keep = weak_from_this().lock();
    // The bottom item has nothing to go back to and stays.
    if (items_.size() < 2) return;
    auto top = items_.back();
    if (delegate_ && !delegate_->navigationBar_shouldPopItem(*this, *top)) return;
    // The delegate may have changed the stack while it was asked. Only the item it was asked about
    // is popped, so a delegate that popped it itself does not lose a second one.
    if (!items_.empty() && items_.back() == top) popNavigationItemAnimated(true);
}

void NavigationBar::setBarStyle(BarStyle style) {
    style_ = style;
    rebuild();
    setNeedsDisplay();
}

void NavigationBar::setTintColor(const Color& color) {
    tint_ = color;
    rebuild();
    setNeedsDisplay();
}

// The pointer is not owned and holds until the next rebuild(), which drops the button.
Button* NavigationBar::backButton() const { return back_ && !back_->isHidden() ? back_.get() : nullptr; }

std::string NavigationBar::text() const { return topItem() ? topItem()->title() : std::string(); }

void NavigationBar::rebuild() {
    // shown_ is used because the top item may already be another one than these views were made
    // for.
    for (auto& v : shown_) v->removeFromSuperview();
    shown_.clear();
    left_ = right_ = titleView_ = nullptr;
    back_.reset();
    // Clears every item first, so one that is now deeper in the stack no longer causes rebuilds.
    for (auto& item : items_) item->setObserver({});
    NavigationItem* top = topItem();
    title_->setText(top ? top->title() : std::string());
    if (!top) return setNeedsLayout();
    // The bar owns the items and they store the callback, so a strong pointer here would be a
    // cycle. For a bar not held by a shared_ptr the weak pointer is empty and the callback does
    // nothing.
    std::weak_ptr<View> weak = weak_from_this();
    auto changed = [weak] {
        if (auto self = weak.lock()) static_cast<NavigationBar*>(self.get())->rebuild();
    };
    items_.back()->setObserver(changed);
    // The black style overrides the tint for the buttons only here; tint_ keeps its value for a
    // return to another style.
    const Color tint = style_ == BarStyle::Black ? grayColor(0.25f) : tint_;
    auto show = [&](const std::shared_ptr<BarButtonItem>& item) -> std::shared_ptr<View> {
        if (!item) return nullptr;
        auto v = makeBarItemView(item, tint);
        item->setShownView(v);
        // Watched even when no view was made for it, so a later change can still bring one.
        item->setObserver(changed);
        if (v) {
            addSubview(v);
            shown_.push_back(v);
        }
        return v;
    };
    left_ = show(top->leftBarButtonItem());
    right_ = show(top->rightBarButtonItem());
    // A left item takes the back button's place. One that yielded no view leaves left_ null and
    // lets the back button show.
    if (!left_ && backItem() && !top->hidesBackButton()) {
        NavigationItem* below = backItem();
        // The caption comes from the item below, so its changes count too.
        below->setObserver(changed);
        std::string caption = below->backBarButtonItem() ? below->backBarButtonItem()->title() : below->title();
        const Font font = Font::boldSystemFont(12);
        if (caption.empty() || font.sizeOfText(caption).width > kBackMaxTitle) caption = kBackButtonTitle;
        back_ = std::make_shared<BackButton>(tint);
        back_->setTitle_forState(caption, kControlStateNormal);
        back_->addTarget(ControlEvent::TouchUpInside, [weak] {
            if (auto self = weak.lock()) static_cast<NavigationBar*>(self.get())->backTapped();
        });
        addSubview(back_);
        shown_.push_back(back_);
    }
    if (top->titleView()) {
        titleView_ = top->titleViewShared();
        addSubview(titleView_);
        shown_.push_back(titleView_);
    }
    title_->setHidden(titleView_ != nullptr);
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    // left and right are the edges of the free space; each view placed moves its edge inwards by
    // its width and a margin.
    const Rect b = bounds();
    const double midY = b.origin.y + b.size.height / 2;
    double left = b.origin.x + kNavMargin, right = b.maxX() - kNavMargin;
    auto place = [&](View* v, double width, bool atLeft) {
        // Buttons get the fixed height of 30; another view keeps its own height if it has one.
        const double h = v->bounds().size.height > 0 && dynamic_cast<Button*>(v) == nullptr ? v->bounds().size.height
                                                                                              : kNavButtonHeight;
        const double x = atLeft ? left : right - width;
        v->setFrame(Rect(x, midY - h / 2, width, h));
        if (atLeft) left = x + width + kNavMargin;
        else right = x - kNavMargin;
    };
    NavigationItem* top = topItem();
    if (left_ && top) place(left_.get(), barItemWidth(*top->leftBarButtonItem(), left_.get()), true);
    if (back_) place(back_.get(), std::max(50.0, back_->sizeThatFits({}).width + 20), true);
    if (right_ && top) place(right_.get(), barItemWidth(*top->rightBarButtonItem(), right_.get()), false);
    // The title is centred on the bar when it fits between the items, else between them.
    const double inset = std::max(left - b.origin.x, b.maxX() - right);
    Rect titleBox(b.origin.x + inset, b.origin.y, std::max(0.0, b.size.width - 2 * inset), b.size.height);
    // On a 320-point bar, a 60-point back button leaves left at 70 and a 130-point right item
    // leaves right at 180. The inset is 140 and the centred box only 40 wide, so the title gets
    // the 110 points from 70 to 180 instead.
    if (titleBox.size.width < 60) titleBox = Rect(left, b.origin.y, std::max(0.0, right - left), b.size.height);
    title_->setFrame(titleBox);
    if (titleView_) {
        // A title view keeps its own size and is centred on the bar, whatever the items take up.
        const Size s = titleView_->bounds().size;
        titleView_->setFrame(Rect(b.origin.x + (b.size.width - s.width) / 2, midY - s.height / 2, s.width, s.height));
    }
}

void NavigationBar::drawContent(Canvas& c) { drawBarBackground(c, bounds(), tint_, style_ == BarStyle::Black); }

}  // namespace pellox::ui
