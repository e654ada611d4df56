// A device of its own (data folder, keychain, account store) for each case of the map
// and account screens' account calls against the reference server's account service.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MapScreenCase.h"
#include "RefServerControl.h"
#include "accounts/SeedLogin.h"
#include "edbfixture/EdbFixture.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/edb/EDB.h"
#include "engine/settings/EDBManger.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/StackScreens.h"
#include "screens/map/Cell_Map_FU_Normal.h"
#include "search/version/VersionUpdata.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserDataSend.h"

namespace pellox::test {

inline constexpr const char* kSeedAccount = "20140001";
inline constexpr const char* kSeedPassword = "xiaoyu2014";
inline constexpr int kWaitMs = 60000;  // a pass is a request per category over TLS, slow under sanitizers

inline RefServerControl& server() {
    static RefServerControl control = RefServerControl::fromEnvironment("PELLOX_SCREENS_ACCOUNT_REFSERVER_DIR");
    return control;
}

class AccountScreenCase : public MapScreenCase {
  protected:
    void SetUp() override {
        MapScreenCase::SetUp();
        ASSERT_TRUE(server().clear());
        edb_ = folder_.slash() + "Documents/EDB/";
        std::filesystem::create_directories(edb_);
        DBManger::Instance().useDataFolder(edb_);
        UserQJEDBManger::Instance().useDataFolder(edb_);
        Cell_Map_FU_Normal::resetAutoLoginForTest();
        cells.add<PlainCell<61>>("Cell_Set_UserLogin").add<PlainCell<62>>("Cell_Set_UserQJ");
    }
    void TearDown() override {
        EXPECT_TRUE(idle());
        // The main map's first appearance starts a version check on a thread of its own.
        VersionUpdata::Instance()->waitForChecks();
        Login::Instance().stopAutoLoginTimer();
        accounts::resetCurrentUser();
        EDB_Close();
        server().clear();
        MapScreenCase::TearDown();
        UserQJEDBManger::Instance().useDataFolder("");
    }

    // The seed account signed in on this device earlier, its login state stored; the
    // current user as a new start of the process reads it. The tokens given.
    OauthInfo storedSignIn(int32_t state) {
        OauthInfo oauth;
        EXPECT_EQ(RespondStatus::Success, accounts::passwordLogin(kSeedAccount, kSeedPassword, oauth).status());
        UserQJEDBManger& store = UserQJEDBManger::Instance();
        store.refleshUserOauthInfo(&oauth);
        store.addHistroyAccout(std::string(kSeedAccount));
        store.setAutoLoginAccount(kSeedAccount);
        store.setUserSkip(false);
        store.setLoginState(state);
        LoginUserInfo::Instance().restartFromStore();
        return oauth;
    }
    // Signed in and online, as after the login screen.
    void online() {
        const OauthInfo oauth = storedSignIn(UserLoginState::Online);
        LoginUserInfo& user = LoginUserInfo::Instance();
        user.setToken(oauth.accessToken());
        user.setRefleshToken(oauth.refreshToken());
        user.setUserLogined(UserLoginState::Online);
    }

    // A knob of an account path ("oauth2/access_token", "favorites/receive.json").
    static bool knob(const std::string& path, nlohmann::json options) {
        options["cmd"] = "service";
        options["code"] = "accounts/" + path;
        return server().command(options).value("ok", false);
    }
    // The requests the server got on the path, oldest first.
    static std::vector<nlohmann::json> receivedOn(const std::string& path) {
        std::vector<nlohmann::json> out;
        for (const auto& m : server().received("accounts").value("messages", nlohmann::json::array())) {
            nlohmann::json request = nlohmann::json::parse(m.get<std::string>(), nullptr, false);
            if (request.value("path", "") == path) out.push_back(std::move(request));
        }
        return out;
    }
    static size_t renewals() {
        size_t n = 0;
        for (const auto& r : receivedOn("/oauth2/access_token"))
            if (r["form"].value("grant_type", "") == "refresh_token") ++n;
        return n;
    }
    static size_t downloads() { return receivedOn("/favorites/receive.json").size(); }
    // No renewal and no sync pass under way, and their replies to the main queue run.
    bool idle() {
        return h->waitUntil(
            [] {
                return !Cell_Map_FU_Normal::autoLoginRunning() && Login::Instance().renewalsRunning() == 0 &&
                       UserDataSend::Instance().idle();
            },
            kWaitMs);
    }

    std::shared_ptr<Cell_Map_FU_Normal> startMainMap() {
        auto screen = CellBase::create<Cell_Map_FU_Normal>();
        navi_ = std::make_shared<UINavi>(screen);
        h->start(navi_);
        h->advance(ui::kNavigationTransitionMs + 50);
        return screen;
    }
    std::string top() { return CellFactory::classNameOf(*navi_->viewControllers().back()); }

    std::string edb_;
    RegisteredCells cells;
};

}  // namespace pellox::test
