#include "userdata/store/DBManger.h"

#include <filesystem>
#include <system_error>

#include "engine/config/Config.h"
#include "userdata/store/StoreCommon.h"

namespace fs = std::filesystem;

DBManger& DBManger::Instance() {
    static DBManger instance;
    return instance;
}

DBManger::Session::Session(DBManger& manager) : lock_(manager.lock_), db_(&manager.getUsersSoreDB()) {}

DataBaseTemplate& DBManger::getUsersSoreDB() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!opened_) {
        opened_ = true;
        openAccount(kPublicAccount);
    }
    return db_;
}

bool DBManger::isSafeAccountName(const std::string& account) {
    if (account.empty() || account == "." || account == "..") return false;
    return account.find('/') == std::string::npos && account.find('\0') == std::string::npos;
}

bool DBManger::changeUserSoreDB(const std::string& account) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    opened_ = true;
    return openAccount(account);
}

bool DBManger::openAccount(const std::string& account) {
    db_.initDB();
    account_ = account;
    if (!isSafeAccountName(account)) return false;
    const std::string base = dataFolder();
    if (base.empty()) return false;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(base), ec);
    if (ec) return false;
    const fs::path folder = root / account;
    fs::create_directories(folder, ec);
    if (ec) return false;
    // A link planted in the data folder must not lead the file elsewhere.
    const fs::path resolved = fs::weakly_canonical(folder, ec);
    if (ec || resolved.parent_path() != root) return false;
    // Every use holds lock_ (a Session), so SQLite's own per-call mutex is pure cost.
    if (db_.open_DBSerialisedByOwner((resolved / kUserStoreFileName).string().c_str()) != 0) return false;
    // Each change is one statement: the write-ahead log keeps it to one write, not a sync
    // of the whole file.
    db_.execSql("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    createUserStoreTables(db_);
    return true;
}

std::string DBManger::currentAccount() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return account_;
}

void DBManger::useDataFolder(const std::string& folder) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    db_.initDB();
    folder_ = folder;
    opened_ = false;
    account_ = kPublicAccount;
}

std::string DBManger::dataFolder() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!folder_.empty()) return folder_;
    const char* edb = UPF_Config_GetEDBPath();
    return edb ? edb : "";
}
