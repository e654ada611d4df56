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

struct OldLoginSetting {
    int autologin = 0;
    int skip = 0;
    std::string loginaccount, loginpswd;
    int showpswd = 0;
};

struct OldOauth {
    std::string userid, accesstoken, refreshtoken;
    long long expiretime = 0;
};

// Tables left out stay absent from the file.
struct OldUserData {
    std::optional<std::vector<OldPoint>> poi;  // the oldest version's table "poi"
    std::optional<std::vector<OldGroup>> poigroup;
    std::optional<std::vector<OldPoint>> userpoi;
    std::optional<std::vector<OldHistory>> history;
    std::optional<std::vector<std::pair<int, std::string>>> setting;  // type, value
    std::optional<std::vector<std::string>> accounts;  // qjuseraccounttable
    std::optional<std::vector<OldLoginSetting>> userSettings;  // qjusersettable
    std::optional<std::vector<OldOauth>> oauth;  // useroauthinfo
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

// What the previous version's last release left for the migration: groups (with the own
// cameras' and one named "公司"), marks in them, destinations, own cameras, names that
// fill the 64-byte GBK fields, two history accounts, login settings with a stored
// password, tokens, and the setting type 8 with kOldDeviceId.
OldUserData sampleMigrationData();
inline constexpr const char* kOldPassword = "secret-old-password";
inline constexpr const char* kOldAccessToken = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
inline constexpr const char* kOldRefreshToken = "f9e8d7c6b5a49382716f5e4d3c2b1a09";
// 31 characters: 62 GBK bytes, the most a 64-byte field holds.
inline constexpr const char* kLongOldName = "北京市海淀区中关村南大街甲二十七号院科技大厦东座第十八层西门侧";

// A previous version's data folder in `folder` (ending with "/"): "userdata.db" and
// "usertrack.db" of the given data, the old names the migration removes, unknown files
// (match logs, a journal of a current database, a subfolder with a file), a link
// "linked" to `outside` (none when empty) and, with `currentFiles`, placeholders of the
// current version's names. false on any error.
struct PreviousFolder {
    OldUserData userData = sampleMigrationData();
    OldTrackData tracks = sampleTrackData();
    std::string outside;
    bool currentFiles = true;
};
bool writePreviousVersionFolder(const std::string& folder, const PreviousFolder& what);
// The names that folder holds (relative paths), by kind.
extern const std::vector<std::string> kPreviousObsoleteNames;  // removed by the migration
extern const std::vector<std::string> kPreviousUnknownNames;   // kept
extern const std::vector<std::string> kCurrentNames;           // kept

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
