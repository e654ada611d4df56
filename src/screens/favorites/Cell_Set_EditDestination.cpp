/*
 * Fills the shared point form from one stored destination and, on save, writes an edited copy
 * marked as changed. The original stays untouched for comparison, so an unedited form closes
 * without a store call.
 */
#include "screens/favorites/Cell_Set_EditDestination.h"

#include "screens/favorites/UserDataEditing.h"

void Cell_Set_EditDestination::fristInCell() {
    Cell_Set_PointForm::fristInCell();
    fillFrom(m_info_);
}

void Cell_Set_EditDestination::savetext() {
    UserDataHistoryDestInfo record = m_info_;
    if (!takeInto(record)) return;
    // Nothing changed: nothing to send.
    if (record.name == m_info_.name && record.Address == m_info_.Address && record.phone == m_info_.phone &&
        record.appraise == m_info_.appraise) {
        returnLastCell(true);
        return;
    }
    record.state = UserDataSyncState::Changed;
    finishSave(UserDataHistoryDestIF::UpdateUserData(record));
}
