// The data folder of a device whose user logged in earlier, for the window-close cases: the
// app launched before (its introduction seen, so that the main map comes up at once), the
// seed account logged in with its password as the login screen does it (the tokens in the
// keychain, the app to renew them at its next start), and a favourite of the given id kept
// while the server's answers to its sync were lost, so that it still waits to be sent. The
// caller points the bundle copy at its server session and has the session answer the
// favourite's upload and the download after it with errors beforehand. Prints
// {"account"} as one JSON line.
//
//   pellox_signed_in_device BUNDLE_COPY FAVOURITE_ID
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "accounts/SeedLogin.h"
#include "engine/config/Config.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/foundation/Paths.h"
#include "screens/framework/UseAndStudyManger.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/sync/UserDataSend.h"

namespace {

constexpr const char* kSeedAccount = "20140001";
constexpr const char* kSeedPassword = "xiaoyu2014";
// An upload answered with an error is one request over TLS: slow under the sanitizers on a loaded machine.
constexpr auto kSyncBound = std::chrono::seconds(120);

int fail(const std::string& why) {
    std::fprintf(stderr, "pellox_signed_in_device: %s\n", why.c_str());
    return 1;
}

bool syncEnded() {
    const auto deadline = std::chrono::steady_clock::now() + kSyncBound;
    while (!UserDataSend::Instance().idle()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: pellox_signed_in_device BUNDLE_COPY FAVOURITE_ID");
    const std::string bundle = argv[1];
    pellox::foundation::setBundlePath(bundle);
    if (UPF_Config_Load((bundle + "/PelloxConfig").c_str(), bundle.c_str()) != 0)
        return fail("the configuration in " + bundle + " could not be loaded");
    std::error_code ec;
    std::filesystem::create_directories(UPF_Config_GetEDBPath(), ec);
    if (ec) return fail("no data folder: " + ec.message());

    // As the first launch leaves it, and the introduction it showed.
    namespace Slot = EDBSettingSlot::Int;
    UseAndStudyManger& study = UseAndStudyManger::Instance();
    if (!study.dealUpDataUseAndStudy(true) || !study.setShowState_key(1, "Cell_Load") ||
        EDBManger::Instance().edb_db_set_single_val_type(Slot::FirstLaunchDoneValue, Slot::FirstLaunchDone) != 0)
        return fail("the first launch's settings were not stored");

    OauthInfo oauth;
    const RespondMsgInfo answer = accounts::passwordLogin(kSeedAccount, kSeedPassword, oauth);
    if (answer.status() != RespondStatus::Success)
        return fail("the seed account's login was refused: " + answer.msg().value_or("no answer"));
    // As the login screen does on success.
    LoginUserInfo& user = LoginUserInfo::Instance();
    user.setUserLogined(UserLoginState::Online);
    user.setUserAccount(std::string(kSeedAccount));
    user.setToken(oauth.accessToken());
    user.setRefleshToken(oauth.refreshToken());
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    store.refleshUserOauthInfo(&oauth);
    store.setAutoLoginAccount(kSeedAccount);
    store.addHistroyAccout(std::string(kSeedAccount));
    store.setUserSkip(false);
    UserDataCache::Instance().waitForMerge();

    UserDataCollectInf favourite;
    favourite.infoID = argv[2];
    favourite.name = "公司楼下的咖啡馆";
    favourite.groupName = "公司";
    favourite.stPos = GeoLocation(1067000000, 368000000);
    favourite.time = userstore::secondsText(userstore::nowSeconds());
    favourite.state = UserDataSyncState::New;
    UserDataMarkManger& marks = UserDataMarkManger::Instance();
    if (!marks.insertUserData(favourite)) return fail("the favourite was not stored");
    if (!syncEnded()) return fail("the sync did not end");
    const int32_t state = marks.getUserDataState(favourite.infoID);
    if (state == UserDataSyncState::NewRefused)
        return fail(
            "the server refused the favourite, which then stays unsent for good: answer its upload with "
            "an error, not with its id in the failures");
    if (state != UserDataSyncState::New)
        return fail("the favourite's state is " + std::to_string(state) +
                    ", not waiting to be sent: did the server's answer reach it?");
    std::printf("{\"account\": \"%s\"}\n", kSeedAccount);
    return 0;
}
