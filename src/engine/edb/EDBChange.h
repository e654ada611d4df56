// The layer's own change table: up to four listeners told of every insert (kind 2),
// delete (4) and clear (8) of user points and of a change of setting type 7 (type 16,
// kind 1 or 8). Listeners are called on the caller's thread with the layer's lock held.
#pragma once

inline constexpr int EDB_CHANGE_INSERT = 2;
inline constexpr int EDB_CHANGE_DELETE = 4;
inline constexpr int EDB_CHANGE_CLEAR = 8;
inline constexpr int EDB_CHANGE_SETTING = 16;  // the type given for setting 7
inline constexpr int EDB_CHANGE_SETTING_ON = 1;
inline constexpr int EDB_CHANGE_LISTENERS_MAX = 4;

// record: the EDB_UserPOI concerned, or null for a clear and a setting.
using EDB_ChangeFn = void (*)(void* arg, int type, int kind, const void* record);

// 0, or -1 when the table is full or the function is missing.
int EDB_AddChangeListener(EDB_ChangeFn function, void* arg);
int EDB_RemoveChangeListener(EDB_ChangeFn function, void* arg);
