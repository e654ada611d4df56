// The current user: login state, account name, profile texts and the two tokens every
// account and sync request carries. Setting another account switches the user's
// databases to it. Any thread; one lock guards every field.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "userdata/account/AccountRecords.h"

// UserLoginState: the login state, also kept in "longin" as the last one.
namespace UserLoginState {
inline constexpr int32_t Nobody = 0;     // account "public"
inline constexpr int32_t Online = 1;     // tokens valid; sync runs only now
inline constexpr int32_t NotRenewed = 2;  // logged in, tokens not renewed since start or a failure
}  // namespace UserLoginState

class LoginUserInfo {
  public:
    // Made on first use from the account store: a user who was logged in starts in
    // state 2 on that user's databases, without a merge.
    static LoginUserInfo& Instance();
    LoginUserInfo(const LoginUserInfo&) = delete;
    LoginUserInfo& operator=(const LoginUserInfo&) = delete;

    int32_t userLogined();
    // Stores the state in "longin", then keeps it.
    void setUserLogined(int32_t state);
    // A renewal's end, which a logout or another login may have overtaken (a logout sets
    // the state, then the account): each takes effect only while the user is still logged
    // in to `account`, checked and done in one step. True when it took effect. Renewed
    // tokens replace only those renewed from (`spent`), or none: never a login's fresher ones.
    bool takeRenewedTokens(const OptText& account, const std::string& spent, const OptText& token,
                           const OptText& refleshToken);
    bool setOnlineIfStill(const OptText& account);
    // The tokens of the user logged in on `account` (its user account filled), read in one
    // step; none for another user or without a refresh token.
    std::optional<OauthInfo> tokensOf(const std::string& account);
    OptText userAccount();
    // On a change: switches the user-data file and keeps the name (together, under the
    // stores' lock), then switches the profile file, merges the logged-out data into an
    // account (unless the state is 2), redraws the user layers and drops guidance's
    // cameras.
    void setUserAccount(const OptText& account);
    // A login: setUserAccount with the account's tokens put in place in the same step as
    // its name, so that no one reads the new account beside the former one's tokens.
    void logIn(const std::string& account, const OptText& token, const OptText& refleshToken);

    std::string nickName();
    void setNickName(const std::string& v);
    std::string gravatar();
    void setGravatar(const std::string& v);
    std::string residence();
    void setResidence(const std::string& v);
    std::string sex();
    void setSex(const std::string& v);
    std::string birthday();
    void setBirthday(const std::string& v);
    std::string mobile();
    void setMobile(const std::string& v);
    std::string qq();
    void setQq(const std::string& v);
    std::string weiBo();
    void setWeiBo(const std::string& v);
    OptText token();
    void setToken(const OptText& v);
    OptText refleshToken();
    void setRefleshToken(const OptText& v);
    // Both tokens in one step: a renewal never finds one pair's access token beside the
    // other's refresh token.
    void setTokens(const OptText& token, const OptText& refleshToken);

    // Forgets everything and reads the store again as a new start of the process does.
    void restartFromStore();

  private:
    LoginUserInfo();
    std::string get(const std::string LoginUserInfo::*field);
    void put(std::string LoginUserInfo::*field, const std::string& v);

    using Tokens = std::pair<OptText, OptText>;
    // setUserAccount, and with `tokens` these replace the current ones with the name.
    void switchAccount(const OptText& account, const Tokens* tokens);
    bool stillLoggedIn(const OptText& account) const;  // under lock_
    // Stores the state in "longin", then keeps it (under stateLock_).
    void storeState(int32_t state);

    std::mutex stateLock_;  // a state stored and kept, as one step
    std::mutex lock_;
    int32_t m_bUserLogined = 0;
    OptText m_strLoginUserAccount;
    std::string m_strNickName, m_strGravatar, m_strResidence, m_strSex, m_strBirthday, m_strMobile, m_strQQ,
        m_strWeiBo;
    OptText m_strToken, m_strRefleshToken;
};
