// 反馈 while typing: a tap on the chat, Escape or the keyboard's close key lowers the
// keyboard, and the input bar and the list come back down to the screen's bottom.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MessagesCase.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/table/TableView.h"
#include "screens/messages/Cell_Set_Opinion.h"
#include "ui/KeyboardLog.h"

namespace pellox::test {
namespace {

// Drives the feedback screen through a full raise and lower of the keyboard, once for each way of
// lowering it and on both screen heights. Messages are stored first, then each pass opens a new
// screen, notes where the bar rests, raises the keyboard by tapping the text box, lowers it and
// compares. The helpers look the top screen up on each call, so they need open() to have run and
// follow the screen of the current pass.
class FeedbackKeyboardTest : public MessagesCase {
  protected:
    Cell_Set_Opinion& chat() { return *topAs<Cell_Set_Opinion>(); }
    // The view of the newest row: a message, or the time line above it.
    ui::View& newest(int back) {
        // Counts rows back from the end: with 8 rows, newest(0) is row 7 and newest(1) row 6. A
        // back beyond the first row would give a negative index.
        const int row = static_cast<int>(chat().rows().size()) - 1 - back;
        return *chat().list()->rowView(row)->content()->subviews().front();
    }
};

TEST_F(FeedbackKeyboardTest, ATapOnTheChatEscapeOrTheCloseKeyBringTheInputBarBackDown) {
    struct Way {
        const char* name;
        std::function<void()> lower;
    };
    const Way ways[] = {
        {"a tap on the newest message", [this] { h->tap(h->centerOf(newest(0))); }},
        {"a tap on a time line", [this] { h->tap(h->centerOf(newest(1))); }},
        {"Escape", [this] { EXPECT_TRUE(h->pressEscape()); }},
        {"the close key", [this] { EXPECT_TRUE(h->tapKeyboardCloseKey()); }},
    };
    for (const bool tall : {false, true}) {
        onHeight(tall);
        // Alternates replies (self 0) with the user's own messages (self 1), one second apart.
        // onHeight() leaves the store alone, so the tall pass adds six more to those of the short
        // one.
        for (int i = 0; i < 6; ++i) store(i % 2, 1700000000.0 + i, "早先的第" + std::to_string(i) + "条");
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (tall ? ", tall screen" : ", small screen"));
            open("Cell_Set_Opinion");
            const ui::View& bar = *h->findByName("m_msgView");
            // A copy of the frame before the keyboard moves the bar; the bar itself is held by
            // reference and read again later.
            const ui::Rect resting = inWindow(bar);
            ASSERT_TRUE(h->tap(*chat().textView()));
            h->advance(ui::kScrollAnimationMs);
            ASSERT_TRUE(ui::Keyboard::isVisible(h->window()));
            ASSERT_EQ(ui::Keyboard::frameInWindow(h->window()).minY(), inWindow(bar).maxY()) << "the bar on the keyboard";

            // Made only once the keyboard is up, so the single entry expected below belongs to the
            // lowering and not to the raising.
            KeyboardLog k;
            way.lower();
            h->advance(ui::kScrollAnimationMs);
            EXPECT_FALSE(ui::Keyboard::isVisible(h->window()));
            EXPECT_FALSE(chat().textView()->isFirstResponder());
            ASSERT_EQ(1u, k.log.size());
            EXPECT_EQ(0u, k.log[0].find("hide")) << "through the will-hide notice";
            EXPECT_EQ(resting, inWindow(bar)) << "the bar back at the bottom";
            EXPECT_EQ(h->window().bounds().maxY(), inWindow(bar).maxY());
            const ui::ScrollView& list = chat().list()->tableView();
            EXPECT_EQ(inWindow(bar).minY(), inWindow(list).maxY()) << "the list ends on the bar";
            EXPECT_EQ(list.verticalRange().max, list.contentOffset().y) << "no blank below the newest row";
            EXPECT_LE(inWindow(newest(0)).maxY(), inWindow(bar).minY());
            EXPECT_FALSE(chat().isEditing()) << "a tap on a row picks nothing outside edit mode";
            // Comparing addresses works because the loop takes the ways by reference; one picture
            // per height is enough.
            if (&way == &ways[0]) shot(std::string("messages-feedback-lowered") + (tall ? "-tall" : ""));
        }
    }
}

}  // namespace
}  // namespace pellox::test
