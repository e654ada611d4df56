// The feedback chat's input as a form's field: the text box and 发送 above the keyboard,
// the title bar unmoved, the input bar back at the bottom when the keyboard goes; on both
// heights and in landscape.
#include <gtest/gtest.h>

#include "MessagesCase.h"
#include "platform/ui/Geometry.h"
#include "screens/account/FormAboveKeyboard.h"
#include "screens/framework/CellBase.h"

namespace pellox::test {
namespace {

class FeedbackFormTest : public MessagesCase {};

TEST_F(FeedbackFormTest, TheInputAndSendStayAboveTheKeyboardUnderAStillTitleBar) {
    for (const FormScreen& on : kFormScreens) {
        SCOPED_TRACE(on.screen);
        onHeight(on.tall);
        if (on.orientation == ui::kOrientationPortrait) {
            open("Cell_Set_Opinion");
        } else {
            // Opened from the toolbar of the guidance, turned.
            auto bottom = CellBase::create<TurningPlainCell>();
            navi_ = std::make_shared<UINavi>(bottom);
            h->start(navi_);
            ASSERT_TRUE(h->rotateDevice(on.orientation));
            bottom->pushCellNamed_animated("Cell_Set_Opinion", false);
            wait();
            ASSERT_EQ("Cell_Set_Opinion", top());
        }
        ASSERT_NO_FATAL_FAILURE(expectFormAboveKeyboard(*h, {"m_navigationItem", "m_button_delete", "m_button_Edit"},
                                                        {"m_textView", {"m_sendBtn"}},
                                                        std::string("messages-feedback-keyboard") + on.picture));
    }
}

}  // namespace
}  // namespace pellox::test
