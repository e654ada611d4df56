// What the feedback chat and the message list share: their title bar with the return /
// delete button on the left and the edit button on the right, and how they write times.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pellox::ui {
class BarButtonItem;
class Button;
class NavigationBar;
class NavigationItem;
class View;
}  // namespace pellox::ui

namespace messageui {

inline constexpr double kBarHeight = 44;
inline constexpr const char* kEditTitle = "编辑";
inline constexpr const char* kDoneTitle = "完成";
inline constexpr const char* kDeleteTitle = "删除";

struct TitleBar {
    std::shared_ptr<pellox::ui::NavigationBar> bar;
    std::shared_ptr<pellox::ui::NavigationItem> item;
    std::shared_ptr<pellox::ui::Button> left;
    std::shared_ptr<pellox::ui::BarButtonItem> edit;
    std::string editName;
};

// The bar across the top of root; the left button is named leftName, the right item
// (named editName) reads "编辑".
TitleBar addTitleBar(pellox::ui::View& root, const std::string& title, const std::string& leftName,
                     std::function<void()> left, const std::string& editName, std::function<void()> edit);
// Changes the right item; the bar makes its button anew, which gets the item's name again.
void setEdit(TitleBar& bar, const std::string& title, bool enabled = true);
// The left button as the way back (no title) or as "删除" in edit mode.
void showReturnLook(pellox::ui::Button& button);
void showDeleteLook(pellox::ui::Button& button);

// Local calendar time, "yyyy-MM-dd  HH:mm:ss" (two spaces, 24-hour clock).
std::string timeText(double secondsSince1970);

}  // namespace messageui
