// The favourites' edits: deletes of records and groups, mark groups added and renamed,
// tracks renamed, and the synchronisation hint.
#include <cstdio>

#include "engine/geo/SysFlags.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/text/Utf8.h"
#include "screens/favorites/Cell_Favorite_All.h"
#include "screens/favorites/FavoriteRows.h"
#include "screens/favorites/UserDataEditing.h"
#include "screens/widgets/Actor_TextField_Dialog.h"
#include "userdata/account/LoginUserInfo.h"

using namespace pellox::ui;

namespace {


// Decides two things below: the forever flag handed to the stores' deletes, and whether the
// synchronisation hint may show.
bool nobodyLoggedIn() { return LoginUserInfo::Instance().userLogined() == UserLoginState::Nobody; }

// Deletes every record of a group, stopping at the first failure.
template <typename Record, typename Delete>
bool deleteAll(const std::optional<std::vector<Record>>& records, Delete remove) {
    // A failed read and an empty group both count as failure, so success is never reported when
    // nothing was removed.
    if (!records || records->empty()) return false;
    const bool forever = nobodyLoggedIn();
    // Records removed before a failure stay removed: with three records and a failure on the
    // second, the first is gone and the third is not tried.
    for (const Record& r : *records)
        if (!remove(r, forever)) return false;
    return true;
}

}  // namespace

// Asks before deleting a whole group. The page number doubles as the pending kind, since pages 0
// to 3 and the kinds DeleteDestinations to DeleteTracks share their values; that numbering must
// stay in step. Row -1 stands for the whole group.
void Cell_Favorite_All::fristEditResponse_cellFristIndexPath(SectionTableView& table, int first) {
    const int page = pageOf(table);
    if (page < 0) return;
    // Refused before any pending state is written, so no dialog opens for the default mark group.
    if (page == 1 && first == 0) {
        toast("默认分组不允许删除或编辑");
        return;
    }
    m_alertType = page;
    m_alertDeleteIndexPath = first;
    m_alertDeleteIndexRow = -1;
    askDelete();
}

// Asks before deleting one record. There is no check for the default mark group here: that group
// stays, but its marks can go.
void Cell_Favorite_All::secondEditResponse_cellFristIndexPath_cellSecondIndexPath(SectionTableView& table, int first,
                                                                                  int second) {
    const int page = pageOf(table);
    if (page < 0) return;
    m_alertType = page;
    m_alertDeleteIndexPath = first;
    m_alertDeleteIndexRow = second;
    askDelete();
}

// The pending kind and rows must be set before this call, because the answer carries only the
// dialog and a button index. The member keeps the dialog so that the answer can be matched to it
// by address.
void Cell_Favorite_All::askDelete() {
    m_deleteAlert = std::make_shared<AlertView>("", "是否删除？", this, "是", std::vector<std::string>{"否"});
    m_deleteAlert->show();
}

// The dialog stays in textDig after it is answered, as answerName reads the typed text from it.
void Cell_Favorite_All::askName(int kind, const std::string& title) {
    m_alertType = kind;
    textDig = std::make_shared<Actor_TextField_Dialog>(title, "", this, "确定", std::vector<std::string>{"取消"});
    textDig->show();
}

void Cell_Favorite_All::clickInsertButton() { askName(FavoriteAlert::AddGroup, "输入组名"); }

void Cell_Favorite_All::alertView_clickedButtonAtIndex(AlertView& alert, int index) {
    // Both the dialog's address and the pending kind must fit: the delete dialog goes with kinds 0
    // to 3, the text dialog with 4 and above. Once answered the kind is -1, so a second answer
    // from the same dialog goes to the base class.
    const bool ours = (&alert == m_deleteAlert.get() && m_alertType >= FavoriteAlert::DeleteDestinations &&
                       m_alertType <= FavoriteAlert::DeleteTracks) ||
                      (&alert == textDig.get() && m_alertType >= FavoriteAlert::RenameGroup);
    if (!ours) {
        Cell_Set_Base::alertView_clickedButtonAtIndex(alert, index);
        return;
    }
    // Index 0 is the confirming button, named first when the dialogs are built. Any other index
    // only clears the pending state.
    if (index == 0) {
        if (m_alertType <= FavoriteAlert::DeleteTracks) {
            runPendingDelete();
        } else {
            answerName(m_alertType);
        }
    }
    // Cleared after the action, not before, because runPendingDelete still needs the kind to find
    // its table.
    m_alertType = FavoriteAlert::None;
    m_alertDeleteIndexPath = -1;
    m_alertDeleteIndexRow = -1;
    resetSendDataButton();
    if (m_storesChanged) reloadFromStores();
}

// Carries out the confirmed delete. Destinations, cameras and tracks share one lambda that takes
// the page's group counts, its loaded list and the store's read and delete functions; marks take
// their own path because their groups are records of the store with an id.
void Cell_Favorite_All::runPendingDelete() {
    const int group = m_alertDeleteIndexPath;
    const int row = m_alertDeleteIndexRow;
    const bool forever = nobodyLoggedIn();
    const auto report = [this](bool ok) { toast(ok ? "删除成功" : "抱歉，删除失败请重试"); };
    // A whole group (row −1) or one record of the loaded list; false: stop without a reload.
    const auto remove = [&](const std::vector<int32_t>& counts, auto& loaded, auto readGroup, auto removeOne) {
        if (row < 0) {
            // The count is looked at before the store is read, so an empty group gets its own
            // message and the page stays as it was.
            if (group < 0 || group >= static_cast<int>(counts.size()) || counts[group] <= 0) {
                toast("没有可删除的数据");
                return false;
            }
            // The result is only reported, and the lambda goes on to return true: a group delete
            // that failed halfway may already have removed records, so the page has to be read
            // again. A single record that failed returns false instead.
            report(deleteAll(readGroup(group), removeOne));
        } else {
            // The row counts within the list already loaded, not within a fresh read. The range
            // test stands first so that a row past the end fails without being accessed.
            const bool ok = row < static_cast<int>(loaded.size()) && removeOne(loaded[row], forever);
            report(ok);
            if (!ok) return false;
        }
        loaded.clear();
        return true;
    };
    // Then the group the page holds is read again (it is the one its table shows open),
    // whichever group went.
    switch (m_alertType) {
        case FavoriteAlert::DeleteDestinations:
            if (!remove(m_HisGroup, m_History_Today, UserDataHistoryDestIF::GetHisDesData,
                        UserDataHistoryDestIF::DeleteUserData_deleteForever))
                return;
            getData(m_HisGroupNum);
            break;
        case FavoriteAlert::DeleteCameras:
            if (!remove(m_EyeGroup, m_EyeData, UserDataEeyeIF::GetEyeData, UserDataEeyeIF::DeleteUserData_deleteForever))
                return;
            GetEyeData(m_EyeGroupNum);
            break;
        case FavoriteAlert::DeleteTracks:
            if (!remove(m_TrackGroup, m_TrackData, UserDataTrackIF::GetTrackData,
                        UserDataTrackIF::DeleteUserData_deleteForever))
                return;
            GetTrackData(m_TrackGroupNum);
            break;
        case FavoriteAlert::DeleteMarks:
            if (row < 0) {
                deleteMarkGroupData();
            } else {
                // The loaded mark group may be another than the one holding the row, so the row's
                // group is loaded first. The page's own group is loaded back after the delete.
                getMarkData(group);
                const bool ok = m_UserMark_Info && row < static_cast<int>(m_UserMark_Info->marks.size()) &&
                                UserDataMarkIF::DeleteUserData_deleteForever(m_UserMark_Info->marks[row], forever);
                report(ok);
                getMarkData(m_MarkGroupNum);
            }
            break;
        default: return;
    }
    // Works for the delete kinds because each equals its page number. The early returns above skip
    // it.
    if (SectionTableView* table = tableOfPage(m_alertType)) table->ViewReloadData();
}

// Deletes a mark group by its id. Only the position in the list is pending, so the group is loaded
// to learn the id, which its type field holds.
void Cell_Favorite_All::deleteMarkGroupData() {
    const int group = m_alertDeleteIndexPath;
    getMarkData(group);
    if (!m_UserMark_Info) {
        toast("抱歉，删除失败请重试");
        return;
    }
    UserDataGroup target;
    target.iGroupID = m_UserMark_Info->type;
    // Zero means success here, unlike the record deletes, which return true.
    const bool ok = UserDataMarkIF::DeleteGroupData(target) == 0;
    toast(ok ? "删除成功" : "抱歉，删除失败请重试");
    if (ok) {
        // Keeps the loaded position on the same group after the list closes up. With group 3
        // loaded, deleting 1 makes it 2, deleting 3 falls back to the default group 0, and
        // deleting 5 changes nothing.
        if (m_MarkGroupNum == group) {
            m_MarkGroupNum = 0;
        } else if (m_MarkGroupNum > group) {
            --m_MarkGroupNum;
        }
        // The table's open row would now name another group than the one loaded.
        if (m_tables[1]) m_tables[1]->closeOpenedSection();
    }
    // Needed after a failure too, since looking up the id replaced the loaded group.
    getMarkData(m_MarkGroupNum);
}

// An empty name is ignored without a message; otherwise the toast shows the text addMarkGroup
// returns, whatever the outcome.
void Cell_Favorite_All::addGroup(const std::string& name) {
    if (!name.empty()) toast(favoriterows::addMarkGroup(name));
}

// Applies the typed name according to the pending kind. Blanks are trimmed first, so a name made
// only of blanks is refused as empty.
void Cell_Favorite_All::answerName(int kind) {
    const std::string name = trimmedBlanks(textDig ? textDig->text() : std::string());
    if (kind == FavoriteAlert::AddGroup) {
        if (name.empty()) {
            toast("输入的内容不能为空");
            return;
        }
        addGroup(name);
        editButton()->setEnabled(true);
        getMarkData(m_MarkGroupNum);
        if (m_tables[1]) m_tables[1]->ViewReloadData();
    } else if (kind == FavoriteAlert::RenameGroup) {
        // The group to rename is loaded just long enough to be copied, then the page's own group
        // is loaded back at once. Each return below therefore leaves the page with its own group,
        // and the copy is needed because the second load overwrites the first.
        getMarkData(m_alertChangeNameIndex);
        const std::optional<FavoriteMarkGroup> target = m_UserMark_Info;
        getMarkData(m_MarkGroupNum);
        if (!target) return;
        if (target->isDefault) {
            toast("默认分组,不可编辑");
            return;
        }
        if (name.empty()) {
            toast("输入的内容不能为空");
            return;
        }
        editButton()->setEnabled(true);
        UserDataGroup group;
        group.GroupName = name;
        // A true answer means the name is taken. The id is filled in only after this check, which
        // sees the name alone.
        if (UserDataMarkIF::CheckGroupData(group)) {
            toast("分组名称已经存在，请使用其他名称");
            return;
        }
        group.iGroupID = target->type;
        group.iSDefaultGroup = target->isDefault ? 1 : 0;
        toast(UserDataMarkIF::UpdataGroupData(group) == 0 ? "修改成功" : "编辑失败，请重试");
        getMarkData(m_MarkGroupNum);
        if (m_tables[1]) m_tables[1]->ViewReloadData();
    } else if (kind == FavoriteAlert::RenameTrack) {
        if (name.empty()) {
            toast("输入的内容不能为空");
            return;
        }
        const int row = m_alertTrackGroupNameIndex;
        if (row < 0 || row >= static_cast<int>(m_TrackData.size())) return;
        // A copy is changed, so the list takes the new name only from the fresh read of the store
        // below.
        userTrackInfo track = m_TrackData[row];
        track.name = name;
        track.state = UserDataSyncState::Changed;
        editButton()->setEnabled(true);
        if (UserDataTrackIF::UpdateUserData(track)) toast("修改成功");
        GetTrackData(m_TrackGroupNum);
        if (m_tables[3]) m_tables[3]->ViewReloadData();
    }
}

int32_t Cell_Favorite_All::getNoSendDataCnt() {
    return UserDataMarkIF::getNoSendMarkDataCnt() + UserDataHistoryDestIF::getNoSendHistoryDestDataCnt() +
           UserDataEeyeIF::getNoSendEyeDataCnt() + UserDataTrackIF::getNoSendTrackDataCnt();
}

// Shows the hint while at least one record is unsent and nobody is logged in, and fits the page
// view to it. It does nothing until both views exist.
void Cell_Favorite_All::resetSendDataButton() {
    if (!m_button_sendData || !m_View_Main) return;
    const int32_t count = getNoSendDataCnt();
    const bool show = count >= 1 && nobodyLoggedIn();
    if (show) {
        // Large enough: the text is 20 characters of three bytes in UTF-8, at most 10 digits and
        // the terminator, 71 bytes in all.
        char title[128];
        std::snprintf(title, sizeof title, "有%d条本地数据未同步到云端，建议立即同步！", count);
        m_button_sendData->setTitle_forState(title, kControlStateNormal);
    }
    m_button_sendData->setHidden(!show);
    const Rect f = m_View_Main->frame();
    // The page view gives up the hint's 44 points while it shows: 459 becomes 415, and 371 becomes
    // 327.
    const double full = Sys_IsIPhone5() ? 459 : 371;
    m_View_Main->setScrollViewFrame(Rect(f.origin.x, Sys_IsIPhone5() ? f.origin.y : kFavoritePageTop,
                                         Sys_IsIPhone5() ? f.size.width : 320, show ? full - kFavoriteHintHeight : full));
}
