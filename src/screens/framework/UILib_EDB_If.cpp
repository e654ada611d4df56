/*
 * Forwards each user-data request of the screens (input history, saved points, mileage, groups and
 * tracks) to the matching EDB function of the engine store. The wrapper holds no data, so a call's
 * effect lies wholly in the store and in the buffers the caller passes in. Most results are
 * reduced to a flag that is true when the store returned 0; the count functions, the group check
 * and the clear by flags hand back the store's number instead. Pointers, ranges and kinds go
 * through unchecked, so the caller answers for them.
 */
#include "screens/framework/UILib_EDB_If.h"

UILib_EDB_If& UILib_EDB_If::Instance() {
    static UILib_EDB_If instance;
    return instance;
}

bool UILib_EDB_If::UILib_EDB_insertUserHistoryData_inPut(int kind, const std::string& input) {
    // The store gets a bare pointer into input, which is valid for the length of this call.
    return EDB_InsertUserHistoryData(kind, input.c_str()) == 0;
}
bool UILib_EDB_If::UILib_EDB_insertUserHistoryData(int kind, const std::string& input) {
    // Both insert names end in the same store call, so a change to the other method changes this
    // one too.
    return UILib_EDB_insertUserHistoryData_inPut(kind, input);
}
bool UILib_EDB_If::UILib_EDB_getUserHistoryData_edbData_num(int kind, EDB_UserHistory* entries, int* count) {
    // With the count preset, a caller that ignores the flag doesn't read an uninitialised number
    // if the read fails before writing one. A null count skips the preset but is still passed on.
    if (count) *count = 0;
    return EDB_GetUserHistoryData(kind, entries, count) == 0;
}
bool UILib_EDB_If::UILib_EDB_getUserHistoryData(int kind, EDB_UserHistory* entries, int* count) {
    // No preset here: unless the store writes the count, it keeps whatever the caller had in it,
    // so initialise it before the call or test the flag first.
    return EDB_GetUserHistoryData(kind, entries, count) == 0;
}
int UILib_EDB_If::UILib_EDB_getUserDataHistoryCnt(int kind) { return EDB_GetUserHistoryDataCnt(kind); }
bool UILib_EDB_If::UILib_EDB_updateUserHistoryData(EDB_UserHistory* entry) {
    return EDB_UpdateUserHistoryData(entry) == 0;
}
bool UILib_EDB_If::UILib_EDB_deleteUserHistoryData(const EDB_UserHistory* entry) {
    return EDB_DeleteUserHistoryData(entry) == 0;
}
bool UILib_EDB_If::UILib_EDB_clearUserHistoryData(int kind) { return EDB_ClearUserHistoryData(kind) == 0; }

int UILib_EDB_If::UILib_EDB_getUserPOIDataCnt(int type) { return EDB_GetUserPOIDataCnt(type); }
bool UILib_EDB_If::UILib_EDB_getUserPOIData(int type, int start, int max, EDB_UserPOI* records, int* count) {
    return EDB_GetUserPOIData(type, start, max, records, count) == 0;
}
bool UILib_EDB_If::UILib_EDB_insertUserPOIData(EDB_UserPOI* point) { return EDB_InsertUserPOIData(point) == 0; }
bool UILib_EDB_If::UILib_EDB_updateUserPOIData(const EDB_UserPOI* point) { return EDB_UpdateUserPOIData(point) == 0; }
bool UILib_EDB_If::UILib_EDB_deleteUserPOIData(const EDB_UserPOI* point) { return EDB_DeleteUserPOIData(point, 1) == 0; }
bool UILib_EDB_If::UILib_EDB_clearUserPOIData(int type) { return EDB_ClearUserPOIData(type) == 0; }

bool UILib_EDB_If::UILib_EDB_GetUserMileageInfo(EDB_Mileage* record) { return EDB_GetUserMileageInfo(record) == 0; }
bool UILib_EDB_If::UILib_EDB_updateUserMileageStartTime(const std::string& time) {
    return EDB_UpdateUserMileageStartTime(time.c_str()) == 0;
}
bool UILib_EDB_If::UILib_EDB_updateUserMileage(int mileage) { return EDB_UpdateUserMileage(mileage) == 0; }
// The result has the opposite sense of the flags around it: success is 0, which reads as false in
// a condition.
int UILib_EDB_If::UILib_EDB_clearData(int flags) { return EDB_ClearData(flags); }

int UILib_EDB_If::UILib_EDB_getUserDataGroupCnt() { return EDB_GetUserDataGroupCnt(); }
bool UILib_EDB_If::UILib_EDB_getUserDataGroup_max_pstUserInfo_cnt(int start, int max, EDB_UserGroup* records,
                                                                  int* count) {
    return EDB_GetUserDataGroup(start, max, records, count) == 0;
}
bool UILib_EDB_If::UILib_EDB_updateUserDataGroup(const EDB_UserGroup* group) {
    return EDB_UpdateUserDataGroup(group) == 0;
}
bool UILib_EDB_If::UILib_EDB_insertUserDataGroup(EDB_UserGroup* group) { return EDB_InsertUserDataGroup(group) == 0; }
bool UILib_EDB_If::UILib_EDB_deleteUserGroupData(int type) { return EDB_DeleteUserGroupData(type) == 0; }
// True says that the store call returned 0; it is not a value read out of a record.
bool UILib_EDB_If::UILib_EDB_getUserDataFlag(const std::string& name) { return EDB_GetUserDataFlag(name.c_str()) == 0; }
int UILib_EDB_If::UILib_EDB_checkUserDataGroup(const std::string& name) {
    return EDB_CheckUserDataGroup(name.c_str());
}

int UILib_EDB_If::UILib_EDB_getUserTrackGroupCnt() { return EDB_GetUserTrackGroupCnt(); }
bool UILib_EDB_If::UILib_EDB_getUserTrackGroup_max_pstTrackInfo_cnt(int start, int max, EDB_UserTrack* tracks,
                                                                    int* count) {
    return EDB_GetUserTrackGroup(start, max, tracks, count) == 0;
}
bool UILib_EDB_If::UILib_EDB_updateUserTrackData(const EDB_UserTrack* track) {
    return EDB_UpdateUserTrackData(track) == 0;
}
bool UILib_EDB_If::UILib_EDB_deleteUserTrackData(int id) { return EDB_DeleteUserTrackData(id) == 0; }
