// What every account screen says when its call fails: a connection cut before an answer
// came is the network's failure ("网络连接错误"); an answer that came with an error status,
// with its body or without one, is a failure of the call ("未知错误").
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <tuple>

#include "AccountFormsCase.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/text/TextField.h"
#include "screens/account/Cell_Set_UserForm.h"
#include "screens/account/Cell_Set_UserInfoEdit.h"
#include "screens/account/Cell_Set_UserLogin.h"
#include "screens/account/Cell_Set_UserRegister.h"
#include "userdata/sync/UserServiceData.h"

namespace pellox::test {
namespace {

// Declared early because a Screen's call takes the fixture by reference, while the fixture itself
// is parameterised with Screen.
class AccountFailureCase;

struct Screen {
    const char* name;
    // Must be the service that the row's last step really asks. A fault set on another path would
    // go unused and the call would succeed.
    const char* path;  // the account service its failing call asks
    // Brings the screen up, has `fail` set the fault once only the failing call is left,
    // and starts that call.
    std::function<void(AccountFailureCase&, const std::function<void()>& fail)> call;
};

// GoogleTest finds this overload by the argument's namespace and prints the name instead of the
// bytes of the struct.
void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.name; }

struct Failure {
    const char* name;
    // Handed to the server unchanged as the fault for the screen's path.
    nlohmann::json knob;
    const char* toast;
};

void PrintTo(const Failure& failure, std::ostream* os) { *os << failure.name; }

const Failure kFailures[] = {
    {"CutConnection", {{"fault", "drop"}}, kNetErrorMsg},
    {"ErrorStatusWithItsBody", {{"fault", "status"}, {"status", 500}}, kUnknownErrorMsg},
    {"ErrorStatusWithoutABody", {{"fault", "status"}, {"status", 500}, {"text", ""}}, kUnknownErrorMsg},
};

// The using lines make protected members public, since the lambdas in kScreens work on the fixture
// from outside the class.
class AccountFailureCase : public AccountFormsCase, public ::testing::WithParamInterface<std::tuple<Screen, Failure>> {
  public:
    using AccountFormsCase::h;
    using AccountFormsCase::startUserCentre;
    using AccountFormsCase::topAs;

    void SetUp() override {
        AccountFormsCase::SetUp();
        // Has to follow the base set-up, which puts plain cells in place of these two screens
        // after its own registration.
        registerAccountScreens();  // the real management and profile screens
        online();
    }
    // A form of the account management with its fields filled and sent.
    void sendForm(const std::string& screen, const std::vector<std::string>& fields,
                  const std::function<void()>& fail) {
        startUserCentre({"Cell_Set_UserManger", screen});
        auto form = topAs<Cell_Set_UserForm>();
        // A failed assertion here ends this helper alone, not the test. The fault is then never
        // set, and the test notices that by its own flag.
        ASSERT_NE(nullptr, form) << screen;
        for (size_t i = 0; i < fields.size(); ++i) form->field(static_cast<int>(i))->setText(fields[i]);
        // The fault comes last so that the calls made while the screen opened are answered
        // normally.
        fail();
        form->submit();
    }
};

const Screen kScreens[] = {
    {"Login", "oauth2/access_token",
     [](AccountFailureCase& c, const std::function<void()>& fail) {
         c.startUserCentre({"Cell_Set_UserLogin"});
         auto login = c.topAs<Cell_Set_UserLogin>();
         ASSERT_NE(nullptr, login);
         login->accountTextfield()->setText(kSeedAccount);
         login->passwordTextfield()->setText(kSeedPassword);
         fail();
         login->login();
     }},
    {"SignUp", "account/user/register",
     [](AccountFailureCase& c, const std::function<void()>& fail) {
         c.startUserCentre({"Cell_Set_UserLogin", "Cell_Set_UserRegister"});
         auto signUp = c.topAs<Cell_Set_UserRegister>();
         ASSERT_NE(nullptr, signUp);
         // The sign-up needs the code of its picture, so the picture has to arrive first.
         ASSERT_TRUE(c.h->waitUntil([&] { return !signUp->identifyImage().isNull(); }, kWaitMs));
         signUp->autoGenerateQJAccount();
         // The generated account comes from a background call, which must be over before the fault
         // is set and the form is filled.
         ASSERT_TRUE(c.h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs));
         c.h->settle();
         const std::string last =
             server().received("picture_codes").value("messages", nlohmann::json::array()).back().get<std::string>();
         signUp->QJPasswordTextField()->setText("new&pass=1");
         // The code is what follows the first space of the server's latest message. Without a
         // space, find gives npos, npos + 1 wraps to 0 and the whole text is used.
         signUp->QJIdentityCodeField()->setText(last.substr(last.find(' ') + 1));
         fail();
         c.h->tap(*c.h->findByName("m_finishBtn"));
     }},
    {"FindPassword", "account/findPwd",
     [](AccountFailureCase& c, const std::function<void()>& fail) {
         c.sendForm("Cell_Set_UserFindPassword", {kSeedAccount}, fail);
     }},
    {"ChangePassword", "users/update.json",
     [](AccountFailureCase& c, const std::function<void()>& fail) {
         // The server's accounts last the whole run: the password is "changed" to itself.
         c.sendForm("Cell_Set_RevisePassword", {kSeedPassword, kSeedPassword}, fail);
     }},
    {"SafetyMail", "users/update.json",
     [](AccountFailureCase& c, const std::function<void()>& fail) {
         c.sendForm("Cell_Set_SafeInstall", {"me@example.com", kSeedPassword}, fail);
     }},
    {"ProfileEdit", "users/update.json",
     [](AccountFailureCase& c, const std::function<void()>& fail) {
         c.startUserCentre({"Cell_Set_UserManger", "Cell_Set_UserInfoEdit"});
         auto edit = c.topAs<Cell_Set_UserInfoEdit>();
         ASSERT_NE(nullptr, edit);
         edit->fieldOf(Cell_Set_UserInfoEdit::kNick)->setText("小鱼");
         fail();
         edit->saveUserInfo();
     }},
    {"UserCentreSendingAKeptProfile", "users/update.json",
     [](AccountFailureCase& c, const std::function<void()>& fail) {
         // This screen fails without a form: a profile stored as Changed is sent when the first
         // row of the user centre is tapped. It has to be stored before that tap.
         UserMsgInfo kept;
         kept.setQjAccount(std::string(kSeedAccount));
         kept.setNickName(std::string("离线小鱼"));
         ASSERT_TRUE(UserServiceData::Instance().setUserAccountMangerInfo(kept));
         ASSERT_TRUE(UserServiceData::Instance().setUserAccountMangerInfoState_state(kSeedAccount,
                                                                                     UserServiceState::Changed));
         auto centre = c.startUserCentre({});
         fail();
         c.h->tapRow(*centre->tableView(), ui::IndexPath{0, 0});
     }},
};

TEST_P(AccountFailureCase, TheToastSaysWhatFailed) {
    const auto& [screen, failure] = GetParam();
    bool failing = false;
    // The structured bindings are captured through named references because C++17 lets no lambda
    // capture them directly. The flag takes the server's answer to the setting of the fault.
    screen.call(*this, [&, &screen = screen, &failure = failure] { failing = knob(screen.path, failure.knob); });
    // Catches the assertions that failed inside the screen's call, which return from the lambda
    // and would otherwise let the test go on.
    ASSERT_TRUE(failing) << "the screen came up and the fault was set";
    // The call runs in the background and hands its toast to the main queue, so the wait comes
    // first and settle() after it.
    ASSERT_TRUE(h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs));
    h->settle();
    EXPECT_EQ(failure.toast, toastText());
}

// Seven screens by three failures make 21 cases.
INSTANTIATE_TEST_SUITE_P(EveryScreen, AccountFailureCase,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kFailures)),
                         [](const auto& info) {
                             // Joined with an underscore, as in "Login_CutConnection", because
                             // test names may hold just letters, digits and underscores and must
                             // be unique.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace pellox::test
