// The bar at the top of a screen: the top item's title in the middle, its left item (or
// a back button to the item below) and its right item. A tap on the back button asks the
// delegate, then pops the top item.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/controls/BarStyle.h"
#include "platform/ui/controls/NavigationItem.h"

namespace pellox::ui {

class Button;
class Label;
class NavigationBar;

class NavigationBarDelegate {
public:
    virtual ~NavigationBarDelegate() = default;
    virtual bool navigationBar_shouldPushItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) { return true; }
    virtual void navigationBar_didPushItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) {}
    virtual bool navigationBar_shouldPopItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) { return true; }
    virtual void navigationBar_didPopItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) {}
};

inline constexpr double kNavigationBarHeight = 44.0;
// The back button's caption when the item below has no title, or one too long to fit.
inline constexpr const char* kBackButtonTitle = "返回";

class NavigationBar : public View {
public:
    explicit NavigationBar(const Rect& frame = {});
    ~NavigationBar() override;

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems_animated(std::vector<std::shared_ptr<NavigationItem>> items, bool animated);
    void pushNavigationItem_animated(std::shared_ptr<NavigationItem> item, bool animated);
    // The item taken off, or null when none was there.
    std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated);
    NavigationItem* topItem() const { return items_.empty() ? nullptr : items_.back().get(); }
    NavigationItem* backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2].get(); }

    BarStyle barStyle() const { return style_; }
    void setBarStyle(BarStyle style);
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& color);
    NavigationBarDelegate* delegate() const { return delegate_; }
    void setDelegate(NavigationBarDelegate* delegate) { delegate_ = delegate; }  // not owned

    // The back button while it shows (tests tap it).
    Button* backButton() const;

    void layoutSubviews() override;
    Size sizeThatFits(const Size& size) const override {
        return {size.width > 0 ? size.width : 320, kNavigationBarHeight};
    }
    std::string className() const override { return "NavigationBar"; }
    std::string text() const override;

protected:
    void drawContent(Canvas& canvas) override;

private:
    void rebuild();
    void backTapped();
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::vector<std::shared_ptr<View>> shown_;  // the views of the top item, for removal
    std::shared_ptr<Button> back_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<View> left_, right_, titleView_;
    BarStyle style_ = BarStyle::Default;
    Color tint_ = Color::rgb(0x6D84A2);
    NavigationBarDelegate* delegate_ = nullptr;
};

}  // namespace pellox::ui
