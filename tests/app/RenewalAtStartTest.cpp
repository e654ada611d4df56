// The app itself (HeadlessApp, as the tour starts it) on the data folder of a user who
// logged in earlier: as soon as the main map shows, a favourite is saved and a sync asked
// for while the start-up renewal of the stored login is still held at the server. Each asks
// for a renewal; they once sent the same refresh token, the server spent it on the first
// and refused the others, and the user was told the login had ended and was logged out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "ProgramRun.h"
#include "RefServerControl.h"
#include "demo/HeadlessApp.h"
#include "edbfixture/TempFolder.h"
#include "platform/ui/UiDriver.h"
#include "screens/map/Cell_Map_FU_Normal.h"
#include "userdata/account/AccountWork.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/TokenRenewal.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserDataSend.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEngineStartMs = 60000;
constexpr int64_t kHandOverMs = 20000;  // of the interface clock, pictures included
constexpr int kServerMs = 60000;        // requests over TLS under the sanitizers, on a loaded machine
constexpr const char* kFavourite = "0F5E1C2A9B7D4E3F8A6B5C4D3E2F1A0B";
constexpr const char* kLoginEndedText = "您的登录已失效，请重新登录";

// The refresh tokens the server was sent, with how often each.
std::map<std::string, int> refreshTokensSent(const RefServerControl& server) {
    std::map<std::string, int> sent;
    for (const auto& m : server.received("accounts").value("messages", nlohmann::json::array())) {
        const nlohmann::json request = nlohmann::json::parse(m.get<std::string>(), nullptr, false);
        if (request.value("path", "") != "/oauth2/access_token" || !request.contains("form")) continue;
        if (request["form"].value("grant_type", "") == "refresh_token")
            ++sent[request["form"].value("refresh_token", "")];
    }
    return sent;
}

int renewalsSent(const RefServerControl& server) {
    int n = 0;
    for (const auto& [token, times] : refreshTokensSent(server)) n += times;
    return n;
}

}  // namespace

TEST(RenewalAtStart, AFavouriteAndASyncRightAfterTheMainMapKeepTheStoredLogin) {
    const RefServerControl server = RefServerControl::fromEnvironment();
    ASSERT_TRUE(server.ready());
    const char* device = std::getenv("PELLOX_SIGNED_IN_DEVICE");
    ASSERT_NE(nullptr, device);
    const edbfixture::TempFolder folder;
    fs::path bundle;
    ASSERT_TRUE(demo::prepareOnServer(server, std::getenv("PELLOX_BUNDLE"), folder.path() / "run", &bundle));

    // The earlier run: the seed account logged in, with a favourite whose sync's answers
    // were lost then (one the server refuses stays unsent for good).
    for (const char* path : {"accounts/favorites/add_batch.json", "accounts/favorites/receive.json"})
        ASSERT_TRUE(server.command({{"cmd", "service"}, {"code", path}, {"fault", "status"}, {"status", 503}})
                        .value("ok", false));
    const ProgramRun earlier = runProgram(std::string(device) + " '" + bundle.string() + "' " + kFavourite);
    ASSERT_EQ(0, earlier.exitCode) << earlier.output;

    // This start: its renewal of the stored login held until the others have met it.
    ASSERT_TRUE(server.hold(true, "refresh_token"));
    demo::HeadlessApp app(false);
    ASSERT_TRUE(app.launch());
    std::string why;
    ASSERT_TRUE(app.reachMainMap(kEngineStartMs, kHandOverMs, &why)) << why;
    ASSERT_TRUE(server.waitFor("refresh_token", "held", 1, kServerMs)) << "no renewal at the start";
    EXPECT_EQ(UserLoginState::NotRenewed, LoginUserInfo::Instance().userLogined());

    // A favourite saved (its store queues a sync) and a sync asked for.
    UserDataCollectInf mark;
    mark.name = "南湖公园";
    mark.groupName = std::string("家");
    mark.stPos = GeoLocation(1067000000, 368000000);
    mark.time = "1765000800.000000";
    mark.state = UserDataSyncState::New;
    ASSERT_TRUE(UserDataMarkManger::Instance().insertUserData(mark));
    UserDataSend::Instance().addRequest(kAllCategory);
    UserDataSend::Instance().sendUserData();
    // Met: both wait on the start-up's renewal (or, as they once did, send their own).
    TokenRenewal& renewal = TokenRenewal::Instance();
    ASSERT_TRUE(app.ui().waitUntil([&] { return renewal.waiting() >= 2 || renewalsSent(server) > 1; }, kServerMs));
    ASSERT_TRUE(server.hold(false, "refresh_token"));
    ASSERT_TRUE(app.ui().waitUntil(
        [] {
            return !Cell_Map_FU_Normal::autoLoginRunning() && accountwork::running() == 0 &&
                   Login::Instance().renewalsRunning() == 0 && UserDataSend::Instance().idle();
        },
        kServerMs));
    app.ui().settle();

    const std::map<std::string, int> sent = refreshTokensSent(server);
    EXPECT_EQ(1u, sent.size());
    for (const auto& [token, times] : sent) EXPECT_EQ(1, times) << "a refresh token sent again";
    EXPECT_EQ(UserLoginState::Online, LoginUserInfo::Instance().userLogined());
    EXPECT_EQ("Cell_Map_FU_Normal", app.stack());
    EXPECT_EQ(nullptr, app.ui().findByText(kLoginEndedText)) << "told the login had ended";
    EXPECT_EQ(std::nullopt, UserDataSend::Instance().takeUntold()) << "a notice kept for the next screen";
    // Nothing kept is lost: both favourites reached the server.
    EXPECT_EQ(UserDataSyncState::InStep, UserDataMarkManger::Instance().getUserDataState(mark.infoID));
    EXPECT_EQ(UserDataSyncState::InStep, UserDataMarkManger::Instance().getUserDataState(kFavourite));
    app.close();
}
