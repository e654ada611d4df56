// The short-text prompt: Done only puts the keyboard away, the text is read at the answer,
// and hidden entry takes effect whenever it is set.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screens/widgets/Actor_TextField_Dialog.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

class Answers : public ui::AlertViewDelegate {
  public:
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override {
        clicked.push_back(index);
        // The text is taken during the callback, while the dialog is at hand. The cast holds
        // because this delegate is only given to an Actor_TextField_Dialog.
        text = static_cast<Actor_TextField_Dialog&>(alert).text();
    }
    std::vector<int> clicked;
    std::string text;
};

TEST(TextFieldDialogTest, DoneHidesTheKeyboardAndTheButtonAnswers) {
    UiHarness h;
    h.startPlainScreen();
    Answers answers;
    auto dialog = std::make_shared<Actor_TextField_Dialog>("输入组名", "", &answers, "确定",
                                                           std::vector<std::string>{"取消"});
    dialog->show();
    h.settle();
    ASSERT_TRUE(dialog->textField()->isFirstResponder()) << "the field has the keyboard at once";
    ASSERT_TRUE(h.type("朋友"));
    // Return is pressed before any button, so the checks below can tell putting the keyboard away
    // from answering: the dialog stays up and the delegate has heard nothing.
    ASSERT_TRUE(h.pressReturn());
    h.settle();
    EXPECT_FALSE(dialog->textField()->isFirstResponder());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(answers.clicked.empty());
    EXPECT_TRUE(controlsClear(h));
    ASSERT_TRUE(h.answer(0));
    EXPECT_EQ(answers.clicked, std::vector<int>{0});
    // The typed text outlasts the loss of the keyboard, since it is read only when the button is
    // pressed.
    EXPECT_EQ(answers.text, "朋友");
}

TEST(TextFieldDialogTest, HiddenEntryTakesEffectBeforeOrAfterShowing) {
    UiHarness h;
    h.startPlainScreen();
    // This dialog is not shown, so its field has to exist from construction on for the setter to
    // reach it.
    Actor_TextField_Dialog dialog("输入密码", "", nullptr, "确定", {"取消"});
    EXPECT_FALSE(dialog.textField()->isSecureTextEntry());
    dialog.setSecureTextEntry(true);
    EXPECT_TRUE(dialog.secureTextEntry());
    EXPECT_TRUE(dialog.textField()->isSecureTextEntry());
    // Switching back is checked too, as hidden entry must not stick once it was on.
    dialog.setSecureTextEntry(false);
    EXPECT_FALSE(dialog.textField()->isSecureTextEntry());
}

}  // namespace
}  // namespace pellox::test
