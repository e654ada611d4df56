// Generator of the previous version's user-data files "userdata.db" and "usertrack.db"
// for tests: the old tables with their texts in GBK, as that version left them.
// Texts are given here in UTF-8 and converted with the system's iconv, independently of
// the engine's own code-page conversion.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace edbfixture {

struct OldPoint {
    int type = 0;
    int lon = 0;
    int lat = 0;
    std::string name, addrname, postcode, tel, appraise, time;
};

struct OldGroup {
    int type = 0;
    int def = 0;
    std::string name;
};

struct OldHistory {
    int id = 0;
    std::string input, time;
};

struct OldTrack {
    int id = 0;
    int ctime = 0;
    int distance = 0;
    std::string name, stime;
    std::vector<std::pair<int, int>> points;  // longitude, latitude
    // The count column; the number of points when not given (a damaged row may differ).
    std::optional<int> count;
};

// Tables left out stay absent from the file.
struct OldUserData {
    std::optional<std::vector<OldPoint>> poi;  // the oldest version's table "poi"
    std::optional<std::vector<OldGroup>> poigroup;
    std::optional<std::vector<OldPoint>> userpoi;
    std::optional<std::vector<OldHistory>> history;
    std::optional<std::vector<std::pair<int, std::string>>> setting;  // type, value
    std::vector<std::string> extraSql;  // run last, as given (other old tables)
};

struct OldTrackData {
    std::vector<OldTrack> tracks;
};

// The device id of the sample data's setting type 8.
inline constexpr const char* kOldDeviceId = "0123456789abcdef0123456789ABCDEF";

// An old "poi" table with every old type (1, 2 twice, 4, 8, 16, 2048, 4096 twice, 512),
// Chinese names, and the setting type 8 "<model>,<version>,<device id>".
OldUserData sampleUserData();
// Two tracks with Chinese names and a few points each.
OldTrackData sampleTrackData();

// Write a new file (an existing one is replaced); false on any SQLite or iconv error.
bool writeUserData(const std::string& file, const OldUserData& data);
bool writeTrackData(const std::string& file, const OldTrackData& data);

std::string toGBK(const std::string& utf8);
std::string fromGBK(const std::string& gbk);
// "yyyyMMddHHmmss"
std::string timeText(int year, int month, int day, int hour, int minute, int second);
// 20 characters per point: "%10d%10d".
std::string trackLoc(const std::vector<std::pair<int, int>>& points);

}  // namespace edbfixture
