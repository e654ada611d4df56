/*
 * Lists the camera kinds in a table and hands the choice back through an int shared with the
 * screen that opened it. Table rows count from 0 and the kinds from 1, so the code adds 1 wherever
 * a row becomes a kind. Without the int from initWithSpeedofeye no row is checked and a tap just
 * returns.
 */
#include "screens/favorites/Cell_Set_Speedofeye.h"

#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/favorites/EeyeTypes.h"
#include "screens/search/SearchScreenParts.h"

using namespace pellox::ui;

Cell_Set_Speedofeye::~Cell_Set_Speedofeye() {
    // The table is shared and may outlive the screen, so it must drop its bare pointers to it;
    // there is no table if viewDidLoad never ran.
    if (m_tableView_) {
        m_tableView_->setDataSource(nullptr);
        m_tableView_->setDelegate(nullptr);
    }
}

void Cell_Set_Speedofeye::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(Color::rgb(0xF2F2F2));
    searchui::addTitleBar(root, "电子眼类型", [this] { dealReturn(); });
    m_tableView_ = searchui::addTable(root, searchui::kBarHeight, this, this, 110);
}

int Cell_Set_Speedofeye::tableView_numberOfRowsInSection(TableView&, int) { return favorites::kEeyeTypeCount; }

std::shared_ptr<TableViewCell> Cell_Set_Speedofeye::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                   const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("type");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "type");
    cell->textLabel()->setText(favorites::eeyeType(path.row + 1).caption);
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->textLabel()->setTextColor(blackColor());
    const bool current = m_speedofeye && *m_speedofeye == path.row + 1;
    // Set both ways, since a reused cell may still carry the checkmark of another row.
    cell->setAccessoryType(current ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::None);
    return cell;
}

void Cell_Set_Speedofeye::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, false);
    if (path.row < 0 || path.row >= favorites::kEeyeTypeCount) return;
    // Written before the return, so that the opener finds the new kind: row 4 gives 5, the 40 km/h
    // limit.
    if (m_speedofeye) *m_speedofeye = path.row + 1;
    returnLastCell(true);
}
