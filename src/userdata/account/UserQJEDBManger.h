// The local account store "longin" in the data folder: the login settings (one row),
// the accounts that logged in on this device (at most three) and each account's token
// row. The token texts themselves live in the device's keychain, never in the file;
// its password column is only ever written empty.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/db/DataBaseTemplate.h"
#include "userdata/account/AccountRecords.h"

namespace pellox::keychain {
class Keychain;
}

inline constexpr const char* kAccountStoreFileName = "longin";

class UserQJEDBManger {
  public:
    static UserQJEDBManger& Instance();
    ~UserQJEDBManger();
    UserQJEDBManger(const UserQJEDBManger&) = delete;
    UserQJEDBManger& operator=(const UserQJEDBManger&) = delete;

    // True when the tokens are kept (they are not while the store cannot be written).
    bool refleshUserOauthInfo(const OauthInfo* info);
    // Renewed tokens stored only in place of the ones they were renewed from (`spent`):
    // tokens a login stored meanwhile stay, and a logout meanwhile leaves none.
    bool replaceUserOauthInfo_spent(const OauthInfo& renewed, const std::string& spent);
    // The account's tokens (from the keychain) with the stored lifetime; none without a row.
    std::unique_ptr<OauthInfo> getUserOauthInfo(const std::string& account);
    // The account's tokens gone from the keychain and its token row from the file.
    void removeUserOauthInfo(const std::string& account);
    bool userSkip();
    void setUserSkip(bool skip);
    int32_t getLoginState();
    void setLoginState(int32_t state);
    bool setAutoLoginAccount(const std::string& account);
    void setAutoLoginPassword_account(const OptText& password, const OptText& account);
    OptText getAutoLoginAccount();
    OptText getAutoLoginAccountPassword(const OptText& account);
    std::vector<std::string> getHistoryAccount();
    void addHistroyAccout(const OptText& account);
    // What the next start needs to log the account in again, as a login keeps it: its
    // tokens, the account to log in automatically and its place in the device's history.
    // False when it is not kept (the store could not be opened, or refuses the writes).
    bool keepLogin(const OauthInfo& oauth, const std::string& account);
    // What to tell a user whose login cannot be kept: the notice given when the store could
    // not be opened (told once a run, so said again by whoever shows it). Empty for a full
    // device: that notice is said once a run only, and is said by now.
    std::string refusedNotice();
    void logoutUserAccount(const OptText& account);
    // Removes the account's folder in the data folder with everything in it but the copies
    // of a damaged store (the folder stays while it holds any); a name that is no plain
    // folder name, or a folder that is a link, is left alone.
    void deleAccountAllData(const std::string& account);

    // The data folder that holds "longin" (with a trailing "/"): the configuration's EDB
    // folder unless set here; setting it reopens the store there. The keychain lies
    // beside the documents folder that holds it.
    void useDataFolder(const std::string& folder);
    std::string dataFolder();
    std::string keychainFolder();

  private:
    UserQJEDBManger();
    void openLocked();
    pellox::keychain::Keychain& keychainLocked();

    std::recursive_mutex lock_;  // guards the connection's replacement, not the statements' order
    DataBaseTemplate userDataBase;
    bool opened_ = false;  // the file opened (else the user was told it cannot be)
    std::string refusedNotice_;  // what the user was told then
    std::string folder_;
    std::unique_ptr<pellox::keychain::Keychain> keychain_;
    bool keychainMetNoRoom_ = false;  // a keychain write failed for want of room
};
