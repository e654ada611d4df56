/*
 * Checks how a navigation stack loads, shows, hides and releases its screens when they are pushed,
 * popped or replaced. Screens write each lifecycle hook and their own destruction to a shared log,
 * and the tests compare it after each step. Animated changes are stepped with h.advance(), which
 * separates the hooks that run at the call from those that wait for the end of the slide. Several
 * tests keep only weak references, so that the stack's ownership decides when a screen dies.
 * Refused changes, one-time transitions, overlapping slides and memory warnings are covered as
 * well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

class Screen_ : public ViewController {
public:
    Screen_(std::string id, Log* log) : id_(std::move(id)), log_(log) {}
    ~Screen_() override { log_->push_back(id_ + ".released"); }
    // Logs first and then lets the base class do the loading, so "loadView" comes before
    // "viewDidLoad" in the expected logs.
    void loadView() override {
        log_->push_back(id_ + ".loadView");
        ViewController::loadView();
    }
    void viewDidLoad() override { log_->push_back(id_ + ".viewDidLoad"); }
    void viewDidUnload() override { log_->push_back(id_ + ".viewDidUnload"); }
    void viewWillAppear(bool a) override { log_->push_back(id_ + ".willAppear" + (a ? "(a)" : "")); }
    void viewDidAppear(bool a) override { log_->push_back(id_ + ".didAppear" + (a ? "(a)" : "")); }
    void viewWillDisappear(bool a) override { log_->push_back(id_ + ".willDisappear" + (a ? "(a)" : "")); }
    void viewDidDisappear(bool a) override { log_->push_back(id_ + ".didDisappear" + (a ? "(a)" : "")); }

private:
    std::string id_;
    Log* log_;
};

class NavigationTest : public ::testing::Test {
protected:
    std::shared_ptr<Screen_> make(const std::string& id) { return std::make_shared<Screen_>(id, &log); }
    Log take() { return std::exchange(log, {}); }

    // Declared before the harness, the stack and A, so it is destroyed after them and can still
    // take their ".released" entries.
    Log log;
    test::UiHarness h;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<Screen_> a;

    // Leaves A loaded and visible with an empty log. Building the stack alone must load nothing;
    // h.start() is what triggers the four hooks.
    void SetUp() override {
        a = make("A");
        nav = std::make_shared<NavigationController>(a);
        EXPECT_TRUE(log.empty()) << "nothing loads before the stack is shown";
        h.start(nav);
        EXPECT_EQ(take(), (Log{"A.loadView", "A.viewDidLoad", "A.willAppear", "A.didAppear"}));
    }
};

TEST_F(NavigationTest, PushAndPopCallTheHooksInOrderAndReleaseAfterTheSlide) {
    std::weak_ptr<Screen_> b;
    {
        // The strong reference ends with this block, so from here on only the stack keeps B alive.
        auto screen = make("B");
        b = screen;
        EXPECT_TRUE(nav->pushViewController_animated(screen, true));
    }
    EXPECT_EQ(take(), (Log{"B.loadView", "B.viewDidLoad", "A.willDisappear(a)", "B.willAppear(a)"}));
    EXPECT_TRUE(nav->isInTransition());
    EXPECT_EQ(h.window().hitTest({100, 100}), nullptr) << "touches wait for the slide";
    // Stops one millisecond short and then adds the last one, which pins the "did" hooks to the
    // exact end of the slide.
    h.advance(kNavigationTransitionMs - 1);
    EXPECT_TRUE(log.empty());
    h.advance(1);
    EXPECT_EQ(take(), (Log{"A.didDisappear(a)", "B.didAppear(a)"}));
    EXPECT_NE(h.window().hitTest({100, 100}), nullptr);
    EXPECT_EQ(b.lock()->navigationController(), nav.get());

    // The returned pointer is a temporary that ends with this statement. After it only the running
    // transition holds B, which the expired() check below relies on.
    EXPECT_EQ(nav->popViewControllerAnimated(true).get(), b.lock().get());
    EXPECT_EQ(take(), (Log{"B.willDisappear(a)", "A.willAppear(a)"}));
    EXPECT_FALSE(b.expired()) << "kept until the transition ends";
    h.advance(kNavigationTransitionMs);
    EXPECT_EQ(take(), (Log{"B.didDisappear(a)", "A.didAppear(a)", "B.released"}));
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr) << "the root stays";
    EXPECT_TRUE(log.empty());
}

// A screen that, while it loads, leaves only the root below itself.
class TrimmingScreen : public Screen_ {
public:
    using Screen_::Screen_;
    // Runs in the middle of the push that loads this screen, when it is already the last on the
    // stack. With A and B below C, front() is A and back() is C, so the nested call cuts A, B, C
    // down to A, C. Without a stack it changes nothing.
    void viewDidLoad() override {
        Screen_::viewDidLoad();
        NavigationController* own = navigationController();
        if (!own) return;
        NavigationController::Stack kept{own->viewControllers().front(), own->viewControllers().back()};
        own->setViewControllers_animated(kept, false);
    }
};

TEST_F(NavigationTest, AScreenThatTakesTheOldTopOffWhileLoadingLeavesItAliveForItsDisappearance) {
    std::weak_ptr<Screen_> b;
    {
        auto screen = make("B");
        b = screen;
        // Without animation, so B is fully on top before the next push. Once the block ends, the
        // stack is its only owner.
        nav->pushViewController_animated(screen, false);
    }
    take();
    // B is the top that this push slides away, but C's viewDidLoad takes it off the stack during
    // the call. The transition must hold B itself, or it would be gone before its didDisappear.
    EXPECT_TRUE(nav->pushViewController_animated(std::make_shared<TrimmingScreen>("C", &log), true));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_FALSE(b.expired()) << "kept until the transition ends";
    h.advance(kNavigationTransitionMs);
    const Log after = take();
    // Counts one entry instead of comparing the whole log: what matters is that B gets its last
    // hook exactly once, neither lost nor repeated by the nested change.
    EXPECT_EQ(std::count(after.begin(), after.end(), "B.didDisappear(a)"), 1) << ::testing::PrintToString(after);
    EXPECT_TRUE(b.expired());
}

TEST_F(NavigationTest, SetAndPopToReplaceSeveralScreensInOneStep) {
    nav->pushViewController_animated(make("B"), false);
    take();
    auto c = make("C");
    auto d = make("D");
    // B leaves and D becomes the top, so only these two get appearance hooks. B was pushed as a
    // temporary, hence it is released as soon as the change is complete.
    ASSERT_TRUE(nav->setViewControllers_animated({a, c, d}, false));
    EXPECT_EQ(take(), (Log{"D.loadView", "D.viewDidLoad", "B.willDisappear", "D.willAppear", "B.didDisappear",
                           "D.didAppear", "B.released"}));
    EXPECT_FALSE(c->isViewLoaded()) << "a screen placed under the top in the same step does not load";

    // Gives up the test's own references, leaving the stack as the owner of C and D until the pop
    // hands them to the returned list.
    std::weak_ptr<Screen_> weakC = c, weakD = d;
    c.reset();
    d.reset();
    const auto popped = nav->popToViewController_animated(a.get(), false);
    EXPECT_EQ(popped.size(), 2u);
    // C has no entry because it was never loaded or shown, and nothing is released while popped
    // holds both screens.
    EXPECT_EQ(take(), (Log{"D.willDisappear", "A.willAppear", "D.didDisappear", "A.didAppear"}));
    EXPECT_FALSE(weakD.expired()) << "the caller holds what was popped";
    (void)popped;
}

TEST_F(NavigationTest, BadStackChangesAreRefusedAndLeaveTheStackAsItWas) {
    auto b = make("B");
    ASSERT_TRUE(nav->pushViewController_animated(b, false));
    take();
    EXPECT_FALSE(nav->pushViewController_animated(b, false)) << "already on the stack";
    EXPECT_FALSE(nav->pushViewController_animated(nullptr, false));
    EXPECT_FALSE(nav->setViewControllers_animated({}, false));
    EXPECT_FALSE(nav->setViewControllers_animated({a, b, a}, false));
    // X is not on the stack, so nothing is popped. It is a temporary that dies at the end of this
    // statement, which leaves "X.released" as the only entry after all the refusals.
    EXPECT_TRUE(nav->popToViewController_animated(make("X").get(), false).empty());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(take(), Log{"X.released"});
    // Same top: nobody appears or disappears.
    ASSERT_TRUE(nav->setViewControllers_animated({b}, false));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, ATransitionAppliesToTheNextStackChangeOnly) {
    // The duration is in seconds: 0.2 here matches the advance(200) milliseconds after which the
    // animation is gone.
    nav->setTransition({ViewTransition::Type::Fade, ViewTransition::Direction::FromTop, 0.2});
    nav->pushViewController_animated(make("B"), false);
    // Not animated by the stack: the hooks complete at once, the fade is only drawn.
    EXPECT_EQ(take(), (Log{"B.loadView", "B.viewDidLoad", "A.willDisappear", "B.willAppear", "A.didDisappear",
                           "B.didAppear"}));
    EXPECT_TRUE(nav->view()->hasAnimations());
    h.advance(200);
    EXPECT_FALSE(nav->view()->hasAnimations());
    nav->pushViewController_animated(make("C"), false);
    EXPECT_FALSE(nav->view()->hasAnimations()) << "the transition was used up";
}

TEST_F(NavigationTest, AChangeDuringASlideFinishesTheSlideFirst) {
    nav->pushViewController_animated(make("B"), true);
    take();
    // Comes while B is still sliding in. The first slide is completed at once, hooks included,
    // before C even loads; C then takes a full transition time of its own.
    nav->pushViewController_animated(make("C"), true);
    EXPECT_EQ(take(), (Log{"A.didDisappear(a)", "B.didAppear(a)", "C.loadView", "C.viewDidLoad", "B.willDisappear(a)",
                           "C.willAppear(a)"}));
    h.advance(kNavigationTransitionMs);
    EXPECT_EQ(take(), (Log{"B.didDisappear(a)", "C.didAppear(a)"}));
}

TEST_F(NavigationTest, AHiddenScreenDropsItsViewOnMemoryWarningAndReloadsItOnReturn) {
    nav->pushViewController_animated(make("B"), false);
    take();
    // Only A, hidden under B, gives up its view; the visible B keeps its own and logs nothing.
    Application::shared().receiveMemoryWarning();
    EXPECT_EQ(take(), Log{"A.viewDidUnload"});
    EXPECT_FALSE(a->isViewLoaded());
    nav->popViewControllerAnimated(false);
    // A must have a view before it can appear, so it is loaded again ahead of the first "will"
    // hook.
    EXPECT_EQ(take(), (Log{"A.loadView", "A.viewDidLoad", "B.willDisappear", "A.willAppear", "B.didDisappear",
                           "A.didAppear", "B.released"}));
}

}  // namespace
}  // namespace pellox::ui
