/*
 * Shows a table whose rows come from a Feedback_TableView delegate and keeps the built row views
 * in m_Feedback_cell_Array, indexed by row. The table's height query makes a row and stores it;
 * the cell query then hands back that same view, so height and content cannot differ. reloadData
 * empties the store before the table asks again. Taps count only in edit mode, where they flip the
 * row's check mark and report the new state to the delegate.
 */
#include "screens/messages/Actor_Feedback_Opinion.h"

#include "platform/ui/table/TableView.h"
#include "screens/messages/Actor_Height_Chang_Cell.h"

using namespace pellox::ui;

Actor_Feedback_Opinion::Actor_Feedback_Opinion(const Rect& frame) : View(frame) {
    setBackgroundColor(clearColor());
    m_tableView = std::make_shared<TableView>(bounds());
    m_tableView->setName("m_tableView");
    m_tableView->setTag(1);
    m_tableView->setBackgroundColor(clearColor());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    addSubview(m_tableView);
}

// The table is held by shared pointer and may outlive this object, so its plain pointers back to
// it are cleared first.
Actor_Feedback_Opinion::~Actor_Feedback_Opinion() {
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
}

void Actor_Feedback_Opinion::setFrame(const Rect& frame) {
    View::setFrame(frame);
    if (m_tableView) m_tableView->setFrame(bounds());
}

// The stored views must go before the table reloads; otherwise the cell query would hand back rows
// of the old data.
void Actor_Feedback_Opinion::reloadData() {
    m_Feedback_cell_Array.clear();
    m_tableView->reloadData();
}

void Actor_Feedback_Opinion::scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& path, bool animated) {
    m_tableView->scrollToRowAtIndexPath_atScrollPosition_animated(path, TableViewScrollPosition::Top, animated);
}

// Sets the flag alone and leaves the table out of it, so existing rows keep their look until the
// owner reloads.
void Actor_Feedback_Opinion::setEditing_animated(bool editing, bool /*animated*/) { m_bIsEditState = editing; }

Actor_Height_Chang_Cell* Actor_Feedback_Opinion::rowView(int row) const {
    if (row < 0 || row >= static_cast<int>(m_Feedback_cell_Array.size())) return nullptr;
    return m_Feedback_cell_Array[row].get();
}


int Actor_Feedback_Opinion::tableView_numberOfRowsInSection(TableView&, int) {
    return m_Feedback_delegate ? m_Feedback_delegate->getFeedbackInfoCnt() : 0;
}

// The table may ask a row's height again (a new frame): the row is then built afresh in
// its own place, so a row index always finds its own view.
double Actor_Feedback_Opinion::tableView_heightForRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (!m_Feedback_delegate || path.row < 0) return 0;
    auto cell = m_Feedback_delegate->getFeedbackInfoCell_cellGroupIndexPath(table, path);
    if (!cell) return 0;
    // Rows may be asked for out of order: if row 4 comes first, the store grows to 5 and rows 0 to
    // 3 stay null, which rowView reports as not built.
    if (static_cast<int>(m_Feedback_cell_Array.size()) <= path.row) m_Feedback_cell_Array.resize(path.row + 1);
    m_Feedback_cell_Array[path.row] = cell;
    return cell->frame().size.height;
}

std::shared_ptr<TableViewCell> Actor_Feedback_Opinion::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                    const IndexPath& path) {
    // If the cell is asked for before its height, the height method is run to build it. An empty
    // plain cell stands in when the delegate gives none.
    if (!rowView(path.row)) tableView_heightForRowAtIndexPath(table, path);
    if (rowView(path.row)) return m_Feedback_cell_Array[path.row];
    return std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Actor_Height_Chang_Cell");
}

// The rows draw their own check marks; the table's editing controls never show.
bool Actor_Feedback_Opinion::tableView_canEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }

void Actor_Feedback_Opinion::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, false);
    if (!m_bIsEditState || !m_Feedback_delegate) return;
    Actor_Height_Chang_Cell* row = rowView(path.row);
    if (!row || !m_Feedback_delegate->Feedback_canEditRowAtIndexPath(path)) return;
    // The mark is flipped first, and the state read back then decides which of the two delegate
    // calls is made.
    row->setSelectedStateImage(!row->getImageState());
    if (row->getImageState())
        m_Feedback_delegate->FeedbackInfoResponse_didGroupSelectRowAtIndexPath(path);
    else
        m_Feedback_delegate->Feedback_didDeselectRowAtIndexPath(path);
}

void Actor_Feedback_Opinion::scrollViewWillBeginDragging(ScrollView&) {
    if (m_Feedback_delegate) m_Feedback_delegate->FeedbackWillBeginDraging();
}
