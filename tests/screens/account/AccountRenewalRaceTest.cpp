// An account screen's call and a sync pass that meet in one refused renewal. The first
// renewal is held at the server until the second caller waits on it, so the overlap is
// certain. Whoever meets the refusal, the login ends once and the user hears of it once,
// from the caller that sent the refused renewal; a later sync pass says nothing more.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "AccountFormsCase.h"
#include "platform/ui/AlertView.h"
#include "userdata/account/TokenRenewal.h"
#include "userdata/account/UserQJService.h"

namespace pellox::test {
namespace {

enum class Caller {
    AccountCall,  // the user centre's profile download, answered "renew"
    SyncPass,     // a sync pass whose download is answered "renew"
};

struct RaceCase {
    const char* name;
    Caller first;        // its renewal held at the server
    Caller second;       // meets it there
    const char* code;    // the server's answer to the renewal
    const char* notice;  // the one alert afterwards; null: none
    const char* top;     // the screen on top afterwards
};

void PrintTo(const RaceCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kLoginAgain = "您的登录已失效，请重新登录";
constexpr const char* kElsewhere = "您的帐号已在其他设备上登录，为了保证帐号安全，您需要重新登录";

// Over the user centre, whose call it is, the management screen is shown (PlainCell<71>).
const RaceCase kRaces[] = {
    // The sync pass tells; the account call does not open the login screen as well.
    {"ASyncPassTellsARefusalAnAccountCallShares", Caller::SyncPass, Caller::AccountCall, "21320", kLoginAgain,
     "PlainCell<71>"},
    // The account call tells by the login screen and ends the login: no sync tells it again.
    {"AnAccountCallTellsARefusalASyncPassShares", Caller::AccountCall, Caller::SyncPass, "21320", nullptr,
     "Cell_Set_UserLogin"},
    // One notice of the sign-in elsewhere, not one from each.
    {"ASignInElsewhereMetByASyncPassAndAnAccountCall", Caller::SyncPass, Caller::AccountCall, "21321",
     kElsewhere, "PlainCell<71>"},
};

class AccountRenewalRaceTest : public AccountFormsCase, public ::testing::WithParamInterface<RaceCase> {
  protected:
    void TearDown() override {
        server().hold(false, "refresh_token");
        AccountFormsCase::TearDown();
    }

    void act(Caller caller, Cell_Set_UserQJ& centre) {
        if (caller == Caller::SyncPass) {
            ASSERT_TRUE(knob("favorites/receive.json", {{"fault", "expire"}}));
            UserDataSend::Instance().addRequest("marker");
            UserDataSend::Instance().sendUserData();
            return;
        }
        ASSERT_TRUE(
            knob("users/receive.json", {{"fault", "code"}, {"error_code", "21327"}, {"msg", "请重新授权"}}));
        centre.callAccountService(
            [](RespondMsgInfo& reply) {
                UserMsgInfo info;
                info.setQjAccount(LoginUserInfo::Instance().userAccount());
                info.setInfoType(std::string("base"));
                UserQJService::getUserMsgInfo_returnMsg(&info, &reply);
            },
            [](const RespondMsgInfo&) { ADD_FAILURE() << "the call went on after a refused renewal"; });
    }
    // Every alert shown, answered; the texts in the order answered.
    std::vector<std::string> answerAlerts() {
        std::vector<std::string> said;
        while (auto* alert = dynamic_cast<ui::AlertView*>(h->topPanel())) {
            said.push_back(alert->message());
            if (!h->answer(0) || said.size() > 3) break;
            h->advance(ui::kNavigationTransitionMs + 50);
        }
        return said;
    }
};

TEST_P(AccountRenewalRaceTest, TheCallerThatSentTheRefusedRenewalAloneEndsTheLoginAndTellsIt) {
    const RaceCase& c = GetParam();
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    ASSERT_TRUE(knob("oauth2/access_token",
                     {{"fault", "code"}, {"error_code", c.code}, {"msg", "请重新登录"}, {"count", 2}}));
    ASSERT_TRUE(server().hold(true, "refresh_token"));
    act(c.first, *centre);
    ASSERT_TRUE(server().waitFor("refresh_token", "held", 1, kWaitMs))
        << "the first renewal never reached the server";
    act(c.second, *centre);
    ASSERT_TRUE(
        h->waitUntil([] { return TokenRenewal::Instance().waiting() > 0 || renewals() > 1; }, kWaitMs));
    ASSERT_TRUE(server().hold(false, "refresh_token"));
    ASSERT_TRUE(settled());

    LoginUserInfo& user = LoginUserInfo::Instance();
    EXPECT_EQ(UserLoginState::Nobody, user.userLogined());
    EXPECT_EQ(std::optional<std::string>(kPublicAccount), user.userAccount());
    EXPECT_EQ(c.top, top());
    // A later sync pass, as a favourite saved next would ask for.
    ASSERT_TRUE(knob("favorites/receive.json", {{"fault", "expire"}}));
    UserDataSend::Instance().addRequest("marker");
    UserDataSend::Instance().sendUserData();
    ASSERT_TRUE(settled());
    EXPECT_EQ(c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{}, answerAlerts());
    EXPECT_EQ(1u, renewals());
    EXPECT_EQ(std::nullopt, UserDataSend::Instance().takeUntold());
}

INSTANTIATE_TEST_SUITE_P(Pairs, AccountRenewalRaceTest, ::testing::ValuesIn(kRaces),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellox::test
