/*
 * Stores each part of the item, then calls the observer, which therefore reads the new value.
 * Setting an equal value notifies as well, and the animated flags have no effect.
 */
#include "platform/ui/controls/NavigationItem.h"

namespace pellox::ui {

void NavigationItem::setTitle(const std::string& title) {
    title_ = title;
    notify();
}
void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    notify();
}
void NavigationItem::setLeftBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool) {
    left_ = std::move(item);
    notify();
}
void NavigationItem::setRightBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool) {
    right_ = std::move(item);
    notify();
}
void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    notify();
}
void NavigationItem::setHidesBackButton_animated(bool hides, bool) {
    hidesBack_ = hides;
    notify();
}
void NavigationItem::notify() const {
    // Without an observer the function is empty, and calling it would throw.
    if (changed_) changed_();
}

}  // namespace pellox::ui
