#include "userdata/store/DBManger.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/config/Config.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/Tuning.h"
#include "engine/os/UPF.h"
#include "userdata/store/StoreCommon.h"

namespace fs = std::filesystem;

namespace {

// How long a statement waits for another connection to the same file to let go.
constexpr pellox::tuning::Wait kBusyTimeout{"userdata.store.busy", 2000};

pellox::db::StoreKind userStoreKind(bool loggedIn) {
    pellox::db::StoreKind kind;
    kind.holds = "个人数据";
    // A logged-in account gets its records back with the next sync.
    kind.then = loggedIn ? "，同步时将从服务器重新下载" : nullptr;
    // Every use holds lock_ (a Session), so SQLite's own per-call mutex is pure cost.
    kind.serialisedByOwner = true;
    kind.ownFolder = true;  // the account's folder (or "public")
    // The merge reads and clears the logged-out file through a connection of its own,
    // which may be rebuilding the file's log index as a logout opens it here: that moment
    // is waited out, not taken for a file that cannot be opened.
    kind.firstPragmas = "PRAGMA busy_timeout=" + std::to_string(pellox::tuning::ms(kBusyTimeout)) + ";";
    kind.prepare = [](DataBaseTemplate& db) {
        // Each change is one statement: the write-ahead log keeps it to one write, not a
        // sync of the whole file.
        db.execSql("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        return createUserStoreTables(db);
    };
    return kind;
}

}  // namespace

DBManger& DBManger::Instance() {
    static DBManger instance;
    return instance;
}

DBManger::Session::Session(DBManger& manager)
    : lock_(manager.lock_), manager_(&manager), db_(&manager.getUsersSoreDB()), watch_(db_) {}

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
    file_.clear();
    if (!isSafeAccountName(account)) return false;
    const std::string base = dataFolder();
    if (base.empty()) return false;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(base), ec);
    if (ec) return false;
    const fs::path folder = root / account;
    fs::create_directories(folder, ec);
    if (ec) {
        // What the account keeps cannot be read or saved: said as for a file that cannot be opened.
        const bool noRoom = pellox::db::DB_FailedForRoom(ec.value(), root.string());
        pellox::db::DB_FolderNotMade((folder / kUserStoreFileName).string(), userStoreKind(account != kPublicAccount),
                                     noRoom);
        return false;
    }
    // A link planted in the data folder must not lead the file elsewhere.
    const fs::path resolved = fs::weakly_canonical(folder, ec);
    if (ec || resolved.parent_path() != root) return false;
    const std::string file = (resolved / kUserStoreFileName).string();
    file_ = file;
    const pellox::db::StoreOpened opened =
        pellox::db::DB_OpenChecked(db_, file, userStoreKind(account != kPublicAccount));
    if (opened.state == pellox::db::StoreState::Replaced) movedDamaged_ = opened.movedTo;
    // Copies of a damaged file outlive a logout: what they hold that never reached the
    // server is found here again.
    for (const std::string& copy : pellox::db::DB_RescueCopiesOf(file))
        UPF_ConsoleLog("[USERDATA] account %s keeps the damaged copy %s\n", account.c_str(), copy.c_str());
    return opened.opened();
}

std::string DBManger::takeMovedDamagedStore() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return std::exchange(movedDamaged_, {});
}

std::vector<std::string> DBManger::rescueCopies() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return file_.empty() ? std::vector<std::string>{} : pellox::db::DB_RescueCopiesOf(file_);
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
    file_.clear();
    opened_ = false;
    account_ = kPublicAccount;
}

std::string DBManger::dataFolder() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!folder_.empty()) return folder_;
    const char* edb = UPF_Config_GetEDBPath();
    return edb ? edb : "";
}
