// An item of a toolbar or navigation bar: a title, an image, a view of the screen's own,
// a system item ("完成", "取消", "编辑", ...) or a space. The bar showing it makes its button
// and follows changes of its title, image, width and enabled state.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace pellox::ui {

class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem { Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace };

class BarButtonItem {
public:
    using Action = std::function<void()>;

    BarButtonItem(const std::string& title, BarButtonItemStyle style, Action action);
    BarButtonItem(const Image& image, BarButtonItemStyle style, Action action);
    explicit BarButtonItem(std::shared_ptr<View> customView);
    BarButtonItem(BarButtonSystemItem item, Action action);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const Image& image() const { return image_; }
    void setImage(const Image& image);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    View* customView() const { return custom_.get(); }
    std::shared_ptr<View> customViewShared() const { return custom_; }
    // The width of a fixed space, or of the button (0: as wide as its content).
    double width() const { return width_; }
    void setWidth(double width);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void setAction(Action action) { action_ = std::move(action); }
    bool isFlexibleSpace() const { return system_ && *system_ == BarButtonSystemItem::FlexibleSpace; }
    bool isFixedSpace() const { return system_ && *system_ == BarButtonSystemItem::FixedSpace; }
    bool isSpace() const { return isFlexibleSpace() || isFixedSpace(); }

    // What the user's tap runs.
    void perform() const;
    // The view a bar shows for the item (its button or the custom view); null while the
    // item is on no bar, and for spaces.
    View* view() const;

    // Internal to the layer: the bar that shows the item hears of its changes.
    void setObserver(std::function<void()> changed) { changed_ = std::move(changed); }
    void setShownView(std::weak_ptr<View> view) { shown_ = std::move(view); }

private:
    void notify() const;
    std::string title_;
    Image image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::shared_ptr<View> custom_;
    std::optional<BarButtonSystemItem> system_;
    double width_ = 0;
    bool enabled_ = true;
    int tag_ = 0;
    Action action_;
    std::function<void()> changed_;
    std::weak_ptr<View> shown_;
};

}  // namespace pellox::ui
