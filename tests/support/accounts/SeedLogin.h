// A password login with the configured client, as the login screen makes it, and the
// current user set back to nobody on "public" without tokens or a notice kept for them.
#pragma once

#include <string>

#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJService.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/UserDataSend.h"

namespace accounts {

// The tokens filled in `oauth`.
inline RespondMsgInfo passwordLogin(const std::string& account, const std::string& password, OauthInfo& oauth) {
    return UserQJService::passwordLogin(account, password, &oauth);
}

inline void resetCurrentUser() {
    LoginUserInfo& user = LoginUserInfo::Instance();
    user.setUserLogined(UserLoginState::Nobody);
    user.setUserAccount(std::string(kPublicAccount));
    user.setToken(std::nullopt);
    user.setRefleshToken(std::nullopt);
    // A notice kept for the next screen goes with the user it was for.
    UserDataSend::Instance().takeUntold();
}

}  // namespace accounts
