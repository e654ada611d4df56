/*
 * Builds and shows the one edit menu, a bubble view with a button for each item, placed in window
 * coordinates near the target rectangle. Callers set the items and the target first, then make the
 * menu visible, which builds a new view from both. A tap on a button comes back through choose,
 * which hides the menu and runs the item's action. A touch elsewhere in the same window hides it
 * through touchBegan. The target is held weakly, so a menu asked for after its view is gone does
 * not appear.
 */
#include "platform/ui/text/MenuController.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/WindowImpl.h"

namespace pellox::ui {
namespace {

constexpr double kItemHeight = 36, kArrow = 8, kItemPad = 12, kMenuMargin = 4;

// The bubble: item buttons side by side with thin lines between them, and an arrow
// towards the text it acts on.
class MenuView : public View {
public:
    using View::View;
    std::string className() const override { return "Menu"; }
    // In the menu's own coordinates, not the window's.
    double arrowX = 0;
    bool arrowDown = true;  // the menu stands above its target

protected:
    void drawContent(Canvas& c) override {
        const Size s = bounds().size;
        const Color fill{0.08f, 0.08f, 0.08f, 0.92f};
        const double top = arrowDown ? 0 : kArrow;
        c.fillRoundedRect(Rect(0, top, s.width, kItemHeight), 7, fill);
        const double tipY = arrowDown ? s.height : 0, baseY = arrowDown ? kItemHeight : kArrow;
        c.fillPolygon({{arrowX - kArrow, baseY}, {arrowX + kArrow, baseY}, {arrowX, tipY}}, fill);
        // Starts at 1 because each line marks the left edge of a button that has a neighbour
        // before it, so three items get two lines.
        for (size_t i = 1; i < subviews().size(); ++i) {
            const double x = subviews()[i]->frame().origin.x;
            c.drawLine({x, top + 6}, {x, top + kItemHeight - 6}, grayColor(0.45f), 1);
        }
    }
};

}  // namespace

MenuController& MenuController::shared() {
    // Never deleted, so no destructor runs for it at program exit.
    static MenuController* menu = new MenuController;
    return *menu;
}

void MenuController::setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }

void MenuController::setTargetRect_inView(const Rect& rect, View* view) {
    targetRect_ = rect;
    target_ = view ? view->weak_from_this() : std::weak_ptr<View>();
}

// Holding view_ is not enough, since the view may have been taken out of its superview or hidden
// by other code.
bool MenuController::isMenuVisible() const { return view_ && view_->superview() && !view_->isHidden(); }

View* MenuController::menuView() const { return isMenuVisible() ? view_.get() : nullptr; }

void MenuController::setMenuVisible_animated(bool visible, bool /*animated*/) {
    if (!visible) {
        if (view_) view_->removeFromSuperview();
        view_.reset();
        return;
    }
    auto target = target_.lock();
    Window* w = target ? target->window() : nullptr;
    if (!w || items_.empty()) return;
    // An earlier menu goes first, because view_ is about to be overwritten and is the handle used
    // to remove it.
    setMenuVisible_animated(false, false);
    auto menu = std::make_shared<MenuView>();
    const Font font = Font::boldSystemFont(14);
    double x = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        auto b = std::make_shared<Button>();
        b->setTitle_forState(items_[i].title, kControlStateNormal);
        b->setTitleFont(font);
        const double width = font.sizeOfText(items_[i].title).width + 2 * kItemPad;
        b->setFrame(Rect(x, 0, width, kItemHeight));
        // Only the index is captured, and choose looks it up in items_ at the time of the tap.
        b->addTarget(ControlEvent::TouchUpInside, [i] { MenuController::shared().choose(i); });
        menu->addSubview(b);
        x += width;
    }
    // Above the target when there is room below the status bar, else below it.
    const Rect t = target->convertRect_toView(targetRect_, nullptr);
    const Size ws = w->bounds().size;
    const double height = kItemHeight + kArrow;
    const bool above = t.origin.y - height - kMenuMargin >= kStatusBarHeight;
    // Centred on the target, then kept 4 from the window's sides. In a 320 wide window a 100 wide
    // menu for a target centred at 290 would start at 240 but is held at 216. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp requires, when the menu
    // is wider than the window.
    const double left = std::clamp(t.origin.x + t.size.width / 2 - x / 2, kMenuMargin, std::max(kMenuMargin, ws.width - x - kMenuMargin));
    const double top = above ? t.origin.y - height - kMenuMargin : t.origin.y + t.size.height + kMenuMargin;
    menu->setFrame(Rect(left, top, x, height));
    menu->arrowDown = above;
    // The arrow still points at the target's centre after the menu was pushed sideways: 290 - 216
    // gives 74. The limit of 10 keeps its base, 8 to each side, within the bubble.
    menu->arrowX = std::clamp(t.origin.x + t.size.width / 2 - left, 10.0, std::max(10.0, x - 10));
    // Below the target the arrow takes the top 8 of the view, so the buttons move down to stay on
    // the bubble.
    if (!above) {
        for (auto& s : menu->subviews()) {
            Rect f = s->frame();
            f.origin.y = kArrow;
            s->setFrame(f);
        }
    }
    view_ = menu;
    w->impl().menuView = menu;
    w->addSubview(menu);
}

// The action is copied before anything else happens, as it may itself set new items and so destroy
// the stored one. Hiding comes first so that an action which shows a menu again does not have it
// closed here.
void MenuController::choose(size_t index) {
    if (index >= items_.size()) return;
    auto action = items_[index].action;
    setMenuVisible_animated(false, false);
    if (action) action();
}

// A touch inside the menu must leave it standing, or its button would be gone before the tap ends.
void MenuController::touchBegan(Window& window, View* hit) {
    if (!isMenuVisible() || view_->window() != &window) return;
    if (hit && hit->isDescendantOfView(view_.get())) return;
    setMenuVisible_animated(false, false);
}

}  // namespace pellox::ui
