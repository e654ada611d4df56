/*
 * Keeps one account's profile, its sync state, the category time stamps and the safety mail in a
 * database file inside that account's folder. A switch through changUserServiceManagerDB comes
 * first: it has the name checked and the file opened, then creates the tables and seeds the
 * account's rows, on which the reads and writes rely. Records are written with absent fields as
 * empty text and read back by column name. Work on the connection is done under one recursive
 * lock, so a method built from others holds it across the whole sequence.
 */
#include "userdata/sync/UserServiceData.h"

#include <filesystem>
#include <system_error>

#include "engine/db/StoreOpen.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/SyncText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProfileColumns =
    "account, nickname, gravatar, residence, sex, birthday, mobile, qq, weibo, signature";

// An absent field is stored as empty text, not NULL. An update from a partly filled record
// therefore blanks the columns the record leaves out.
DBValue text(const OptText& v) { return DBValue(v.value_or("")); }

}  // namespace

UserServiceData& UserServiceData::Instance() {
    static UserServiceData instance;
    return instance;
}

bool UserServiceData::changeUserServiceDataDB(const std::string& account) {
    // Tested before account_ is cleared, so a switch to the public account leaves the last real
    // account current.
    if (account == kPublicAccount) return false;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    userDataBase.initDB();
    // Cleared before the checks, so a switch that fails further down leaves currentAccount() empty
    // instead of naming an account whose file did not open.
    account_.clear();
    if (!DBManger::isSafeAccountName(account)) return false;
    const std::string base = DBManger::Instance().dataFolder();
    if (base.empty()) return false;
    std::error_code ec;
    // Resolves links in the base path as well. The folder is resolved the same way below, and the
    // two could not be compared if only one of them were.
    const fs::path root = fs::weakly_canonical(fs::path(base), ec);
    if (ec) return false;
    // For a folder that already exists create_directories returns false without an error, so
    // success is judged by ec and not by the return value.
    fs::create_directories(root / account, ec);
    if (ec) return false;
    // A link planted in the data folder must not lead the file elsewhere.
    const fs::path folder = fs::weakly_canonical(root / account, ec);
    // With root /data and account u1 the folder resolves to /data/u1, whose parent is root. Were
    // u1 a link to /other/x, the parent would be /other and the switch would fail.
    if (ec || folder.parent_path() != root) return false;
    // What it holds comes again from the account service.
    if (!pellox::db::DB_OpenChecked(userDataBase, (folder / kUserServiceFileName).string(), {}).opened())
        return false;
    account_ = account;
    return true;
}

// Holds the lock from the switch to the last seed row, so no other thread can use the new file
// through this class before its tables exist. The nested call takes the same lock again, which the
// recursive mutex allows.
bool UserServiceData::changUserServiceManagerDB(const std::string& account) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!changeUserServiceDataDB(account)) return false;
    userDataBase.execSql(
        "create table if not exists userservicedata (account TEXT PRIMARY KEY, nickname TEXT, gravatar TEXT, "
        "residence TEXT, sex TEXT, birthday TEXT, mobile TEXT, qq TEXT, weibo TEXT, signature TEXT, state integer);"
        "create table if not exists tabletimestamp (category TEXT PRIMARY KEY, timestamp TEXT);"
        "create table if not exists userservicesafemail (account TEXT PRIMARY KEY, safemail TEXT);");
    // The first opening seeds a blank profile in state 512 (InStep), so it does not count as
    // changed. Later the primary key turns the insert into a no-op, and the stored profile and
    // state survive. The values are positional and must follow the column order of the create
    // statement.
    userDataBase.execSql("insert or ignore into userservicedata values (?, '', '', '', '', '', '', '', '', '', 512);",
                         {account});
    userDataBase.execSql("insert or ignore into userservicesafemail values (?, '');", {account});
    return true;
}

std::string UserServiceData::currentAccount() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return account_;
}

// Inserts when no row has the record's account and updates otherwise. The lock spans the count and
// the write, so the row cannot appear or vanish between them.
bool UserServiceData::setUserAccountMangerInfo(const UserMsgInfo& info) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const int rows = userDataBase.getDataCountBySql("select count(*) from userservicedata where account = ?;",
                                                    {text(info.qjAccount())});
    return rows == 0 ? insertUserAccountMangerInfo(info) : updateUserAccountMangerInfo(info);
}

// Writes a new row in state 512 (InStep). The bound values must keep the order of kProfileColumns,
// since the placeholders are matched by position only.
bool UserServiceData::insertUserAccountMangerInfo(const UserMsgInfo& info) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::string sql =
        std::string("insert into userservicedata (") + kProfileColumns + ", state) values (?,?,?,?,?,?,?,?,?,?,512);";
    return userDataBase.execSql(sql.c_str(), {text(info.qjAccount()), text(info.nickName()), text(info.gravatar()),
                                              text(info.residence()), text(info.sex()), text(info.birthday()),
                                              text(info.mobile()), text(info.qq()), text(info.weiBo()),
                                              text(info.signature())}) == 0;
}

// Leaves the state column as it is: a caller that wants the edit marked as changed sets the state
// separately.
bool UserServiceData::updateUserAccountMangerInfo(const UserMsgInfo& info) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The file holds one account's row: the record's account may rename it.
    return userDataBase.execSql("update userservicedata set account = ?, nickname = ?, gravatar = ?, residence = ?, "
                                "sex = ?, birthday = ?, mobile = ?, qq = ?, weibo = ?, signature = ?;",
                                {text(info.qjAccount()), text(info.nickName()), text(info.gravatar()),
                                 text(info.residence()), text(info.sex()), text(info.birthday()),
                                 text(info.mobile()), text(info.qq()), text(info.weiBo()),
                                 text(info.signature())}) == 0;
}

// The account in info selects the row, so it must be filled in beforehand; the other profile
// fields are then overwritten. With no such row the result is false and info stays untouched.
bool UserServiceData::getUserAccoutMangerInfo(UserMsgInfo& info) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::string sql = std::string("select ") + kProfileColumns + " from userservicedata where account = ?;";
    const auto rows = userDataBase.getDataBySql(sql.c_str(), {text(info.qjAccount())});
    if (!rows || rows->size() != 1) return false;
    return parseUserAccountDataSingle_sqlData(info, rows->front());
}

// Matches cells by column name, so the order of the select does not matter. Unknown columns are
// skipped, and a field whose column is missing from the row keeps its old value.
bool UserServiceData::parseUserAccountDataSingle_sqlData(UserMsgInfo& info, const DBRow& row) {
    if (row.empty()) return false;
    for (const DBArrange& cell : row) {
        const std::string v = cell.data.toText();
        if (cell.Name == "account") info.setQjAccount(v);
        else if (cell.Name == "nickname") info.setNickName(v);
        else if (cell.Name == "gravatar") info.setGravatar(v);
        else if (cell.Name == "residence") info.setResidence(v);
        else if (cell.Name == "sex") info.setSex(v);
        else if (cell.Name == "birthday") info.setBirthday(v);
        else if (cell.Name == "mobile") info.setMobile(v);
        else if (cell.Name == "qq") info.setQq(v);
        else if (cell.Name == "weibo") info.setWeiBo(v);
        else if (cell.Name == "signature") info.setSignature(v);
    }
    return true;
}

// A failed query and a missing row both give NoProfile (-1), so a caller cannot tell them apart.
int32_t UserServiceData::getUserAccountMangerInfoState(const std::string& account) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto rows = userDataBase.getDataBySql("select state from userservicedata where account = ?;", {account});
    if (!rows || rows->size() != 1 || rows->front().empty()) return UserServiceState::NoProfile;
    return static_cast<int32_t>(rows->front()[0].data.toInt64());
}

// True means the statement ran. An update that matches no row is no error in SQL, so it does not
// prove that the account has a profile.
bool UserServiceData::setUserAccountMangerInfoState_state(const std::string& account, int32_t state) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return userDataBase.execSql("update userservicedata set state = ? where account = ?;", {state, account}) == 0;
}

// Compare and set under one lock. With expected 257 (Sending) and state 512, a profile edited
// meanwhile and set to 1 (Changed) stays at 1, so the end of a sending does not hide the newer
// edit.
bool UserServiceData::replaceUserAccountMangerInfoState(const std::string& account, int32_t expected,
                                                         int32_t state) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (getUserAccountMangerInfoState(account) != expected) return false;
    return setUserAccountMangerInfoState_state(account, state);
}

// No value means no row or a failed query. After changUserServiceManagerDB has seeded the row, an
// account without a mail yields empty text instead.
OptText UserServiceData::getUserAccountMangerSafeMail(const std::string& account) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto rows =
        userDataBase.getDataBySql("select safemail from userservicesafemail where account = ?;", {account});
    if (!rows || rows->empty() || rows->front().empty()) return std::nullopt;
    return rows->front()[0].data.toText();
}

// Mail comes before account in the parameters, but the table has account first, so the insert
// binds them the other way round.
bool UserServiceData::setUserAccountMangerSafeMail_account(const std::string& mail, const std::string& account) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const int rows =
        userDataBase.getDataCountBySql("select count(*) from userservicesafemail where account = ?;", {account});
    if (rows == 0)
        return userDataBase.execSql("insert into userservicesafemail values (?, ?);", {account, mail}) == 0;
    return userDataBase.execSql("update userservicesafemail set safemail = ? where account = ?;", {mail, account}) ==
           0;
}

// The category is the primary key, so a replace keeps one row per category. The stamp is stored as
// text with the decimals fixed6 gives it, and a finer fraction is lost.
bool UserServiceData::updateDataTimeStamp_category(double timestamp, const std::string& category) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return userDataBase.execSql("insert or replace into tabletimestamp (category, timestamp) values (?, ?);",
                                {category, synctext::fixed6(timestamp)}) == 0;
}

// Text that does not parse also gives 0, the same as a category that was never stamped.
double UserServiceData::getDataTimeStampWithCategory(const std::string& category) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto rows =
        userDataBase.getDataBySql("select timestamp from tabletimestamp where category = ?;", {category});
    if (!rows || rows->size() != 1 || rows->front().empty()) return 0;
    return synctext::parseDouble(rows->front()[0].data.toText()).value_or(0);
}
