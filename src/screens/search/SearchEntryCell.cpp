/*
 * Runs a search entry screen whose texts, history store and search calls come from the derived
 * class through virtual methods. The table is drawn from m_history, so a change to the stored
 * history is followed by getHistoryDataFromEDB and then reloadData. A search key press trims the
 * text, shows the wait dialog, starts the search and stores the text, in that order. The area
 * button shows the chosen area, and its code is handed to the area choice when that opens.
 */
#include "screens/search/SearchEntryCell.h"

#include <algorithm>
#include <cmath>

#include "engine/events/EventIds.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/search/Cell_Src_City_Change.h"
#include "screens/search/SearchScreenParts.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

// The table and the bar are shared objects that may outlive this screen, so their pointers back to
// it are cleared. Either is null if the view was never loaded.
SearchEntryCell::~SearchEntryCell() {
    if (m_tableView_) {
        m_tableView_->setDataSource(nullptr);
        m_tableView_->setDelegate(nullptr);
    }
    if (m_searchBar_) m_searchBar_->setDelegate(nullptr);
}

void SearchEntryCell::initMemberVal() {
    Cell_Src_Base::initMemberVal();
    m_iCityCode_ = searchui::kDefaultAreaCode;
    m_bCityCodeUpdata_ = false;
}

void SearchEntryCell::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void SearchEntryCell::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

void SearchEntryCell::bindME() {
    Cell_Src_Base::bindME();
    // This event is what lets an area choice that had to wait for the region table go on.
    SubscribeEvent_usEventID(EVENT_ID_CITY_CODE_UPDATED, [this](const auto&) { dealCityCodeUpdataFinish(); });
}

void SearchEntryCell::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    const Texts t = texts();
    m_naviItem = searchui::addTitleBar(root, t.title, [this] { returnLastCell(); }).item;
    // The area takes the bar's room right of the title; a long name is cut with "…" there.
    const double width = root.bounds().size.width;
    // Rounded up to a whole point before the gap of 6: a title ending at 190.4 in a width of 320
    // gives left 197 and a button 118 wide. The max below keeps the width from going negative
    // after a very long title.
    const double left = std::ceil(searchui::titleBarTitleFrame(width, t.title).maxX()) + 6;
    m_btnCityName_ = searchui::addButton(root, "m_btnCityName", 1, searchui::kDefaultAreaName,
                                         Rect(left, 7, std::max(0.0, width - 5 - left), 30),
                                         [this] { dealChangeCity(); });
    m_searchBar_ = searchui::addSearchBar(root, this, t.placeholder, 2);
    m_tableView_ = searchui::addTable(root, searchui::kBarHeight + kSearchBarHeight, this, this, 3);
    // The bar keeps the keyboard up: "清除历史输入", the last row, stays above it.
    m_tableView_->setKeepsClearOfKeyboard(true);
}

void SearchEntryCell::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    // Read again at each appearance, and before the reload, since the rows come from m_history.
    // The area is refreshed here too, so a choice made on the screen pushed from here shows on
    // return.
    getHistoryDataFromEDB();
    m_tableView_->reloadData();
    cityNameSet();
}

// The bar takes the keyboard once the screen is in the window.
void SearchEntryCell::viewDidAppear(bool animated) {
    Cell_Src_Base::viewDidAppear(animated);
    m_searchBar_->becomeFirstResponder();
}

void SearchEntryCell::returnLastCell() { Cell::returnLastCell(true); }

std::string SearchEntryCell::areaTitle() const { return searchui::searchArea(areaRecord()).title; }

// Code and title are taken from the same lookup, so the area handed to openCityChange is the one
// the button shows.
void SearchEntryCell::cityNameSet() {
    const searchui::SearchArea area = searchui::searchArea(areaRecord());
    m_iCityCode_ = area.code;
    m_btnCityName_->setTitle_forState(area.title, kControlStateNormal);
}

void SearchEntryCell::getHistoryDataFromEDB() { m_history = readHistory(); }

void SearchEntryCell::saveToEDBWithHistoryData(const std::string& text) {
    // Only the newest entry is compared: with "a" newest and "b" below it, typing "a" stores
    // nothing, while typing "b" goes to the store, whose new order is then read back.
    if (text.empty() || (!m_history.empty() && m_history.front() == text)) return;
    storeHistory(text);
    getHistoryDataFromEDB();
}

void SearchEntryCell::searchBarSearchButtonClicked(SearchBar& bar) {
    const std::string text = searchui::trimmed(bar.textValue());
    // Text that is empty after trimming gets only the toast: no search starts and the history
    // stays as it is.
    if (text.empty()) {
        showToast(texts().emptyToast);
        return;
    }
    searchui::showSearchWait(*this, kDialogSearching);
    startSearch(text);
    saveToEDBWithHistoryData(text);
    // Storing refreshes m_history but not the table, so the rows are reloaded here.
    m_tableView_->reloadData();
}

void SearchEntryCell::scrollViewWillBeginDragging(ScrollView&) { m_searchBar_->resignFirstResponder(); }

int SearchEntryCell::tableView_numberOfRowsInSection(TableView&, int) { return searchui::historyRowCount(m_history); }

std::shared_ptr<TableViewCell> SearchEntryCell::tableView_cellForRowAtIndexPath(TableView& table,
                                                                               const IndexPath& path) {
    return searchui::historyCell(table, m_history, path.row, texts().reuseIdentifier);
}

void SearchEntryCell::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    // Tested before the range check, which would otherwise drop this row as lying past the texts.
    // With an empty history the tap asks nothing.
    if (searchui::isClearHistoryRow(m_history, path.row)) {
        if (!m_history.empty())
            creatDialog_message_title_type(kDialogClearHistory, "", searchui::kClearHistoryQuestion, kDialogYesNo);
        return;
    }
    if (path.row < 0 || path.row >= static_cast<int>(m_history.size())) return;
    // Picking a text only puts it in the bar for editing; the search still waits for the search
    // key.
    m_searchBar_->setText(m_history[path.row]);
    m_searchBar_->becomeFirstResponder();
}

void SearchEntryCell::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    // Only button 0 acts. For the history question it confirms the clearing; for other dialogs it
    // falls through to cancelSearch, so a new dialog needs its own branch above that call.
    if (index != 0) return;
    if (dialogId() == kDialogClearHistory) {
        clearHistory();
        getHistoryDataFromEDB();
        m_tableView_->reloadData();
        return;
    }
    cancelSearch();
}

void SearchEntryCell::dealChangeCity() {
    // The same flag and the same opening step go to areaTableReady below, so the choice opens
    // either from this tap or once the table's event arrives.
    searchui::openAreaChoiceWhenReady(*this, m_bCityCodeUpdata_, kDialogCityTable, [this] { openCityChange(); });
}

void SearchEntryCell::dealCityCodeUpdataFinish() {
    searchui::areaTableReady(*this, m_bCityCodeUpdata_, [this] { openCityChange(); });
}

void SearchEntryCell::openCityChange() {
    setAnimation_subType(5, 0);
    pushToViewController_animated(Cell_Src_City_Change::initWithCell_City_Change_cityCode(areaKind(), m_iCityCode_),
                                  false);
}
