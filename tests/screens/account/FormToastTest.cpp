// A toast over an account form keeps clear of the form's fields, their rows and its buttons,
// whether the keyboard was up when the form was sent or not, on both heights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../framework/ToastChecks.h"
#include "AccountFormsCase.h"
#include "platform/ui/text/TextField.h"

namespace pellox::test {
namespace {

// Runs two forms through the same round on two screen heights, sending each once with the keyboard
// down and once with it up. A round opens the form afresh, fills its fields, taps the send button,
// checks the toast's text and then its place against the fields, their rows, the buttons and the
// title bar. The round ends by taking the toast down, so that the next one reads only its own.
class FormToastCase : public AccountFormsCase {
  protected:
    void SetUp() override {
        AccountFormsCase::SetUp();
        online();
    }
    // A missing name is reported by EXPECT, since gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    std::vector<const ui::View*> named(const std::vector<const char*>& names) {
        std::vector<const ui::View*> views;
        for (const char* name : names) {
            views.push_back(h->findByName(name));
            EXPECT_NE(nullptr, views.back()) << name;
        }
        return views;
    }
};

TEST_F(FormToastCase, TheToastKeepsClearOfTheFormsFieldsAndButtons) {
    // texts goes with fields index by index, so the two must be equally long. The last of screens
    // is the form under test; those before it lead there.
    const struct {
        std::vector<std::string> screens;
        std::vector<const char*> fields;  // typed in this order
        std::vector<std::string> texts;
        const char* send;
        const char* toast;
        std::vector<const char*> buttons;
    } forms[] = {
        // Nothing typed: the check's toast.
        {{"Cell_Set_UserLogin"},
         {"accountTextfield", "passwordTextfield"},
         {"", ""},
         "m_landBtn",
         Cell_Set_UserBase::kNoAccountText,
         {"m_landBtn", "m_shortLandBtn", "m_findPasswordBtn", "m_skipBtn"}},
        // The server's answer.
        {{"Cell_Set_UserManger", "Cell_Set_SafeInstall"},
         {"mailTextField", "passTextField"},
         {"me@example.com", kSeedPassword},
         "savemailBtn",
         "修改成功",
         {"savemailBtn"}},
    };
    // The lower height has to come first: useTallScreen is called on the second pass and nothing
    // here switches back.
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "568 high" : "480 high");
        if (tall) useTallScreen();
        for (const auto& form : forms) {
            SCOPED_TRACE(form.screens.back());
            for (const bool keyboardUp : {false, true}) {
                SCOPED_TRACE(keyboardUp ? "sent with the keyboard up" : "sent with the keyboard down");
                startUserCentre(form.screens);
                h->settle();
                for (size_t i = 0; i < form.fields.size(); ++i) {
                    auto* field = dynamic_cast<ui::TextField*>(h->findByName(form.fields[i]));
                    ASSERT_NE(nullptr, field) << form.fields[i];
                    field->setText("");
                    // The tap comes even where nothing will be typed, so the keyboard is up after
                    // the loop for the empty login form too.
                    ASSERT_TRUE(h->tap(*field));
                    if (!form.texts[i].empty()) ASSERT_TRUE(h->type(form.texts[i]));
                }
                if (!keyboardUp) h->window().endEditing(true);
                // Past both animations, so that the toast is placed against a form and keyboard at
                // rest.
                h->advance(ui::kKeyboardAnimationMs + ui::kScrollAnimationMs + 50);
                ASSERT_EQ(keyboardUp, ui::Keyboard::isVisible(h->window()));
                ASSERT_TRUE(h->tap(*h->findByName(form.send)));
                ASSERT_TRUE(settled());
                ASSERT_EQ(form.toast, toastText());
                std::vector<const char*> names = form.fields;
                names.insert(names.end(), form.buttons.begin(), form.buttons.end());
                names.push_back("m_navigationBar");
                EXPECT_TRUE(toastClearOf(withTheirRows(named(names))));
                EXPECT_TRUE(toastTextEvenlyInset());
                Toast::getToastObject()->removeToast();
            }
        }
    }
}

}  // namespace
}  // namespace pellox::test
