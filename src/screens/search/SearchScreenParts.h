// What the search screens share: the title bar with its back and map buttons, the input
// history rows with their clearing row, the waiting dialog of a search, the trimmed
// keyword and the title of the current administrative area.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace pellox::gfx {
class Image;
}
namespace pellox::ui {
class Button;
class ImageView;
class NavigationBar;
class NavigationItem;
class ScrollView;
class SearchBar;
class SearchBarDelegate;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class TableViewCell;
class View;
struct IndexPath;
}  // namespace pellox::ui

class Cell;
struct UICityInfo;

namespace searchui {

inline constexpr double kBarHeight = 44;
inline constexpr int kDialogIdSearching = 2;

struct TitleBar {
    std::shared_ptr<pellox::ui::NavigationBar> bar;
    std::shared_ptr<pellox::ui::NavigationItem> item;
    std::shared_ptr<pellox::ui::Button> back;
    std::shared_ptr<pellox::ui::Button> home;  // null without a home action
};

// A bar across the top of the root with "返回" and, when given, "地图" (back to the map).
TitleBar addTitleBar(pellox::ui::View& root, const std::string& title, std::function<void()> back,
                     std::function<void()> home = {});
// Where the bar's own title text stands (centred on a bar of that width), for a control
// beside it to keep clear of.
pellox::ui::Rect titleBarTitleFrame(double barWidth, const std::string& title);
std::shared_ptr<pellox::ui::Button> addButton(pellox::ui::View& parent, const std::string& name, int tag,
                                              const std::string& title, const pellox::ui::Rect& frame,
                                              std::function<void()> action);
// A search bar right below the title bar, and a list under a given top; both named as
// the screens' fields are.
std::shared_ptr<pellox::ui::SearchBar> addSearchBar(pellox::ui::View& root, pellox::ui::SearchBarDelegate* delegate,
                                                    const std::string& placeholder, int tag);
std::shared_ptr<pellox::ui::TableView> addTable(pellox::ui::View& root, double top,
                                                pellox::ui::TableViewDataSource* source,
                                                pellox::ui::TableViewDelegate* delegate, int tag);
// The content below the bar.
pellox::ui::Rect belowBar(const pellox::ui::View& root, double top = kBarHeight);

// Blanks cut from both ends, by the one rule of blank input (platform/ui/text/Utf8.h).
std::string trimmed(const std::string& text);

// The waiting dialog of a search: spinner and "取消".
void showSearchWait(Cell& screen, int dialogId);
// The area choice opens at once, or, while the region table is being rewritten, once its
// end-of-rewrite event comes (`areaTableReady`), a waiting dialog meanwhile; `waiting`
// remembers which.
void openAreaChoiceWhenReady(Cell& screen, bool& waiting, int dialogId, const std::function<void()>& open);
void areaTableReady(Cell& screen, bool& waiting, const std::function<void()>& open);

// Input history rows: the texts newest first, then "清除历史输入", which is white and
// cannot be chosen while there is no text.
int historyRowCount(const std::vector<std::string>& texts);
bool isClearHistoryRow(const std::vector<std::string>& texts, int row);
std::shared_ptr<pellox::ui::TableViewCell> historyCell(pellox::ui::TableView& table,
                                                       const std::vector<std::string>& texts, int row,
                                                       const std::string& reuseIdentifier);
inline constexpr const char* kClearHistoryQuestion = "确认清空历史输入吗？";
// A tapped history row, deselected: the clearing row asks to clear (dialog id given) while
// there is a text; a text row puts its text into the bar. YES when a text was put.
bool historyRowTapped(Cell& screen, pellox::ui::TableView& table, const pellox::ui::IndexPath& path,
                      const std::vector<std::string>& texts, int clearDialogId, pellox::ui::SearchBar& bar);

// "district(provincecity)", "city(province)" or "province" of the current administrative
// area; empty when the area is unknown. Its class code goes to *code (0 when unknown).
std::string currentAreaTitle(int* code);
inline constexpr const char* kDefaultAreaName = "北京市";
inline constexpr int kDefaultAreaCode = 110000;

// The area searched: the chosen-city record's name and code when set, else the current
// area's, else the default.
struct SearchArea {
    std::string title;
    int code = kDefaultAreaCode;
};
SearchArea searchArea(const UICityInfo* record);

// An image view sized to its image about the centre it was laid out on, unturned.
void setCentredImage(pellox::ui::ImageView& view, const pellox::gfx::Image& image);

// A list rests at its end, above the keyboard while one shows (or is shorter than its
// view): time for the next page.
bool restsAtEnd(const pellox::ui::ScrollView& list);

}  // namespace searchui
