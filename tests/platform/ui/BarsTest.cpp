/*
 * Tests the toolbar and the navigation bar on a simulated screen, by their layout and by what taps
 * on them do. Bar items and screens write to a shared log, so one comparison covers which actions
 * ran and in what order. Changes to items and titles show after the harness settles, and animated
 * transitions end only when its clock is advanced by their length. The log has to outlive the
 * screens that write to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/Toolbar.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

class Titled : public ViewController {
public:
    Titled(const std::string& title, Log* log) : log_(log) { setTitle(title); }
    // The title is read when the event happens, so a screen renamed while it is showing logs its
    // new name.
    void viewDidAppear(bool) override { log_->push_back(title() + ".didAppear"); }
    void viewDidDisappear(bool) override { log_->push_back(title() + ".didDisappear"); }

private:
    Log* log_;
};

TEST(BarsTest, AToolbarLaysItsItemsOutAndTheirButtonsAct) {
    test::UiHarness h;
    View& screen = h.startPlainScreen();
    auto bar = std::make_shared<Toolbar>(Rect(0, 416, 320, kToolbarHeight));
    screen.addSubview(bar);
    Log log;
    auto search = std::make_shared<BarButtonItem>("搜索", BarButtonItemStyle::Bordered, [&] { log.push_back("search"); });
    auto done = std::make_shared<BarButtonItem>(BarButtonSystemItem::Done, [&] { log.push_back("done"); });
    auto gap = std::make_shared<BarButtonItem>(BarButtonSystemItem::FixedSpace, nullptr);
    gap->setWidth(40);
    auto custom = std::make_shared<View>(Rect(0, 0, 24, 24));
    // The flexible space takes all the width the others leave, so search stays at the left while
    // done, the gap and the custom view end up at the right.
    bar->setItems_animated({search, std::make_shared<BarButtonItem>(BarButtonSystemItem::FlexibleSpace, nullptr), done,
                            gap, std::make_shared<BarButtonItem>(custom)},
                           false);
    h.settle();
    // Read only after settling, and checked for null because the lines below go through it.
    ASSERT_NE(search->view(), nullptr);
    EXPECT_EQ(search->view()->frame().origin.x, 6) << "from the left margin";
    EXPECT_EQ(custom->frame().maxX(), 320 - 6) << "the flexible space pushes the rest to the right";
    // The gap is an item like the others, with 8 on each side of it: 8 + 40 + 8 = 56 between the
    // two views.
    EXPECT_EQ(custom->frame().origin.x - done->view()->frame().maxX(), 8 + 40 + 8) << "the fixed space keeps its width";
    EXPECT_EQ(done->view()->text(), "完成");
    ASSERT_TRUE(h.tap(*search->view()));
    ASSERT_TRUE(h.tap(*done->view()));
    done->setEnabled(false);
    h.settle();
    // The result of this tap is left open on purpose of the check below: the log must hold just
    // one "done", whatever the tap reports.
    h.tap(*done->view());
    search->setTitle("查找");
    h.settle();
    EXPECT_EQ(search->view()->text(), "查找");
    ASSERT_TRUE(h.tap(*search->view()));
    EXPECT_EQ(log, (Log{"search", "done", "search"}));
}

TEST(BarsTest, TheNavigationBarFollowsTheStackAndItsBackButtonPops) {
    Log log;  // outlives the screens, which log until the harness goes
    test::UiHarness h;
    auto a = std::make_shared<Titled>("搜索", &log);
    auto nav = std::make_shared<NavigationController>(a);
    h.start(nav);
    NavigationBar* bar = nav->navigationBar();
    EXPECT_EQ(bar->text(), "搜索");
    EXPECT_EQ(bar->backButton(), nullptr) << "nothing below the root";
    // With no target view the point is converted to the window: the content starts below the 20 of
    // the status bar and the navigation bar.
    EXPECT_EQ(a->view()->convertRect_toView(a->view()->bounds(), nullptr).origin.y, 20 + kNavigationBarHeight);

    auto b = std::make_shared<Titled>("路线详情", &log);
    auto share = std::make_shared<BarButtonItem>("分享", BarButtonItemStyle::Bordered, [&] { log.push_back("share"); });
    b->navigationItem().setRightBarButtonItem(share);
    nav->pushViewController_animated(b, true);
    h.advance(kNavigationTransitionMs);
    // The push has logged its own appear and disappear events, which are dropped so that the later
    // comparison starts with the share button.
    log.clear();
    EXPECT_EQ(bar->text(), "路线详情");
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->backButton()->currentTitle(), "搜索") << "the title of the screen below";
    ASSERT_TRUE(h.tap(*share->view()));
    b->setTitle("步行路线");
    h.settle();
    EXPECT_EQ(bar->text(), "步行路线");

    ASSERT_TRUE(h.tap(*bar->backButton()));
    h.advance(kNavigationTransitionMs);
    // The screen leaving reports first, under the title it was given while showing, and then the
    // one that comes back.
    EXPECT_EQ(log, (Log{"share", "步行路线.didDisappear", "搜索.didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(bar->text(), "搜索");

    // A long title gives the back button the plain caption; a hidden bar gives its room.
    a->setTitle("一个很长很长很长的搜索结果页面标题");
    // Pushed without animation, so the bar can be checked at once, with no time advanced.
    nav->pushViewController_animated(std::make_shared<Titled>("详情", &log), false);
    EXPECT_EQ(bar->backButton()->currentTitle(), kBackButtonTitle);
    nav->setNavigationBarHidden_animated(true, true);
    h.advance(kNavigationBarAnimationMs);
    EXPECT_TRUE(bar->isHidden());
    // Only the status bar is left above the content, which starts at 20 and with a height of 460
    // reaches down to 480.
    EXPECT_EQ(nav->topViewController()->view()->convertRect_toView({}, nullptr).origin.y, 20);
    EXPECT_EQ(nav->topViewController()->view()->frame().size.height, 460);
}

}  // namespace
}  // namespace pellox::ui
