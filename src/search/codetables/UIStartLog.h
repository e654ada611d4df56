// The start-up picture the server may publish for a date window: its description in the
// table startloginf of the user copy, the picture in "log.png" of the data folder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "search/codetables/StartLogInfo.h"
#include "search/codetables/UIVersionCodeBase.h"

struct StartLogRecord {
    int32_t version = 0;
    int32_t key = 0;
    int32_t showtime = 0;
    int32_t unused = 0;
    double begintime = 0;
    double endtime = 0;
    char name[64] = {};
};

class UIStartLog : public UIVersionCodeBase {
public:
    static constexpr const char* kTableName = "startloginf";
    static constexpr const char* kPictureName = "log.png";
    // Larger pictures are refused rather than stored.
    static constexpr size_t kMaxPictureBytes = 4u * 1024 * 1024;

    using Clock = std::function<double()>;  // seconds since 1970

    explicit UIStartLog(CodeTableStore& store);
    static UIStartLog* Instance();

    void init();
    // The clock that windows are compared with (the system's by default).
    void setClock(Clock clock);
    // The screen's current mode in pixels and its scale, for the picture's size.
    void setScreenMode(int pixelWidth, int pixelHeight, double scale);

    int cache_create_startlog_tbl();
    bool insert_data(const StartLog_Info& info);
    // 0 (also without a row), else SQLite's error.
    int getStartLogInf(StartLogRecord* record);
    int getStartLogInfCnt();
    int deleteStartLogTable();
    static bool parseLogData_info(const char* text, size_t length, StartLog_Info* info);
    bool sendURLGetData_info(const char* request, StartLog_Info* info);
    bool getPicturData(const StartLog_Info& info);
    bool getLogData(int version);
    bool dealStartLog(int serverVersion);
    bool checkIsUseNewLog(const StartLogRecord& record);
    // The picture to show now, with the record it was read from.
    std::optional<std::string> getCurShowPicture(StartLogRecord* record);
    std::string makeRequest() const;

private:
    int createOwnTable() override { return cache_create_startlog_tbl(); }
    // Replaces the row in one transaction; info null leaves the table empty.
    bool replaceRow(const StartLog_Info* info);
    double now() const;

    Clock clock_;
    int pixelWidth_ = 640;
    int pixelHeight_ = 960;
    double scale_ = 2.0;
};
