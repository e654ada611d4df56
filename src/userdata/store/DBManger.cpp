#include "userdata/store/DBManger.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/config/Config.h"
#include "engine/os/Tuning.h"
#include "engine/os/UPF.h"
#include "engine/os/UserNotice.h"
#include "userdata/store/StoreCommon.h"

namespace fs = std::filesystem;

namespace {

// How long a statement waits for another connection to the same file to let go.
constexpr pellox::tuning::Wait kBusyTimeout{"userdata.store.busy", 2000};

// The store's file with its write-ahead log and index moved to one dated name beside it,
// so that the log of the damaged file never lands in the fresh one. Empty on failure.
std::string moveAside(const std::string& file) {
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = file + ".damaged-" + stamp;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = file + ".damaged-" + stamp + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) return {};
    for (const char* part : {"-wal", "-shm"}) {
        if (fs::exists(file + part, ec)) fs::rename(file + part, aside + part, ec);
    }
    return aside;
}

}  // namespace

DBManger& DBManger::Instance() {
    static DBManger instance;
    return instance;
}

DBManger::Session::Session(DBManger& manager)
    : lock_(manager.lock_), manager_(&manager), db_(&manager.getUsersSoreDB()) {}

std::optional<DBManger::Session> DBManger::sessionOn(uint64_t generation) {
    std::optional<Session> s(std::in_place, *this);
    if (s->generation() != generation) s.reset();
    return s;
}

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
    ++generation_;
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
    const std::string file = (resolved / kUserStoreFileName).string();
    Opened opened = openStore(file);
    if (opened == Opened::Damaged) {
        // Writing on into a damaged file loses what is saved; it is kept aside for
        // rescue, and a logged-in account gets its records back with the next sync.
        db_.initDB();
        const std::string aside = moveAside(file);
        opened = aside.empty() ? Opened::Failed : openStore(file);
        if (opened == Opened::Sound) {
            movedDamaged_ = aside;
            pellox::notice::say("个人数据文件已损坏，已另存为 " + aside + "；已新建数据文件" +
                                (account == kPublicAccount ? std::string() : "，同步时将从服务器重新下载"));
        }
    }
    if (opened != Opened::Sound) {
        db_.initDB();
        UPF_ConsoleLog("[USERDATA] the user store %s cannot be opened or written; nothing is saved\n", file.c_str());
        return false;
    }
    return true;
}

DBManger::Opened DBManger::openStore(const std::string& file) {
    // Every use holds lock_ (a Session), so SQLite's own per-call mutex is pure cost.
    if (db_.open_DBSerialisedByOwner(file.c_str()) != 0) return Opened::Failed;
    // The merge reads and clears the logged-out file through a connection of its own,
    // which may be rebuilding the file's log index as a logout opens it here: that
    // moment is waited out, not taken for a file that cannot be opened.
    sqlite3_busy_timeout(db_.g_handle_db(), static_cast<int>(pellox::tuning::ms(kBusyTimeout)));
    bool sound = false;
    const int rc = DB_QuickCheck(db_.g_handle_db(), &sound);
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || (rc == SQLITE_OK && !sound)) return Opened::Damaged;
    if (rc != SQLITE_OK || sqlite3_db_readonly(db_.g_handle_db(), "main") == 1) return Opened::Failed;
    // Each change is one statement: the write-ahead log keeps it to one write, not a sync
    // of the whole file.
    db_.execSql("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    return createUserStoreTables(db_) ? Opened::Sound : Opened::Failed;
}

std::string DBManger::takeMovedDamagedStore() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return std::exchange(movedDamaged_, {});
}

std::string DBManger::currentAccount() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return account_;
}

void DBManger::useDataFolder(const std::string& folder) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    db_.initDB();
    ++generation_;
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
