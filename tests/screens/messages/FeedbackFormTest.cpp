// The feedback chat's input as a form's field: the text box and 发送 above the keyboard,
// the title bar unmoved, the input bar back at the bottom when the keyboard goes.
#include <gtest/gtest.h>

#include "MessagesCase.h"
#include "engine/geo/SysFlags.h"
#include "screens/account/FormAboveKeyboard.h"

namespace pellox::test {
namespace {

class FeedbackFormTest : public MessagesCase {
  protected:
    void TearDown() override {
        Sys_SetIPhone5(false);
        MessagesCase::TearDown();
    }
};

TEST_F(FeedbackFormTest, TheInputAndSendStayAboveTheKeyboardUnderAStillTitleBar) {
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "568 high" : "480 high");
        navi_.reset();
        h.reset();
        Sys_SetIPhone5(tall);
        h.emplace(UiHarness::Options{.tall = tall});
        open("Cell_Set_Opinion");
        ASSERT_NO_FATAL_FAILURE(expectFormAboveKeyboard(*h, {"m_navigationItem", "m_button_delete", "m_button_Edit"},
                                                        {"m_textView", {"m_sendBtn"}},
                                                        std::string("messages-feedback-keyboard") + (tall ? "-tall" : "")));
    }
}

}  // namespace
}  // namespace pellox::test
