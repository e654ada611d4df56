/*
 * Keeps the one current user in memory, with the login state written to the store as well. A start
 * reads the store and resumes a kept login as NotRenewed; a change of account passes through
 * switchAccount, which moves the databases along with the name. lock_ guards the fields and is
 * held briefly, while stateLock_ covers a state change in store and memory together. Where locks
 * nest, stateLock_ or the stores' lock comes first and lock_ last.
 */
#include "userdata/account/LoginUserInfo.h"

#include "overlay/userdata/MapLayerManager.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/sync/UserServiceData.h"

LoginUserInfo& LoginUserInfo::Instance() {
    // The constructor reads the store and may switch databases, so code it reaches must not call
    // Instance() again: entering a static's initialisation a second time from the same thread is
    // undefined.
    static LoginUserInfo instance;
    return instance;
}

LoginUserInfo::LoginUserInfo() { restartFromStore(); }

void LoginUserInfo::restartFromStore() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Written to the field directly: setUserLogined would also overwrite the stored state,
        // which is read further down.
        m_bUserLogined = UserLoginState::Nobody;
        m_strLoginUserAccount.reset();
        m_strNickName = m_strGravatar = m_strResidence = m_strSex = m_strBirthday = m_strMobile = m_strQQ =
            m_strWeiBo = "";
        m_strToken.reset();
        m_strRefleshToken.reset();
    }
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    const OptText account = store.getAutoLoginAccount();
    const int32_t state = store.getLoginState();
    if (store.userSkip() || state == UserLoginState::Nobody || !account || account->empty()) {
        setUserLogined(UserLoginState::Nobody);
        return;
    }
    // The state comes first because switchAccount reads it to leave out the merge. The name was
    // reset above, so the switch runs even for the account that was current before a restart.
    setUserLogined(UserLoginState::NotRenewed);
    setUserAccount(account);
}

int32_t LoginUserInfo::userLogined() {
    std::lock_guard<std::mutex> guard(lock_);
    return m_bUserLogined;
}

void LoginUserInfo::setUserLogined(int32_t state) {
    // Without this lock two changes could reach the store in one order and the field in the other,
    // leaving them different.
    std::lock_guard<std::mutex> step(stateLock_);
    storeState(state);
}

void LoginUserInfo::storeState(int32_t state) {
    UserQJEDBManger::Instance().setLoginState(state);
    std::lock_guard<std::mutex> guard(lock_);
    m_bUserLogined = state;
}

bool LoginUserInfo::stillLoggedIn(const OptText& account) const {
    return m_bUserLogined != UserLoginState::Nobody && m_strLoginUserAccount == account;
}

bool LoginUserInfo::takeRenewedTokens(const OptText& account, const std::string& spent, const OptText& token,
                                      const OptText& refleshToken) {
    std::lock_guard<std::mutex> guard(lock_);
    // If a login put r2 in place while a renewal of r1 was under way, the spent r1 no longer
    // matches and r2 stays. An absent refresh token lets the renewed pair in.
    if (!stillLoggedIn(account) || (m_strRefleshToken && *m_strRefleshToken != spent)) return false;
    m_strToken = token;
    m_strRefleshToken = refleshToken;
    return true;
}

std::optional<OauthInfo> LoginUserInfo::tokensOf(const std::string& account) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!stillLoggedIn(account) || !m_strRefleshToken) return std::nullopt;
    OauthInfo tokens;
    tokens.setUserAccount(account);
    tokens.setAccessToken(m_strToken);
    tokens.setRefreshToken(m_strRefleshToken);
    return tokens;
}

bool LoginUserInfo::setOnlineIfStill(const OptText& account) {
    std::lock_guard<std::mutex> step(stateLock_);
    {
        // Released before storeState, which takes lock_ itself; locking a std::mutex twice from
        // one thread is undefined, commonly a deadlock.
        std::lock_guard<std::mutex> guard(lock_);
        if (!stillLoggedIn(account)) return false;
    }
    // A logout meanwhile waits for this step and then stores its own state after it.
    storeState(UserLoginState::Online);
    return true;
}

OptText LoginUserInfo::userAccount() {
    std::lock_guard<std::mutex> guard(lock_);
    return m_strLoginUserAccount;
}

void LoginUserInfo::setUserAccount(const OptText& account) { switchAccount(account, nullptr); }

void LoginUserInfo::logIn(const std::string& account, const OptText& token, const OptText& refleshToken) {
    const Tokens tokens{token, refleshToken};
    switchAccount(account, &tokens);
}

void LoginUserInfo::switchAccount(const OptText& account, const Tokens* tokens) {
    auto keepTokens = [&] {
        if (tokens) m_strToken = tokens->first, m_strRefleshToken = tokens->second;
    };
    bool changed;
    int32_t state;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // An absent current name counts as a change whatever is asked for, so the first call after
        // a reset goes through the whole switch.
        changed = !m_strLoginUserAccount || m_strLoginUserAccount != account;
        state = m_bUserLogined;
    }
    if (!changed) {
        // The same account again, such as a password login after a failed renewal, takes new
        // tokens without a file switch, merge or redraw.
        std::lock_guard<std::mutex> guard(lock_);
        m_strLoginUserAccount = account;
        keepTokens();
        return;
    }
    UserDataCache& cache = UserDataCache::Instance();
    {
        // The file and the name change under one hold of the stores' lock: a sync pass
        // binds to a file and a user that belong together, never to the new file for
        // the old user (whose answers it would write there) or the other way round. A
        // login's tokens change in the same step: a pass that finds the new name never
        // carries the former account's tokens (its server data would land in this file).
        const auto hold = DBManger::Instance().hold();
        cache.switchoverUserDB(account.value_or(""));
        // Taken inside the stores' lock. Code that held lock_ and then waited for the stores' lock
        // could deadlock with this.
        std::lock_guard<std::mutex> guard(lock_);
        m_strLoginUserAccount = account;
        keepTokens();
    }
    if (account) UserServiceData::Instance().changUserServiceManagerDB(*account);
    // Uses the state read before the switch: a login set Online merges, a kept login at start does
    // not, and neither does a logout to the public account.
    if (account && *account != kPublicAccount && state != UserLoginState::NotRenewed)
        cache.convertPublicDataToLoginUserData();
    MapLayerManager::updateAllUserData();
    UserDataEeyeIF::notifyCamerasChanged();
}

std::string LoginUserInfo::get(const std::string LoginUserInfo::*field) {
    std::lock_guard<std::mutex> guard(lock_);
    // A copy made under the lock, so the caller's text stays whole when another thread sets the
    // field.
    return this->*field;
}

void LoginUserInfo::put(std::string LoginUserInfo::*field, const std::string& v) {
    std::lock_guard<std::mutex> guard(lock_);
    this->*field = v;
}

std::string LoginUserInfo::nickName() { return get(&LoginUserInfo::m_strNickName); }
void LoginUserInfo::setNickName(const std::string& v) { put(&LoginUserInfo::m_strNickName, v); }
std::string LoginUserInfo::gravatar() { return get(&LoginUserInfo::m_strGravatar); }
void LoginUserInfo::setGravatar(const std::string& v) { put(&LoginUserInfo::m_strGravatar, v); }
std::string LoginUserInfo::residence() { return get(&LoginUserInfo::m_strResidence); }
void LoginUserInfo::setResidence(const std::string& v) { put(&LoginUserInfo::m_strResidence, v); }
std::string LoginUserInfo::sex() { return get(&LoginUserInfo::m_strSex); }
void LoginUserInfo::setSex(const std::string& v) { put(&LoginUserInfo::m_strSex, v); }
std::string LoginUserInfo::birthday() { return get(&LoginUserInfo::m_strBirthday); }
void LoginUserInfo::setBirthday(const std::string& v) { put(&LoginUserInfo::m_strBirthday, v); }
std::string LoginUserInfo::mobile() { return get(&LoginUserInfo::m_strMobile); }
void LoginUserInfo::setMobile(const std::string& v) { put(&LoginUserInfo::m_strMobile, v); }
std::string LoginUserInfo::qq() { return get(&LoginUserInfo::m_strQQ); }
void LoginUserInfo::setQq(const std::string& v) { put(&LoginUserInfo::m_strQQ, v); }
std::string LoginUserInfo::weiBo() { return get(&LoginUserInfo::m_strWeiBo); }
void LoginUserInfo::setWeiBo(const std::string& v) { put(&LoginUserInfo::m_strWeiBo, v); }

OptText LoginUserInfo::token() {
    std::lock_guard<std::mutex> guard(lock_);
    return m_strToken;
}
// Changes the access token alone; a new pair belongs in setTokens, or a reader between two calls
// sees halves of different pairs.
void LoginUserInfo::setToken(const OptText& v) {
    std::lock_guard<std::mutex> guard(lock_);
    m_strToken = v;
}
OptText LoginUserInfo::refleshToken() {
    std::lock_guard<std::mutex> guard(lock_);
    return m_strRefleshToken;
}
void LoginUserInfo::setRefleshToken(const OptText& v) {
    std::lock_guard<std::mutex> guard(lock_);
    m_strRefleshToken = v;
}
void LoginUserInfo::setTokens(const OptText& token, const OptText& refleshToken) {
    std::lock_guard<std::mutex> guard(lock_);
    m_strToken = token;
    m_strRefleshToken = refleshToken;
}
