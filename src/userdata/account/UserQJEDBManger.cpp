/*
 * Keeps the login's local state: a database file with one settings row, a short account history
 * and one row per account for its tokens, whose texts sit in the keychain. The first use opens the
 * file, and a change of data folder reopens it and drops the keychain object made for the old one.
 * Methods that read or write the store hold one recursive lock, because several call one another
 * while holding it. A failed open or write leaves traces that are later turned into the text for
 * the user.
 */
#include "userdata/account/UserQJEDBManger.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/config/Config.h"
#include "engine/config/DataPaths.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UserNotice.h"
#include "platform/keychain/Keychain.h"
#include "userdata/store/DBManger.h"

namespace fs = std::filesystem;

namespace {

// The keychain entry is found by this text plus the account. Changing it would leave the tokens
// already stored out of reach, and their users would have to log in again.
constexpr const char* kTokenService = "pellox.oauth";
constexpr int kMaxHistory = 3;

// First column of the first row. A failed query, an empty result and an SQL NULL all give no
// value, whereas an empty text comes back as a text, so callers must tell the two apart.
OptText firstText(const std::optional<DBRows>& rows) {
    if (!rows || rows->empty() || rows->front().empty() || rows->front()[0].data.isNull()) return std::nullopt;
    return rows->front()[0].data.toText();
}

}  // namespace

UserQJEDBManger& UserQJEDBManger::Instance() {
    static UserQJEDBManger instance;
    return instance;
}

UserQJEDBManger::UserQJEDBManger() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    openLocked();
}

UserQJEDBManger::~UserQJEDBManger() = default;

// A folder set through useDataFolder wins over the configured one. The result is empty when
// neither exists, and openLocked then leaves the store closed.
std::string UserQJEDBManger::dataFolder() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!folder_.empty()) return folder_;
    const char* edb = UPF_Config_GetEDBPath();
    return edb ? edb : "";
}

std::string UserQJEDBManger::keychainFolder() {
    return pellox::config::keychainFolderFor(dataFolder());
}

// An empty folder goes back to the configured path, since dataFolder() takes an empty folder_ as
// not set.
void UserQJEDBManger::useDataFolder(const std::string& folder) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    folder_ = folder;
    openLocked();
}

// The caller holds lock_. All state of the previous file is reset before the folder is looked at,
// so an early return leaves a closed store with no old notice, keychain or no-room mark.
void UserQJEDBManger::openLocked() {
    userDataBase.initDB();
    opened_ = false;
    refusedNotice_.clear();
    keychain_.reset();
    keychainMetNoRoom_ = false;
    const std::string folder = dataFolder();
    if (folder.empty()) return;
    pellox::db::StoreKind kind;
    kind.holds = "登录记录";
    kind.then = "，请重新登录";
    // The create statements also run on an existing file, where they fail because the table is
    // there, and their results are ignored. The default settings row hangs on the first one
    // succeeding: it is inserted just after the table was made, so reopening adds no second row
    // and resets no setting.
    kind.prepare = [](DataBaseTemplate& db) {
        if (db.execSql("create table qjusersettable (autologin integer, showpswd integer, skip integer, "
                       "loginaccount TEXT, loginpswd TEXT);") == 0)
            db.execSql("insert into qjusersettable values (1, 1, 0, '', '');");
        db.execSql("create table qjuseraccounttable (account TEXT PRIMARY KEY);");
        db.execSql(
            "create table useroauthinfo (userid TEXT PRIMARY KEY, accesstoken TEXT, refreshtoken TEXT, "
            "expiretime integer);");
        // The settings row is what every later statement reads and writes.
        return db.getDataCountBySql("select count(*) from qjusersettable;") > 0;
    };
    const auto opened = pellox::db::DB_OpenChecked(userDataBase, folder + kAccountStoreFileName, kind);
    opened_ = opened.opened();
    if (!opened_) refusedNotice_ = opened.told;
}

// The caller holds lock_. The object is made on first use for the folder of that moment; the
// reference is good until openLocked() resets it, so it must not be kept beyond the lock.
pellox::keychain::Keychain& UserQJEDBManger::keychainLocked() {
    if (!keychain_) keychain_ = std::make_unique<pellox::keychain::Keychain>(keychainFolder());
    return *keychain_;
}

// Stores the tokens under the account named in info. The keychain is written first: if it refuses,
// the row stays as it was and the call fails. A token that info lacks is left out of the JSON, so
// it reads back as absent and not as an empty text.
bool UserQJEDBManger::refleshUserOauthInfo(const OauthInfo* info) {
    if (!info) return false;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Without the file no row finds them again: no secret is left in the keychain.
    if (!opened_) return false;
    const std::string account = info->userAccount().value_or("");
    nlohmann::json tokens = nlohmann::json::object();
    if (info->accessToken()) tokens["access"] = *info->accessToken();
    if (info->refreshToken()) tokens["refresh"] = *info->refreshToken();
    // The row keeps its columns, but the token texts go to the keychain only.
    int cause = 0;
    if (!keychainLocked().set(kTokenService, account, tokens.dump(), &cause)) {
        // Stays set until the next open, so that refusedNotice() can still tell a full device from
        // refused rights after later writes went through.
        keychainMetNoRoom_ = keychainMetNoRoom_ || pellox::db::DB_FailedForRoom(cause, keychainFolder());
        return false;
    }
    const int rows = userDataBase.getDataCountBySql("select count(*) from useroauthinfo where userid = ?;", {account});
    const int rc = rows == 0 ? userDataBase.execSql("insert into useroauthinfo values (?, '', '', ?);",
                                                    {account, info->expireTime()})
                             : userDataBase.execSql("update useroauthinfo set accesstoken = '', refreshtoken = '', "
                                                    "expiretime = ? where userid = ?;",
                                                    {info->expireTime(), account});
    return rc == 0;
}

// Compare and replace under one hold of the lock, so no login can store its tokens between the
// check and the write. If the renewal spent "A" and a login has stored "B" since, "B" differs from
// "A" and nothing is written. A removed row, or one without a refresh token, gives false as well.
bool UserQJEDBManger::replaceUserOauthInfo_spent(const OauthInfo& renewed, const std::string& spent) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::unique_ptr<OauthInfo> stored = getUserOauthInfo(renewed.userAccount().value_or(""));
    if (!stored || stored->refreshToken() != spent) return false;
    return refleshUserOauthInfo(&renewed);
}

// Null means no row. A row whose keychain entry is absent or unreadable still gives an object with
// account and expiry but no tokens, so callers must check the refresh token before using it.
std::unique_ptr<OauthInfo> UserQJEDBManger::getUserOauthInfo(const std::string& account) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto rows =
        userDataBase.getDataBySql("select userid, expiretime from useroauthinfo where userid = ?;", {account});
    if (!rows || rows->size() != 1 || rows->front().size() < 2) return nullptr;
    auto info = std::make_unique<OauthInfo>();
    info->setUserAccount(rows->front()[0].data.toText());
    info->setExpireTime(static_cast<int32_t>(rows->front()[1].data.toInt64()));
    if (const auto secret = keychainLocked().get(kTokenService, account)) {
        // Parsed without exceptions: damaged text gives a discarded value, which is no object, and
        // the tokens stay unset.
        const nlohmann::json tokens = nlohmann::json::parse(*secret, nullptr, false);
        if (tokens.is_object()) {
            if (tokens.contains("access") && tokens["access"].is_string())
                info->setAccessToken(tokens["access"].get<std::string>());
            if (tokens.contains("refresh") && tokens["refresh"].is_string())
                info->setRefreshToken(tokens["refresh"].get<std::string>());
        }
    }
    return info;
}

// The secret goes before the row: a stop in between leaves a row without tokens, not a secret that
// no row leads to.
void UserQJEDBManger::removeUserOauthInfo(const std::string& account) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    keychainLocked().remove(kTokenService, account);
    userDataBase.execSql("delete from useroauthinfo where userid = ?;", {account});
}

bool UserQJEDBManger::userSkip() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto rows = userDataBase.getDataBySql("select skip from qjusersettable;");
    return rows && !rows->empty() && !rows->front().empty() && rows->front()[0].data.toInt64() == 1;
}

void UserQJEDBManger::setUserSkip(bool skip) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    userDataBase.execSql("update qjusersettable set skip = ?;", {skip ? 1 : 0});
}

// A store that cannot be read, or has no settings row, counts as 0, though a newly made row starts
// with 1.
int32_t UserQJEDBManger::getLoginState() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto rows = userDataBase.getDataBySql("select autologin from qjusersettable;");
    if (!rows || rows->empty() || rows->front().empty()) return 0;
    return static_cast<int32_t>(rows->front()[0].data.toInt64());
}

void UserQJEDBManger::setLoginState(int32_t state) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    userDataBase.execSql("update qjusersettable set autologin = ?;", {state});
}

bool UserQJEDBManger::setAutoLoginAccount(const std::string& account) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return userDataBase.execSql("update qjusersettable set loginaccount = ?;", {account}) == 0;
}

void UserQJEDBManger::setAutoLoginPassword_account(const OptText& password, const OptText& account) {
    if (!password || !account) return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // No password is ever kept on the device: the column only ever receives an empty text.
    userDataBase.execSql("update qjusersettable set loginpswd = '' where loginaccount = ?;", {*account});
}

OptText UserQJEDBManger::getAutoLoginAccount() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return firstText(userDataBase.getDataBySql("select loginaccount from qjusersettable;"));
}

OptText UserQJEDBManger::getAutoLoginAccountPassword(const OptText& account) {
    if (!account) return std::nullopt;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return firstText(userDataBase.getDataBySql("select loginpswd from qjusersettable where loginaccount = ?;",
                                               {*account}));
}

// Oldest first by insertion, the order addHistroyAccout() relies on to trim.
std::vector<std::string> UserQJEDBManger::getHistoryAccount() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<std::string> accounts;
    const auto rows = userDataBase.getDataBySql("select account from qjuseraccounttable order by rowid;");
    if (!rows) return accounts;
    for (const DBRow& row : *rows)
        if (!row.empty()) accounts.push_back(row[0].data.toText());
    return accounts;
}

// An account already listed keeps its place, as the insert is ignored. With A, B, C stored, adding
// D gives four entries, so A is deleted.
void UserQJEDBManger::addHistroyAccout(const OptText& account) {
    if (!account) return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    userDataBase.execSql("insert or ignore into qjuseraccounttable (account) values (?);", {*account});
    std::vector<std::string> list = getHistoryAccount();
    while (static_cast<int>(list.size()) > kMaxHistory) {
        // The account just used is spared even when it is the oldest: with A, B, C, D stored and A
        // added again, B goes. Index 1 exists because the list is longer than kMaxHistory.
        size_t taken = list[0] == *account ? 1 : 0;
        userDataBase.execSql("delete from qjuseraccounttable where account = ?;", {list[taken]});
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(taken));
    }
}

// All three writes are tried even if an earlier one failed. The history does not count in the
// result. The tokens are filed under the account inside oauth, so it must equal the account given
// here for a later lookup to find them.
bool UserQJEDBManger::keepLogin(const OauthInfo& oauth, const std::string& account) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const bool tokens = refleshUserOauthInfo(&oauth);
    const bool automatic = setAutoLoginAccount(account);
    addHistroyAccout(account);
    return opened_ && tokens && automatic;
}

// To be called after a failed open or write: it does not check that one happened, and with no
// other cause known it answers with the folder text. An empty result means the full device was
// handed to the notice here and the caller has nothing to show.
std::string UserQJEDBManger::refusedNotice() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (refusedNotice_ == pellox::db::kDiskFullText || userDataBase.metNoRoom() || keychainMetNoRoom_ ||
        pellox::db::DB_NoSpaceIn(dataFolder())) {
        // A full device is told once a run, where it was first met; never as a folder's rights.
        pellox::notice::say(pellox::db::kDiskFullText);
        return {};
    }
    // Open, yet its writes (or the keychain's) refused: the data folder takes none.
    return refusedNotice_.empty() ? pellox::db::kFolderRefusedText : refusedNotice_;
}

// Blanks the password column alone. The tokens, the login account and the history stay;
// removeUserOauthInfo() is what drops the tokens.
void UserQJEDBManger::logoutUserAccount(const OptText& account) {
    if (!account) return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    userDataBase.execSql("update qjusersettable set loginpswd = '' where loginaccount = ?;", {*account});
}

// Removes the account's folder, not its rows or keychain entry here. The name is checked before it
// is joined to the root, since an absolute path or ".." would lead out of the data folder.
void UserQJEDBManger::deleAccountAllData(const std::string& account) {
    if (!DBManger::isSafeAccountName(account)) return;
    const std::string base = dataFolder();
    if (base.empty()) return;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(base), ec);
    if (ec) return;
    const fs::path folder = root / account;
    const fs::file_status st = fs::symlink_status(folder, ec);
    // A link is never followed (nor removed): only a real folder of the data folder goes.
    if (ec || st.type() != fs::file_type::directory) return;
    // The copies of a damaged store stay: what they hold never reached the server, and
    // the next login of the account finds them again.
    std::vector<fs::path> gone;
    bool keptAny = false;
    // Paths are collected first and removed afterwards, because deleting entries during the walk
    // could make the iterator skip or repeat some.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const bool rescue = pellox::db::DB_IsRescueCopy(it->path().filename().string());
        keptAny = keptAny || rescue;
        if (!rescue) gone.push_back(it->path());
    }
    for (const fs::path& path : gone) fs::remove_all(path, ec);
    // With a rescue copy the folder must stay to hold it. Otherwise this removes it only if it is
    // empty, so an entry that could not be deleted keeps the folder too.
    if (!keptAny) fs::remove(folder, ec);
}
