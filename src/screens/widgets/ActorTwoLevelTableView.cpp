#include "screens/widgets/ActorTwoLevelTableView.h"

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

ActorTwoLevelTableView::ActorTwoLevelTableView(const pellox::ui::Rect& frame, pellox::ui::TableViewStyle style,
                                               TwoLevelTableViewDelegate* owner)
    : ExpandableTableCore(frame, style), m_controller(owner), m_delegate(owner) {
    if (owner) startWithOwner();
}

int ActorTwoLevelTableView::askGroupCount() { return m_delegate ? m_delegate->getTheGroupCnt(*this) : 0; }

int ActorTwoLevelTableView::askChildCount(int group) {
    return m_delegate ? m_delegate->getChildCnt_groupIndex(*this, group) : 0;
}

std::shared_ptr<pellox::ui::TableViewCell> ActorTwoLevelTableView::askCell(const Row& row) {
    if (!m_controller) return nullptr;
    return row.child ? m_controller->getChildCell_subTableView_cellGroupIndexPath_cellChildernIndexPath(
                           *this, *m_tableView, row.group, row.childPath)
                     : m_controller->getGroupCell_subTableView_cellGroupIndexPath(*this, *m_tableView, row.group);
}

float ActorTwoLevelTableView::askHeight(const Row& row) {
    float height = 0;
    if (!m_delegate) return height;
    if (row.child)
        m_delegate->childrenCellHeight_subTableView_groupIndexPath_childrenIndexPath_outPut(*this, *m_tableView, row.group,
                                                                                           row.childPath, &height);
    else
        m_delegate->groupCellHeight_subTableView_groupIndexPath_outPut(*this, *m_tableView, row.group, &height);
    return height;
}

void ActorTwoLevelTableView::tellGroupOpened(const Row& row) {
    if (m_delegate) m_delegate->groupResponse_subTableView_didGroupSelectRowAtIndexPath(*this, *m_tableView, row.group);
}

void ActorTwoLevelTableView::tellChildTouched(const Row& row) {
    if (m_delegate)
        m_delegate->childrenResponse_subTableView_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(
            *this, *m_tableView, row.group, row.childPath);
}

void ActorTwoLevelTableView::tellAccessory(const Row& row) {
    if (!m_delegate) return;
    if (row.child)
        m_delegate->spondAcessUIViewChild_subTableView_accessoryButtonTappedForRowWithIndexPath_chileIndex(
            *this, *m_tableView, row.group, row.childPath);
    else
        m_delegate->spondAcessUIViewGroup_subTableView_accessoryButtonTappedForRowWithIndexPath(*this, *m_tableView,
                                                                                               row.group);
}

bool ActorTwoLevelTableView::askCanEdit(const Row& row) {
    if (!m_delegate) return false;
    return row.child ? m_delegate->canEditRowChild_canEditRowAtIndexPath_chileIndex(*m_tableView, row.group,
                                                                                   row.childPath)
                     : m_delegate->canEditRowGroup_canEditRowAtIndexPath(*this, row.group);
}

pellox::ui::TableViewCellEditingStyle ActorTwoLevelTableView::askEditingStyle(const Row& row) {
    if (!m_delegate) return pellox::ui::TableViewCellEditingStyle::None;
    return row.child ? m_delegate->EditingStyleChild_editingStyleForRowAtIndexPath_chileIndex(*m_tableView, row.group,
                                                                                             row.childPath)
                     : m_delegate->EditingStyleGroup_editingStyleForRowAtIndexPath(*m_tableView, row.group);
}

std::string ActorTwoLevelTableView::askDeleteTitle(const Row& row) {
    if (!m_delegate) return {};
    return row.child
               ? m_delegate->titleForDeleteConfirmationButtonChild_titleForDeleteConfirmationButtonForRowAtIndexPath_chileIndex(
                     *m_tableView, row.group, row.childPath)
               : m_delegate->titleForDeleteConfirmationButtonGroup_titleForDeleteConfirmationButtonForRowAtIndexPath(
                     *m_tableView, row.group);
}

bool ActorTwoLevelTableView::askIndentWhileEditing(const Row& row) {
    if (!m_delegate) return false;
    return row.child ? m_delegate->shouldIndentWhileEditingChild_shouldIndentWhileEditingRowAtIndexPath_chileIndex(
                           *m_tableView, row.group, row.childPath)
                     : m_delegate->shouldIndentWhileEditingGroup_shouldIndentWhileEditingRowAtIndexPath(*m_tableView,
                                                                                                       row.group);
}

void ActorTwoLevelTableView::tellEditing(Editing what, const Row& row) {
    if (!m_delegate) return;
    auto& d = *m_delegate;
    if (what == Editing::WillBegin) {
        if (row.child) d.willBeginEditingChild_willBeginEditingRowAtIndexPath_chileIndex(*m_tableView, row.group, row.childPath);
        else d.willBeginEditingGroup_willBeginEditingRowAtIndexPath(*m_tableView, row.group);
    } else {
        if (row.child) d.didEndEditingChild_didEndEditingRowAtIndexPath_chileIndex(*m_tableView, row.group, row.childPath);
        else d.didEndEditingGroup_didEndEditingRowAtIndexPath(*m_tableView, row.group);
    }
}

void ActorTwoLevelTableView::tellCommit(pellox::ui::TableViewCellEditingStyle style, const Row& row) {
    if (!m_delegate) return;
    if (row.child)
        m_delegate->commitEditingStyleChild_subTableView_commitEditingStyle_forRowAtIndexPath_chileIndex(
            *this, *m_tableView, style, row.group, row.childPath);
    else
        m_delegate->commitEditingStyleGroup_subTableView_commitEditingStyle_forRowAtIndexPath(*this, *m_tableView, style,
                                                                                            row.group);
}
