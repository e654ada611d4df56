// What the settings and tool screens draw themselves (the navigation bar stays hidden):
// the title bar with the title, "返回" at the left and an optional button at the right,
// and the grouped table below it.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pellox::ui {
class Button;
class Label;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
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

// The screen's grouped table filling the parent below the title bar, served by the screen.
std::shared_ptr<pellox::ui::TableView> makeSetTable(pellox::ui::View& parent, const std::string& name,
                                                    pellox::ui::TableViewDataSource* source,
                                                    pellox::ui::TableViewDelegate* delegate);
// The table forgets its screen (before the screen goes).
void releaseSetTable(pellox::ui::TableView* table);
