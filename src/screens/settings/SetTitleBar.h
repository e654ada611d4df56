// The title bar the settings and tool screens draw themselves (the navigation bar stays
// hidden): the title, "返回" at the left and an optional button at the right.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pellox::ui {
class Button;
class Label;
class View;
}  // namespace pellox::ui

struct SetTitleBar {
    static constexpr double kHeight = 44;

    std::shared_ptr<pellox::ui::View> bar;
    std::shared_ptr<pellox::ui::Label> title;
    std::shared_ptr<pellox::ui::Button> back;
    std::shared_ptr<pellox::ui::Button> right;  // null without a right button

    // Added on top of the parent, across its width.
    static SetTitleBar make(pellox::ui::View& parent, const std::string& title, std::function<void()> onBack,
                            const std::string& rightTitle = {}, std::function<void()> onRight = {});
};
