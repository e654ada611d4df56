// The user-data layer of the previous version: favourite places and their groups,
// input histories, small settings and the mileage record in "userdata.db", recorded
// tracks in "usertrack.db", both in the data folder. Texts are stored in GBK; callers
// hand in and get back UTF-8 in the records' fixed fields (zero-terminated).
//
// Every function returns 0 on success and -1 on an SQL error or a refusal unless its
// comment says otherwise, and fails while the layer is closed. Any thread may call;
// every function holds the layer's lock ("edbsem") while it runs.
#pragma once

#include <cstdint>

struct sqlite3;

// A favourite place, destination or own camera (500 bytes).
struct EDB_UserPOI {
    int32_t type;  // the type of its group; 256 own cameras, 3840 destination history
    int32_t lon;   // 1/2560 arc-second
    int32_t lat;
    char name[64];
    char addrname[64];
    char postcode[8];
    char tel[16];
    char appraise[256];  // comment
    char time[16];       // "yyyyMMddHHmmss", stamped by the layer on insert
    char reserved[64];   // left alone
};
static_assert(sizeof(EDB_UserPOI) == 500);

struct EDB_UserGroup {
    int32_t type;  // a multiple of 256
    int32_t def;   // 1 for the default group
    char name[32];
};
static_assert(sizeof(EDB_UserGroup) == 40);

struct EDB_UserHistory {
    int32_t id;  // kind * 100 + 0..4
    char input[32];
    char time[16];
};
static_assert(sizeof(EDB_UserHistory) == 52);

struct EDB_TrackPoint {
    int32_t lon;
    int32_t lat;
};

struct EDB_UserTrack {
    int32_t id;
    int32_t reserved;  // left alone
    int32_t ctime;     // travel time
    int32_t distance;
    int32_t count;  // number of points
    char name[32];
    char stime[16];  // start time "yyyyMMddHHmmss"
    EDB_TrackPoint* points;  // the caller's array
};

struct EDB_Mileage {
    int32_t mileage;
    char time[16];
};

inline constexpr int EDB_TYPE_ALL = 0;              // every type but the destination history
inline constexpr int EDB_TYPE_CAMERA = 256;         // own cameras: a group that stays
inline constexpr int EDB_TYPE_DEST_HISTORY = 3840;  // destination history, a ring of 50
inline constexpr int EDB_GROUP_MAX = 10;
inline constexpr int EDB_DEST_HISTORY_MAX = 50;
inline constexpr int EDB_POINT_MAX = 100;        // points of all other types together
inline constexpr int EDB_HISTORY_MAX = 5;        // entries kept per history kind
inline constexpr int EDB_HISTORY_READ_MAX = 6;   // entries a history read can give
inline constexpr int EDB_OLD_SETTING_NAME_MAX = 62;

// EDB_ClearData flags.
inline constexpr int EDB_CLEAR_HISTORY = 1;
inline constexpr int EDB_CLEAR_POINTS = 2;

// The engine event callback that start-up registers (event id, its argument).
using EDB_EventCallback = void (*)(uint16_t eventId, void* arg);

// Opening and closing. EDB_Open uses the data folder of the configuration; 0 when both
// files are open (also when the layer already was). A file that cannot be opened keeps
// no handle and every statement on it fails.
int EDB_Open();
int EDB_OpenIn(const char* folder);  // the same on a given folder (ending with "/")
// Only "userdata.db" of the folder: the migration reads the track file by itself, and
// leaves one it does not convert untouched.
int EDB_OpenUserDataIn(const char* folder);
int EDB_Close();
sqlite3* EDB_GetDBHandle();  // "userdata.db", for the migration's own statements
// Stores the engine's event callback. Changes are not reported through it: its
// arguments are not those of a change.
int EDB_SetListener(EDB_EventCallback function, void* argument);
int EDB_Start();  // nothing to do

// Favourite groups.
int EDB_GetUserDataGroupCnt();  // count
int EDB_GetUserDataGroup(int start, int max, EDB_UserGroup* records, int* count);  // by type
int EDB_CheckUserDataGroup(const char* name);  // count of groups with the name
int EDB_GetUserDataFlag(const char* name);     // type of the first group with the name, 0 none
// Refused when EDB_GROUP_MAX groups exist or the name is taken; the new type (the
// smallest free multiple of 256) is written back into the record.
int EDB_InsertUserDataGroup(EDB_UserGroup* group);
// Renames a group or makes it the default; refused for own cameras, for the default
// group, for a group that does not exist and for a name that another group has.
int EDB_UpdateUserDataGroup(const EDB_UserGroup* group);
// Deletes a group with its points; refused for own cameras, the default group and a
// group that does not exist.
int EDB_DeleteUserGroupData(int type);

// User points. Type EDB_TYPE_ALL means every type but EDB_TYPE_DEST_HISTORY.
int EDB_GetUserPOIDataCnt(int type);  // count
int EDB_GetUserPOIData(int type, int start, int max, EDB_UserPOI* records, int* count);  // newest first
// Replaces a point of the same type, position and name; drops the oldest destination
// past EDB_DEST_HISTORY_MAX; refuses past EDB_POINT_MAX other points. Stamps the time
// into the record. All or nothing: on failure the stored points are as before.
int EDB_InsertUserPOIData(EDB_UserPOI* point);
int EDB_UpdateUserPOIData(const EDB_UserPOI* point);  // found by time and position
int EDB_DeleteUserPOIData(const EDB_UserPOI* points, int n);  // by type, position and name
int EDB_ClearUserPOIData(int type);

// Input histories of a kind k: ids k*100 to k*100+4 (reads cover k*100+5 too).
int EDB_GetUserHistoryDataCnt(int kind);  // count
// Newest first; entries must hold EDB_HISTORY_READ_MAX records.
int EDB_GetUserHistoryData(int kind, EDB_UserHistory* entries, int* count);
int EDB_InsertUserHistoryData(int kind, const char* input);
int EDB_UpdateUserHistoryData(EDB_UserHistory* entry);  // stamps the time into the entry
int EDB_DeleteUserHistoryData(const EDB_UserHistory* entry);
int EDB_ClearUserHistoryData(int kind);
int EDB_ClearData(int flags);  // EDB_CLEAR_POINTS, EDB_CLEAR_HISTORY

// Tracks ("usertrack.db").
int EDB_GetUserTrackGroupCnt();  // count
// Newest start first: id, ctime, distance, count, name and stime (points untouched).
int EDB_GetUserTrackGroup(int start, int max, EDB_UserTrack* tracks, int* count);
// Reads the track's points into track->points, at most capacity of them and never more
// than its stored text holds, and sets track->count to the number read. With no array
// (or capacity 0) only track->count is set, to the number stored. No such track: count 0.
int EDB_GetUserTrackData(int id, EDB_UserTrack* track, int capacity);
int EDB_CheckUserTrackData(int id);  // the track's id, 0 when there is none
int EDB_UpdateUserTrackData(const EDB_UserTrack* track);  // renames; refused for no such id
int EDB_DeleteUserTrackData(int id);

// Mileage (one row) and numbered settings.
int EDB_GetUserMileageInfo(EDB_Mileage* record);  // -1 also when the row is missing
int EDB_UpdateUserMileage(int mileage);
int EDB_UpdateUserMileageStartTime(const char* time);
// The third comma-separated field of setting type 8 (the previous version's device id),
// at most EDB_OLD_SETTING_NAME_MAX bytes; -1 when missing or empty.
int EDB_GetOldSettingName(char* buffer, int size);
int EDB_SetSettingData(int type, const char* value);
