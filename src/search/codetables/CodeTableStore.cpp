#include "search/codetables/CodeTableStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/config/Config.h"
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
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        UPF_DebugLog("[EDB]open citycode:%s\n", db ? sqlite3_errmsg(db) : "out of memory");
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
    sqlite3* db = nullptr;
    const std::string path = dataFolder_ + kFileName;
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        UPF_DebugLog("[EDB]open citycode:%s\n", db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return rc;
    }
    user_.open_DBBySqllite(db);
    userOpen_ = true;
    return 0;
}

bool CodeTableStore::userFileExists() const {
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
