/*
 * Drives a window and the services around it, mostly through a harness whose clock the test moves
 * itself, and compares what was reported with short logs of strings. Log vectors owned by the
 * tests collect rotation hooks, delegate calls and notices in the order they came, so one
 * comparison proves both content and order. The last two tests send Qt events to the host widget
 * instead, covering the step from mouse and wheel to touches and notches. NotificationCenter and
 * PlatformServices are shared objects that outlast a test, so observers are removed and the
 * services reset around their use.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ShownHost.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PlatformServices.h"
#include "ui/KeyboardLog.h"
#include "ui/UiHarness.h"
#include "wait/WaitFor.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

// Rectangles are compared as text so that a failure prints readable numbers. %g drops trailing
// zeros, giving "(0,20,480,300)" for whole values, and keeps six significant digits, so a tiny
// rounding error does not show.
std::string str(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g,%g,%g,%g)", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return buf;
}
using foundation::Notification;
using foundation::NotificationCenter;

// A screen that may turn to the orientations of its mask and logs rotation hooks.
class Turning : public ViewController {
public:
    // The log is borrowed, not owned. One log may serve several screens, as in the rotation test,
    // where its order then covers both.
    Turning(int mask, Log* log) : mask_(mask), log_(log) {}
    int supportedInterfaceOrientations() override { return mask_; }
    // The argument is the orientation being turned to, while didRotate gets the one left behind: a
    // turn from 1 to 3 logs "willRotate 3", then "didRotate 1".
    void willRotateToInterfaceOrientation_duration(int o, double) override {
        log_->push_back("willRotate " + std::to_string(o));
    }
    void didRotateFromInterfaceOrientation(int o) override { log_->push_back("didRotate " + std::to_string(o)); }

private:
    int mask_;
    Log* log_;
};

// Takes typed text, as a text field will.
class Input : public View {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
    // One entry is kept per call, so the test sees how the text was cut up: typing "北京" must
    // arrive as two insertions.
    void insertText(const std::string& t) override { typed.push_back(t); }
    // Adds a mark instead of taking the last entry away, which keeps a deletion visible in the
    // order of keys.
    void deleteBackward() override { typed.push_back("<del>"); }
    std::vector<std::string> typed;
};

// Upright coordinates stay those of the portrait screen, 320 by 480, whatever way the interface is
// turned. In portrait the keyboard's top is 480 - 216 = 264. Turned to landscape right it is a
// strip 162 wide along the left edge, and to landscape left one along the right edge, from 320 -
// 162 = 158.
TEST(WindowTest, KeyboardFollowsTheFirstResponderWithFramesInUprightCoordinates) {
    test::UiHarness h;
    Log rot;
    auto root = std::make_shared<Turning>(kOrientationMaskAllButUpsideDown, &rot);
    h.start(root);
    test::KeyboardLog k;
    auto input = std::make_shared<Input>(Rect(10, 10, 200, 30));
    root->view()->addSubview(input);
    EXPECT_FALSE(h.type("x")) << "no first responder";
    ASSERT_TRUE(input->becomeFirstResponder());
    EXPECT_TRUE(Keyboard::isVisible(h.window()));
    EXPECT_TRUE(h.type("北京"));
    EXPECT_TRUE(h.pressReturn());
    EXPECT_TRUE(h.deleteBackward());
    EXPECT_EQ(input->typed, (std::vector<std::string>{"北", "京", "\n", "<del>"}));
    input->resignFirstResponder();
    EXPECT_FALSE(Keyboard::isVisible(h.window()));

    // The turn happens with the keyboard down, so the log gets no entry from it; the next one
    // comes from the focus.
    ASSERT_TRUE(h.rotateDevice(kOrientationLandscapeRight));
    input->becomeFirstResponder();
    input->removeFromSuperview();  // a responder that leaves the window gives the keyboard up
    ASSERT_TRUE(h.rotateDevice(kOrientationLandscapeLeft));
    root->view()->addSubview(input);
    input->becomeFirstResponder();
    // The keyboard's slide has to end before pixels are read. In the turned window, 320 high, its
    // top is then at 320 - 162 = 158, so y 159.5 is just inside it and y 150 just above.
    h.advance(kKeyboardAnimationMs);
    EXPECT_TRUE(test::UiHarness::near(h.pixel({240, 159.5}), Color::rgb(0xD1D4D9)))
        << "the keyboard is drawn at the bottom (its ground above the first row of keys)";
    EXPECT_TRUE(test::UiHarness::near(h.pixel({240, 150}), whiteColor())) << "and not above";
    // Will-hide ends out of sight beyond the interface's bottom edge.
    EXPECT_EQ(k.log, (Log{"show (0,264,320,216)", "hide (0,480,320,216)", "show (0,0,162,480)",
                          "hide (-162,0,162,480)", "show (158,0,162,480)"}));
}

TEST(WindowTest, RotationAsksTheRootAndLaysTheWindowOutAgain) {
    test::UiHarness h;
    Log log;
    auto upright = std::make_shared<Turning>(kOrientationMaskPortrait, &log);
    h.start(upright);
    // A root whose mask lacks the new orientation makes the turn fail as a whole: no hook runs and
    // the status bar stays as it was.
    EXPECT_FALSE(h.rotateDevice(kOrientationLandscapeRight));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Application::shared().statusBarOrientation(), 1);

    // Bit n of the mask stands for orientation n. Bits 1 and 3 allow portrait and landscape right,
    // so landscape left, whose bit is 4, is refused below.
    auto turning = std::make_shared<Turning>((1 << 1) | (1 << 3), &log);
    h.window().setRootViewController(turning);
    auto bar = std::make_shared<View>(Rect(0, 400, 320, 60));
    // With the top margin flexible the gap below the bar stays fixed, here at zero: 400 + 60 is
    // the full 460 of the view under the status bar. In the turned view of 300 the bar lands at
    // 300 - 60 = 240.
    bar->setAutoresizingMask(kFlexibleWidth | kFlexibleTopMargin);
    turning->view()->addSubview(bar);
    EXPECT_FALSE(h.rotateDevice(kOrientationLandscapeLeft)) << "not in the mask";
    ASSERT_TRUE(h.rotateDevice(kOrientationLandscapeRight));
    EXPECT_EQ(log, (Log{"willRotate 3", "didRotate 1"}));
    EXPECT_EQ(h.window().bounds().size.width, 480);
    EXPECT_EQ(Application::shared().statusBarOrientation(), 3);
    EXPECT_EQ(str(turning->view()->frame()), "(0,20,480,300)");
    EXPECT_EQ(str(bar->frame()), "(0,240,480,60)") << "kept to the bottom, stretched across";
    // The application frame is given in upright coordinates too. The status bar now runs along a
    // long side, so its 20 points come off the width: 320 - 20 = 300.
    EXPECT_EQ(str(Screen::applicationFrame()), "(0,0,300,480)");
    EXPECT_FALSE(h.rotateDevice(5)) << "face up leaves the interface as it is";
    EXPECT_EQ(h.window().interfaceOrientation(), 3);
}

TEST(WindowTest, TallScreenIsTallerAndSoIsTheKeyboardsPlace) {
    test::UiHarness h({.tall = true});
    h.start(std::make_shared<ViewController>());
    EXPECT_EQ(str(h.window().bounds()), "(0,0,320,568)");
    EXPECT_EQ(Screen::currentModeSize().height, 1136);
    // The keyboard keeps its height and moves down with the taller screen: 568 - 216 = 352. Pixels
    // are twice the points, hence 1136.
    EXPECT_EQ(str(Keyboard::frameForOrientation(1)), "(0,352,320,216)");
    EXPECT_EQ(h.screenshot().pixelHeight(), 1136);
}

// Writes to the same log as the notification observers, which is what lets the test see that the
// delegate hears of a change before they do.
struct Delegate : ApplicationDelegate {
    Log* log;
    explicit Delegate(Log* l) : log(l) {}
    void applicationWillResignActive() override { log->push_back("resign"); }
    void applicationDidEnterBackground() override { log->push_back("background"); }
    void applicationWillEnterForeground() override { log->push_back("foreground"); }
    void applicationDidBecomeActive() override { log->push_back("active"); }
};

TEST(WindowTest, BackgroundAndForegroundReachTheDelegateAndTheObservers) {
    test::UiHarness h;
    h.start(std::make_shared<ViewController>());
    Log log;
    Delegate d(&log);
    Application::shared().setDelegate(&d);
    // Its address alone serves as the observer's identity; the value is not used. Both observers
    // share it, so one removeObserver call takes them off together.
    int token = 0;
    NotificationCenter::defaultCenter().addObserver(&token, kApplicationDidEnterBackgroundNotification,
                                                    [&](const Notification&) { log.push_back("note:background"); });
    NotificationCenter::defaultCenter().addObserver(&token, kApplicationWillEnterForegroundNotification,
                                                    [&](const Notification&) { log.push_back("note:foreground"); });
    h.enterBackground();
    h.enterBackground();  // already there
    EXPECT_EQ(Application::shared().applicationState(), ApplicationState::Background);
    h.enterForeground();
    EXPECT_EQ(log, (Log{"resign", "background", "note:background", "foreground", "note:foreground", "active"}));
    // The lambdas hold the local log by reference and the centre lives on, so they have to go
    // before the test returns.
    NotificationCenter::defaultCenter().removeObserver(&token);
}

TEST(WindowTest, PlatformServicesOpenOnlyWebAddressesAndRecordCalls) {
    auto& s = PlatformServices::shared();
    s.reset();
    const struct {
        const char* url;
        bool opens;
    } urls[] = {
        {"http://127.0.0.1:8080/help.html", true}, {"https://example.com/a?b=1", true},
        {"HTTPS://EXAMPLE.COM", true},               {"ftp://example.com/x", false},
        {"javascript:alert(1)", false},              {"file:///etc/passwd", false},
        {"http://", false},                          {"tel:10086", false},
        {"", false},
    };
    // Offscreen no browser shows a page: taken addresses are only recorded.
    for (const auto& u : urls)
        EXPECT_EQ(s.openURL(u.url), u.opens ? PlatformServices::Opening::NoBrowser : PlatformServices::Opening::Refused)
            << u.url;
    EXPECT_EQ(s.openedURLs().size(), 3u);
    EXPECT_TRUE(s.makeCall("+86 10-8888 6666"));
    // Refused numbers and messages leave no record, so one call and one message remain. Plus,
    // spaces and hyphens pass in a number; a semicolon or an empty number does not.
    EXPECT_FALSE(s.makeCall("10086;reboot"));
    EXPECT_FALSE(s.makeCall(""));
    EXPECT_TRUE(s.sendMessage({"10086", "13800138000"}, "你好"));
    EXPECT_FALSE(s.sendMessage({}, "x"));
    ASSERT_EQ(s.calls().size(), 1u);
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].body, "你好");
    int notes = 0, token = 0;
    NotificationCenter::defaultCenter().addObserver(&token, kVolumeDidChangeNotification,
                                                    [&](const Notification&) { ++notes; });
    // Clamped to 1.0 before it is compared with the current volume. This first call therefore
    // gives the one notice, and the next call finds the value already there.
    s.setOutputVolume(2.0f);
    s.setOutputVolume(1.0f);  // unchanged after clamping: no notice
    EXPECT_EQ(s.outputVolume(), 1.0f);
    EXPECT_EQ(notes, 1);
    NotificationCenter::defaultCenter().removeObserver(&token);
    s.setApplicationIconBadgeNumber(-3);
    EXPECT_EQ(s.applicationIconBadgeNumber(), 0);
    s.setIdleTimerDisabled(true);
    EXPECT_TRUE(s.idleTimerDisabled());
}

// An address goes to the browser whole, as the one argument of the desktop's opener:
// nothing in it is read by a shell. A stand-in opener on the path records what it got.
TEST(WindowTest, TheDesktopsOpenerGetsTheAddressAsItsOneArgument) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("pellox-opener-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path got = dir / "got", opener = dir / "xdg-open";
    {
        std::ofstream script(opener);
        // The script writes the count of its arguments, a newline and the first argument to a
        // ".part" file, then renames it. The rename makes the result appear complete, so the wait
        // below may read it as soon as it exists.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" << got.string() << ".part'\nprintf '%s' \"$1\" >> '"
               << got.string() << ".part'\nmv '" << got.string() << ".part' '" << got.string() << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // Copied to a string because setenv may invalidate the pointer from getenv; the copy is needed
    // again to restore the path.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
    // Carries characters that a shell would expand, split on or treat as a comment, so a detour
    // through one would change the text or the argument count.
    const std::string url = "http://example.com/a?q=$(id)&r='x';ls%20-l#z";
    auto& s = PlatformServices::shared();
    s.reset();
    s.setBrowser(PlatformServices::openInDesktopBrowser);
    EXPECT_EQ(s.openURL(url), PlatformServices::Opening::InBrowser);
    EXPECT_EQ(s.openURL("javascript:alert(1)"), PlatformServices::Opening::Refused);
    // The opener is a process of its own and may still be writing when openURL returns.
    ASSERT_TRUE(test::waitFor([&] { return std::filesystem::exists(got); }));
    std::ifstream in(got);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "1\n" + url);
    // No opener on the path: the address is recorded, and no browser took it.
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(s.openURL(url), PlatformServices::Opening::NoBrowser);
    // Both taken addresses are recorded, whether a browser opened or not; the refused one in
    // between is absent.
    EXPECT_EQ(s.openedURLs(), (std::vector<std::string>{url, url}));
    ::setenv("PATH", path.c_str(), 1);
    s.reset();
    std::filesystem::remove_all(dir);
}

TEST(WindowTest, OnADisplayTheMouseActsAsOneFinger) {
    test::UiHarness h;
    auto root = std::make_shared<ViewController>();
    h.start(root);
    auto button = std::make_shared<Button>(Rect(100, 100, 80, 40));
    button->setTitle_forState("放大", kControlStateNormal);
    int clicks = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&] { ++clicks; });
    root->view()->addSubview(button);
    QWidget* host = shownHost(h);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->size(), QSize(320, 480));
    // Across, 100 + 80 / 2 = 140; down, 20 for the status bar + 100 + 40 / 2 = 140.
    const QPointF at(140, 140);  // the button's centre in the window
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the highlight can be checked between press and
    // release without waiting.
    QApplication::sendEvent(host, &press);
    EXPECT_TRUE(button->isHighlighted());
    QApplication::sendEvent(host, &release);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(h.findByText("放大"), button.get());
}

// A view that keeps the wheel's notches, where the pointer was.
struct WheelView : View {
    using View::View;
    // Returned by scrollWheel: true uses the turn up, false passes it on to the superview. The
    // turn is recorded either way.
    bool takes = true;
    std::vector<std::pair<Point, int>> turns;
    bool scrollWheel(const Point& at, int notches) override {
        turns.emplace_back(at, notches);
        return takes;
    }
};

TEST(WindowTest, OnADisplayTheWheelGoesByWholeNotchesToTheViewUnderThePointer) {
    test::UiHarness h;
    auto root = std::make_shared<ViewController>();
    h.start(root);
    auto outer = std::make_shared<WheelView>(Rect(0, 100, 320, 200));
    auto inner = std::make_shared<WheelView>(Rect(100, 50, 100, 100));
    outer->addSubview(inner);
    root->view()->addSubview(outer);
    QWidget* host = shownHost(h);
    ASSERT_NE(host, nullptr);
    // Asked of the view rather than written out, so that the status bar and both nested offsets
    // are counted in.
    const Point innerOrigin = inner->convertPoint_toView({0, 0}, nullptr);
    auto turn = [&](QPointF at, int delta) {
        QWheelEvent wheel(at, host->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(host, &wheel);
    };
    struct Row {
        const char* what;
        int delta;
        int notches;  // 0: none yet
    };
    // The rows depend on their order: Qt counts 120 to a notch, and the 15 of the third row stays
    // pending until the 105 of the fourth completes 120.
    const Row rows[] = {
        {"a notch forward", 120, 1},
        {"two back", -240, -2},
        {"a fine wheel's eighth of a notch waits", 15, 0},
        {"until the turns make a notch", 105, 1},
    };
    const QPointF at(innerOrigin.x + 30, innerOrigin.y + 40);
    for (const Row& row : rows) {
        inner->turns.clear();
        turn(at, row.delta);
        if (row.notches == 0) {
            EXPECT_TRUE(inner->turns.empty()) << row.what;
            continue;
        }
        ASSERT_EQ(inner->turns.size(), 1u) << row.what;
        EXPECT_EQ(inner->turns[0].second, row.notches) << row.what;
        EXPECT_NEAR(inner->turns[0].first.x, 30, 1e-9) << row.what << ": in the view's own points";
        EXPECT_NEAR(inner->turns[0].first.y, 40, 1e-9) << row.what;
    }
    EXPECT_TRUE(outer->turns.empty()) << "the view under the pointer used them";

    // A view that does not use the wheel leaves it to its superview.
    inner->takes = false;
    // The same spot is reported again in the superview's own points: 100 + 30 = 130 across and 50
    // + 40 = 90 down.
    turn(at, 120);
    ASSERT_EQ(outer->turns.size(), 1u);
    EXPECT_NEAR(outer->turns[0].first.x, 130, 1e-9);
    EXPECT_NEAR(outer->turns[0].first.y, 90, 1e-9);
}


}  // namespace
}  // namespace pellox::ui
