/*
 * Forwards the screens' calls to the single mark store and returns its results unchanged. Calls
 * that write marks, and the deletion of a group, pass their result through a helper that refreshes
 * the map's mark layer; reads and checks go straight through. No state is kept here, so the rules
 * on ids, groups and sync states are those of the store.
 */
#include "userdata/store/UserDataMarkIF.h"

#include "overlay/userdata/MapLayerManager.h"

namespace {

UserDataMarkManger& store() {
    return UserDataMarkManger::Instance();
}

// The store call is the argument, so it has finished, and its own session object is gone, before
// the layer is refreshed. The result is not looked at: a failed write refreshes the layer too.
template <typename R>
R redrawn(R result) {
    MapLayerManager::UpdataUserData(kUserLayerMarks);
    return result;
}

}  // namespace

std::optional<std::string> UserDataMarkIF::GetGroupNameByType(int32_t type) { return store().getGroupNameByType(type); }
int32_t UserDataMarkIF::GetGroupTypeByName(const std::string& name) { return store().getGroupTypeByName(name); }
bool UserDataMarkIF::CheckUserData(UserDataCollectInf& mark) { return store().checkUserData(mark); }
bool UserDataMarkIF::CheckGroupData(const UserDataGroup& group) { return store().checkGroupData(group); }
std::optional<std::vector<UserDataGroup>> UserDataMarkIF::GetUserGroupData() { return store().getUserGroupData(); }
std::optional<std::vector<UserDataCollectInf>> UserDataMarkIF::GetUserGroupData(int32_t type) {
    return store().getUserGroupData(type);
}
std::optional<std::vector<UserDataCollectInf>> UserDataMarkIF::getUserAllMarkData() {
    return store().getUserData(UserDataOperation::Live);
}
// The store may write a group type and an info id back into the mark, hence the non-const
// reference.
bool UserDataMarkIF::InsertUserData(UserDataCollectInf& mark) { return redrawn(store().insertUserData(mark)); }
bool UserDataMarkIF::UpdateUserData(const UserDataCollectInf& mark) { return redrawn(store().updateUserData(mark)); }
bool UserDataMarkIF::DeleteUserData_deleteForever(const UserDataCollectInf& mark, bool deleteForever) {
    return redrawn(store().deleteUserData(mark, deleteForever));
}
// Adding a group touches no mark row, so there is nothing to redraw.
int UserDataMarkIF::InsertGroupData(UserDataGroup& group) { return store().InsertGroupData(group); }
// Deleting a group also puts its marks into the deleted state, so the layer has to be refreshed.
int UserDataMarkIF::DeleteGroupData(const UserDataGroup& group) { return redrawn(store().DeleteGroupData(group)); }
int UserDataMarkIF::UpdataGroupData(const UserDataGroup& group) { return store().UpdataGroupData(group); }
bool UserDataMarkIF::UpdateUserDataState_uuID(int32_t state, const std::string& infoID) {
    return redrawn(store().updateUserDataState(state, infoID));
}
int32_t UserDataMarkIF::GetUserDataState(const std::string& infoID) { return store().getUserDataState(infoID); }
int32_t UserDataMarkIF::GetUserDataCnt() { return store().getUserDataCnt(); }
int32_t UserDataMarkIF::GetUserGroupDataCnt(int32_t type) { return store().getUserGroupDataCnt(type); }
std::optional<UserDataCollectInf> UserDataMarkIF::getUserDataWithInfoID(const std::string& infoID) {
    return store().getUserDataWithInfoID(infoID);
}
int32_t UserDataMarkIF::getNoSendMarkDataCnt() { return store().getNoSendMarkDataCnt(); }
