// The account forms above the keyboard: each field tapped on both heights, the field and
// the form's buttons and check boxes whole above the keyboard, the title bar unmoved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountFormsCase.h"
#include "FormAboveKeyboard.h"

namespace pellox::test {
namespace {

class FormKeyboardCase : public AccountFormsCase {
  protected:
    void SetUp() override {
        AccountFormsCase::SetUp();
        registerAccountScreens();  // the real profile screen
        online();
    }
};

TEST_F(FormKeyboardCase, EachFieldAndTheFormsControlsStayAboveTheKeyboardUnderAStillTitleBar) {
    const std::vector<const char*> bar = {"m_navigationBar", "m_returnBtn"};
    const struct {
        const char* screen;
        const char* barButton;  // right in the title bar, if any
        std::vector<FormField> fields;
        const char* picture;  // of the lowest field
    } forms[] = {
        {"Cell_Set_UserLogin",
         "m_skipBtn",
         {{"accountTextfield", {"m_landBtn"}}, {"passwordTextfield", {"m_landBtn"}}},
         "account-login-keyboard"},
        {"Cell_Set_UserRegister",
         nullptr,
         {{"QJAccountTextField", {}},
          {"QJPasswordTextField", {"m_showPasswordBtn", "m_finishMsgBtn"}},
          {"QJMailTextField", {"m_showPasswordBtn", "m_finishMsgBtn", "m_finishBtn"}},
          {"QJIdentityCodeField", {"m_showPasswordBtn", "m_finishMsgBtn", "m_finishBtn"}}},
         "account-register-keyboard"},
        {"Cell_Set_UserInfoEdit",
         "saveuserinfoBtn",
         {{"nickNameField", {}}, {"qqField", {}}, {"mobileField", {}}, {"weiboField", {}}},
         "account-profile-keyboard"},
        {"Cell_Set_RevisePassword",
         nullptr,
         {{"oldpasswordField", {"m_checkBtn", "savepasswordBtn"}}, {"newpasswordField", {"m_checkBtn", "savepasswordBtn"}}},
         nullptr},
        {"Cell_Set_SafeInstall", nullptr, {{"mailTextField", {"savemailBtn"}}, {"passTextField", {"savemailBtn"}}}, nullptr},
        {"Cell_Set_UserFindPassword", nullptr, {{"accountTextField", {"m_landBtn"}}}, nullptr},
    };
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "568 high" : "480 high");
        if (tall) useTallScreen();
        for (const auto& form : forms) {
            SCOPED_TRACE(form.screen);
            startUserCentre({form.screen});
            h->settle();
            std::vector<const char*> still = bar;
            if (form.barButton) still.push_back(form.barButton);
            for (size_t i = 0; i < form.fields.size(); ++i) {
                const bool lowest = i + 1 == form.fields.size();
                const std::string picture =
                    form.picture && lowest ? std::string(form.picture) + (tall ? "-tall" : "") : std::string();
                ASSERT_NO_FATAL_FAILURE(expectFormAboveKeyboard(*h, still, form.fields[i], picture));
            }
            EXPECT_TRUE(controlsClear(*h));
        }
    }
}

}  // namespace
}  // namespace pellox::test
