/*
 * Translates the two-level list's questions and notices into calls on Expand_TableView, choosing
 * the group or child form by row.child. Cells come from m_controller, fixed at construction;
 * counts, heights, touches and edits go to m_delegate, which starts as the same owner but can be
 * replaced. Neither pointer is owned, so both objects must outlive their use here.
 */
#include "screens/widgets/Actor_Expand_TableView.h"

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

std::shared_ptr<Actor_Expand_TableView> Actor_Expand_TableView::initWithStyle_controller(
    const pellox::ui::Rect& frame, pellox::ui::TableViewStyle style, Expand_TableView* controller) {
    return std::make_shared<Actor_Expand_TableView>(frame, style, controller);
}

Actor_Expand_TableView::Actor_Expand_TableView(const pellox::ui::Rect& frame, pellox::ui::TableViewStyle style,
                                               Expand_TableView* owner)
    : ExpandableTableCore(frame, style), m_controller(owner), m_delegate(owner) {
    // Runs in the body, once both pointers are set; a null owner skips it. Virtual calls made from
    // here stop at this class and do not reach a subclass.
    if (owner) startWithOwner();
}

// Uses the form that takes the table, so an owner overriding only the plain form is still reached
// through the default. Without a delegate the list has no groups.
int Actor_Expand_TableView::askGroupCount() { return m_delegate ? m_delegate->getTheGroupCnt(*m_tableView) : 0; }

int Actor_Expand_TableView::askChildCount(int group) { return m_delegate ? m_delegate->getChildCnt(group) : 0; }

std::shared_ptr<pellox::ui::TableViewCell> Actor_Expand_TableView::askCell(const Row& row) {
    // Tests the controller, not the delegate: replacing the delegate leaves the cells with the
    // first owner, so the new delegate's counts must match the rows that owner can supply.
    if (!m_controller) return nullptr;
    return row.child ? m_controller->getChildCell_cellGroupIndexPath_cellChildernIndexPath(*m_tableView, row.group,
                                                                                           row.childPath)
                     : m_controller->getGroupCell_cellGroupIndexPath(*m_tableView, row.group);
}

float Actor_Expand_TableView::askHeight(const Row& row) {
    // Stays 0 if there is no delegate or if the delegate leaves the output untouched.
    float height = 0;
    if (!m_delegate) return height;
    if (row.child)
        m_delegate->childrenCellHeight_groupIndexPath_childrenIndexPath_outPut(*m_tableView, row.group, row.childPath,
                                                                               &height);
    else
        m_delegate->groupCellHeight_groupIndexPath_outPut(*m_tableView, row.group, &height);
    return height;
}

void Actor_Expand_TableView::tellGroupOpened(const Row& row) {
    if (m_delegate) m_delegate->groupResponse_didGroupSelectRowAtIndexPath(*m_tableView, row.group);
}

void Actor_Expand_TableView::tellChildTouched(const Row& row) {
    // Passes both paths, since the child path is given alongside its group's path.
    if (m_delegate)
        m_delegate->childrenResponse_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(*m_tableView, row.group,
                                                                                                  row.childPath);
}

void Actor_Expand_TableView::tellAccessory(const Row& row) {
    if (!m_delegate) return;
    if (row.child)
        m_delegate->spondAcessUIViewChild_accessoryButtonTappedForRowWithIndexPath_chileIndex(*m_tableView, row.group,
                                                                                             row.childPath);
    else
        m_delegate->spondAcessUIViewGroup_accessoryButtonTappedForRowWithIndexPath(*m_tableView, row.group);
}

pellox::ui::View& Actor_Expand_TableView::groupEditSubject() { return *m_tableView; }

void Actor_Expand_TableView::tellCommit(pellox::ui::TableViewCellEditingStyle style, const Row& row) {
    if (!m_delegate) return;
    // Chooses by the kind of row: a child edit carries both paths, a group edit only the group's.
    if (row.child)
        m_delegate->commitEditingStyleChild_commitEditingStyle_forRowAtIndexPath_chileIndex(*m_tableView, style, row.group,
                                                                                          row.childPath);
    else
        m_delegate->commitEditingStyleGroup_commitEditingStyle_forRowAtIndexPath(*m_tableView, style, row.group);
}
