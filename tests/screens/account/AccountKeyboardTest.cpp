// The account forms on both heights: a tap outside their fields lowers the keyboard, a tap
// on another field moves the focus with the keyboard kept up, and the profile's number pad
// goes down by its 完成 key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AccountFormsCase.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/text/KeyboardLayout.h"
#include "platform/ui/text/TextField.h"
#include "screens/account/Cell_Set_UserInfoEdit.h"
#include "ui/KeyboardLog.h"

namespace pellox::test {
namespace {

class AccountKeyboardCase : public AccountFormsCase {
  protected:
    void SetUp() override {
        AccountFormsCase::SetUp();
        registerAccountScreens();  // the real profile screen
        online();
    }
    void snap(const std::string& name) {
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
            std::filesystem::create_directories(dir);
            h->saveScreenshot(std::string(dir) + "/" + name + ".png");
        }
    }
    ui::TextField* fieldNamed(const std::string& name) { return dynamic_cast<ui::TextField*>(h->findByName(name)); }
    // The field tapped and its keyboard up; false when it did not take the focus.
    bool focus(ui::TextField& field) {
        if (!h->tap(field)) return false;
        h->advance(ui::kKeyboardAnimationMs + 50);
        return field.isFirstResponder() && ui::Keyboard::isVisible(h->window());
    }
};

struct FormCase {
    const char* screen;
    const char* field;
    const char* other;    // another field of the form, or none
    const char* outside;  // a view outside the fields and the controls
};

TEST_F(AccountKeyboardCase, ATapOutsideTheFieldsLowersTheKeyboardAndATapOnAnotherFieldKeepsIt) {
    const FormCase cases[] = {
        {"Cell_Set_UserLogin", "accountTextfield", "passwordTextfield", "m_navigationBar"},
        {"Cell_Set_UserRegister", "QJAccountTextField", "QJPasswordTextField", "m_navigationBar"},
        {"Cell_Set_RevisePassword", "oldpasswordField", "newpasswordField", "m_checkLabel"},
        {"Cell_Set_SafeInstall", "mailTextField", "passTextField", "m_navigationBar"},
        {"Cell_Set_UserFindPassword", "accountTextField", nullptr, "m_navigationBar"},
        {"Cell_Set_UserInfoEdit", "nickNameField", nullptr, "m_navigationBar"},  // the rest lie under the keyboard
    };
    for (const bool tall : {false, true}) {
        if (tall) {
            useTallScreen();
            online();
        }
        for (const FormCase& c : cases) {
            SCOPED_TRACE(std::string(c.screen) + (tall ? ", tall screen" : ", small screen"));
            startUserCentre({c.screen});
            ui::TextField* field = fieldNamed(c.field);
            ASSERT_NE(nullptr, field);
            ASSERT_TRUE(focus(*field));
            {
                KeyboardLog k;
                ui::View* outside = h->findByName(c.outside);
                ASSERT_NE(nullptr, outside);
                h->tap(h->centerOf(*outside));
                h->advance(ui::kKeyboardAnimationMs);
                EXPECT_FALSE(ui::Keyboard::isVisible(h->window()));
                EXPECT_EQ(nullptr, h->window().firstResponder());
                ASSERT_EQ(1u, k.log.size());
                EXPECT_EQ(0u, k.log[0].find("hide"));
            }
            if (c.other) {
                ui::TextField* other = fieldNamed(c.other);
                ASSERT_NE(nullptr, other);
                ASSERT_TRUE(focus(*field));
                KeyboardLog k;
                ASSERT_TRUE(focus(*other)) << "the focus moves on";
                EXPECT_TRUE(k.log.empty()) << "the keyboard stays up";
            }
            h->window().endEditing(true);
            EXPECT_TRUE(settled());
        }
    }
}

// 管理帐户 › 编辑信息 › QQ: the number pad shows 完成 where its blank key was, and it lowers the pad.
TEST_F(AccountKeyboardCase, TheProfilesNumberPadGoesDownByItsDoneKey) {
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall screen" : "small screen");
        if (tall) {
            useTallScreen();
            online();
        }
        startUserCentre({"Cell_Set_UserManger", "Cell_Set_UserInfoEdit"});
        auto edit = topAs<Cell_Set_UserInfoEdit>();
        ASSERT_NE(nullptr, edit);
        for (const auto entry : {Cell_Set_UserInfoEdit::kQQ, Cell_Set_UserInfoEdit::kMobile}) {
            ui::TextField& field = *edit->fieldOf(entry);
            edit->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated({0, entry}, ui::TableViewScrollPosition::None, false);
            h->settle();
            ASSERT_TRUE(focus(field));
            ASSERT_EQ(ui::KeyboardType::NumberPad, field.keyboardType());
            std::string done;
            for (const auto& key : ui::keyboardKeys(ui::Keyboard::frameInWindow(h->window()).size, field.textInputTraits(), false))
                if (key.lowersKeyboard) done = key.label;
            EXPECT_EQ("完成", done);
            if (entry == Cell_Set_UserInfoEdit::kQQ) snap(std::string("profile-number-pad-done") + (tall ? "-tall" : ""));

            KeyboardLog k;
            ASSERT_TRUE(h->tapKeyboardCloseKey());
            h->advance(ui::kKeyboardAnimationMs);
            EXPECT_FALSE(ui::Keyboard::isVisible(h->window()));
            EXPECT_FALSE(field.isFirstResponder());
            ASSERT_EQ(1u, k.log.size());
            EXPECT_EQ(0u, k.log[0].find("hide")) << "through the will-hide notice";
            EXPECT_EQ("", field.textValue()) << "the key types nothing";
        }
        EXPECT_TRUE(settled());
    }
}

// 登录's password and 安全设置's mail, each field tapped and typed on its keyboard's own keys:
// the digits and signs through 123 and #+=, the letters again through ABC.
TEST_F(AccountKeyboardCase, APasswordOrAMailWithDigitsIsTypedOnTheFormsOwnKeys) {
    const struct {
        const char* screen;
        const char* field;
        std::vector<std::string> keys;
        const char* typed;
    } cases[] = {
        {"Cell_Set_UserLogin", "passwordTextfield", {"l", "i", "123", "2", "0", "#+=", "%", "ABC", "⇧", "M"}, "li20%M"},
        {"Cell_Set_SafeInstall", "mailTextField",
         {"l", "i", "123", "2", "0", "1", "3", "ABC", "@", "q", "q", ".", "c", "o", "m"}, "li2013@qq.com"},
    };
    for (const bool tall : {false, true}) {
        if (tall) {
            useTallScreen();
            online();
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.screen) + (tall ? ", tall screen" : ", small screen"));
            startUserCentre({c.screen});
            ui::TextField* field = fieldNamed(c.field);
            ASSERT_NE(nullptr, field);
            field->setText("");
            ASSERT_TRUE(focus(*field));
            for (const std::string& key : c.keys) ASSERT_TRUE(h->tapKeyboardKey(key)) << key;
            EXPECT_EQ(c.typed, field->textValue());
            h->window().endEditing(true);
            EXPECT_TRUE(settled());
        }
    }
}

}  // namespace
}  // namespace pellox::test
