/*
 * Opens the packaged and the user copy of the reference database on request and hands out their
 * connections. One mutex guards both open flags, so a second open call returns 0 at once, and the
 * accessors give null until the matching open has succeeded.
 */
#include "search/codetables/CodeTableStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/config/Config.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UPF.h"

CodeTableStore::CodeTableStore(std::string resourceFolder, std::string dataFolder)
    : resourceFolder_(std::move(resourceFolder)), dataFolder_(std::move(dataFolder)) {}

CodeTableStore& CodeTableStore::Instance() {
    static CodeTableStore store(UPF_Config_GetResPath(), UPF_Config_GetEDBPath());
    return store;
}

int CodeTableStore::openPackaged() {
    std::lock_guard<std::mutex> guard(openLock_);
    if (packagedOpen_) return 0;
    sqlite3* db = nullptr;
    const std::string path = resourceFolder_ + kFileName;
    // The full mutex mode lets several threads use this one connection.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        UPF_DebugLog("[EDB]open citycode:%s\n", db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually gives back a handle even when opening fails, and it must be closed;
        // closing null does nothing. The error text is read first because it belongs to the
        // handle.
        sqlite3_close_v2(db);
        return rc;
    }
    packaged_.open_DBBySqllite(db);
    packagedOpen_ = true;
    return 0;
}

int CodeTableStore::openUser() {
    std::lock_guard<std::mutex> guard(openLock_);
    if (userOpen_) return 0;
    pellox::db::StoreKind kind;
    kind.holds = "城市代码表";
    kind.then = "，将从服务器重新下载";
    // A damaged copy leaves none: the packaged tables serve until the next version check
    // makes the copy again from the server's.
    kind.makeFresh = false;
    if (pellox::db::DB_OpenChecked(user_, dataFolder_ + kFileName, kind).state !=
        pellox::db::StoreState::Sound)
        return -1;
    userOpen_ = true;
    return 0;
}

bool CodeTableStore::userFileExists() const {
    // The error_code overload makes an unreadable path count as no file instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(dataFolder_ + kFileName, ec);
}

DataBaseTemplate* CodeTableStore::packaged() {
    std::lock_guard<std::mutex> guard(openLock_);
    return packagedOpen_ ? &packaged_ : nullptr;
}

DataBaseTemplate* CodeTableStore::user() {
    std::lock_guard<std::mutex> guard(openLock_);
    return userOpen_ ? &user_ : nullptr;
}
