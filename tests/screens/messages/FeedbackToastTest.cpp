// The feedback screen's toasts while the user types: clear of the title bar and its buttons,
// of the input bar and of the keyboard, on both screens.

#include <gtest/gtest.h>

#include <string>

#include "MessagesCase.h"
#include "ToastChecks.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/text/TextView.h"
#include "screens/messages/Cell_Set_Opinion.h"

namespace pellox::test {
namespace {

class FeedbackToastTest : public MessagesCase {};

TEST_F(FeedbackToastTest, ATooLongTextWithTheKeyboardUpIsToldClearOfTheTitleBarAndTheKeyboard) {
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall screen" : "small screen");
        onHeight(tall);
        open("Cell_Set_Opinion");
        h->advance(2000);  // the greeting toast goes
        auto& chat = *topAs<Cell_Set_Opinion>();
        ASSERT_TRUE(h->tap(*chat.textView()));
        h->advance(ui::kScrollAnimationMs);
        ASSERT_TRUE(ui::Keyboard::isVisible(h->window()));
        chat.textView()->setText(std::string(501, 'a'));
        ASSERT_TRUE(h->tap(*h->findByName("m_sendBtn")));
        h->settle();
        ASSERT_EQ(toastText(), "您发送的信息过长,请分条发送");
        EXPECT_TRUE(toastClearOf({h->findByName("m_navigationItem"), h->findByName("m_button_delete"),
                                  h->findByName("m_button_Edit"), h->findByName("m_msgView")}));
        EXPECT_TRUE(toastTextEvenlyInset());
        shot(std::string("messages-feedback-toast-keyboard") + (tall ? "-tall" : ""));
        h->advance(3000);
    }
}

}  // namespace
}  // namespace pellox::test
