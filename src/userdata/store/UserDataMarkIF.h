// The screens' face of the mark store; changes of marks redraw the map's mark layer.
#pragma once

#include "userdata/store/UserDataMarkManger.h"

class UserDataMarkIF {
  public:
    static std::optional<std::string> GetGroupNameByType(int32_t type);
    static int32_t GetGroupTypeByName(const std::string& name);
    // Not a pure test: a mark without info id receives the id of the live mark it matches.
    static bool CheckUserData(UserDataCollectInf& mark);
    static bool CheckGroupData(const UserDataGroup& group);
    static std::optional<std::vector<UserDataGroup>> GetUserGroupData();
    // Unlike the overload without argument, which lists the groups, this lists the live marks of
    // one group, largest time first.
    static std::optional<std::vector<UserDataCollectInf>> GetUserGroupData(int32_t type);
    static std::optional<std::vector<UserDataCollectInf>> getUserAllMarkData();
    // Can end as an update of an existing mark, and creates the group named in the mark when it is
    // missing.
    static bool InsertUserData(UserDataCollectInf& mark);
    static bool UpdateUserData(const UserDataCollectInf& mark);
    static bool DeleteUserData_deleteForever(const UserDataCollectInf& mark, bool deleteForever);
    // Writes the chosen group type into the argument; returns 0 or -1, not a bool as the mark
    // calls do.
    static int InsertGroupData(UserDataGroup& group);
    static int DeleteGroupData(const UserDataGroup& group);
    static int UpdataGroupData(const UserDataGroup& group);
    static bool UpdateUserDataState_uuID(int32_t state, const std::string& infoID);
    static int32_t GetUserDataState(const std::string& infoID);
    static int32_t GetUserDataCnt();
    static int32_t GetUserGroupDataCnt(int32_t type);
    static std::optional<UserDataCollectInf> getUserDataWithInfoID(const std::string& infoID);
    static int32_t getNoSendMarkDataCnt();
};
