// The destination history (table UserDataHistoryDest), category "dest": one record per
// destination routed to, listed by period (0 today, 1 earlier this week, 2 last week,
// 3 older). Its face UserDataHistoryDestIF redraws the map's history layer after changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "userdata/store/UserDataBase.h"
#include "userdata/store/UserPointRecord.h"

class DataBaseTemplate;

struct UserDataHistoryDestInfo : UserPointRecord {};

inline constexpr int32_t kHistoryDestType = 3840;

class UserDataHistoryDestManger : public UserDataEDBBase<UserDataHistoryDestInfo> {
  public:
    static UserDataHistoryDestManger& Instance();
    static void creatTable(DataBaseTemplate& db);

    // Without info id, the first row of the same type, quantised position and name (any
    // state) gives its id to the record.
    bool checkUserData(UserDataHistoryDestInfo& record);
    bool insertUserData(UserDataHistoryDestInfo& record) override;
    bool updateUserData(const UserDataHistoryDestInfo& record);
    bool deleteUserData(const UserDataHistoryDestInfo& record, bool deleteForever);
    bool deleteUserDataWithInfoID(const std::string& infoID) override;
    bool updateUserDataState(int32_t state, const std::string& infoID) override;
    int32_t getUserDataState(const std::string& infoID) override;
    std::optional<UserDataHistoryDestInfo> getUserDataWithInfoID(const std::string& infoID);
    std::optional<std::vector<UserDataHistoryDestInfo>> getUserData(int32_t operation) override;
    // Live records per period 0 to 3; none when the calendar fails.
    std::optional<std::vector<int32_t>> getHistoryDesCnt();
    std::optional<std::vector<UserDataHistoryDestInfo>> getHistoryDesData(int32_t period);
    static std::optional<std::vector<UserDataHistoryDestInfo>> getUserDBDestData(DataBaseTemplate* db);
    int32_t getUserDataCnt();
    int32_t getNoSendHistoryDestData();
    bool deleteUserDataByDelCntsOfOldTime(int32_t count);

  private:
    UserDataHistoryDestManger() = default;
};

class UserDataHistoryDestIF {
  public:
    static std::optional<std::vector<UserDataHistoryDestInfo>> GetUserData();
    static std::optional<std::vector<int32_t>> GetHisDesCnt();
    static std::optional<std::vector<UserDataHistoryDestInfo>> GetHisDesData(int32_t period);
    static bool InsertUserData(UserDataHistoryDestInfo& record);
    static bool UpdateUserData(const UserDataHistoryDestInfo& record);
    static bool DeleteUserData_deleteForever(const UserDataHistoryDestInfo& record, bool deleteForever);
    static std::optional<UserDataHistoryDestInfo> getUserDataWithInfoID(const std::string& infoID);
    static int32_t getNoSendHistoryDestDataCnt();
};
