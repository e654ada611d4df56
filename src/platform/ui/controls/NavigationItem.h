// What a navigation bar shows for one screen: its title (or a view in its place), the
// items at the left and right, and the back button the next screen shows for it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls/BarButtonItem.h"

namespace pellox::ui {

class View;

class NavigationItem {
public:
    explicit NavigationItem(const std::string& title = {}) : title_(title) {}

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    View* titleView() const { return titleView_.get(); }
    std::shared_ptr<View> titleViewShared() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) { setLeftBarButtonItem_animated(std::move(item), false); }
    void setLeftBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool animated);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) { setRightBarButtonItem_animated(std::move(item), false); }
    void setRightBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool animated);
    // The back button of the screen above this one: its title replaces this one's.
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides) { setHidesBackButton_animated(hides, false); }
    void setHidesBackButton_animated(bool hides, bool animated);

    // Internal to the layer: the bar showing the item hears of its changes.
    void setObserver(std::function<void()> changed) { changed_ = std::move(changed); }

private:
    void notify() const;
    std::string title_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<BarButtonItem> left_, right_, back_;
    bool hidesBack_ = false;
    std::function<void()> changed_;
};

}  // namespace pellox::ui
