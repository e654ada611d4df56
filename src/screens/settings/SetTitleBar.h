// What the settings and tool screens draw themselves (the navigation bar stays hidden):
// the title bar with the title, "返回" at the left and an optional button at the right,
// and the grouped table below it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pellox::ui {
class Button;
class Label;
class TableView;
class TableViewCell;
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

// The menu screens' rows (more menu, help): the titles of sections 0 to 2, and a cell of
// the value style with the 15-point black title and a disclosure mark (a bare cell for a
// row outside the titles).
struct SetMenuSections {
    const std::vector<std::string>* sections[3];

    const std::vector<std::string>* titles(int section) const;
    int rows(int section) const;
    std::shared_ptr<pellox::ui::TableViewCell> cell(int section, int row) const;
};
