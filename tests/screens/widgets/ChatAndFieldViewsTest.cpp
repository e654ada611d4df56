/*
 * Checks a scroll view that reports touches to a delegate before scrolling, and a text field that
 * builds an inner scroll view and label once it has a superview. Gestures pass through the harness
 * and each is settled before offsets or focus are read. The field's test depends on its order:
 * construct, place, move to another superview, then let the owner show the inner scroll view.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/scroll/ScrollView.h"
#include "screens/widgets/Actor_MultipTextFild.h"
#include "screens/widgets/Actor_UIScrollView_In_Chat.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

// Counts the calls and keeps the number of touches in the latest one, so a test can tell one
// report per gesture from one per move.
class TouchLog : public Actor_UIScrollView_In_Chat_Delegate {
  public:
    void onChatTouchEvent_withEvent(const ui::TouchSet& touches, const ui::TouchEvent&) override {
        ++calls;
        fingers = static_cast<int>(touches.size());
    }
    int calls = 0;
    int fingers = 0;
};

class ChatScrollView : public ::testing::Test {
  protected:
    void SetUp() override {
        // A content height of 800 in a view 200 high leaves 600 to scroll, so the drags of 100 and
        // 60 cannot run into the end.
        chat = std::make_shared<Actor_UIScrollView_In_Chat>(ui::Rect(20, 40, 280, 200));
        chat->setContentSize({280, 800});
        h.startPlainScreen().addSubview(chat);
        h.settle();
    }
    UiHarness h;
    std::shared_ptr<Actor_UIScrollView_In_Chat> chat;
};

TEST_F(ChatScrollView, TheDelegateSeesEachGesturesFirstTouchAndTheViewStillScrolls) {
    auto log = std::make_shared<TouchLog>();
    chat->setDelegateCell(log);
    const ui::Point middle = h.centerOf(*chat);
    h.drag(middle, {middle.x, middle.y - 100});
    h.settle();
    EXPECT_EQ(log->calls, 1) << "once per gesture, not per move";
    EXPECT_EQ(log->fingers, 1);
    // The drag covers 100; asking for more than 50 proves real scrolling without tying the test to
    // the exact distance.
    EXPECT_GT(chat->contentOffset().y, 50) << "the scroll view's own handling follows";
    h.tap(middle);
    EXPECT_EQ(log->calls, 2);

    // Without a delegate it is a plain scroll view.
    chat->setDelegateCell(nullptr);
    // The first drag left the offset above zero, so the second is judged against the value just
    // before it.
    const double before = chat->contentOffset().y;
    h.drag(middle, {middle.x, middle.y - 60});
    h.settle();
    EXPECT_EQ(log->calls, 2);
    EXPECT_GT(chat->contentOffset().y, before);
}

TEST(ChatScrollViewFrame, PointsCountOnePointInFromEachEdge) {
    struct Case {
        ui::Point point;
        bool inside;
    };
    const ui::Rect frame(300, 300, 100, 40);  // the origin plays no part
    // For a size of 100 x 40 the accepted range is 1 to 99 across and 1 to 39 down, limits
    // included. Hence 0.5 and 99.5 fall outside although they lie within the frame itself.
    const Case cases[] = {
        {{1, 1}, true}, {{99, 39}, true}, {{50, 20}, true}, {{0.5, 20}, false},
        {{99.5, 20}, false}, {{50, 0}, false}, {{50, 39.5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Actor_UIScrollView_In_Chat::isPointInFrame_point(frame, c.point), c.inside)
            << c.point.x << "," << c.point.y;
}

TEST(MultipTextFild, PlacedOnceItBuildsTheInnerScrollViewWithItsLabelAndATapFocusesIt) {
    UiHarness h;
    ui::View& root = h.startPlainScreen();
    auto field = std::make_shared<Actor_MultipTextFild>(ui::Rect(10, 50, 200, 60));
    EXPECT_EQ(field->m_instScroll_(), nullptr) << "nothing before it is placed";
    root.addSubview(field);
    const std::shared_ptr<ui::ScrollView> scroll = field->m_instScroll_();
    ASSERT_NE(scroll, nullptr);
    // One point is taken from each side of 200 x 60, which leaves 198 x 58 at (1, 1). The label
    // keeps the field's full size.
    EXPECT_EQ(scroll->frame(), ui::Rect(1, 1, 198, 58));
    ASSERT_NE(field->m_contatinLabel_(), nullptr);
    EXPECT_EQ(field->m_contatinLabel_()->superview(), scroll.get());
    EXPECT_EQ(field->m_contatinLabel_()->frame(), ui::Rect(0, 0, 200, 60));
    EXPECT_EQ(scroll->superview(), nullptr) << "the owner places the scroll view";

    // Moved to another superview: the same views, not new ones.
    auto other = std::make_shared<ui::View>(ui::Rect(0, 200, 320, 100));
    root.addSubview(other);
    // Adding the field to a second view places it again; comparing pointers shows that this second
    // placement does not rebuild the inner views.
    other->addSubview(field);
    EXPECT_EQ(field->m_instScroll_(), scroll);

    // The owner shows the scroll view over the field; a tap on it focuses the field.
    scroll->setFrame(ui::Rect(10, 300, 198, 58));
    root.addSubview(scroll);
    h.settle();
    ASSERT_TRUE(h.tap(*scroll));
    h.settle();
    EXPECT_TRUE(field->isFirstResponder());
}

}  // namespace
}  // namespace pellox::test
