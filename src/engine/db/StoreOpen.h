// Opening a file the app keeps: checked first, so that a damaged one is never used in
// silence (SQLite opens any file and only fails the statements, dropping every write).
// A damaged file, or one cut to nothing, goes aside under a dated name beside it (never
// deleted), a fresh one takes its place, and the user is told once, without the path
// (that goes to the log). A file that cannot be opened or written at all (a folder in its
// place, marked read-only, in a folder that takes no file) is left as it is, and the user
// is told the same way that what it holds cannot be read or kept for now.
#pragma once

#include <functional>
#include <string>
#include <vector>

class DataBaseTemplate;
struct sqlite3;

namespace pellox::db {

// Told when the data folder (or a folder in it) takes no file: every store in it alike,
// and the start-up's own check of the data folder, say it once together. The user's own
// data (favourites, tracks) lives in a folder of each account's and is told apart.
inline constexpr const char* kFolderRefusedText =
    "数据目录无法写入，地图、设置、登录状态、目的地记录和搜索历史等都无法保存，已保存的也暂时无法读取（没有删除）。"
    "请检查数据目录的权限后重启应用";
// Told when a store cannot be written for want of room on the device: every store, the
// start-up's check of the data folder and the migration say it once together.
inline constexpr const char* kDiskFullText =
    "设备存储空间不足，地图、设置、登录和收藏的更改都无法保存，已保存的没有删除。请清理设备存储空间后重启应用";

enum class StoreState { Sound, Replaced, Failed };

struct StoreOpened {
    StoreState state = StoreState::Failed;
    std::string movedTo;    // Replaced: where the damaged file went
    bool wasEmpty = false;  // Replaced: the file was there but held nothing
    // Failed: what the user is told of it (said once a run, so maybe before); empty for a cache.
    std::string told;
    // A connection is held (unless a damaged file was set aside with none made in its place).
    bool opened() const { return state != StoreState::Failed; }
};

struct StoreKind {
    // What the file holds for the user, in the notice ("设置"); null for what is fetched
    // again (a cache): then only the log hears of it.
    const char* holds = nullptr;
    // What the user is to know after that ("，请重新登录"); may be null.
    const char* then = nullptr;
    // Run before the check (locking mode, waiting on other connections); a damaged file
    // may refuse them, which the check then tells.
    std::string firstPragmas;
    // Run on a sound connection (journal mode, tables); false when the file cannot be
    // written.
    std::function<bool(DataBaseTemplate&)> prepare;
    // The owner lets one thread at a time use the connection (SQLite then takes no mutex).
    bool serialisedByOwner = false;
    // Every page read (SQLite's quick check); otherwise the header and the schema only, for
    // a large cache whose damage costs a download, not the user's data.
    bool wholeCheck = true;
    // Damaged: moved aside, and no file made in its place (a copy made again elsewhere).
    bool makeFresh = true;
    // Damaged: a rescue copy kept. A cache (told to the log only) is just made anew: what
    // it held comes again.
    bool keepDamaged = true;
    // Kept in a folder of its own: a folder that takes no file is told as this store's,
    // not as the data folder's.
    bool ownFolder = false;
};

// A cache of what is downloaded again: its header and schema checked, a damaged one
// removed and made anew, only the log told.
inline StoreKind DB_CacheKind() {
    StoreKind kind;
    kind.wholeCheck = false;
    kind.keepDamaged = false;
    return kind;
}

// Opens `file` into `db` (which holds no connection): Sound, Replaced (the damaged file
// moved to `movedTo`, or removed for a cache; a fresh one open unless the kind says not)
// or Failed (no connection: the file cannot be opened or written, or the damaged one not
// moved).
StoreOpened DB_OpenChecked(DataBaseTemplate& db, const std::string& file, const StoreKind& kind);

// A store whose own folder cannot be made (a file in its place, no room for it): told as a
// store that cannot be opened, nothing made or touched. Failed.
StoreOpened DB_FolderNotMade(const std::string& file, const StoreKind& kind, bool noRoom);

// Whether the device holding `folder` has (next to) no room left for a store's writes or a
// new file.
bool DB_NoSpaceIn(const std::string& folder);
// Whether a write in `folder` that failed with the system's `cause` failed for want of
// room: the system says so, or the device shows none left.
bool DB_FailedForRoom(int cause, const std::string& folder);
// Answers DB_NoSpaceIn in the device's place; an empty answer asks the device again.
void DB_SetNoSpaceForTest(std::function<bool(const std::string& folder)> answer);

enum class FolderWrite { Takes, Refused, Full };
// Whether `folder` takes a new file (a small one written and removed again): Full when the
// write failed for want of room (DB_FailedForRoom), Refused for any other cause (its
// rights, a file in its place).
FolderWrite DB_ProbeFolder(const std::string& folder);
// Answers in the system's place the cause with which the probe's write in a folder fails
// (0: the probe is written as usual); an empty answer asks the system again.
void DB_SetProbeForTest(std::function<int(const std::string& folder)> answer);

// Whether the last failure of the connection `db` (a statement, or its opening) was for want
// of room on the device, by the one rule (DB_FailedForRoom): SQLite's own word for it
// (SQLITE_FULL), or an I/O error or a file it could not open whose system cause
// (sqlite3_system_errno) the rule takes for one in `folder`. A file SQLite could not make
// hides its cause (SQLite tries it again read-only, and the system then says the file is
// not there): the folder is asked with a probe of its own. `folder`: the one of the
// connection's file; empty, when that is not known, for the connection's own file's.
bool DB_ConnectionFailedForRoom(sqlite3* db, const std::string& folder = {});

// The file with its write-ahead log and index moved to one dated name beside it
// ("<file>.damaged-YYYYmmdd-HHMMSS"), so that the log of the damaged file never lands in
// a fresh one. Empty on failure.
std::string DB_MoveAside(const std::string& file);

// A name DB_MoveAside gave (a rescue copy or one of its companions).
bool DB_IsRescueCopy(const std::string& fileName);
// The copies DB_MoveAside made of `file`, without their companions, oldest first.
std::vector<std::string> DB_RescueCopiesOf(const std::string& file);

}  // namespace pellox::db
