/*
 * Presents groups, of which at most one is open, as a flat one-section table. m_indextArray holds
 * the kind of every table row and is rebuilt from the group count, the open group's child count
 * and its position; the table callbacks look a row's kind up there and turn it into a group or
 * child path before asking the owner. A child count of zero is what keeps everything closed,
 * because each row count request rebuilds the list from the stored values. Changes to that state
 * therefore have to be made before the table reloads.
 */
#include "screens/widgets/ExpandableTableCore.h"

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

using pellox::ui::IndexPath;
using pellox::ui::TableView;

namespace {
constexpr double kExpandDefaultRowHeight = 44;
IndexPath rowPath(int row) { return IndexPath::indexPathForRow_inSection(row, 0); }
}  // namespace

ExpandableTableCore::ExpandableTableCore(const pellox::ui::Rect& frame, pellox::ui::TableViewStyle style)
    : View(frame) {
    m_tableView = std::make_shared<TableView>(pellox::ui::Rect(0, 0, frame.size.width, frame.size.height), style);
    m_tableView->setName("m_tableView");
    m_tableView->setAutoresizingMask(pellox::ui::kFlexibleWidth | pellox::ui::kFlexibleHeight);
    addSubview(m_tableView);
}

ExpandableTableCore::~ExpandableTableCore() {
    // The table is shared and may outlive this object, so its plain pointers back to it are
    // cleared.
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
}

// The constructor sets no data source, so the table stays empty until this is called. It starts
// with every group closed, and the list is built before the table can ask for rows.
void ExpandableTableCore::startWithOwner() {
    getIndexInfo_childernCnt_position(getGroupCnt(), 0, 0);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

int ExpandableTableCore::getGroupCnt() { return m_iGroupCnt = askGroupCount(); }

int ExpandableTableCore::getChildernCnt(int group) { return m_iChildernCnt = askChildCount(group); }

// Rebuilds the row kinds. Three groups with two children at position 1 give closed, open, child,
// child, closed, and the first child row is 2. With no children, or a position that matches no
// group, every group is closed and m_iChildernPosition stays 0.
void ExpandableTableCore::getIndexInfo_childernCnt_position(int groups, int children, int position) {
    m_indextArray.clear();
    m_iChildernPosition = 0;
    for (int i = 0; i < groups; ++i) {
        if (children == 0) {
            m_bISExpanded = false;
            m_indextArray.push_back(kExpandRowClosedGroup);
            continue;
        }
        m_bISExpanded = true;
        if (i != position) {
            m_indextArray.push_back(kExpandRowClosedGroup);
            continue;
        }
        m_indextArray.push_back(kExpandRowOpenGroup);
        m_iChildernPosition = position + 1;
        m_indextArray.insert(m_indextArray.end(), static_cast<size_t>(children), kExpandRowChild);
    }
}

int ExpandableTableCore::kindOf(int row) const {
    // Zero stands for "no such row"; the callbacks test for it before they use a path.
    return row >= 0 && row < static_cast<int>(m_indextArray.size()) ? m_indextArray[static_cast<size_t>(row)] : 0;
}

int ExpandableTableCore::groupOfRow(int row) const {
    // Rows below the open group's children are shifted back by the child count: with two children
    // starting at row 2, row 4 is group 2, while row 1 stays group 1. Not meant for child rows,
    // which rowFor sorts out first.
    return m_iChildernPosition > 0 && row >= m_iChildernPosition ? row - m_iChildernCnt : row;
}

// In the same example row 3 becomes child 1 of group 1, and row 4 becomes group 2 with an empty
// child path. A row of kind 0 would pass for a group, so callers check the kind first.
ExpandableTableCore::Row ExpandableTableCore::rowFor(int row) const {
    if (kindOf(row) == kExpandRowChild)
        return {true, rowPath(m_iGroupPosition), rowPath(row - m_iChildernPosition)};
    return {false, rowPath(groupOfRow(row)), {}};
}

// Relies on m_iGroupCnt being current, as it does not ask for it. The child count must be fetched
// before the list is built from it. Any other open group closes, since the list has room for one.
void ExpandableTableCore::openAt(int group) {
    getChildernCnt(group);
    getIndexInfo_childernCnt_position(m_iGroupCnt, m_iChildernCnt, group);
    m_iGroupPosition = group;
    m_bISExpanded = true;
}

void ExpandableTableCore::openGroup(int group) {
    getGroupCnt();
    m_iGroupPosition = group;
    // All groups are closed in the list before the owner is asked for the child count, so the old
    // children are gone by then.
    getIndexInfo_childernCnt_position(m_iGroupCnt, 0, group);
    getChildernCnt(group);
    getIndexInfo_childernCnt_position(m_iGroupCnt, m_iChildernCnt, group);
    m_tableView->reloadData();
    // The group index serves as the row here because all groups above the open one take a single
    // row each.
    if (group >= 0 && group < m_tableView->numberOfRowsInSection(0))
        m_tableView->scrollToRowAtIndexPath_atScrollPosition_animated(rowPath(group),
                                                                      pellox::ui::TableViewScrollPosition::Top, true);
}

void ExpandableTableCore::closeGroup() {
    getGroupCnt();
    // Must be zero before the reload, which would otherwise rebuild the list with the old children
    // and open the group again.
    m_iChildernCnt = 0;
    getIndexInfo_childernCnt_position(m_iGroupCnt, 0, m_iGroupPosition);
    m_tableView->reloadData();
}

// The argument is used as a table row as it stands, with no shift for open children. A row outside
// the table is not scrolled to.
void ExpandableTableCore::selectGroup(int row) {
    m_tableView->reloadData();
    getChildernCnt(m_iGroupPosition);
    if (row >= 0 && row < m_tableView->numberOfRowsInSection(0))
        m_tableView->scrollToRowAtIndexPath_atScrollPosition_animated(rowPath(row),
                                                                      pellox::ui::TableViewScrollPosition::Top, true);
}

void ExpandableTableCore::selectChild(int child) {
    if (m_iChildernCnt <= 0) return;
    m_tableView->reloadData();
    // Taken after the reload, which may rebuild the list and move the first child row. With
    // children starting at row 2, child 1 is row 3.
    const int row = child + m_iChildernPosition;
    if (row >= 0 && row < m_tableView->numberOfRowsInSection(0))
        m_tableView->scrollToRowAtIndexPath_atScrollPosition_animated(rowPath(row),
                                                                      pellox::ui::TableViewScrollPosition::Top, true);
}

void ExpandableTableCore::updataTableView() {
    // Asked only while children are showing. After a close the count is 0, and fetching it again
    // would open the group that m_iGroupPosition still names.
    if (m_bISExpanded && m_iChildernCnt > 0) getChildernCnt(m_iGroupPosition);
    m_tableView->reloadData();
}

// Dropping the count before the next reload keeps the deleted group's children from appearing
// under the group that takes over its index.
void ExpandableTableCore::groupDeletedAtGroupIndex(int group) {
    if (group == m_iGroupPosition) m_iChildernCnt = 0;
}

void ExpandableTableCore::setEditing_animated(bool editing, bool animated) {
    m_tableView->setEditing_animated(editing, animated);
}

// Asks the owner for the group count each time but uses the stored child count, and rebuilds the
// list so that the following row callbacks match the number returned.
int ExpandableTableCore::tableView_numberOfRowsInSection(TableView& /*table*/, int /*section*/) {
    getGroupCnt();
    getIndexInfo_childernCnt_position(m_iGroupCnt, m_iChildernCnt, m_iGroupPosition);
    // The kinds list, not groups + children: an open group that no longer exists has no
    // children to show.
    return static_cast<int>(m_indextArray.size());
}

std::shared_ptr<pellox::ui::TableViewCell> ExpandableTableCore::tableView_cellForRowAtIndexPath(TableView& /*table*/,
                                                                                              const IndexPath& path) {
    if (kindOf(path.row) == 0) return nullptr;
    return askCell(rowFor(path.row));
}

double ExpandableTableCore::tableView_heightForRowAtIndexPath(TableView& /*table*/, const IndexPath& path) {
    if (kindOf(path.row) == 0) return kExpandDefaultRowHeight;
    const float height = askHeight(rowFor(path.row));
    // Any answer below 1, such as 0 from an owner without a preference, gives the default of 44.
    return height < 1 ? kExpandDefaultRowHeight : height;
}

int ExpandableTableCore::tableView_indentationLevelForRowAtIndexPath(TableView& /*table*/, const IndexPath& path) {
    return kindOf(path.row) == kExpandRowChild ? 2 : 0;
}

void ExpandableTableCore::tableView_didSelectRowAtIndexPath(TableView& /*table*/, const IndexPath& path) {
    switch (kindOf(path.row)) {
    case kExpandRowClosedGroup: {
        // Worked out before openAt, which replaces the list and the child count that the
        // conversion depends on.
        const int group = groupOfRow(path.row);
        openAt(group);
        // The owner hears before the reload, so what it prepares in answer is there when the cells
        // are requested.
        tellGroupOpened({false, rowPath(group), {}});
        m_tableView->reloadData();
        break;
    }
    case kExpandRowOpenGroup:
        getIndexInfo_childernCnt_position(m_iGroupCnt, 0, m_iGroupPosition);
        // With the count at 0 the reload keeps all groups closed, and the position of 0 set next
        // opens nothing. The owner is not told of a close.
        m_iChildernCnt = 0;
        m_iGroupPosition = 0;
        m_bISExpanded = false;
        m_tableView->reloadData();
        break;
    case kExpandRowChild:
        tellChildTouched(rowFor(path.row));
        break;
    default:
        break;
    }
}

void ExpandableTableCore::tableView_accessoryButtonTappedForRowWithIndexPath(TableView& /*table*/,
                                                                            const IndexPath& path) {
    const int kind = kindOf(path.row);
    if (kind == kExpandRowClosedGroup) {
        // Converted before openAt changes the list, as for a selection.
        const int group = groupOfRow(path.row);
        openAt(group);
        tellAccessory({false, rowPath(group), {}});
    } else if (kind == kExpandRowChild) {
        tellAccessory(rowFor(path.row));
    }
}

// Without an object to answer editing questions no row can be edited. Group and child rows have
// separate questions, and only the child one carries a second path.
bool ExpandableTableCore::askCanEdit(const Row& row) {
    auto* d = editingAnswers();
    if (!d) return false;
    return row.child ? d->canEditRowChild_canEditRowAtIndexPath_chileIndex(*m_tableView, row.group, row.childPath)
                     : d->canEditRowGroup_canEditRowAtIndexPath(groupEditSubject(), row.group);
}

bool ExpandableTableCore::tableView_canEditRowAtIndexPath(TableView& /*table*/, const IndexPath& path) {
    return kindOf(path.row) != 0 && askCanEdit(rowFor(path.row));
}

pellox::ui::TableViewCellEditingStyle ExpandableTableCore::tableView_editingStyleForRowAtIndexPath(
    TableView& /*table*/, const IndexPath& path) {
    auto* d = editingAnswers();
    // An unknown row or a missing editing object gives a neutral answer, here and in the two
    // callbacks below: no style, an empty title, no indent.
    if (kindOf(path.row) == 0 || !d) return pellox::ui::TableViewCellEditingStyle::None;
    const Row row = rowFor(path.row);
    return row.child ? d->EditingStyleChild_editingStyleForRowAtIndexPath_chileIndex(*m_tableView, row.group,
                                                                                    row.childPath)
                     : d->EditingStyleGroup_editingStyleForRowAtIndexPath(*m_tableView, row.group);
}

std::string ExpandableTableCore::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& /*table*/,
                                                                                            const IndexPath& path) {
    auto* d = editingAnswers();
    if (kindOf(path.row) == 0 || !d) return {};
    const Row row = rowFor(path.row);
    return row.child
               ? d->titleForDeleteConfirmationButtonChild_titleForDeleteConfirmationButtonForRowAtIndexPath_chileIndex(
                     *m_tableView, row.group, row.childPath)
               : d->titleForDeleteConfirmationButtonGroup_titleForDeleteConfirmationButtonForRowAtIndexPath(*m_tableView,
                                                                                                          row.group);
}

bool ExpandableTableCore::tableView_shouldIndentWhileEditingRowAtIndexPath(TableView& /*table*/,
                                                                          const IndexPath& path) {
    auto* d = editingAnswers();
    if (kindOf(path.row) == 0 || !d) return false;
    const Row row = rowFor(path.row);
    return row.child ? d->shouldIndentWhileEditingChild_shouldIndentWhileEditingRowAtIndexPath_chileIndex(
                           *m_tableView, row.group, row.childPath)
                     : d->shouldIndentWhileEditingGroup_shouldIndentWhileEditingRowAtIndexPath(*m_tableView, row.group);
}

void ExpandableTableCore::tellEditing(Editing what, const Row& row) {
    auto* d = editingAnswers();
    if (!d) return;
    if (what == Editing::WillBegin) {
        if (row.child) d->willBeginEditingChild_willBeginEditingRowAtIndexPath_chileIndex(*m_tableView, row.group, row.childPath);
        else d->willBeginEditingGroup_willBeginEditingRowAtIndexPath(*m_tableView, row.group);
    } else {
        if (row.child) d->didEndEditingChild_didEndEditingRowAtIndexPath_chileIndex(*m_tableView, row.group, row.childPath);
        else d->didEndEditingGroup_didEndEditingRowAtIndexPath(*m_tableView, row.group);
    }
}

// Only passes the commit on; the stored counts and the row list are left as they are.
void ExpandableTableCore::tableView_commitEditingStyle_forRowAtIndexPath(TableView& /*table*/,
                                                                         pellox::ui::TableViewCellEditingStyle style,
                                                                         const IndexPath& path) {
    if (kindOf(path.row) != 0) tellCommit(style, rowFor(path.row));
}

void ExpandableTableCore::tableView_willBeginEditingRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (kindOf(path.row) == 0) return;
    // The row is reloaded before the owner is told, so a change the owner makes to the cell in
    // answer is not overwritten by this reload.
    table.reloadRowsAtIndexPaths_withRowAnimation({path}, pellox::ui::TableViewRowAnimation::None);
    tellEditing(Editing::WillBegin, rowFor(path.row));
}

void ExpandableTableCore::tableView_didEndEditingRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (kindOf(path.row) == 0) return;
    // The same order as at the start of editing: reload first, then tell the owner.
    table.reloadRowsAtIndexPaths_withRowAnimation({path}, pellox::ui::TableViewRowAnimation::None);
    tellEditing(Editing::DidEnd, rowFor(path.row));
}
