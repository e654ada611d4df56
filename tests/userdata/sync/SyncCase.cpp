/*
 * Puts a test on one of two device folders, signs an account in there and lets background sync
 * come to rest before the test looks at stores or requests. A case changes a store or queues a
 * category, calls settle, then reads the stores or the requests received. The user, the stores and
 * the worker are process-wide singletons, so a move to another device repoints them, and set-up
 * and tear-down reset the shared clock.
 */
#include "SyncCase.h"

#include <filesystem>

#include "accounts/SeedLogin.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserDataSend.h"
#include "wait/WaitFor.h"

namespace synctest {

using pellox::foundation::UiClock;

void queue(const char* category) {
    UserDataSend::Instance().addRequest(category);
    UserDataSend::Instance().sendUserData();
}

void CountingDelegate::userLoginAgainNotify(UserDataSend&) {
    ++loginAgain;
    if (signsOut) LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
}

void SyncCase::SetUp() {
    AccountServerCase::SetUp();
    UiClock::shared().reset();
    UiClock::shared().setManual(true);
}

void SyncCase::TearDown() {
    // The worker has to be idle before the timer, the user and the clock are reset under it. An
    // EXPECT lets the clean-up below run even after a timeout.
    EXPECT_TRUE(settle());
    Login::Instance().stopAutoLoginTimer();
    accounts::resetCurrentUser();
    UiClock::shared().reset();
    UiClock::shared().setManual(false);
    AccountServerCase::TearDown();
}

// A failed login leaves only this function, so the calling test runs on with the user unchanged.
void SyncCase::signIn(int32_t state, const std::string& account, const std::string& password) {
    OauthInfo oauth;
    ASSERT_EQ(RespondStatus::Success, login(account, password, oauth).status());
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    store.refleshUserOauthInfo(&oauth);
    store.addHistroyAccout(account);
    store.setAutoLoginAccount(account);
    LoginUserInfo& user = LoginUserInfo::Instance();
    user.setUserLogined(UserLoginState::NotRenewed);
    user.setUserAccount(account);
    user.setToken(oauth.accessToken());
    user.setRefleshToken(oauth.refreshToken());
    // The requested state comes last, when the account and both tokens are in place.
    user.setUserLogined(state);
}

void SyncCase::useDevice(int which) {
    // A pass still running would otherwise find its stores switched to another folder halfway.
    ASSERT_TRUE(settle());
    const std::string folder = (which == 0 ? folder_.slash() : second_.slash()) + "Documents/EDB/";
    std::filesystem::create_directories(folder);
    LoginUserInfo& user = LoginUserInfo::Instance();
    user.setUserLogined(UserLoginState::Nobody);
    user.setUserAccount(std::string(kPublicAccount));
    DBManger::Instance().useDataFolder(folder);
    UserQJEDBManger::Instance().useDataFolder(folder);
    user.restartFromStore();
    // A device whose store has no user or no tokens clears both, so the previous device's tokens
    // don't carry over.
    const std::unique_ptr<OauthInfo> tokens =
        user.userAccount() ? UserQJEDBManger::Instance().getUserOauthInfo(*user.userAccount()) : nullptr;
    user.setToken(tokens ? tokens->accessToken() : std::nullopt);
    user.setRefleshToken(tokens ? tokens->refreshToken() : std::nullopt);
}

bool SyncCase::settle() {
    // A renewal may start a pass, and a pass may start a renewal: both must be idle at once.
    const bool idle = pellox::test::waitFor(
        [] { return Login::Instance().renewalsRunning() == 0 && UserDataSend::Instance().idle(); },
        std::chrono::seconds(30));
    // Runs after a timeout too; the result was taken before this.
    pellox::foundation::settleMainQueue();
    return idle;
}

std::vector<nlohmann::json> SyncCase::receivedOn(const std::string& path) const {
    std::vector<nlohmann::json> out;
    for (const auto& m : received())
        if (m.value("path", "") == path) out.push_back(m);
    return out;
}

}  // namespace synctest
