/*
 * Checks how screens are presented over a navigation stack and dismissed again, by comparing a log
 * of lifecycle hooks, one pixel of the drawn window and the presenter links. The fixture puts a
 * red root screen A on a stack, starts it in the harness and empties the log, so a test sees only
 * what it causes itself. Transitions move on through h.advance(): the "will" hooks run at the
 * call, the "did" hooks and completions once the slide's time has passed. A table covers refusals,
 * nesting and interrupted slides. The last tests cover rotation and the message composer with its
 * delegate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/compose/MessageComposeViewController.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

// A screen of one colour that logs its appearance.
class Plain : public ViewController {
public:
    Plain(std::string id, Color colour, Log* log) : id_(std::move(id)), colour_(colour), log_(log) {}
    // Logs through a raw pointer, so the log must outlive the last owner of the screen. The entry
    // marks the moment when the last shared_ptr lets go, which the tests use to check ownership.
    ~Plain() override { log_->push_back(id_ + ".released"); }
    void viewDidLoad() override { view()->setBackgroundColor(colour_); }
    // The "(a)" suffix records the animated flag. One string comparison thus checks the hook, its
    // place in the order and whether the change was animated.
    void viewWillAppear(bool a) override { log_->push_back(id_ + ".willAppear" + (a ? "(a)" : "")); }
    void viewDidAppear(bool a) override { log_->push_back(id_ + ".didAppear" + (a ? "(a)" : "")); }
    void viewWillDisappear(bool a) override { log_->push_back(id_ + ".willDisappear" + (a ? "(a)" : "")); }
    void viewDidDisappear(bool a) override { log_->push_back(id_ + ".didDisappear" + (a ? "(a)" : "")); }
    bool portraitOnly = false;
    // With portraitOnly unset the base class answers, so only a test that sets the flag limits the
    // rotation.
    int supportedInterfaceOrientations() override {
        return portraitOnly ? kOrientationMaskPortrait : ViewController::supportedInterfaceOrientations();
    }

private:
    std::string id_;
    Color colour_;
    Log* log_;
};

const Color kRed = Color::rgb(0xC03020), kBlue = Color::rgb(0x2050C0), kGreen = Color::rgb(0x20A040);

class ModalTest : public ::testing::Test {
protected:
    // Starting the stack makes A appear and fills the log; the final take() throws those entries
    // away so that each test begins with an empty one.
    void SetUp() override {
        a = std::make_shared<Plain>("A", kRed, &log);
        nav = std::make_shared<NavigationController>(a);
        nav->setNavigationBarHidden(true);
        h.start(nav);
        take();
    }
    std::shared_ptr<Plain> make(const std::string& id, Color colour = kBlue) {
        return std::make_shared<Plain>(id, colour, &log);
    }
    // Returns the entries since the last call and leaves the log empty, so each expectation covers
    // just the step before it.
    Log take() { return std::exchange(log, {}); }
    // The screens differ in colour, so this one pixel tells which of them is drawn on top.
    Color middle() { return h.pixel({160, 250}); }

    // Declared before h, nav and a, and so destroyed after them: screens they still hold write
    // their ".released" entry while the log exists.
    Log log;
    test::UiHarness h;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<Plain> a;
};

TEST_F(ModalTest, APresentedScreenSlidesUpOverTheStackAndDownAgain) {
    // Only this weak reference outlives the inner block. From there on the presentation alone
    // keeps B alive, so "B.released" shows when it lets go.
    std::weak_ptr<Plain> weakB;
    {
        auto b = make("B");
        weakB = b;
        int presented = 0;
        ASSERT_TRUE(a->presentViewController_animated_completion(b, true, [&] { ++presented; }));
        // The leaving screen is told before the arriving one. The "did" hooks are missing here
        // because the slide has only begun.
        EXPECT_EQ(take(), (Log{"A.willDisappear(a)", "B.willAppear(a)"}));
        EXPECT_EQ(a->presentedViewController(), b.get()) << "the stack presents for its screen";
        EXPECT_EQ(nav->presentedViewController(), b.get());
        EXPECT_EQ(b->presentingViewController(), nav.get());
        EXPECT_EQ(h.presentedController(), b.get());
        EXPECT_TRUE(h.window().isIgnoringInteraction()) << "touches wait for the slide";
        h.advance(kModalTransitionMs / 2);
        EXPECT_EQ(presented, 0);
        // presentationFrame() is where the view is drawn at this moment, frame() where it will
        // rest. y grows downwards, so a larger y means the view is still below its place.
        EXPECT_GT(b->view()->presentationFrame().origin.y, b->view()->frame().origin.y) << "still coming up";

        h.advance(kModalTransitionMs / 2);
        EXPECT_EQ(presented, 1);
        EXPECT_EQ(take(), (Log{"A.didDisappear(a)", "B.didAppear(a)"}));
        EXPECT_FALSE(h.window().isIgnoringInteraction());
        EXPECT_TRUE(UiDriver::near(middle(), kBlue)) << "the presented screen covers the stack";
        EXPECT_EQ(b->view()->frame().origin.y, kStatusBarHeight);
    }

    int dismissed = 0;
    ASSERT_TRUE(weakB.lock()->dismissViewControllerAnimated_completion(true, [&] { ++dismissed; }))
        << "the presented screen asks its presenter";
    EXPECT_EQ(take(), (Log{"B.willDisappear(a)", "A.willAppear(a)"}));
    h.advance(kModalTransitionMs);
    EXPECT_EQ(dismissed, 1);
    // B is released after both "did" hooks, so it lives through its whole slide down although the
    // test holds no strong reference.
    EXPECT_EQ(take(), (Log{"B.didDisappear(a)", "A.didAppear(a)", "B.released"}));
    EXPECT_EQ(h.presentedController(), nullptr);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_TRUE(UiDriver::near(middle(), kRed));
}

TEST_F(ModalTest, PresentingAndDismissingFollowTheirRules) {
    struct Case {
        const char* what;
        std::function<void()> act;
        // Entries still in the log after act and a full transition time. A take() inside act drops
        // the set-up steps from the comparison.
        Log log;
        Color shown;
        int depth;  // presented screens stacked over the root
    };
    // Captured by reference: both are null while the table is built, and the loop below fills them
    // with new screens before each act runs.
    std::shared_ptr<Plain> b, c;
    auto present = [&](ViewController& over, std::shared_ptr<Plain>& s, bool animated, bool expected = true) {
        EXPECT_EQ(over.presentViewController_animated_completion(s, animated), expected);
    };
    const Case cases[] = {
        {"without animation the hooks run at once",
         [&] { present(*a, b, false); },
         {"A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"},
         kBlue,
         1},
        {"no screen, or the presenter itself, is refused",
         [&] {
             // A named null pointer, because present() takes its screen by non-const reference and
             // cannot bind to a temporary.
             std::shared_ptr<Plain> none;
             present(*a, none, false, false);
             EXPECT_FALSE(nav->presentViewController_animated_completion(nav, false));
         },
         {},
         kRed,
         0},
        {"one presented screen per presenter",
         [&] {
             present(*a, b, false);
             // Drops the hooks of B's presentation, so the empty expected log shows that the
             // refused second one calls no hook at all.
             take();
             present(*a, c, false, false);
         },
         {},
         kBlue,
         1},
        {"a screen out of any window presents nothing",
         [&] {
             // Never put in a window or on a stack. It dies when the lambda returns, which
             // accounts for the single "L.released".
             auto lone = make("L");
             present(*lone, b, false, false);
         },
         {"L.released"},
         kRed,
         0},
        {"nothing to dismiss",
         [&] { EXPECT_FALSE(a->dismissViewControllerAnimated_completion(false)); },
         {},
         kRed,
         0},
        {"the presented screen presents another; dismissing the first takes both",
         [&] {
             // Builds the chain stack, B, C. Dismissing from A removes both, yet the expected log
             // names only C and A: B was already covered and gets no further hook. Neither is
             // released, since b and c still hold them.
             present(*a, b, false);
             present(*b, c, false);
             EXPECT_EQ(h.presentedController(), c.get());
             take();
             EXPECT_TRUE(a->dismissViewControllerAnimated_completion(false));
         },
         {"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"},
         kRed,
         0},
        {"a dismissal during the slide up ends the presentation first",
         [&] {
             present(*a, b, true);
             // A third of the way up. The expected log first completes the animated presentation,
             // with "(a)" on its "did" hooks, and only then runs the dismissal, whose hooks lack
             // the suffix.
             h.advance(kModalTransitionMs / 3);
             EXPECT_TRUE(a->dismissViewControllerAnimated_completion(false));
         },
         {"A.willDisappear(a)", "B.willAppear(a)", "A.didDisappear(a)", "B.didAppear(a)", "B.willDisappear",
          "A.willAppear", "B.didDisappear", "A.didAppear"},
         kRed,
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        b = make("B");
        c = make("C", kGreen);
        k.act();
        // Lets an unfinished slide run out, so that the log, pixel and depth are read at rest.
        h.advance(kModalTransitionMs);
        EXPECT_EQ(take(), k.log);
        EXPECT_TRUE(UiDriver::near(middle(), k.shown));
        int depth = 0;
        // Follows the links from the stack upwards: with only B presented the loop runs once and
        // gives 1, with nothing presented it gives 0.
        for (ViewController* p = nav.get(); p->presentedViewController(); p = p->presentedViewController()) ++depth;
        EXPECT_EQ(depth, k.depth);
        // Clears what the case left presented; the result is ignored because some cases leave
        // nothing. The screens are dropped before take(), otherwise their ".released" entries
        // would turn up in the next case's log.
        a->dismissViewControllerAnimated_completion(false);
        b.reset();
        c.reset();
        take();
    }
}

TEST_F(ModalTest, TheScreenOnTopDecidesTheRotation) {
    auto b = make("B");
    // Only B refuses landscape. The same rotation is refused while B is on top and accepted once
    // it is gone, so the answer follows the top screen.
    b->portraitOnly = true;
    ASSERT_TRUE(a->presentViewController_animated_completion(b, false));
    EXPECT_FALSE(h.rotateDevice(kOrientationLandscapeRight)) << "the stack would turn; the presented screen does not";
    ASSERT_TRUE(b->dismissViewControllerAnimated_completion(false));
    EXPECT_TRUE(h.rotateDevice(kOrientationLandscapeRight));
}

// Answers the composer as the phone's users of it do: takes the result and dismisses it.
struct ComposerOwner : MessageComposeViewControllerDelegate {
    std::vector<MessageComposeResult> results;
    void messageComposeViewController_didFinishWithResult(MessageComposeViewController& c,
                                                         MessageComposeResult result) override {
        results.push_back(result);
        // Dismisses from inside the callback and animated, so the composer is still sliding down
        // when the tap returns; the test has to advance the time before it checks that nothing is
        // presented.
        c.dismissViewControllerAnimated_completion(true);
    }
};

TEST_F(ModalTest, TheComposerShowsItsMessageAndAnswersItsDelegate) {
    const std::string body = "我正在用导航";
    for (const MessageComposeResult result : {MessageComposeResult::Cancelled, MessageComposeResult::Sent}) {
        SCOPED_TRACE(static_cast<int>(result));
        // Declared before the composer, which is given its bare address, so the owner is destroyed
        // after the test's own reference to the composer. A new pair for each result keeps the
        // answers apart.
        ComposerOwner owner;
        auto composer = std::make_shared<MessageComposeViewController>();
        composer->setMessageComposeDelegate(&owner);
        composer->setRecipients({"13800138000"});
        composer->setBody(body);
        ASSERT_TRUE(a->presentViewController_animated_completion(composer, true));
        // Touches are ignored during the slide, so the tap further down needs the transition
        // finished first.
        h.advance(kModalTransitionMs);

        ASSERT_NE(h.findByText("收件人: 13800138000"), nullptr);
        View* bodyView = h.findByName("messageComposeBody");
        ASSERT_NE(bodyView, nullptr);
        EXPECT_EQ(bodyView->text(), body);
        // The text is drawn: dark pixels on the first line of the body, none of the screen below.
        const Rect r = bodyView->convertRect_toView(bodyView->bounds(), nullptr);
        const Image shot = h.screenshot();
        // The rectangle is in points and the screenshot in pixels. At a scale of 2, for example,
        // the 120 by 30 points examined become 240 by 60 pixels.
        const int scale = static_cast<int>(Screen::scale());
        int dark = 0, red = 0;
        for (int x = static_cast<int>(r.minX()) * scale; x < static_cast<int>(r.minX() + 120) * scale; ++x) {
            for (int y = static_cast<int>(r.minY()) * scale; y < static_cast<int>(r.minY() + 30) * scale; ++y) {
                const Color p = colorAt(shot, x, y);
                // Each comparison adds 0 or 1, so the sums count pixels. With channels from 0 to
                // 1, kRed adds up to about 1.07 (0.75 + 0.19 + 0.13), so the screen below does not
                // pass for dark text.
                dark += p.r + p.g + p.b < 1.0f;
                red += UiDriver::near(p, kRed);
            }
        }
        EXPECT_GT(dark, 20);
        EXPECT_EQ(red, 0);

        ASSERT_TRUE(h.tap(*h.findByText(result == MessageComposeResult::Sent ? "发送" : "取消")));
        // The delegate has its answer as soon as the tap returns, before the slide down has run.
        EXPECT_EQ(owner.results, std::vector<MessageComposeResult>{result});
        h.advance(kModalTransitionMs);
        EXPECT_EQ(h.presentedController(), nullptr);
        EXPECT_TRUE(UiDriver::near(middle(), kRed));
    }
}

}  // namespace
}  // namespace pellox::ui
