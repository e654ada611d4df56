/*
 * Lets the user find an area by keyword. One table shows two lists, and m_bIsSrch_ decides which:
 * the regions matching the typed text, or the texts searched before. Typing queries the region
 * table again, while the search button and a tap on a match also save the text to the history. A
 * tap on an old text puts it into the bar and runs the typing path. A chosen region goes to
 * areachoice::keepRegion, whose answer decides how the screen is left.
 */
#include "screens/search/Cell_Src_CityChange_Histry.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/search/AreaChoice.h"
#include "screens/search/CitySrchHistory.h"
#include "screens/search/SearchScreenParts.h"
#include "search/codetables/UICityCode.h"

using namespace pellox::ui;

// comeFrom is the caller kind; it picks the title, the attribute filter of the query and where the
// chosen region goes.
std::shared_ptr<Cell_Src_CityChange_Histry> Cell_Src_CityChange_Histry::initWithCell_CityChange_Histry(int comeFrom) {
    auto screen = CellBase::create<Cell_Src_CityChange_Histry>();
    screen->m_iComeFrom = comeFrom;
    return screen;
}

// The table and the bar were given this screen as delegate and are shared objects that may outlive
// it, so the links are cut here. Both are null if viewDidLoad did not run.
Cell_Src_CityChange_Histry::~Cell_Src_CityChange_Histry() {
    if (m_tableView_) {
        m_tableView_->setDataSource(nullptr);
        m_tableView_->setDelegate(nullptr);
    }
    if (m_searchBar_) m_searchBar_->setDelegate(nullptr);
}

void Cell_Src_CityChange_Histry::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    const char* title = m_iComeFrom == areachoice::kKindAreaSearch ? "省市区搜索" : "城市选择";
    searchui::addTitleBar(root, title, [this] { dealReturnChangeCity(); },
                          [this] { Src_CityChang_History_MaxReturnCell(); });
    m_searchBar_ = searchui::addSearchBar(root, this, "输入城市名或首字母", 1);
    m_tableView_ = searchui::addTable(root, searchui::kBarHeight + kSearchBarHeight, this, this, 2);
    // The cities found while typing: the last one stays above the keyboard.
    m_tableView_->setKeepsClearOfKeyboard(true);
    // Within this class the history is read here once and again after a save or a clear, so other
    // changes to the store do not show by themselves.
    getHistoryDataFromEDB();
}

void Cell_Src_CityChange_Histry::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
}

// The bar takes the keyboard once the screen is in the window.
void Cell_Src_CityChange_Histry::viewDidAppear(bool animated) {
    Cell_Src_Base::viewDidAppear(animated);
    m_searchBar_->becomeFirstResponder();
}

void Cell_Src_CityChange_Histry::dealReturnChangeCity() { returnLastCell(false); }

void Cell_Src_CityChange_Histry::Src_CityChang_History_MaxReturnCell() { MaxReturnCell(true); }

// The 2 counts this screen and the area screen that pushed it. It holds only while this screen
// lies directly on top of that one.
void Cell_Src_CityChange_Histry::dealReturnBtn() {
    setAnimation_subType(6, 0);
    returnNumCell_admin(2, false);
}

// No stored history becomes an empty vector, so the rest of the class has a single empty case to
// handle.
void Cell_Src_CityChange_Histry::getHistoryDataFromEDB() {
    m_arrHistoryData_ = CitySrchHistory::Instance().getSrchHistroyRecords().value_or(std::vector<std::string>());
}

// Only the first entry is compared. With "北京", "上海" stored, "北京" is skipped, while "上海" is handed
// to the store again. The list is then re-read so that m_arrHistoryData_ matches what the store
// kept.
void Cell_Src_CityChange_Histry::saveToEDBWithHistoryData(const std::string& text) {
    if (text.empty()) return;
    if (!m_arrHistoryData_.empty() && m_arrHistoryData_.front() == text) return;
    CitySrchHistory::Instance().insertSrchHistroyRecord(text);
    getHistoryDataFromEDB();
}

// Asks for the number of matches first, sizes the buffer to it and then reads the records. Both
// calls must get the same text and attribute, or the count would not fit the data. The old matches
// are cleared up front, so no match or a failed read leaves an empty list instead of stale rows.
// The caller sets m_bIsSrch_ and reloads the table.
void Cell_Src_CityChange_Histry::getSrchCityData(const std::string& text) {
    m_addrRslt.clear();
    // The fine kinds leave out attr 0; the city kinds districts (attr 4) and provinces.
    const int attr = areachoice::isFineKind(m_iComeFrom) ? 0 : static_cast<int>(kRegionAttrDistrict);
    UICityCode* table = UICityCode::Instance();
    const int count = table->getAddrCntSrchWithStr_CityAttr(text.c_str(), attr);
    if (count <= 0) return;
    m_addrRslt.resize(count);
    int read = 0;
    // A result other than 0 is a failure; read is then set to 0, which drops the blank records
    // made by the resize.
    if (table->getAddrDataSrchWithStr_CityAttr_Cnts_OutData_OutCnt(text.c_str(), attr, count, m_addrRslt.data(),
                                                                   &read) != 0)
        read = 0;
    // Keeps the size within the buffer: with a count of 12, a read of 9 leaves 9 rows, 15 leaves
    // 12 and a negative value leaves none.
    m_addrRslt.resize(std::clamp(read, 0, count));
}

// Empty text switches back to the history without a query. The old matches stay in m_addrRslt but
// are not shown, because the flag is false. The reload is needed in both cases, since the table
// may be changing from one list to the other.
void Cell_Src_CityChange_Histry::searchBar_textDidChange(SearchBar&, const std::string& text) {
    m_bIsSrch_ = !text.empty();
    if (m_bIsSrch_) getSrchCityData(text);
    m_tableView_->reloadData();
}

// Text made only of blanks gets the toast and returns before the flag, the matches or the history
// change. Otherwise the trimmed text is both searched and saved.
void Cell_Src_CityChange_Histry::searchBarSearchButtonClicked(SearchBar& bar) {
    const std::string text = searchui::trimmed(bar.textValue());
    if (text.empty()) {
        showToast("请输入关键字或首字母");
        return;
    }
    m_bIsSrch_ = true;
    getSrchCityData(text);
    saveToEDBWithHistoryData(text);
    m_tableView_->reloadData();
}

// Dragging the list puts the keyboard away, which gives the rows its space.
void Cell_Src_CityChange_Histry::scrollViewWillBeginDragging(ScrollView&) { m_searchBar_->resignFirstResponder(); }

// The history count comes from the helper and not from size(), because that list can also hold a
// clear row that is no entry of the vector.
int Cell_Src_CityChange_Histry::tableView_numberOfRowsInSection(TableView&, int) {
    return m_bIsSrch_ ? static_cast<int>(m_addrRslt.size()) : searchui::historyRowCount(m_arrHistoryData_);
}

std::shared_ptr<TableViewCell> Cell_Src_CityChange_Histry::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& path) {
    // History rows and matches use different reuse identifiers, so a recycled cell of one list
    // does not turn up in the other.
    if (!m_bIsSrch_) return searchui::historyCell(table, m_arrHistoryData_, path.row, "CityChangeHistory");
    auto cell = table.dequeueReusableCellWithIdentifier("CityChangeFound");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "CityChangeFound");
    cell->textLabel()->setFont(Font::systemFont(18));
    // A row outside the matches gets an empty text, which also wipes what a recycled cell showed
    // before.
    const bool inRange = path.row >= 0 && path.row < static_cast<int>(m_addrRslt.size());
    cell->textLabel()->setText(inRange ? UICityCode::Instance()->getCityNameInfo(m_addrRslt[path.row]) : std::string());
    return cell;
}

void Cell_Src_CityChange_Histry::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    if (m_bIsSrch_) {
        if (path.row < 0 || path.row >= static_cast<int>(m_addrRslt.size())) return;
        // Saves what the user typed, not the name of the tapped region, and does so before choose
        // leaves the screen.
        saveToEDBWithHistoryData(searchui::trimmed(m_searchBar_->textValue()));
        choose(m_addrRslt[path.row]);
        return;
    }
    // Tested before the bounds check, because the clear row is not an index into the history. With
    // nothing stored, the tap asks no question.
    if (searchui::isClearHistoryRow(m_arrHistoryData_, path.row)) {
        if (!m_arrHistoryData_.empty())
            creatDialog_message_title_type(kDialogClearHistory, searchui::kClearHistoryQuestion,
                                           searchui::kClearHistoryQuestion, kDialogYesNo);
        return;
    }
    if (path.row < 0 || path.row >= static_cast<int>(m_arrHistoryData_.size())) return;
    const std::string text = m_arrHistoryData_[path.row];
    m_searchBar_->setText(text);
    // Runs the typing handler directly, so the matches for the old text appear at once and the
    // table leaves the history list. Nothing is saved until a match or the search button is
    // tapped.
    searchBar_textDidChange(*m_searchBar_, text);
}

// Only button 0 of the clear question goes on. The store is cleared first, then re-read and shown,
// so the table displays what the store really holds.
void Cell_Src_CityChange_Histry::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    if (index != 0 || dialogId() != kDialogClearHistory) return;
    CitySrchHistory::Instance().clearSrchHistroyRecords();
    getHistoryDataFromEDB();
    m_tableView_->reloadData();
}

// A true result from keepRegion ends with MaxReturnCell; false goes back past the area screen to
// whoever opened it.
void Cell_Src_CityChange_Histry::choose(const CityCodeRecord& region) {
    if (areachoice::keepRegion(m_iComeFrom, region)) {
        MaxReturnCell(true);
    } else {
        dealReturnBtn();
    }
}
