// The account forms above the keyboard: each field tapped on both heights, the field and
// the form's buttons and check boxes whole above the keyboard, the title bar unmoved, and
// every control of the form brought there by the wheel while the field keeps the keyboard.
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
        std::vector<const char*> all;  // every control of the form, each reachable from each field
        const char* picture;           // of the lowest field
    } forms[] = {
        {"Cell_Set_UserLogin",
         "m_skipBtn",
         {{"accountTextfield", {"m_landBtn"}}, {"passwordTextfield", {"m_landBtn"}}},
         {"accountTextfield", "passwordTextfield", "m_landBtn", "m_shortLandBtn", "m_findPasswordBtn"},
         "account-login-keyboard"},
        {"Cell_Set_UserRegister",
         nullptr,
         {{"QJAccountTextField", {}},
          {"QJPasswordTextField", {"m_showPasswordBtn", "m_finishMsgBtn"}},
          {"QJMailTextField", {"m_showPasswordBtn", "m_finishMsgBtn", "m_finishBtn"}},
          {"QJIdentityCodeField", {"m_showPasswordBtn", "m_finishMsgBtn", "m_finishBtn"}}},
         {"QJAccountTextField", "autoGenerateQJAccountBtn", "QJPasswordTextField", "QJMailTextField",
          "QJIdentityCodeField", "identifyCodeBtn", "m_showPasswordBtn", "m_finishMsgBtn", "m_finishBtn",
          "serviceItemBtn"},
         "account-register-keyboard"},
        {"Cell_Set_UserInfoEdit",
         "saveuserinfoBtn",
         {{"nickNameField", {}}, {"qqField", {}}, {"mobileField", {}}, {"weiboField", {}}},
         {"nickNameField", "qqField", "mobileField", "weiboField"},
         "account-profile-keyboard"},
        {"Cell_Set_RevisePassword",
         nullptr,
         {{"oldpasswordField", {"m_checkBtn", "savepasswordBtn"}}, {"newpasswordField", {"m_checkBtn", "savepasswordBtn"}}},
         {"oldpasswordField", "newpasswordField", "m_checkBtn", "savepasswordBtn"},
         nullptr},
        {"Cell_Set_SafeInstall",
         nullptr,
         {{"mailTextField", {"savemailBtn"}}, {"passTextField", {"savemailBtn"}}},
         {"mailTextField", "passTextField", "savemailBtn"},
         nullptr},
        {"Cell_Set_UserFindPassword", nullptr, {{"accountTextField", {"m_landBtn"}}}, {"accountTextField", "m_landBtn"}, nullptr},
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
                const FormField field{form.fields[i].field, form.fields[i].controls, form.all};
                ASSERT_NO_FATAL_FAILURE(expectFormAboveKeyboard(*h, still, field, picture));
            }
            EXPECT_TRUE(controlsClear(*h));
        }
    }
}

}  // namespace
}  // namespace pellox::test
