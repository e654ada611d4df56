/*
 * Carries out a granted login and a data-keeping logout as ordered steps on the current user, the
 * sync worker and the account store.
 */
#include "userdata/account/AccountSession.h"

#include "userdata/account/AccountRecords.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/UserDataSend.h"

namespace usersession {

bool takePasswordLogin(const std::string& account, const OauthInfo& oauth) {
    LoginUserInfo& user = LoginUserInfo::Instance();
    // Set before logIn, whose account switch skips the merge of logged-out data while the state is
    // NotRenewed.
    user.setUserLogined(UserLoginState::Online);
    user.logIn(account, oauth.accessToken(), oauth.refreshToken());
    UserDataSend& worker = UserDataSend::Instance();
    worker.addRequest(kAllCategory);
    worker.sendUserData();
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    const bool kept = store.keepLogin(oauth, account);
    store.setUserSkip(false);
    return kept;
}

void logOutKeepingData() {
    LoginUserInfo& user = LoginUserInfo::Instance();
    // Read before the last step replaces the name with the public one; the store's entries are
    // removed under it.
    const OptText account = user.userAccount();
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    store.logoutUserAccount(account);
    // A device left signed out keeps no key to the account.
    if (account) store.removeUserOauthInfo(*account);
    user.setTokens(std::nullopt, std::nullopt);
    user.setUserLogined(UserLoginState::Nobody);
    user.setUserAccount(std::string(kPublicAccount));
}

}  // namespace usersession
