#include "engine/db/StoreOpen.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/db/DataBaseTemplate.h"
#include "engine/os/UPF.h"
#include "engine/os/UserNotice.h"

namespace fs = std::filesystem;

namespace pellox::db {
namespace {

constexpr const char* kRescueMark = ".damaged-";
// With less room a store's first writes and their journal may not fit: the device is full.
constexpr uint64_t kRoomNeeded = 1 << 20;

enum class Check { Sound, Damaged, Failed };

std::mutex noSpaceLock;
std::function<bool(const std::string&)> noSpaceAnswer;  // guarded by noSpaceLock
std::function<int(const std::string&)> probeAnswer;     // guarded by noSpaceLock

uintmax_t sizeOf(const std::string& file) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// SQLite takes a file of no bytes for a new, empty store: a store that is there but holds
// nothing (and no log that would fill it) was cut, not made.
bool holdsNothing(const std::string& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && sizeOf(file) == 0 && sizeOf(file + "-wal") == 0;
}

// The header and the schema read: what a cache needs, without reading every page.
int schemaCheck(sqlite3* db, bool* sound) {
    *sound = false;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "select count(*) from sqlite_master;", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            *sound = true;
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

std::string folderOf(const std::string& file) { return fs::path(file).parent_path().string(); }

// *noRoom: the failure was for want of room, by the one rule (what else failed is looked at
// by the caller on the device).
Check openAndCheck(DataBaseTemplate& db, const std::string& file, const StoreKind& kind, bool* noRoom) {
    *noRoom = false;
    const int opened = kind.serialisedByOwner ? db.open_DBSerialisedByOwner(file.c_str()) : db.open_DB(file.c_str());
    // The opening read the cause before its connection went.
    if (opened != 0) {
        *noRoom = db.metNoRoom();
        return Check::Failed;
    }
    if (!kind.firstPragmas.empty()) db.execSql(kind.firstPragmas.c_str());
    sqlite3* handle = db.g_handle_db();
    // A write that failed on the way (the connection keeps that; a later statement, a read
    // of a table never made, may have failed otherwise since), or the last statement.
    const auto failedForRoom = [&] { return db.metNoRoom() || DB_ConnectionFailedForRoom(handle, folderOf(file)); };
    bool sound = false;
    const int rc = kind.wholeCheck ? DB_QuickCheck(handle, &sound) : schemaCheck(handle, &sound);
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || (rc == SQLITE_OK && !sound)) return Check::Damaged;
    if (rc != SQLITE_OK || sqlite3_db_readonly(handle, "main") == 1) {
        *noRoom = failedForRoom();
        return Check::Failed;
    }
    if (kind.prepare && !kind.prepare(db)) {
        *noRoom = failedForRoom();
        return Check::Failed;
    }
    // A new file holds no byte until its first write: written now, so that a file of no
    // bytes always means one that was cut.
    if (holdsNothing(file) && db.execSql("pragma user_version=0;") != 0) {
        *noRoom = failedForRoom();
        return Check::Failed;
    }
    return Check::Sound;
}

// What the user is told of the store (nothing for a cache).
std::string tell(const StoreKind& kind, const std::string& what) {
    if (!kind.holds) return {};
    std::string text = std::string(kind.holds) + what + (kind.then ? kind.then : "");
    pellox::notice::say(text);
    return text;
}

// Marked read-only for everyone: refused as SQLite refuses it for a user, also when the
// app runs with the rights to write it all the same.
bool markedReadOnly(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The store's folder takes no new file (its log, a fresh store).
bool folderRefused(const std::string& file) {
    const std::string folder = folderOf(file);
    return !folder.empty() && (markedReadOnly(folder) || ::access(folder.c_str(), W_OK | X_OK) != 0);
}

// A store that cannot be opened is not damaged: it is left as it is, and what it holds
// stays unread until the user has it mended. A cause that fails every store alike (the
// data folder that takes no file, a full device) is told once for all of them.
std::string tellRefused(const StoreKind& kind, bool folder, bool noRoom) {
    if (!kind.holds) return {};
    std::string text;
    if (noRoom) {
        text = kDiskFullText;
    } else if (folder && !kind.ownFolder) {
        text = kFolderRefusedText;
    } else {
        const std::string holds = kind.holds;
        text = holds + (folder ? "所在的文件夹无法写入" : "文件无法打开") + "，已保存的" + holds +
               "暂时无法读取（没有删除），更改将不会保存。请检查数据目录中的文件和权限后重启应用";
    }
    pellox::notice::say(text);
    return text;
}

// A damaged cache with what SQLite keeps beside it (a log of it must not land in the new one).
bool removeStore(const std::string& file) {
    std::error_code ec;
    fs::remove(file, ec);
    if (ec) return false;
    for (const char* part : {"-wal", "-shm", "-journal"}) fs::remove(file + part, ec);
    return true;
}

// A small file written in `folder` and removed again: 0, or the system's cause of the failure.
int writeProbe(const std::string& folder) {
    const std::string probe = folder + "/.write-probe";
    static constexpr char kProbe[] = "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    int error = 0;
    const ssize_t written = ::write(fd, kProbe, sizeof kProbe - 1);
    // A file cut short found no room for the rest.
    if (written != static_cast<ssize_t>(sizeof kProbe - 1)) error = written < 0 ? errno : ENOSPC;
    if (::close(fd) != 0 && error == 0) error = errno;
    ::unlink(probe.c_str());
    return error;
}

}  // namespace

StoreOpened DB_OpenChecked(DataBaseTemplate& db, const std::string& file, const StoreKind& kind) {
    // The opening tells a full device itself, in its order with what else it found.
    struct Quiet {
        DataBaseTemplate& db;
        ~Quiet() { db.setTellsNoRoom(true); }
    } quiet{db};
    db.setTellsNoRoom(false);
    StoreOpened out;
    db.initDB();
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    const bool empty = holdsNothing(file);
    const bool folder = folderRefused(file);
    const bool refused = folder || markedReadOnly(file);
    bool noRoom = false;
    const Check first = refused ? Check::Failed : empty ? Check::Damaged : openAndCheck(db, file, kind, &noRoom);
    if (first == Check::Sound) {
        out.state = StoreState::Sound;
        return out;
    }
    db.initDB();
    if (first == Check::Failed) {
        // An empty file made here would read as a store cut to nothing at the next start.
        if (!existed && holdsNothing(file)) fs::remove(file, ec);
        // A failure of another cause (or none the system named) on a device without room.
        noRoom = !refused && (noRoom || DB_NoSpaceIn(folderOf(file)));
        UPF_ConsoleLog("[DB] %s cannot be opened or written%s; nothing is saved in it\n", file.c_str(),
                       noRoom ? " (the device is full)" : "");
        out.told = tellRefused(kind, folder, noRoom);
        return out;
    }
    const char* was = empty ? "empty" : "damaged";
    // What a cache held comes again: it is made anew, with no copy kept.
    out.movedTo = kind.keepDamaged ? DB_MoveAside(file) : std::string();
    if (kind.keepDamaged ? out.movedTo.empty() : !removeStore(file)) {
        UPF_ConsoleLog("[DB] %s is damaged and cannot be %s; nothing is saved in it\n", file.c_str(),
                       kind.keepDamaged ? "moved aside" : "removed");
        out.told = tell(kind, "文件已损坏，无法新建，更改将不会保存");
        return out;
    }
    const std::string gone = kind.keepDamaged ? "moved to " + out.movedTo : std::string("removed");
    out.wasEmpty = empty;
    if (kind.makeFresh && openAndCheck(db, file, kind, &noRoom) != Check::Sound) {
        db.initDB();
        noRoom = noRoom || DB_NoSpaceIn(folderOf(file));
        UPF_ConsoleLog("[DB] %s was %s and %s; a fresh one cannot be made%s: nothing is saved in it\n", file.c_str(),
                       was, gone.c_str(), noRoom ? " (the device is full)" : "");
        if (!noRoom) {
            out.told = tell(kind, "文件已损坏，无法新建，更改将不会保存");
            return out;
        }
        // Two causes: what the file held is kept aside, and the device takes no fresh one.
        tell(kind, empty ? "文件已被清空" : "文件已损坏，已另存备份");
        if (kind.holds) pellox::notice::say(out.told = kDiskFullText);
        return out;
    }
    out.state = StoreState::Replaced;
    UPF_ConsoleLog("[DB] %s was %s: %s%s\n", file.c_str(), was, gone.c_str(),
                   kind.makeFresh ? ", a fresh one made" : "");
    if (!kind.makeFresh) tell(kind, empty ? "文件已被清空" : "文件已损坏，已另存备份");
    else tell(kind, empty ? "文件已被清空，已新建" : "文件已损坏，已另存备份并新建");
    return out;
}

StoreOpened DB_FolderNotMade(const std::string& file, const StoreKind& kind, bool noRoom) {
    UPF_ConsoleLog("[DB] the folder of %s cannot be made%s; nothing is saved in it\n", file.c_str(),
                   noRoom ? " (the device is full)" : "");
    StoreOpened out;
    out.told = tellRefused(kind, true, noRoom);
    return out;
}

std::string DB_MoveAside(const std::string& file) {
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string dated = file + kRescueMark + stamp;
    std::string aside = dated;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = dated + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) return {};
    for (const char* part : {"-wal", "-shm"}) {
        if (fs::exists(file + part, ec)) fs::rename(file + part, aside + part, ec);
    }
    return aside;
}

bool DB_IsRescueCopy(const std::string& fileName) { return fileName.find(kRescueMark) != std::string::npos; }

std::vector<std::string> DB_RescueCopiesOf(const std::string& file) {
    std::vector<std::string> copies;
    const fs::path path(file);
    const std::string prefix = path.filename().string() + kRescueMark;
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || name.ends_with("-wal") || name.ends_with("-shm")) continue;
        copies.push_back(it->path().string());
    }
    // Dated names sort by time; a further copy of the same second carries "-2", "-3", ...
    // after it, counted as a number.
    const size_t dated = prefix.size() + std::strlen("YYYYmmdd-HHMMSS");
    auto key = [&](const std::string& copy) {
        const std::string name = fs::path(copy).filename().string();
        const std::string stamp = name.substr(0, dated);
        const long n = name.size() > dated + 1 ? std::strtol(name.c_str() + dated + 1, nullptr, 10) : 1;
        return std::make_pair(stamp, n);
    };
    std::sort(copies.begin(), copies.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return copies;
}

bool DB_NoSpaceIn(const std::string& folder) {
    std::function<bool(const std::string&)> answer;
    {
        std::lock_guard<std::mutex> guard(noSpaceLock);
        answer = noSpaceAnswer;
    }
    if (answer) return answer(folder);
    struct statvfs device{};
    if (folder.empty() || ::statvfs(folder.c_str(), &device) != 0) return false;
    const uint64_t room = static_cast<uint64_t>(device.f_bavail) * device.f_frsize;
    // A device that counts no files at all has no limit on them.
    return room < kRoomNeeded || (device.f_files > 0 && device.f_favail == 0);
}

bool DB_FailedForRoom(int cause, const std::string& folder) {
    return cause == ENOSPC || cause == EDQUOT || (!folder.empty() && DB_NoSpaceIn(folder));
}

void DB_SetNoSpaceForTest(std::function<bool(const std::string& folder)> answer) {
    std::lock_guard<std::mutex> guard(noSpaceLock);
    noSpaceAnswer = std::move(answer);
}

void DB_SetProbeForTest(std::function<int(const std::string& folder)> answer) {
    std::lock_guard<std::mutex> guard(noSpaceLock);
    probeAnswer = std::move(answer);
}

FolderWrite DB_ProbeFolder(const std::string& folder) {
    std::function<int(const std::string&)> answer;
    {
        std::lock_guard<std::mutex> guard(noSpaceLock);
        answer = probeAnswer;
    }
    const int answered = answer ? answer(folder) : 0;
    const int error = answered != 0 ? answered : writeProbe(folder);
    if (error == 0) return FolderWrite::Takes;
    if (DB_FailedForRoom(error, folder)) return FolderWrite::Full;
    return FolderWrite::Refused;
}

bool DB_ConnectionFailedForRoom(sqlite3* db, const std::string& folder) {
    if (!db) return false;
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    if (primary == SQLITE_FULL) return true;
    if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN) return false;
    std::string where = folder;
    if (where.empty()) {
        const char* file = sqlite3_db_filename(db, "main");
        if (file && *file) where = folderOf(file);
    }
    if (DB_FailedForRoom(sqlite3_system_errno(db), where)) return true;
    return primary == SQLITE_CANTOPEN && !where.empty() && DB_ProbeFolder(where) == FolderWrite::Full;
}

}  // namespace pellox::db
