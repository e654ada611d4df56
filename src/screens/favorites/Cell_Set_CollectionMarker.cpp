/*
 * Fills a form from one mark record and saves it back as an update or a new entry. The record sits
 * behind a shared pointer that the group picker also receives, so a choice made there is found
 * here when the form shows again. Saving works on a copy: the fields are taken in first, a missing
 * group is filled, then the operation decides the route.
 */
#include "screens/favorites/Cell_Set_CollectionMarker.h"

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/favorites/Cell_CollectionGroupSelect.h"
#include "screens/favorites/UserDataEditing.h"
#include "userdata/store/UserDataMarkIF.h"

using namespace pellox::ui;

// Assigns into the existing object and does not replace the pointer, so a holder of m_info_ keeps
// seeing the current record.
void Cell_Set_CollectionMarker::initwithData_operate(const UserDataCollectInf& mark, int operation) {
    *m_info_ = mark;
    m_op_ = operation;
}

std::string Cell_Set_CollectionMarker::formTitle() const {
    if (m_op_ == kAdd) return "收藏标记点";
    if (m_op_ == kEdit) return "编辑标记点";
    return {};
}

std::string Cell_Set_CollectionMarker::groupNameShown() const {
    return m_info_->groupName ? *m_info_->groupName : kDefaultGroupName;
}

void Cell_Set_CollectionMarker::fristInCell() {
    Cell_Set_PointForm::fristInCell();
    m_name_ = groupNameShown();
    fillFrom(*m_info_);
}

// Rereads just the group name and does not call fillFrom, which would put the stored values back
// over text already typed.
void Cell_Set_CollectionMarker::notFirstInCell() {
    Cell_Set_PointForm::notFirstInCell();
    m_name_ = groupNameShown();
}

std::shared_ptr<TableViewCell> Cell_Set_CollectionMarker::extraRow(TableView&, int row) {
    if (row != kGroupRow) return nullptr;
    return favorites::choiceRow("groupRow", m_arrSection1Titles()[kGroupRow], m_name_);
}

void Cell_Set_CollectionMarker::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, false);
    if (path.section != 0 || path.row != kGroupRow) return;
    auto picker = CellBase::create<Cell_CollectionGroupSelect>();
    picker->initwithData(m_info_);
    pushToViewController_animated(picker, true);
}

void Cell_Set_CollectionMarker::savetextFild() {
    if (m_tableView()) m_tableView()->setContentOffset_animated(Point{0, 0}, true);
    savetext();
}

void Cell_Set_CollectionMarker::savetext() {
    view()->endEditing(true);
    UserDataCollectInf mark = *m_info_;
    if (!takeInto(mark)) return;
    // Name and type are set together; a mark without a group gets the default name and type 512.
    if (!mark.groupName) {
        mark.groupName = kDefaultGroupName;
        mark.iType = kDefaultGroupType;
    }
    if (m_op_ == kEdit) {
        mark.state = UserDataSyncState::Changed;
        finishSave(UserDataMarkIF::UpdateUserData(mark));
        return;
    }
    mark.time = favorites::nowStamp();
    mark.state = UserDataSyncState::New;
    // Adding stops here if the store already holds the mark: the user sees the toast, the form
    // closes and nothing is inserted.
    if (UserDataMarkIF::CheckUserData(mark)) {
        showToast(kExistsToast);
        returnLastCell(true);
        return;
    }
    finishSave(UserDataMarkIF::InsertUserData(mark));
}
