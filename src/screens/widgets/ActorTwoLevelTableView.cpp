/*
 * Turns the core table's questions and reports into calls on an owner, adding the list itself to
 * the arguments. The row decides the callee: with child set, the child method is called with both
 * paths, otherwise the group method with the group path alone. Cells come from m_controller, set
 * at construction, while counts, heights and reports go to m_delegate, which can be exchanged
 * later. Without an owner the list answers as empty and reports go nowhere.
 */
#include "screens/widgets/ActorTwoLevelTableView.h"

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

ActorTwoLevelTableView::ActorTwoLevelTableView(const pellox::ui::Rect& frame, pellox::ui::TableViewStyle style,
                                               TwoLevelTableViewDelegate* owner)
    : ExpandableTableCore(frame, style), m_controller(owner), m_delegate(owner) {
    // Started from this constructor's body, after both pointers are set: virtual calls made while
    // the base is being built would not reach the overrides below.
    if (owner) startWithOwner();
}

int ActorTwoLevelTableView::askGroupCount() { return m_delegate ? m_delegate->getTheGroupCnt(*this) : 0; }

int ActorTwoLevelTableView::askChildCount(int group) {
    return m_delegate ? m_delegate->getChildCnt_groupIndex(*this, group) : 0;
}

std::shared_ptr<pellox::ui::TableViewCell> ActorTwoLevelTableView::askCell(const Row& row) {
    // Tests m_controller, not m_delegate: exchanging the delegate does not change who builds the
    // cells.
    if (!m_controller) return nullptr;
    return row.child ? m_controller->getChildCell_subTableView_cellGroupIndexPath_cellChildernIndexPath(
                           *this, *m_tableView, row.group, row.childPath)
                     : m_controller->getGroupCell_subTableView_cellGroupIndexPath(*this, *m_tableView, row.group);
}

float ActorTwoLevelTableView::askHeight(const Row& row) {
    // The owner writes through the pointer; one that leaves it alone gives a height of 0.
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

pellox::ui::View& ActorTwoLevelTableView::groupEditSubject() { return *this; }

void ActorTwoLevelTableView::tellCommit(pellox::ui::TableViewCellEditingStyle style, const Row& row) {
    // The style is passed on unread; carrying out the edit is left to the owner.
    if (!m_delegate) return;
    if (row.child)
        m_delegate->commitEditingStyleChild_subTableView_commitEditingStyle_forRowAtIndexPath_chileIndex(
            *this, *m_tableView, style, row.group, row.childPath);
    else
        m_delegate->commitEditingStyleGroup_subTableView_commitEditingStyle_forRowAtIndexPath(*this, *m_tableView, style,
                                                                                            row.group);
}
