// The user-data functions of the engine store as the screens call them: a flag (the
// call returned 0) instead of a result code, counts as they come.
#pragma once

#include <string>

#include "engine/edb/EDB.h"

// One shared, stateless object reached through Instance(). The record arrays and counts belong to
// the caller; the wrapper neither allocates nor keeps them.
class UILib_EDB_If {
  public:
    static UILib_EDB_If& Instance();

    // True means the store returned 0; the reason for a failure is lost here, because the code
    // itself is not passed on.
    bool UILib_EDB_insertUserHistoryData_inPut(int kind, const std::string& input);
    bool UILib_EDB_insertUserHistoryData(int kind, const std::string& input);
    // The count is set to 0 before the read.
    bool UILib_EDB_getUserHistoryData_edbData_num(int kind, EDB_UserHistory* entries, int* count);
    // Leaves the count as it was until the store writes it, unlike the variant above.
    bool UILib_EDB_getUserHistoryData(int kind, EDB_UserHistory* entries, int* count);
    int UILib_EDB_getUserDataHistoryCnt(int kind);
    bool UILib_EDB_updateUserHistoryData(EDB_UserHistory* entry);
    bool UILib_EDB_deleteUserHistoryData(const EDB_UserHistory* entry);
    bool UILib_EDB_clearUserHistoryData(int kind);

    int UILib_EDB_getUserPOIDataCnt(int type);
    bool UILib_EDB_getUserPOIData(int type, int start, int max, EDB_UserPOI* records, int* count);
    // The record is not const, unlike in the update and delete calls, so the type lets the store
    // write to it; pass a modifiable object, not a shared constant.
    bool UILib_EDB_insertUserPOIData(EDB_UserPOI* point);
    bool UILib_EDB_updateUserPOIData(const EDB_UserPOI* point);
    bool UILib_EDB_deleteUserPOIData(const EDB_UserPOI* point);
    bool UILib_EDB_clearUserPOIData(int type);

    bool UILib_EDB_GetUserMileageInfo(EDB_Mileage* record);
    bool UILib_EDB_updateUserMileageStartTime(const std::string& time);
    bool UILib_EDB_updateUserMileage(int mileage);
    // The store's own result code (0 success).
    int UILib_EDB_clearData(int flags);

    int UILib_EDB_getUserDataGroupCnt();
    bool UILib_EDB_getUserDataGroup_max_pstUserInfo_cnt(int start, int max, EDB_UserGroup* records, int* count);
    bool UILib_EDB_updateUserDataGroup(const EDB_UserGroup* group);
    bool UILib_EDB_insertUserDataGroup(EDB_UserGroup* group);
    bool UILib_EDB_deleteUserGroupData(int type);
    bool UILib_EDB_getUserDataFlag(const std::string& name);
    // The store's number unchanged, not a success flag; compare it explicitly instead of testing
    // it as a bool.
    int UILib_EDB_checkUserDataGroup(const std::string& name);

    int UILib_EDB_getUserTrackGroupCnt();
    bool UILib_EDB_getUserTrackGroup_max_pstTrackInfo_cnt(int start, int max, EDB_UserTrack* tracks, int* count);
    bool UILib_EDB_updateUserTrackData(const EDB_UserTrack* track);
    bool UILib_EDB_deleteUserTrackData(int id);

  private:
    // Private, so that other code goes through Instance() rather than constructing its own.
    UILib_EDB_If() = default;
};
