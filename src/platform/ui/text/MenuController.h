// The edit menu: a dark bubble of commands ("拷贝", "粘贴") above the text that was long
// pressed. One menu exists; any touch outside it, or a command chosen, hides it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace pellox::ui {

class View;
class Window;

struct MenuItem {
    std::string title;
    std::function<void()> action;
};

class MenuController {
public:
    static MenuController& shared();

    void setMenuItems(std::vector<MenuItem> items);
    const std::vector<MenuItem>& menuItems() const { return items_; }
    // The rectangle (in the view's bounds coordinates) the menu points at.
    void setTargetRect_inView(const Rect& rect, View* view);
    // Shows the menu on the target view's window, or hides it. Without items or a target
    // in a window nothing shows.
    void setMenuVisible_animated(bool visible, bool animated);
    bool isMenuVisible() const;
    // The menu's own view while it shows (tests find the item buttons in it).
    View* menuView() const;

    // Internal to the layer: a touch began on the window, hitting view.
    void touchBegan(Window& window, View* hit);

private:
    MenuController() = default;
    void choose(size_t index);
    std::vector<MenuItem> items_;
    std::weak_ptr<View> target_;
    Rect targetRect_;
    std::shared_ptr<View> view_;
};

}  // namespace pellox::ui
