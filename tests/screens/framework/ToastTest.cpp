/*
 * Follows a toast from makeText through its chained setters to show, and on to its removal by
 * timer, touch or a successor. Placement is checked twice: as computed points in upright screen
 * coordinates, and as the box's real position in the window. The current toast and its orientation
 * are static state shared by the tests, so the fixture resets both around each one. Time moves
 * only through the harness, which lets the tests check durations to the millisecond.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "screens/framework/RecordingCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UINavi.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

using ui::Point;

// Counts the toast boxes in the window.
int boxesIn(ui::View& v) {
    // Walks the whole tree below the view, itself included, so a leftover box is found at whatever
    // depth it hangs.
    int n = v.className() == "ToastBox" ? 1 : 0;
    for (auto& s : v.subviews()) n += boxesIn(*s);
    return n;
}

class ToastTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The orientation is static and would otherwise carry over from a test that turned the
        // device.
        Toast::setToastOrientation(1);
        // A screen that may turn, so that the window follows the device.
        screen = CellBase::create<RecordingCell>("S", nullptr, 30);
        h.start(std::make_shared<UINavi>(screen));
        // A white ground makes the colour behind the half-transparent box predictable.
        screen->view()->setBackgroundColor(ui::whiteColor());
    }
    void TearDown() override {
        // The toast object outlives a test, so its box is taken down while the harness's window
        // still exists.
        if (Toast* t = Toast::getToastObject()) t->removeToast();
        Toast::setToastOrientation(1);
    }

    UiHarness h;
    std::shared_ptr<RecordingCell> screen;
};

TEST_F(ToastTest, PlacementFollowsGravityAndOrientation) {
    // Upright screen coordinates, 320 x 480, a box 30 high, a keyboard of 320 x 216.
    struct Case {
        int gravity;
        int orientation;
        Point centre;
    };
    // Top and bottom centres lie 45 points from the user's edge: 480 - 45 = 435 upright, 320 - 45
    // = 275 when that edge is the screen's right one. Above the keyboard, the centre is 480 - 216
    // - 15 - 20 = 229, and 480 - 229 = 251 upside down. The last row shows that an unknown gravity
    // is placed like the keyboard one.
    const Case cases[] = {
        {ToastGravityTop, 1, {160, 45}},      {ToastGravityTop, 2, {160, 435}},
        {ToastGravityTop, 3, {275, 240}},     {ToastGravityTop, 4, {45, 240}},
        {ToastGravityBottom, 1, {160, 435}},  {ToastGravityBottom, 2, {160, 45}},
        {ToastGravityBottom, 3, {45, 240}},   {ToastGravityBottom, 4, {275, 240}},
        {ToastGravityCenter, 1, {160, 160}},  {ToastGravityCenter, 2, {160, 320}},
        {ToastGravityCenter, 3, {160, 240}},  {ToastGravityCenter, 4, {160, 240}},
        {ToastGravityKeyboard, 1, {160, 229}}, {ToastGravityKeyboard, 2, {160, 251}},
        {ToastGravityKeyboard, 3, {355, 240}}, {ToastGravityKeyboard, 4, {-35, 240}},
        {42, 1, {160, 229}},
    };
    Toast* toast = Toast::makeText("x");
    toast->setKeyboardSize_view({320, 216}, screen->view());
    for (const Case& c : cases) {
        // Set anew for the same toast each round: the centre is worked out from the orientation at
        // the time of the call.
        Toast::setToastOrientation(c.orientation);
        const Point p = toast->getToastCenterPointByGravityType_toastHeight(c.gravity, 30);
        EXPECT_DOUBLE_EQ(p.x, c.centre.x) << "gravity " << c.gravity << ", orientation " << c.orientation;
        EXPECT_DOUBLE_EQ(p.y, c.centre.y) << "gravity " << c.gravity << ", orientation " << c.orientation;
    }
    EXPECT_DOUBLE_EQ(Toast::turnForOrientation(1), 0);
    EXPECT_DOUBLE_EQ(Toast::turnForOrientation(2), std::numbers::pi);
    EXPECT_DOUBLE_EQ(Toast::turnForOrientation(3), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(Toast::turnForOrientation(4), -std::numbers::pi / 2);
}

TEST_F(ToastTest, AboveTheKeyboardOnScreen) {
    Toast* toast = Toast::makeText("已保存");
    toast->setKeyboardSize_view({320, 216}, screen->view())->show();
    ui::Button* box = toast->view();
    ASSERT_NE(box, nullptr);
    // The box hangs on the window itself, not on the view handed to setKeyboardSize_view.
    EXPECT_EQ(box->superview(), &h.window());
    const double height = box->frame().size.height;
    EXPECT_DOUBLE_EQ(box->center().x, 160);
    // The measured height is used because it depends on the text; a box 30 high would give 229, as
    // in the placement table.
    EXPECT_DOUBLE_EQ(box->center().y, 480 - 216 - height / 2 - 20);
}

TEST_F(ToastTest, InLandscapeTheBottomToastSitsAtTheUsersBottomEdge) {
    ASSERT_TRUE(h.rotateDevice(3));
    // Turning the device alone has to update the toast's orientation; the test never sets it here.
    EXPECT_EQ(Toast::toastOrientation(), 3);
    Toast* toast = Toast::makeText("路线规划失败");
    // Upright, the bottom edge as the user holds the phone is the screen's left edge.
    EXPECT_EQ(toast->getToastCenterPointByGravityType_toastHeight(ToastGravityBottom, 30).x, 45);
    toast->show();
    ui::Button* box = toast->view();
    ASSERT_NE(box, nullptr);
    // The window turned with the interface: 480 x 320, the box 45 points above its
    // bottom, upright for the user.
    EXPECT_DOUBLE_EQ(box->center().x, 240);
    EXPECT_DOUBLE_EQ(box->center().y, 320 - 45);
    // The window has already turned, so applying the quarter turn of orientation 3 as well would
    // tilt the text.
    EXPECT_NEAR(box->rotation(), 0, 1e-9);
}

TEST_F(ToastTest, BoxSizeFollowsTheText) {
    Toast* toast = Toast::makeText("好");
    toast->show();
    // One character would need far less, so 80 is the minimum width.
    EXPECT_DOUBLE_EQ(toast->view()->frame().size.width, 80);
    toast = Toast::makeText(std::string(200, 'w'));
    // Far too long for one line, so the box must stop at its maximum of 290 points and wrap.
    toast->show();
    EXPECT_LE(toast->view()->frame().size.width, 290);
    EXPECT_GT(toast->view()->frame().size.width, 250);
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstWithDefaults) {
    Toast::makeText("第一")->setDuration(3000)->setGravity_view(ToastGravityTop, screen->view())->show();
    EXPECT_EQ(boxesIn(h.window()), 1);
    Toast::getToastObject()->show();  // shown again: one box, with the settings it had
    EXPECT_EQ(boxesIn(h.window()), 1);
    EXPECT_DOUBLE_EQ(Toast::getToastObject()->view()->center().y, 45);
    Toast* toast = Toast::makeText("第二");
    // makeText alone takes the old box down, before the new toast is shown.
    EXPECT_FALSE(toast->isOnScreen()) << "the first goes at once";
    EXPECT_EQ(boxesIn(h.window()), 0);
    toast->show();
    EXPECT_EQ(boxesIn(h.window()), 1);
    EXPECT_EQ(h.findByText("第二") != nullptr, true);
    EXPECT_DOUBLE_EQ(toast->view()->center().y, 480 - 45) << "the default gravity is the bottom";
    // One millisecond short of the default; the next step of 1 ms reaches it exactly.
    h.advance(1499);
    EXPECT_TRUE(toast->isOnScreen());
    h.advance(1);
    EXPECT_FALSE(toast->isOnScreen()) << "the default duration is 1500 ms";
}

TEST_F(ToastTest, ASetDurationHoldsForThatToastOnly) {
    Toast::makeText("三秒")->setDuration(3000)->show();
    h.advance(2999);
    EXPECT_TRUE(Toast::getToastObject()->isOnScreen());
    h.advance(1);
    EXPECT_FALSE(Toast::getToastObject()->isOnScreen());
    EXPECT_EQ(boxesIn(h.window()), 0);

    // The 3000 ms set on the toast before must not reach this one.
    Toast::makeText("默认")->show();
    h.advance(1499);
    EXPECT_TRUE(Toast::getToastObject()->isOnScreen());
    h.advance(1);
    EXPECT_FALSE(Toast::getToastObject()->isOnScreen());
}

TEST_F(ToastTest, ATouchRemovesItAtOnce) {
    Toast::makeText("点我")->show();
    ASSERT_TRUE(h.tap(*Toast::getToastObject()->view()));
    EXPECT_FALSE(Toast::getToastObject()->isOnScreen());
    h.settle();
    EXPECT_EQ(boxesIn(h.window()), 0);
    // Longer than the default 1500 ms, so a timer still running would have fired by now.
    h.advance(2000);  // the stopped timer fires nothing
    EXPECT_EQ(boxesIn(h.window()), 0);
}

TEST_F(ToastTest, TheBoxIsDarkOverTheScreen) {
    Toast::makeText("好")->show();
    const ui::Rect f = Toast::getToastObject()->view()->frame();
    // Left of the text, inside the box: black at half strength over white.
    const ui::Color inside = h.pixel({f.origin.x + 4, f.origin.y + f.size.height / 2});
    // Black at half strength over white gives 0.5 in each channel; the tolerance is 0.1.
    EXPECT_TRUE(UiHarness::near(inside, ui::Color{0.5f, 0.5f, 0.5f, 1}, 0.1f))
        << inside.r << " " << inside.g << " " << inside.b;
    const ui::Color outside = h.pixel({f.origin.x - 6, f.origin.y + f.size.height / 2});
    EXPECT_TRUE(UiHarness::near(outside, ui::whiteColor()));
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
        std::filesystem::create_directories(dir);
        h.saveScreenshot(std::string(dir) + "/toast-bottom.png");
    }
}

}  // namespace
}  // namespace pellox::test
