// The collection screen's edits: swipe and edit-state deletes of records and groups, mark
// groups added and renamed, tracks renamed.
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/text/Utf8.h"
#include "screens/favorites/Cell_Set_Collection_All.h"
#include "screens/favorites/FavoriteRows.h"
#include "screens/widgets/Actor_TextField_Dialog.h"

using namespace pellox::ui;

namespace {

// Deletes every record of a group, stopping at the first failure.
template <typename Group, typename Delete>
bool deleteWholeGroup(const Group& group, Delete remove) {
    // Read once, so that all records of the group are removed in the same way.
    const bool forever = favoriterows::deletesForever();
    for (const auto& r : group.records)
        if (!remove(r, forever)) return false;
    // Records removed before a failure stay removed: if the third of five fails, two are gone and
    // the result is false. Callers must read the page again in both cases. An empty group would
    // count as a success here, which is why removeGroup turns it away first.
    return true;
}

}  // namespace

// Offered in the edit state and to a swipe: the list asks before the swipe puts the
// table into editing, so the answer cannot wait for the table to be editing.
Cell_Set_Collection_All::EditingStyle Cell_Set_Collection_All::EditingStyleGroup_editingStyleForRowAtIndexPath(
    TableView&, const IndexPath&) {
    return EditingStyle::Delete;
}

Cell_Set_Collection_All::EditingStyle Cell_Set_Collection_All::EditingStyleChild_editingStyleForRowAtIndexPath_chileIndex(
    TableView&, const IndexPath&, const IndexPath&) {
    // The same answer for every record, on all four pages.
    return EditingStyle::Delete;
}

// Keeps the default mark group from offering a delete. The other three pages allow every group
// row.
bool Cell_Set_Collection_All::canEditRowGroup_canEditRowAtIndexPath(View& list, const IndexPath& group) {
    if (pageOf(list) != 1) return true;
    // The range is tested before the element is read, so a row with no loaded group behind it is
    // answered with yes.
    return !(group.row >= 0 && group.row < static_cast<int>(m_UserMark_Info.size()) &&
             m_UserMark_Info[group.row].isDefault);
}

// A swipe can start editing without the edit button, so the button's title has to follow the row:
// "完成" (done) while a row is open, "编辑" (edit) once it closes.
void Cell_Set_Collection_All::willBeginEditingGroup_willBeginEditingRowAtIndexPath(TableView&, const IndexPath&) {
    m_button_EDitDelete->setTitle_forState("完成", kControlStateNormal);
}

void Cell_Set_Collection_All::willBeginEditingChild_willBeginEditingRowAtIndexPath_chileIndex(TableView&,
                                                                                             const IndexPath&,
                                                                                             const IndexPath&) {
    m_button_EDitDelete->setTitle_forState("完成", kControlStateNormal);
}

void Cell_Set_Collection_All::didEndEditingGroup_didEndEditingRowAtIndexPath(TableView&, const IndexPath&) {
    m_button_EDitDelete->setTitle_forState("编辑", kControlStateNormal);
}

// Puts the title back when the swiped record closes, whether or not a delete was asked for.
void Cell_Set_Collection_All::didEndEditingChild_didEndEditingRowAtIndexPath_chileIndex(TableView&, const IndexPath&,
                                                                                       const IndexPath&) {
    m_button_EDitDelete->setTitle_forState("编辑", kControlStateNormal);
}

// Turns the swiped or tapped group row into a pending delete for the page its list belongs to.
void Cell_Set_Collection_All::commitEditingStyleGroup_subTableView_commitEditingStyle_forRowAtIndexPath(
    List& list, TableView&, EditingStyle style, const IndexPath& group) {
    // Indexed by page, so the order must stay destinations, marks, cameras, tracks. Page 3, for
    // instance, gives TrackGroup.
    static const int kKinds[] = {CollectionDelete::DestinationGroup, CollectionDelete::MarkGroup,
                                 CollectionDelete::CameraKind, CollectionDelete::TrackGroup};
    const int page = pageOf(list);
    // A list that is none of the four pages gives a negative number, which must not reach the
    // table above.
    if (style != EditingStyle::Delete || page < 0) return;
    askDelete(group.row, -1, kKinds[page]);
}

void Cell_Set_Collection_All::commitEditingStyleChild_subTableView_commitEditingStyle_forRowAtIndexPath_chileIndex(
    List& list, TableView&, EditingStyle style, const IndexPath& group, const IndexPath& child) {
    // In the same page order as the group table, with the single-record kinds.
    static const int kKinds[] = {CollectionDelete::Destination, CollectionDelete::Mark, CollectionDelete::Camera,
                                 CollectionDelete::Track};
    const int page = pageOf(list);
    if (style != EditingStyle::Delete || page < 0) return;
    askDelete(group.row, child.row, kKinds[page]);
}

// Notes the target and the kind before the dialog is shown, so that both are in place whenever the
// answer comes. A later question overwrites the earlier target.
void Cell_Set_Collection_All::askDelete(int group, int child, int type) {
    m_stClick_Delete_Data = {group, child, type};
    m_clickType = CollectionClick::Delete;
    // "是" (yes) is button 0 and "否" (no) comes after it. The answer handler relies on this order,
    // as it acts on index 0 alone.
    m_deleteAlert = std::make_shared<AlertView>("", "是否删除？", this, "是", std::vector<std::string>{"否"});
    m_deleteAlert->show();
}

void Cell_Set_Collection_All::askName(int kind, const std::string& title) {
    m_clickType = kind;
    // The confirming button is again number 0, so that naming and deleting share one test in the
    // answer handler.
    textDig = std::make_shared<Actor_TextField_Dialog>(title, "", this, "确定", std::vector<std::string>{"取消"});
    textDig->show();
}

void Cell_Set_Collection_All::clickInsertButton() { askName(CollectionClick::AddGroup, "输入组名"); }

void Cell_Set_Collection_All::clickEditUserMarkGroup(int tag) {
    // Tag 102 becomes group 2. The position is not checked here but in answerName, before it is
    // used.
    m_renameIndex = tag - 100;
    askName(CollectionClick::RenameGroup, "组名修改为:");
}

void Cell_Set_Collection_All::cleckEditTrack(int tag) {
    // For tag 3012 the division gives group 3 and the remainder row 12.
    m_renameTrackGroup = tag / 1000;
    m_renameTrackRow = tag % 1000;
    askName(CollectionClick::RenameTrack, "名称修改为:");
}

// Acts on a click only if it comes from the dialog that is waiting.
void Cell_Set_Collection_All::alertView_clickedButtonAtIndex(AlertView& alert, int index) {
    // The address alone is not enough, because both dialogs stay in their members after being
    // answered. The waiting kind must fit as well: Delete for the alert, one of the naming kinds
    // for the text dialog.
    const bool ours = (&alert == m_deleteAlert.get() && m_clickType == CollectionClick::Delete) ||
                      (&alert == textDig.get() && m_clickType != CollectionClick::None &&
                       m_clickType != CollectionClick::Delete);
    if (!ours) {
        Cell_Set_Base::alertView_clickedButtonAtIndex(alert, index);
        return;
    }
    const int kind = m_clickType;
    // Cleared before the answer is carried out, so a second click from the same dialog no longer
    // counts as ours and cannot repeat the edit.
    m_clickType = CollectionClick::None;
    // Any other button just drops the question; the noted target stays behind unused.
    if (index == 0) {
        if (kind == CollectionClick::Delete) {
            runPendingDelete();
            setEditBtnState();
        } else {
            answerName(kind);
        }
    }
    // Comes last because the answer uses positions from the data loaded when the dialog opened;
    // reading the stores earlier could make them point at another row. It also runs after a
    // cancel, so the change is not lost.
    if (m_storesChanged) reloadFromStores();
}

// Carries out the confirmed delete. Both lambdas take the page number, the page's data, the
// store's delete function and the method that reads the page again, and these four have to belong
// to the same page.
void Cell_Set_Collection_All::runPendingDelete() {
    const ClickDelete target = m_stClick_Delete_Data;
    const auto report = [this](bool ok) { toast(ok ? "删除成功" : "抱歉，删除失败请重试"); };
    // A whole date group or camera kind, then the page read again either way.
    const auto removeGroup = [&](int page, auto& groups, auto remove, auto reread) {
        // Covers a page that was never read, a position outside the groups and a group without
        // records; in none of these is the store touched.
        if (!groups || target.iGroupIndex < 0 || target.iGroupIndex >= static_cast<int>(groups->size()) ||
            (*groups)[target.iGroupIndex].records.empty()) {
            toast("没有可删除的数据");
            return;
        }
        const bool ok = deleteWholeGroup((*groups)[target.iGroupIndex], remove);
        report(ok);
        // The list is told that the group is gone only if every record went. After a partial
        // failure the group still has records and keeps its place.
        if (ok) m_tables[page]->groupDeletedAtGroupIndex(target.iGroupIndex);
        (this->*reread)();
        // Also needed after a failure, since some of the records may already have been deleted.
        refresh(page);
    };
    // One record; nothing is read again when it stays.
    const auto removeOne = [&](int page, auto& groups, auto remove, auto reread) {
        // The chain stops at the first false part, so the store is called only when the page is
        // loaded and both positions are in range. A position out of range is reported like a
        // failed delete.
        const bool ok = groups && target.iGroupIndex >= 0 && target.iGroupIndex < static_cast<int>(groups->size()) &&
                        target.iChildIndex >= 0 &&
                        target.iChildIndex < static_cast<int>((*groups)[target.iGroupIndex].records.size()) &&
                        remove((*groups)[target.iGroupIndex].records[target.iChildIndex],
                               favoriterows::deletesForever());
        report(ok);
        if (!ok) return;
        (this->*reread)();
        refresh(page);
    };
    switch (target.iType) {
        case CollectionDelete::DestinationGroup:
            removeGroup(0, m_pHistoryDestinationData, UserDataHistoryDestIF::DeleteUserData_deleteForever,
                        &Cell_Set_Collection_All::updateDestinationDataFromEDB);
            break;
        case CollectionDelete::Destination:
            removeOne(0, m_pHistoryDestinationData, UserDataHistoryDestIF::DeleteUserData_deleteForever,
                      &Cell_Set_Collection_All::updateDestinationDataFromEDB);
            break;
        case CollectionDelete::TrackGroup:
            removeGroup(3, m_pUserTrackData, UserDataTrackIF::DeleteUserData_deleteForever,
                        &Cell_Set_Collection_All::updateTrackDataFromEDB);
            break;
        case CollectionDelete::Track:
            removeOne(3, m_pUserTrackData, UserDataTrackIF::DeleteUserData_deleteForever,
                      &Cell_Set_Collection_All::updateTrackDataFromEDB);
            break;
        case CollectionDelete::CameraKind:
            removeGroup(2, m_pEeyeData, UserDataEeyeIF::DeleteUserData_deleteForever,
                        &Cell_Set_Collection_All::updateEeyeDataFromEDB);
            break;
        case CollectionDelete::Camera:
            removeOne(2, m_pEeyeData, UserDataEeyeIF::DeleteUserData_deleteForever,
                      &Cell_Set_Collection_All::updateEeyeDataFromEDB);
            break;
        // Mark groups are store entries of their own, deleted by id and not record by record as
        // date groups are.
        case CollectionDelete::MarkGroup: deleteMarkGroup(target.iGroupIndex); break;
        case CollectionDelete::Mark: {
            const int g = target.iGroupIndex;
            const int r = target.iChildIndex;
            // Marks sit in a plain vector of groups and not in CollectionGroup, so removeOne
            // cannot serve them. Unlike there, the page is read again even when the delete failed.
            const bool ok = g >= 0 && g < static_cast<int>(m_UserMark_Info.size()) && r >= 0 &&
                            r < static_cast<int>(m_UserMark_Info[g].marks.size()) &&
                            UserDataMarkIF::DeleteUserData_deleteForever(m_UserMark_Info[g].marks[r],
                                                                         favoriterows::deletesForever());
            report(ok);
            updateUserMarkData();
            refresh(1);
            break;
        }
        default: break;
    }
}

void Cell_Set_Collection_All::deleteMarkGroup(int group) {
    if (group < 0 || group >= static_cast<int>(m_UserMark_Info.size())) return;
    // A second guard behind canEditRowGroup_canEditRowAtIndexPath, so the default group stays even
    // if a delete for it gets this far.
    if (m_UserMark_Info[group].isDefault) {
        toast("默认组别不可删除");
        return;
    }
    UserDataGroup target;
    // The type field of a loaded group is what the store takes as the group id; nothing else is
    // filled in for the delete.
    target.iGroupID = m_UserMark_Info[group].type;
    // Here 0 means success, whereas the record deletes return true for it.
    toast(UserDataMarkIF::DeleteGroupData(target) == 0 ? "删除成功" : "抱歉，删除失败请重试");
    updateUserMarkData();
    m_tables[1]->groupDeletedAtGroupIndex(group);
    refresh(1);
}

void Cell_Set_Collection_All::answerName(int kind) {
    // A name made only of blanks becomes empty and is refused below, as is the answer when there
    // is no dialog to read.
    const std::string name = trimmedBlanks(textDig ? textDig->text() : std::string());
    if (kind == CollectionClick::AddGroup) {
        if (name.empty()) {
            toast("输入的内容不能为空");
            return;
        }
        // addMarkGroup both stores the group and returns the text to show, so a refused name is
        // reported through the same toast.
        toast(favoriterows::addMarkGroup(name));
        m_button_EDitDelete->setEnabled(true);
        updateUserMarkData();
        refresh(1);
    } else if (kind == CollectionClick::RenameGroup) {
        if (m_renameIndex < 0 || m_renameIndex >= static_cast<int>(m_UserMark_Info.size())) return;
        // A reference into the loaded groups: everything needed from it must be read before
        // updateUserMarkData runs below.
        const FavoriteMarkGroup& target = m_UserMark_Info[m_renameIndex];
        if (target.isDefault) {
            toast("默认分组,不可编辑");
            return;
        }
        if (name.empty()) {
            toast("输入的内容不能为空");
            return;
        }
        m_button_EDitDelete->setEnabled(true);
        UserDataGroup group;
        group.GroupName = name;
        // True means the name is already in use. The check is made with only the name filled in;
        // the id follows once the name is accepted.
        if (UserDataMarkIF::CheckGroupData(group)) {
            toast("分组名称已经存在，请使用其他名称");
            return;
        }
        group.iGroupID = target.type;
        // Always 0 here, because the default group was turned away above.
        group.iSDefaultGroup = 0;
        toast(UserDataMarkIF::UpdataGroupData(group) == 0 ? "修改成功" : "编辑失败，请重试");
        updateUserMarkData();
        refresh(1);
    } else if (kind == CollectionClick::RenameTrack) {
        if (name.empty()) {
            toast("输入的内容不能为空");
            return;
        }
        const int g = m_renameTrackGroup;
        const int r = m_renameTrackRow;
        // The optional is tested first, then the group, then the row, since each test relies on
        // the one before it.
        if (!m_pUserTrackData || g < 0 || g >= static_cast<int>(m_pUserTrackData->size()) || r < 0 ||
            r >= static_cast<int>((*m_pUserTrackData)[g].records.size()))
            return;
        // Works on a copy, so the loaded row keeps its old name until the page is read again.
        userTrackInfo track = (*m_pUserTrackData)[g].records[r];
        track.name = name;
        track.state = UserDataSyncState::Changed;
        m_button_EDitDelete->setEnabled(true);
        if (UserDataTrackIF::UpdateUserData(track)) toast("修改成功");
        updateTrackDataFromEDB();
        refresh(3);
    }
}
