/*
 * Shows a table of history rows whose check marks decide whether the search histories are erased.
 * A tap flips the row's slot in m_stCellState and moves m_iSelectCellCnt with it, and that count
 * switches the clear button in the title bar. The button itself erases nothing: it opens a yes/no
 * dialog, and the dialog's answer runs clearData and then leaves the screen.
 */
#include "screens/settings/Cell_Set_DataClear.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/search/CitySrchHistory.h"
#include "screens/search/RoadSrchHistory.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

// The table was built with this screen as its data source and delegate, so it is released before
// the screen's members go.
Cell_Set_DataClear::~Cell_Set_DataClear() { releaseSetTable(m_table.get()); }

void Cell_Set_DataClear::initMemberVal() {
    Cell_Set_Base::initMemberVal();
    m_section1Title = {"历史数据"};
    m_stCellState[0] = m_stCellState[1] = 0;
    m_iSelectCellCnt = 0;
}

void Cell_Set_DataClear::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    view()->setBackgroundColor(Color::rgb(0xE8ECF0));
    m_titleBar = SetTitleBar::make(*view(), "清除历史数据", [this] { dealReturnBtn(); }, "清除",
                                   [this] { dealClearData(); });
    m_titleBar.right->setName("m_naviRightBtn");
    m_table = makeSetTable(*view(), "m_tableView", this, this);
}

void Cell_Set_DataClear::viewWillAppear(bool animated) {
    Cell_Set_Base::viewWillAppear(animated);
    setNaviRightButtonState();
}

// The button is enabled only while at least one row is checked. It is null until viewDidLoad has
// built the title bar, hence the test.
void Cell_Set_DataClear::setNaviRightButtonState() {
    if (m_titleBar.right) m_titleBar.right->setEnabled(m_iSelectCellCnt > 0);
}

void Cell_Set_DataClear::dealClearData() { creatDialog_message_title_type(0, "", "确认删除？", kDialogYesNo); }

// Index 0 goes on to the erasing; any other answer returns before a history is touched.
void Cell_Set_DataClear::dialogRespond_didDismissWithButtonIndex(AlertView& dialog, int index) {
    Cell_Set_Base::dialogRespond_didDismissWithButtonIndex(dialog, index);
    if (index != 0) return;
    showActivityAlert();
    clearData();
    hideActivityAlert();
    returnLastCell(true);
}

// Does nothing unless row 0 is checked. City and road records sit in stores of their own, so they
// are cleared apart from the five typed kinds.
void Cell_Set_DataClear::clearData() {
    if (m_stCellState[0] != kAccessoryCheck) return;
    for (SrchType type : {kSrchName, kSrchAroundName, kSrchBusRoutesFound, kSrchBusStationsFound, kSrchRoad})
        SrchServerIF::clearSrchHistoryInputRecords(type);
    CitySrchHistory::Instance().clearSrchHistroyRecords();
    RoadSrchHistory::Instance().clearRoadSrchHistroyRecords();
}

void Cell_Set_DataClear::dealReturnBtn() { returnLastCell(true); }

int Cell_Set_DataClear::tableView_numberOfRowsInSection(TableView& /*table*/, int /*section*/) {
    return static_cast<int>(m_section1Title.size());
}

std::shared_ptr<TableViewCell> Cell_Set_DataClear::tableView_cellForRowAtIndexPath(TableView& /*table*/,
                                                                                   const IndexPath& path) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "ToolBoxCellFlag");
    // The state array has two slots, so the last test keeps the row index inside it however long
    // the title list grows.
    if (path.row < 0 || path.row >= static_cast<int>(m_section1Title.size()) || path.row > 1) return cell;
    cell->textLabel()->setText(m_section1Title[static_cast<size_t>(path.row)]);
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->textLabel()->setTextColor(Color::rgb(0x000000));
    cell->setAccessoryType(m_stCellState[path.row] == kAccessoryCheck ? TableViewCellAccessoryType::Checkmark
                                                                      : TableViewCellAccessoryType::None);
    return cell;
}

void Cell_Set_DataClear::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (path.section != 0 || path.row < 0 || path.row > 1) return;
    table.deselectRowAtIndexPath_animated(path, false);
    int32_t& state = m_stCellState[path.row];
    // State and count must change together: a first tap takes the state from 0 to 3 and the count
    // from 0 to 1, a second tap takes both back to 0.
    if (state == kAccessoryCheck) {
        state = 0;
        --m_iSelectCellCnt;
    } else {
        state = kAccessoryCheck;
        ++m_iSelectCellCnt;
    }
    // The table may have no cell for the row at this moment; the state is already stored, so
    // tableView_cellForRowAtIndexPath draws the right mark later.
    if (TableViewCell* cell = table.cellForRowAtIndexPath(path))
        cell->setAccessoryType(state == kAccessoryCheck ? TableViewCellAccessoryType::Checkmark
                                                        : TableViewCellAccessoryType::None);
    setNaviRightButtonState();
}
