/*
 * Drives a sliding panel and its toggle button through the harness's clock and simulated touches.
 * The fixture is itself the panel's delegate: it supplies the host view and the origins for both
 * orientations, while the toggle's action calls back into the panel with the toggle as accessory.
 * Tests start the animation, advance time past its end, then compare frames and counts of the
 * close event. The orientation is class-wide state, so it is put back after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EventCounter.h"
#include "platform/ui/Button.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/widgets/Actor_Animation_View.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

// The map screens' layout: a 180 x 154 panel opening right from (0, 158) in portrait and
// (0, 54) in landscape, its 25 x 45 toggle at (0, 222) and (0, 118). The host view lies
// below the status bar, so window points are 20 lower.
class AnimationViewTest : public ::testing::Test, public Actor_Animation_View_Delegate {
  protected:
    void SetUp() override {
        host = &h.startPlainScreen();
        toggle = std::make_shared<ui::Button>(ui::Rect(0, 222, 25, 45));
        // The lambda reads the panel member when the tap happens, not when it is created, so the
        // toggle can be wired before the panel exists.
        toggle->addTarget(ui::ControlEvent::TouchUpInside, [this] {
            ++toggles;
            panel->executeActorViewAnimationWithAccessoryView(toggle);
        });
        host->addSubview(toggle);
        content = std::make_shared<ui::View>(ui::Rect(0, 0, 180, 154));
        content->setBackgroundColor(ui::Color::rgb(0x3366CC));
        panel = std::make_shared<Actor_Animation_View>();
        panel->setFrameSize({180, 154});
        panel->setContentView(content);
        panel->setAccessoryView(toggle);
        panel->setDelegate(this);
        // Size, content, accessory and delegate are in place before the closed state is applied;
        // the second panel in the timing test is also closed only after its size and delegate are
        // set.
        panel->setOpen(false);
        h.settle();
    }
    // The orientation belongs to the class and would outlive this panel, so a landscape value left
    // by a failed rotation test would change the origins in the next test.
    void TearDown() override { Actor_Animation_View::setAnimationViewOrientation(0); }

    ui::View* viewForActorAnimationViewAnimate(Actor_Animation_View&) override { return host; }
    ui::Point animationViewOriginPointAtPortraitOrientation(Actor_Animation_View&) override { return {0, 158}; }
    ui::Point animationViewOriginPointAtLandscapeOrientation(Actor_Animation_View&) override { return {0, 54}; }
    ui::Point accessoryViewOrigionPointAtPortraitOrientation(Actor_Animation_View&) override { return {0, 222}; }
    ui::Point accessoryViewOrigionPointAtLandscapeOrientation(Actor_Animation_View&) override { return {0, 118}; }

    // Starts the toggle's action directly, without a tap, so the toggles counter stays untouched.
    // The advance of 250 outlasts the animation's 200, the duration the timing test divides by.
    void openAndSettle() {
        panel->executeActorViewAnimationWithAccessoryView(toggle);
        h.advance(250);
    }

    UiHarness h;
    ui::View* host = nullptr;
    std::shared_ptr<ui::Button> toggle;
    std::shared_ptr<ui::View> content;
    std::shared_ptr<Actor_Animation_View> panel;
    int toggles = 0;
};

TEST_F(AnimationViewTest, TheToggleOpensThePanelOverItsDurationAndIgnoresTapsMeanwhile) {
    EXPECT_FALSE(panel->getOpen());
    EXPECT_EQ(toggle->frame(), ui::Rect(0, 222, 25, 45));
    ASSERT_TRUE(h.tap(*toggle));
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(panel->frame(), ui::Rect(0, 158, 180, 154)) << "the model is open at once";
    h.advance(100);
    // The model frame already has its final width of 180, so only the presentation frame can show
    // that the panel is still growing at 100.
    const ui::Rect halfway = panel->presentationFrame();
    EXPECT_GT(halfway.size.width, 0);
    EXPECT_LT(halfway.size.width, 180);
    EXPECT_FALSE(toggle->isUserInteractionEnabled());
    EventCounter closes(EVENT_ID_ANIMATION_VIEW_CLOSE);
    // Sent to a point rather than to the view, and its result is not asserted, because the toggle
    // refuses touches while it moves.
    h.tap(h.centerOf(*toggle));
    EXPECT_EQ(toggles, 1) << "a tap on the moving toggle does nothing";
    EXPECT_EQ(closes.count, 0) << "nor does it count as a touch outside";

    // 100 + 120 = 220, just past the duration of 200, so the animations must be gone and touches
    // accepted again.
    h.advance(120);
    EXPECT_FALSE(panel->hasAnimations());
    EXPECT_EQ(panel->presentationFrame(), ui::Rect(0, 158, 180, 154));
    EXPECT_EQ(toggle->frame(), ui::Rect(180, 222, 25, 45)) << "the toggle rides on the right edge";
    EXPECT_TRUE(toggle->isUserInteractionEnabled());
    EXPECT_TRUE(panel->isUserInteractionEnabled());

    ASSERT_TRUE(h.tap(*toggle));
    h.advance(250);
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(panel->getOpen());
    // Closed, the panel keeps its origin and shrinks to no size at all, and the toggle returns to
    // the origin the delegate gives for portrait.
    EXPECT_EQ(panel->frame(), ui::Rect(0, 158, 0, 0));
    EXPECT_EQ(toggle->frame(), ui::Rect(0, 222, 25, 45));
}

TEST_F(AnimationViewTest, ATouchOutsideTheOpenPanelFiresTheCloseEventOncePerTouch) {
    EventCounter closes(EVENT_ID_ANIMATION_VIEW_CLOSE);
    h.tap({200, 100});
    EXPECT_EQ(closes.count, 0) << "nothing while closed";

    openAndSettle();
    // The panel's centre as a window point: x is 180 / 2 = 90, y is 158 for the origin, 20 for the
    // status bar and 154 / 2 = 77, together 255.
    h.tap({90, 158 + 20 + 77});
    EXPECT_EQ(closes.count, 0) << "a touch inside";
    h.tap({300, 400});
    EXPECT_EQ(closes.count, 1);
    h.tap({300, 400});
    EXPECT_EQ(closes.count, 2) << "the receiver did not close it, so the next touch fires again";
    // The open toggle starts at x 180, outside the panel's rectangle, so it has to be exempt from
    // the outside test. Otherwise this tap would post a third event.
    ASSERT_TRUE(h.tap(*toggle));
    EXPECT_EQ(closes.count, 2) << "the toggle closes by its own action";
    h.advance(250);
    EXPECT_FALSE(panel->getOpen());
}

TEST_F(AnimationViewTest, AReceiverThatClosesThePanelHearsOneEventForATwoFingerTouch) {
    int closes = 0;
    // The callback captures the local counter by reference and is registered under this fixture as
    // observer. It must be removed under the same key before the test returns, or a later event
    // would write to a dead variable.
    UIEventSendAndBind::SubscribeEvent_usEventID_object(
        [&](const auto&) {
            ++closes;
            panel->executeActorViewAnimationWithAccessoryView(toggle);
        },
        EVENT_ID_ANIMATION_VIEW_CLOSE, this);
    openAndSettle();
    // The point lies right of the panel's edge at 180 and clear of the toggle, so the touch counts
    // as outside. An event per finger would raise the counter to 2.
    h.twoFingerTap({260, 300});
    h.advance(250);
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(panel->getOpen());
}

TEST_F(AnimationViewTest, TypesOutsideOneToFourNeverMove) {
    // 0 and 5 are the nearest values on either side of the accepted types. The panel stays usable
    // after each, so one instance serves both.
    for (int type : {0, 5}) {
        panel->setType(type);
        panel->executeActorViewAnimationWithAccessoryView(toggle);
        h.advance(250);
        EXPECT_FALSE(panel->getOpen()) << type;
        EXPECT_EQ(toggle->frame(), ui::Rect(0, 222, 25, 45)) << type;
    }
}

TEST_F(AnimationViewTest, ARotationMovesTheOpenPanelToTheLandscapeOriginKeepingItsSize) {
    openAndSettle();
    // A rotation takes two steps in this order: the class-wide orientation is set, then the event
    // is fired, so that a panel handling the event already finds the new value.
    Actor_Animation_View::setAnimationViewOrientation(ui::kOrientationLandscapeRight);
    UIEventSendAndBind::fireEvent(EVENT_ID_ORIENTATION_WILL_CHANGE);
    EXPECT_EQ(panel->frame(), ui::Rect(0, 54, 180, 154));
    // The toggle takes y 118 from the landscape accessory origin and x 0 + 180 from the width of
    // the open panel.
    EXPECT_EQ(toggle->frame(), ui::Rect(180, 118, 25, 45));
    Actor_Animation_View::setAnimationViewOrientation(ui::kOrientationPortrait);
    UIEventSendAndBind::fireEvent(EVENT_ID_ORIENTATION_WILL_CHANGE);
    EXPECT_EQ(panel->frame(), ui::Rect(0, 158, 180, 154));
}

TEST_F(AnimationViewTest, EachDirectionOpensFromTheOrigin) {
    struct Case {
        int type;
        ui::Rect panel;
        ui::Point toggle;
    };
    // Worked from the portrait origins. Type 2 opens left, so both x values become 0 - 180 = -180.
    // Type 3 opens down and the toggle drops to 222 + 154 = 376. Type 4 opens up, giving the panel
    // 158 - 154 = 4 and the toggle 222 - 154 = 68.
    const Case cases[] = {
        {2, {-180, 158, 180, 154}, {-180, 222}},
        {3, {0, 158, 180, 154}, {0, 376}},
        {4, {0, 4, 180, 154}, {0, 68}},
    };
    for (const Case& c : cases) {
        // The same panel and toggle run through all cases, so both return to the closed position
        // before the type changes.
        panel->setOpen(false);
        toggle->setFrame({0, 222, 25, 45});
        panel->setType(c.type);
        openAndSettle();
        EXPECT_EQ(panel->frame(), c.panel) << c.type;
        EXPECT_EQ(toggle->frame().origin, c.toggle) << c.type;
        panel->executeActorViewAnimationWithAccessoryView(toggle);
        h.advance(250);
        EXPECT_FALSE(panel->getOpen()) << c.type;
        EXPECT_EQ(toggle->frame().origin, ui::Point(0, 222)) << c.type;
    }
}

TEST_F(AnimationViewTest, AnUnknownTimingCurveEasesInAndOut) {
    auto other = std::make_shared<Actor_Animation_View>();
    other->setFrameSize({180, 154});
    other->setTimingCurve(9);
    other->setDelegate(this);
    other->setOpen(false);
    h.settle();
    // Both panels start without an accessory and share this fixture as delegate, so the unknown
    // curve is the one setting in which the second differs from the first.
    panel->executeActorViewAnimationWithAccessoryView(nullptr);
    other->executeActorViewAnimationWithAccessoryView(nullptr);
    h.advance(40);
    EXPECT_DOUBLE_EQ(other->presentationFrame().size.width, panel->presentationFrame().size.width);
    // Moving at constant speed the panel would be 180 * 40 / 200 = 36 wide after 40; a smaller
    // width shows the slow start.
    EXPECT_LT(panel->presentationFrame().size.width, 180 * 40 / 200.0) << "eases in";
}

}  // namespace
}  // namespace pellox::test
