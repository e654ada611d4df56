#include "engine/db/StoreOpen.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/db/DataBaseTemplate.h"
#include "engine/os/UPF.h"
#include "engine/os/UserNotice.h"

namespace fs = std::filesystem;

namespace pellox::db {
namespace {

constexpr const char* kRescueMark = ".damaged-";

enum class Check { Sound, Damaged, Failed };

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

Check openAndCheck(DataBaseTemplate& db, const std::string& file, const StoreKind& kind) {
    const int opened = kind.serialisedByOwner ? db.open_DBSerialisedByOwner(file.c_str()) : db.open_DB(file.c_str());
    if (opened != 0) return Check::Failed;
    if (!kind.firstPragmas.empty()) db.execSql(kind.firstPragmas.c_str());
    sqlite3* handle = db.g_handle_db();
    bool sound = false;
    const int rc = kind.wholeCheck ? DB_QuickCheck(handle, &sound) : schemaCheck(handle, &sound);
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || (rc == SQLITE_OK && !sound)) return Check::Damaged;
    if (rc != SQLITE_OK || sqlite3_db_readonly(handle, "main") == 1) return Check::Failed;
    if (kind.prepare && !kind.prepare(db)) return Check::Failed;
    // A new file holds no byte until its first write: written now, so that a file of no
    // bytes always means one that was cut.
    if (holdsNothing(file) && db.execSql("pragma user_version=0;") != 0)
        return Check::Failed;
    return Check::Sound;
}

void tell(const StoreKind& kind, const std::string& what) {
    if (kind.holds) pellox::notice::say(std::string(kind.holds) + what + (kind.then ? kind.then : ""));
}

// Marked read-only for everyone: refused as SQLite refuses it for a user, also when the
// app runs with the rights to write it all the same.
bool markedReadOnly(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The store's folder takes no new file (its log, a fresh store).
bool folderRefused(const std::string& file) {
    const std::string folder = fs::path(file).parent_path().string();
    return !folder.empty() && (markedReadOnly(folder) || ::access(folder.c_str(), W_OK | X_OK) != 0);
}

// A store that cannot be opened is not damaged: it is left as it is, and what it holds
// stays unread until the user has it mended. The data folder that takes no file fails
// every store in it alike: that is told once for all of them.
void tellRefused(const StoreKind& kind, bool folder) {
    if (!kind.holds) return;
    if (folder && !kind.ownFolder) {
        pellox::notice::say(kFolderRefusedText);
        return;
    }
    const std::string holds = kind.holds;
    pellox::notice::say(holds + (folder ? "所在的文件夹无法写入" : "文件无法打开") + "，已保存的" + holds +
                        "暂时无法读取（没有删除），更改将不会保存。请检查数据目录中的文件和权限后重启应用");
}

}  // namespace

StoreOpened DB_OpenChecked(DataBaseTemplate& db, const std::string& file, const StoreKind& kind) {
    StoreOpened out;
    db.initDB();
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    const bool empty = holdsNothing(file);
    const bool folder = folderRefused(file);
    const bool refused = folder || markedReadOnly(file);
    const Check first = refused ? Check::Failed : empty ? Check::Damaged : openAndCheck(db, file, kind);
    if (first == Check::Sound) {
        out.state = StoreState::Sound;
        return out;
    }
    db.initDB();
    if (first == Check::Failed) {
        // An empty file made here would read as a store cut to nothing at the next start.
        if (!existed && holdsNothing(file)) fs::remove(file, ec);
        UPF_ConsoleLog("[DB] %s cannot be opened or written; nothing is saved in it\n", file.c_str());
        tellRefused(kind, folder);
        return out;
    }
    out.movedTo = DB_MoveAside(file);
    if (out.movedTo.empty()) {
        UPF_ConsoleLog("[DB] %s is damaged and cannot be moved aside; nothing is saved in it\n", file.c_str());
        tell(kind, "文件已损坏，无法新建，更改将不会保存");
        return out;
    }
    out.wasEmpty = empty;
    if (kind.makeFresh && openAndCheck(db, file, kind) != Check::Sound) {
        db.initDB();
        UPF_ConsoleLog("[DB] %s was %s and moved to %s; a fresh one cannot be made: nothing is saved in it\n",
                       file.c_str(), empty ? "empty" : "damaged", out.movedTo.c_str());
        tell(kind, "文件已损坏，无法新建，更改将不会保存");
        return out;
    }
    out.state = StoreState::Replaced;
    UPF_ConsoleLog("[DB] %s was %s: moved to %s%s\n", file.c_str(), empty ? "empty" : "damaged", out.movedTo.c_str(),
                   kind.makeFresh ? ", a fresh one made" : "");
    if (!kind.makeFresh) tell(kind, empty ? "文件已被清空" : "文件已损坏，已另存备份");
    else tell(kind, empty ? "文件已被清空，已新建" : "文件已损坏，已另存备份并新建");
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

}  // namespace pellox::db
