/*
 * Holds what a bar needs to show an item and tells the bar when that changes. The setters defined
 * here store the value and call notify(), which runs the observer if one is set, even when the
 * value is the same as before. A tap comes back through perform().
 */
#include "platform/ui/controls/BarButtonItem.h"

#include "platform/ui/View.h"

namespace pellox::ui {
namespace {

std::string systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done: return "完成";
        case BarButtonSystemItem::Cancel: return "取消";
        case BarButtonSystemItem::Edit: return "编辑";
        case BarButtonSystemItem::Save: return "存储";
        case BarButtonSystemItem::Add: return "+";
        // Only the two kinds of space get here.
        default: return {};
    }
}

}  // namespace

BarButtonItem::BarButtonItem(const std::string& title, BarButtonItemStyle style, Action action)
    : title_(title), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(const Image& image, BarButtonItemStyle style, Action action)
    : image_(image), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : custom_(std::move(customView)) {}

BarButtonItem::BarButtonItem(BarButtonSystemItem item, Action action)
    : title_(systemTitle(item)),
      style_(item == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered),
      system_(item),
      action_(std::move(action)) {}

void BarButtonItem::setTitle(const std::string& title) {
    title_ = title;
    notify();
}
void BarButtonItem::setImage(const Image& image) {
    image_ = image;
    notify();
}
void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    notify();
}
void BarButtonItem::setWidth(double width) {
    // A negative width becomes 0, which for a button means as wide as its content.
    width_ = width < 0 ? 0 : width;
    notify();
}
void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    notify();
}

void BarButtonItem::notify() const {
    if (changed_) changed_();
}

void BarButtonItem::perform() const {
    if (enabled_ && action_) {
        // Replacing action_ during the call would destroy the function being run, so a local copy
        // runs instead.
        const Action a = action_;  // the action may replace itself
        a();
    }
}

View* BarButtonItem::view() const {
    if (isSpace()) return nullptr;
    // The item holds the view only weakly: the pointer is good as long as something else owns the
    // view, and null after that.
    return shown_.lock().get();
}

}  // namespace pellox::ui
