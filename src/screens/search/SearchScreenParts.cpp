/*
 * Builds and drives the pieces that several search screens have in common: title bar, table,
 * history rows, waiting dialogs and the choice of the area to search. The functions keep no state
 * of their own; a screen passes in its root view, its history texts or its waiting flag and keeps
 * what comes back. Some work in pairs: openAreaChoiceWhenReady sets the flag that areaTableReady
 * later clears, and historyRowCount, isClearHistoryRow, historyCell and historyRowTapped share one
 * row layout, so a change to that layout must reach all four.
 */
#include "screens/search/SearchScreenParts.h"

#include <cstring>

#include "guide/area/AreaGuide.h"
#include "guide/area/AreaInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/SearchBar.h"
#include "platform/ui/text/Utf8.h"
#include "screens/framework/Cell.h"
#include "screens/framework/UILib_UIDef.h"
#include "search/codetables/UICityCode.h"

using namespace pellox::ui;

namespace searchui {

namespace {

constexpr double kTitleFontSize = 20;  // the bar's own title

// A title too wide for the room between the bar's buttons (two road names) gets a
// smaller font, then a second line; null when the bar's own title fits.
std::shared_ptr<Label> fittedTitle(const std::string& title, double room) {
    auto label = std::make_shared<Label>();
    label->setText(title);
    label->setTextColor(whiteColor());
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::boldSystemFont(kTitleFontSize));
    // Null tells addTitleBar to leave the title to the navigation item, which already has the
    // text.
    if (label->sizeThatFits({}).width <= room) return nullptr;
    // Tries 19 down to 13 points and stops at the first size that fits. If none does, the label
    // stays at 13 points and the next test gives it two lines.
    for (double size = 19; size >= 13; --size) {
        label->setFont(Font::boldSystemFont(size));
        if (label->sizeThatFits({}).width <= room) break;
    }
    if (label->sizeThatFits({}).width > room) label->setNumberOfLines(2);
    label->setFrame(Rect(0, 0, room, kBarHeight));
    label->setName("m_titleLabel");
    return label;
}

}  // namespace

TitleBar addTitleBar(View& root, const std::string& title, std::function<void()> back, std::function<void()> home) {
    TitleBar parts;
    const double width = root.bounds().size.width;
    parts.bar = std::make_shared<NavigationBar>(Rect(0, 0, width, kBarHeight));
    parts.bar->setName("m_naviBar");
    parts.item = std::make_shared<NavigationItem>(title);
    // Each button ends 55 points in from its side, and 62 leaves a gap of 7 more. The room is
    // taken off both sides, even without a home button, because the title is centred: a 320 wide
    // bar leaves 196.
    if (auto fitted = fittedTitle(title, width - 2 * 62)) parts.item->setTitleView(std::move(fitted));
    parts.bar->setItems_animated({parts.item}, false);
    root.addSubview(parts.bar);
    parts.back = addButton(root, "returnBtn", 101, "返回", Rect(5, 7, 50, 30), std::move(back));
    if (home) parts.home = addButton(root, "maxReturnBtn", 102, "地图", Rect(width - 55, 7, 50, 30), std::move(home));
    return parts;
}

// Measures at the full title size, without the shrinking done by fittedTitle. On a 320 wide bar a
// text of 100 by 24 gives the frame (110, 10, 100, 24).
Rect titleBarTitleFrame(double barWidth, const std::string& title) {
    const Size s = Font::boldSystemFont(kTitleFontSize).sizeOfText(title);
    return Rect((barWidth - s.width) / 2, (kBarHeight - s.height) / 2, s.width, s.height);
}

std::shared_ptr<Button> addButton(View& parent, const std::string& name, int tag, const std::string& title,
                                  const Rect& frame, std::function<void()> action) {
    auto button = std::make_shared<Button>(frame);
    button->setName(name);
    button->setTag(tag);
    button->setTitle_forState(title, kControlStateNormal);
    button->addTarget(ControlEvent::TouchUpInside, std::move(action));
    parent.addSubview(button);
    return button;
}

std::shared_ptr<SearchBar> addSearchBar(View& root, SearchBarDelegate* delegate, const std::string& placeholder,
                                        int tag) {
    auto bar = std::make_shared<SearchBar>(Rect(0, kBarHeight, root.bounds().size.width, kSearchBarHeight));
    bar->setName("m_searchBar");
    bar->setTag(tag);
    bar->setPlaceholder(placeholder);
    bar->setDelegate(delegate);
    root.addSubview(bar);
    return bar;
}

// The table is given plain pointers to its source and delegate. An owner that can go before the
// table must set both back to null, as the SearchPagedList destructor does.
std::shared_ptr<TableView> addTable(View& root, double top, TableViewDataSource* source, TableViewDelegate* delegate,
                                    int tag) {
    auto table = std::make_shared<TableView>(belowBar(root, top));
    table->setName("m_tableView");
    table->setTag(tag);
    table->setDataSource(source);
    table->setDelegate(delegate);
    root.addSubview(table);
    return table;
}

Rect belowBar(const View& root, double top) {
    const Rect bounds = root.bounds();
    return Rect(0, top, bounds.size.width, bounds.size.height - top);
}

std::string trimmed(const std::string& text) { return pellox::ui::trimmedBlanks(text); }

void showSearchWait(Cell& screen, int dialogId) {
    screen.creatDialog_message_title_type(dialogId, "搜索中...", "数据正在获取中...", kDialogWaitCancel);
}

void openAreaChoiceWhenReady(Cell& screen, bool& waiting, int dialogId, const std::function<void()>& open) {
    // State 1 is the only one that waits; in any other state the choice opens within this call.
    waiting = UICityCode::Instance()->checkAdrCodeState() == 1;
    if (waiting)
        screen.creatDialog_message_title_type(dialogId, "数据正在获取中...", "数据正在获取中...", kDialogWait);
    else
        open();
}

void areaTableReady(Cell& screen, bool& waiting, const std::function<void()>& open) {
    // The event can also come when this screen did not ask for the choice, and must then open
    // nothing. Clearing the flag before opening keeps a second event from opening the choice
    // twice.
    if (!waiting) return;
    waiting = false;
    screen.cancelDialog();
    open();
}

// The extra row is the clearing row, so the count is never 0. With three texts, rows 0 to 2 are
// texts and row 3 clears.
int historyRowCount(const std::vector<std::string>& texts) { return static_cast<int>(texts.size()) + 1; }

bool isClearHistoryRow(const std::vector<std::string>& texts, int row) {
    return row == static_cast<int>(texts.size());
}

std::shared_ptr<TableViewCell> historyCell(TableView& table, const std::vector<std::string>& texts, int row,
                                           const std::string& reuseIdentifier) {
    auto cell = table.dequeueReusableCellWithIdentifier(reuseIdentifier);
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
    // A reused cell may have served as either kind of row, so both branches set the same
    // properties: text, font, alignment, colour, selection style and interaction. A property set
    // in only one branch would show up on the wrong rows.
    Label* label = cell->textLabel();
    if (row >= 0 && row < static_cast<int>(texts.size())) {
        label->setText(texts[row]);
        label->setFont(Font::systemFont(18));
        label->setTextAlignment(TextAlignment::Left);
        label->setTextColor(blackColor());
        cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
        cell->setUserInteractionEnabled(true);
        return cell;
    }
    label->setText("清除历史输入");
    label->setFont(Font::systemFont(12));
    label->setTextAlignment(TextAlignment::Center);
    const bool empty = texts.empty();
    label->setTextColor(empty ? whiteColor() : grayColor(0.375f));
    cell->setSelectionStyle(empty ? TableViewCellSelectionStyle::None : TableViewCellSelectionStyle::Blue);
    cell->setUserInteractionEnabled(!empty);
    return cell;
}

bool historyRowTapped(Cell& screen, TableView& table, const IndexPath& path, const std::vector<std::string>& texts,
                      int clearDialogId, SearchBar& bar) {
    table.deselectRowAtIndexPath_animated(path, true);
    // The clearing row is tested first because its index equals the number of texts and would
    // otherwise be turned away by the range check below. Its answer is false even when the
    // question is shown, since nothing was put into the bar.
    if (isClearHistoryRow(texts, path.row)) {
        if (!texts.empty()) screen.creatDialog_message_title_type(clearDialogId, "", kClearHistoryQuestion, kDialogYesNo);
        return false;
    }
    if (path.row < 0 || path.row >= static_cast<int>(texts.size())) return false;
    bar.setText(texts[static_cast<size_t>(path.row)]);
    return true;
}

std::string currentAreaTitle(int* code) {
    stAreaInfo_t area;
    LocationService::GetAreaInf(&area);
    // The code is written before the early return, so a caller that passes a pointer gets 0 for an
    // unknown area. Callers that need only the title may pass null.
    if (code) *code = area.iClassCode;
    if (area.iClassCode == 0) return {};
    // Goes from the narrowest name to the widest. With district D, province P and city C the title
    // is "D(PC)"; without a district it is "C(P)".
    if (!area.acDownTown.empty()) return area.acDownTown + "(" + area.acProvince + area.acCity + ")";
    if (!area.acCity.empty() && !area.acProvince.empty()) return area.acCity + "(" + area.acProvince + ")";
    return area.acProvince;
}

SearchArea searchArea(const UICityInfo* record) {
    SearchArea area;
    int current = 0;
    const std::string currentTitle = currentAreaTitle(&current);
    // The length is bounded by the field's size, so a name that fills the field without a
    // terminator is not read past its end.
    if (record) area.title.assign(record->name, strnlen(record->name, sizeof record->name));
    // Title and code fall back separately. A record with a name but code 0 keeps its name and
    // takes the current area's code; with no current area either, the code stays at the default
    // that SearchArea starts with.
    if (area.title.empty()) area.title = currentTitle.empty() ? kDefaultAreaName : currentTitle;
    if (record && record->code != 0) area.code = record->code;
    else if (current != 0) area.code = current;
    return area;
}

void setCentredImage(ImageView& view, const Image& image) {
    const Rect frame = view.frame();
    // The centre is taken before the frame changes, so images of different sizes stay on one spot.
    // A 20 by 20 frame at (10, 10) has its centre at (20, 20), and a 30 by 40 image then gets its
    // origin at (5, 0). A null image keeps the present size.
    const Point centre(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
    const Size size = image.isNull() ? frame.size : image.size();
    view.setRotation(0);
    view.setFrame(Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height));
    view.setImage(image);
}

bool restsAtEnd(const ScrollView& list) {
    // The range's end: with the keyboard up, where the last row stands above it.
    const ScrollRange range = list.verticalRange();
    // A list shorter than its view has no range to scroll and counts as resting at its end.
    // Otherwise the offset must equal the end exactly, so a list pulled beyond it does not count.
    return range.max <= range.min || list.contentOffset().y == range.max;
}

}  // namespace searchui
