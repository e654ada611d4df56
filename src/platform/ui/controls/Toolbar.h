// A bar of items along the bottom of a screen: buttons with titles or images, views of
// the screen's own and spaces, laid out from the left.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/BarStyle.h"

namespace pellox::ui {

inline constexpr double kToolbarHeight = 44.0;

class Toolbar : public View {
public:
    explicit Toolbar(const Rect& frame = {});
    ~Toolbar() override;

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems_animated(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated);
    BarStyle barStyle() const { return style_; }
    void setBarStyle(BarStyle style);
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& color);

    void layoutSubviews() override;
    Size sizeThatFits(const Size& size) const override { return {size.width > 0 ? size.width : 320, kToolbarHeight}; }
    std::string className() const override { return "Toolbar"; }

protected:
    void drawContent(Canvas& canvas) override;

private:
    void rebuild();
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> views_;
    BarStyle style_ = BarStyle::Default;
    Color tint_ = Color::rgb(0x6D84A2);
};

}  // namespace pellox::ui
