// Favourite marks (table UserMark) in up to ten groups (table MarkGroup), category
// "marker". Group types are multiples of 256 from 512 ("家", the default) and 768 ("公司").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "userdata/store/UserDataBase.h"
#include "userdata/store/UserPointRecord.h"

class DataBaseTemplate;

struct UserDataCollectInf : UserPointRecord {};

struct UserDataGroup {
    int32_t iGroupID = 0;  // the group type
    std::string GroupName;
    int32_t iSDefaultGroup = 0;
    int32_t iSumNum = 0;  // filled by the favourites screen
};

namespace MarkGroupType {
inline constexpr int32_t Home = 512;
inline constexpr int32_t Office = 768;
inline constexpr int32_t Step = 256;
inline constexpr int MaxGroups = 10;
}  // namespace MarkGroupType

class UserDataMarkManger : public UserDataEDBBase<UserDataCollectInf> {
  public:
    static UserDataMarkManger& Instance();

    static void createTable(DataBaseTemplate& db);

    // --- groups ---
    int32_t getGroupCount();
    std::optional<std::vector<UserDataGroup>> getUserGroupData();
    static std::optional<std::vector<UserDataGroup>> getUserDBGroupData(DataBaseTemplate* db);
    bool checkGroupData(const UserDataGroup& group);
    // 0 when stored; -1 with ten groups, a name taken, or a failing statement.
    int InsertGroupData(UserDataGroup& group);
    int DeleteGroupData(const UserDataGroup& group);
    int UpdataGroupData(const UserDataGroup& group);
    std::optional<std::string> getGroupNameByType(int32_t type);
    int32_t getGroupTypeByName(const std::string& name);
    bool getDefualtGroupInfo(UserDataGroup& group);

    // --- marks ---
    // Without info id, a live mark of the same type, quantised position and name gives
    // its id to the mark.
    bool checkUserData(UserDataCollectInf& mark);
    bool insertUserData(UserDataCollectInf& mark) override;
    bool updateUserData(const UserDataCollectInf& mark);
    bool deleteUserData(const UserDataCollectInf& mark, bool deleteForever);
    bool deleteUserDataWithInfoID(const std::string& infoID) override;
    bool updateUserDataState(int32_t state, const std::string& infoID) override;
    int32_t getUserDataState(const std::string& infoID) override;
    std::optional<UserDataCollectInf> getUserDataWithInfoID(const std::string& infoID);
    std::optional<std::vector<UserDataCollectInf>> getUserData(int32_t operation) override;
    std::optional<std::vector<UserDataCollectInf>> getUserGroupData(int32_t type);
    static std::optional<std::vector<UserDataCollectInf>> getUserDBGroupMarkData_dbHandle(int32_t type,
                                                                                         DataBaseTemplate* db);
    int32_t getUserDataCnt();
    int32_t getUserGroupDataCnt(int32_t type);
    int32_t getNoSendMarkDataCnt();

  private:
    UserDataMarkManger() = default;
};
