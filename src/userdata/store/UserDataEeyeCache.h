// The user's own cameras and camera error reports (table UserDataEeye), categories
// "eeye" and "eeye_bug". Its face UserDataEeyeIF redraws the map's camera layer and
// tells guidance to read the user's cameras again after every change.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "userdata/store/UserDataBase.h"

class DataBaseTemplate;

struct userEeyeInfo : UserDataBase {
    int32_t code = 0;   // 0 no kind, 1 red light, 4 speed limit, 8 mobile check, 11 violation
    int32_t speed = 0;  // km/h for speed-limit cameras
    float dir = 0.0f;
    std::string name;
    GeoLocation stPos;
    std::string category;  // "eeye" or "eeye_bug"
    std::string time;
};

// GetUserData's code for every code.
inline constexpr int32_t kAllEeyeCodes = 16;

class UserDataEeyeCache : public UserDataEDBBase<userEeyeInfo> {
  public:
    static UserDataEeyeCache& Instance();
    static void creatTable(DataBaseTemplate& db);

    // Without info id, a live row at the same quantised position gives its id to the record.
    bool checkUserData(userEeyeInfo& record);
    // A record without info id is given a new one.
    bool insertUserData(userEeyeInfo& record) override;
    bool updateUserData(const userEeyeInfo& record);
    bool deleteUserData(const userEeyeInfo& record, bool deleteForever);
    bool deleteUserDataWithInfoID(const std::string& infoID) override;
    bool updateUserDataState(int32_t state, const std::string& infoID) override;
    int32_t getUserDataState(const std::string& infoID) override;
    std::optional<userEeyeInfo> getUserDataWithInfoID(const std::string& infoID);
    // The user's live cameras of one code (16: all), newest first; never error reports.
    std::optional<std::vector<userEeyeInfo>> getUserData(int32_t code) override;
    std::optional<std::vector<userEeyeInfo>> getUserData_operationType(const std::string& category, int32_t operation);
    // Five counts: groups 0 (other codes), 1 (code 1), 2 (4), 3 (8), 4 (11).
    std::optional<std::vector<int32_t>> getEyeDataCnt();
    std::optional<std::vector<userEeyeInfo>> getEyeData(int32_t group);
    static std::optional<std::vector<userEeyeInfo>> getDBUserData(DataBaseTemplate* db);
    int32_t getUserDataCnt();
    int32_t getNoSendEyeDataCnt(const std::string& category);

  private:
    UserDataEeyeCache() = default;
};

class UserDataEeyeIF {
  public:
    static int32_t GetUserDataCnt();
    static std::optional<std::vector<int32_t>> GetEyeCnt();
    static std::optional<std::vector<userEeyeInfo>> GetEyeData(int32_t group);
    static std::optional<std::vector<userEeyeInfo>> GetUserData(int32_t code);
    static bool InsertUserData(userEeyeInfo& record);
    static bool UpdateUserData(const userEeyeInfo& record);
    static bool DeleteUserData_deleteForever(const userEeyeInfo& record, bool deleteForever);
    static std::optional<userEeyeInfo> getUserDataWithInfoID(const std::string& infoID);
    static int32_t getNoSendEyeDataCnt();

    // Route guidance sits above the stores: it registers here what drops its copy of the
    // user's cameras (RGServer::updataUserEeyeData), called after every change.
    static void setCamerasChangedListener(std::function<void()> listener);
    // Tells that listener alone (the user changed: guidance reads the new file's cameras).
    static void notifyCamerasChanged();
};
