// Stored tracks (table UserDataTrackManger), category "track"; the points of a track
// received without them are fetched later under "track_point". Visible tracks are
// neither deleted nor waiting for their points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "userdata/store/UserDataBase.h"

class DataBaseTemplate;

struct userTrackInfo : UserDataBase {
    std::string infotype;  // the server's type text; empty for recorded tracks
    std::string name;
    std::string category;
    std::string start_time;    // seconds since 1970, six fraction digits
    uint32_t travel_time = 0;  // recorder ticks
    uint32_t distince = 0;     // metres
    std::string points;        // "%10d%10d" per point
    int32_t posCnt = 0;        // set by the recorder; not stored
};

class UserDataTrackManger : public UserDataEDBBase<userTrackInfo> {
  public:
    static UserDataTrackManger& Instance();
    static void creatTable(DataBaseTemplate& db);

    // Without info id, a row with exactly the same points text (any state) gives its id.
    bool checkUserData(userTrackInfo& track);
    bool insertUserData(userTrackInfo& track) override;
    bool updateUserData_isSendService(const userTrackInfo& track, bool send);
    bool updateUserDataGeom(const userTrackInfo& track);
    bool deleteUserData(const userTrackInfo& track, bool deleteForever);
    bool deleteUserDataWithInfoID(const std::string& infoID) override;
    bool updateUserDataState(int32_t state, const std::string& infoID) override;
    int32_t getUserDataState(const std::string& infoID) override;
    std::optional<std::vector<userTrackInfo>> getUserData(int32_t operation) override;
    // The visible tracks with their points, newest first.
    std::optional<std::vector<userTrackInfo>> getUserData();
    bool getUserDataByUUID_uuid(userTrackInfo& track, const std::string& infoID);
    std::optional<std::vector<int32_t>> getTrackCnt();
    // Without their points.
    std::optional<std::vector<userTrackInfo>> getTrackData(int32_t period);
    static std::optional<std::vector<userTrackInfo>> getUserDBData(DataBaseTemplate* db);
    int32_t getUserDataCnt();
    int32_t getNoSendTrackDataCnt();

  private:
    UserDataTrackManger() = default;
};

class UserDataTrackIF {
  public:
    static std::optional<std::vector<userTrackInfo>> GetUserData();
    static std::optional<std::vector<int32_t>> GetTrackCnt();
    static std::optional<std::vector<userTrackInfo>> GetTrackData(int32_t period);
    static bool GetUserDataByUUID_uuid(userTrackInfo& track, const std::string& infoID);
    static bool InsertUserData(userTrackInfo& track);
    static bool UpdateUserData(const userTrackInfo& track);
    static bool DeleteUserData_deleteForever(const userTrackInfo& track, bool deleteForever);
    static int32_t getNoSendTrackDataCnt();
};
