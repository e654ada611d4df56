/*
 * Drives a segmented control, a switch, buttons and an activity indicator on a simulated screen,
 * and checks what they report and what they draw. A test hangs its control on the fixture's root
 * view, touches it or moves the harness clock, then reads the control's state, its animated frames
 * or the pixels of a screenshot. Touches and screenshots work in window coordinates, so rectangles
 * are converted from the control's own space first. A screenshot has two pixels to a point, hence
 * the doubling in the pixel helpers. gtest builds a new fixture for each test, so no control or
 * clock time carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Switch.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rootView = &h.startPlainScreen();
    }
    // The segment's rectangle is in the control's own space; converting to nullptr gives the
    // window point that a tap needs. It is worked out anew on each call, so it stays right after a
    // width change or a removal.
    Point segmentCenter(SegmentedControl& s, int i) {
        const Rect r = s.rectForSegmentAtIndex(i);
        return s.convertPoint_toView(rectCenter(r), nullptr);
    }

    test::UiHarness h;
    // Borrowed from the screen that h runs, so it must not be used once h is gone.
    View* rootView = nullptr;
};

TEST_F(ControlsTest, ASegmentedControlReportsEachUserChangeOnceAndNothingSetByCode) {
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"线路", "站点", "换乘"});
    seg->setFrame(Rect(10, 10, 300, 30));
    rootView->addSubview(seg);
    std::vector<int> changes;
    // The handler reads the index at the moment of the report, so the log also proves that the new
    // selection is in place before targets are called. Capturing seg by reference keeps the
    // control from owning itself through its own handler.
    seg->addTarget(ControlEvent::ValueChanged, [&] { changes.push_back(seg->selectedSegmentIndex()); });
    EXPECT_EQ(seg->selectedSegmentIndex(), kSegmentedControlNoSegment);

    h.tap(segmentCenter(*seg, 1));
    h.tap(segmentCenter(*seg, 1));  // already selected: no change
    seg->setSelectedSegmentIndex(0);  // by code: no report
    // The selection goes 1, then 0 by code, then 2. A report for the 0 would make the log 1, 0, 2.
    h.tap(segmentCenter(*seg, 2));
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));
    EXPECT_EQ(seg->text(), "换乘");

    // A finger that slides onto another segment before lifting changes nothing.
    h.drag(segmentCenter(*seg, 0), segmentCenter(*seg, 1), 100, 4, 0);
    seg->setEnabled_forSegmentAtIndex(false, 0);
    h.tap(segmentCenter(*seg, 0));
    // One count covers two gestures: neither the drag across segments nor the tap on the disabled
    // segment may add to the two reports so far.
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);

    // Momentary: every tap reports, nothing stays selected.
    seg->setMomentary(true);
    // Starts the momentary part with nothing selected. If a tap left segment 1 selected, the
    // second tap there would be no change and the count would stop at 3, not 4.
    seg->setSelectedSegmentIndex(kSegmentedControlNoSegment);
    h.tap(segmentCenter(*seg, 1));
    h.tap(segmentCenter(*seg, 1));
    EXPECT_EQ(changes.size(), 4u);

    // Segments of fixed width keep it; the others share the rest.
    seg->setWidth_forSegmentAtIndex(60, 0);
    EXPECT_EQ(seg->rectForSegmentAtIndex(0).size.width, 60);
    // 300 points less the fixed 60 leave 240, shared by two segments: 120 each.
    EXPECT_EQ(seg->rectForSegmentAtIndex(2).size.width, 120);
    seg->removeSegmentAtIndex_animated(0, false);
    EXPECT_EQ(seg->numberOfSegments(), 2);
    EXPECT_EQ(seg->titleForSegmentAtIndex(0), "站点");
}

TEST_F(ControlsTest, ASwitchTurnsOverOnATapOrWhereTheKnobIsLetGo) {
    auto sw = std::make_shared<Switch>(Rect(200, 100, 10, 10));
    rootView->addSubview(sw);
    EXPECT_EQ(sw->frame().size.width, kSwitchWidth) << "the size is the switch's own";
    int changes = 0;
    sw->addTarget(ControlEvent::ValueChanged, [&] { ++changes; });
    ASSERT_TRUE(h.tap(*sw));
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(changes, 1);
    sw->setOn_animated(false, true);
    EXPECT_EQ(changes, 1) << "set by code";
    // Lets the slide back to off run out, so that the next tap finds the knob at rest and half the
    // animation time catches it between its two ends.
    h.advance(kSwitchAnimationMs);

    // The knob slides on the interface clock.
    ASSERT_TRUE(h.tap(*sw));
    h.advance(kSwitchAnimationMs / 2);
    // Takes the knob to be the switch's first subview, so a change in the order of subviews breaks
    // this test. The presentation frame is the one shown in mid-slide.
    const View* knob = sw->subviews().front().get();
    EXPECT_GT(knob->presentationFrame().origin.x, 5);
    EXPECT_LT(knob->presentationFrame().origin.x, kSwitchWidth - kSwitchHeight - 5);
    h.advance(kSwitchAnimationMs / 2);
    EXPECT_EQ(knob->presentationFrame().origin.x, kSwitchWidth - kSwitchHeight);

    // Dragging the knob back past the middle turns it off; a short drag leaves it on.
    const Point on = sw->convertPoint_toView({kSwitchWidth - 10, 13}, nullptr);
    h.drag(on, {on.x - 15, on.y}, 100, 4, 0);
    EXPECT_TRUE(sw->isOn());
    h.drag(on, {on.x - 45, on.y}, 100, 4, 0);
    EXPECT_FALSE(sw->isOn());
    // Two taps and the long drag make three; the change by code and the short drag add nothing.
    EXPECT_EQ(changes, 3);
    sw->setEnabled(false);
    h.tap(*sw);
    EXPECT_FALSE(sw->isOn());
}

// A picture of one colour.
Image swatch(const Color& c) {
    return imageDrawn({20, 20}, 2, [&](Canvas& canvas) { canvas.fillRect(Rect(0, 0, 20, 20), c); });
}

// Colour a to the fraction k over white, as the screen shows it.
Color overWhite(const Color& a, float k) {
    // Each channel moves from white towards a: black with k = 0.5 gives 0.5 grey, k = 1 gives a
    // itself and k = 0 white. The alpha of a is not used.
    return {1 - (1 - a.r) * k, 1 - (1 - a.g) * k, 1 - (1 - a.b) * k, 1};
}

// The darkest pixel of the rectangle (window points), by the sum of its channels.
Color darkest(test::UiHarness& h, const Rect& r) {
    const Image shot = h.screenshot();
    // Starting from white means that an empty or all-white rectangle gives white. On a tie the
    // first pixel found stays.
    Color best{1, 1, 1, 1};
    for (int y = int(r.origin.y * 2); y < int(r.maxY() * 2); ++y) {
        for (int x = int(r.origin.x * 2); x < int(r.maxX() * 2); ++x) {
            const Color c = colorAt(shot, x, y);
            if (c.r + c.g + c.b < best.r + best.g + best.b) best = c;
        }
    }
    return best;
}

// Disabled, a button shows its disabled state's title colour, image or background where
// it has one, and else the normal one dimmed; enabled it shows the normal one as it is.
TEST_F(ControlsTest, ADisabledButtonDrawsItsNormalLookDimmedUnlessItHasADisabledOne) {
    const Color blue = Color::rgb(0x0000FF), green = Color::rgb(0x00A000), red = Color::rgb(0xFF0000);
    struct Case {
        const char* what;
        std::function<void(Button&)> make;
        // Edges of letters blend ink with the ground, so the darkest pixel is the one nearest the
        // full ink. That lets one measure serve titles, images and backgrounds.
        Color enabled, disabled;  // the darkest pixel of the button
    };
    const Case cases[] = {
        {"title, normal colour only",
         [](Button& b) {
             b.setTitle_forState("上一个", kControlStateNormal);
             b.setTitleColor_forState(blackColor(), kControlStateNormal);
         },
         blackColor(), overWhite(blackColor(), kControlDisabledAlpha)},
        {"title with a disabled colour",
         [&](Button& b) {
             b.setTitle_forState("上一个", kControlStateNormal);
             b.setTitleColor_forState(blackColor(), kControlStateNormal);
             b.setTitleColor_forState(red, kControlStateDisabled);
         },
         blackColor(), red},
        {"image, normal only", [&](Button& b) { b.setImage_forState(swatch(blue), kControlStateNormal); }, blue,
         overWhite(blue, kControlDisabledAlpha)},
        {"image with a disabled one",
         [&](Button& b) {
             b.setImage_forState(swatch(blue), kControlStateNormal);
             b.setImage_forState(swatch(green), kControlStateDisabled);
         },
         blue, green},
        {"background, normal only", [&](Button& b) { b.setBackgroundImage_forState(swatch(blue), kControlStateNormal); },
         blue, overWhite(blue, kControlDisabledAlpha)},
        {"background with a disabled one",
         [&](Button& b) {
             b.setBackgroundImage_forState(swatch(blue), kControlStateNormal);
             b.setBackgroundImage_forState(swatch(green), kControlStateDisabled);
         },
         blue, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = std::make_shared<Button>(Rect(40, 100, 110, 36));
        // overWhite reckons with a white ground, so the button brings its own instead of relying
        // on the root view's colour.
        button->setBackgroundColor(whiteColor());
        c.make(*button);
        rootView->addSubview(button);
        const Rect onScreen = button->convertRect_toView(button->bounds(), nullptr);
        EXPECT_TRUE(test::UiHarness::near(darkest(h, onScreen), c.enabled, 0.05f));
        button->setEnabled(false);
        EXPECT_TRUE(test::UiHarness::near(darkest(h, onScreen), c.disabled, 0.05f));
        // Enabling again must undo the dimming completely, not just stop it from growing.
        button->setEnabled(true);
        EXPECT_TRUE(test::UiHarness::near(darkest(h, onScreen), c.enabled, 0.05f));
        // The next case puts its button on the same frame, so this one has to go or both would be
        // in the picture.
        button->removeFromSuperview();
    }
}

// A disabled switch is dimmed whole, on or off, its knob too.
TEST_F(ControlsTest, ADisabledSwitchIsDimmedOnOrOff) {
    auto sw = std::make_shared<Switch>(Rect(100, 100, 0, 0));
    rootView->setBackgroundColor(whiteColor());
    rootView->addSubview(sw);
    const Rect onScreen = sw->convertRect_toView(sw->bounds(), nullptr);
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        sw->setOn(on);
        // Undoes the disabling of the pass before, so that the live picture is taken from an
        // enabled switch.
        sw->setEnabled(true);
        const Color liveDark = darkest(h, onScreen);
        sw->setEnabled(false);
        const Color dimDark = darkest(h, onScreen);
        // Even its darkest ink is faint: nothing of it reads as live.
        EXPECT_GT(dimDark.r + dimDark.g + dimDark.b, liveDark.r + liveDark.g + liveDark.b + 0.3f);
        // The check above shows that disabling lightened the darkest pixel; this one sets a floor,
        // with each of its channels above one half, so a strongly coloured pixel fails even if its
        // sum is high.
        EXPECT_GT(std::min({dimDark.r, dimDark.g, dimDark.b}), 0.5f);
    }
}

TEST_F(ControlsTest, TheActivityIndicatorTurnsOnTheClockAndHidesWhenStopped) {
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    rootView->addSubview(spinner);
    EXPECT_TRUE(spinner->isHidden()) << "stopped";
    EXPECT_EQ(spinner->bounds().size.width, 20);
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    h.advance(kActivityStepMs * 3);
    EXPECT_EQ(spinner->leadingSpoke(), 3);
    h.advance(kActivityStepMs * 10);
    // 3 + 10 = 13 steps end on spoke 1, so the count wraps after twelve.
    EXPECT_EQ(spinner->leadingSpoke(), 1);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    // The flag takes effect at once on a spinner that is already stopped, with no new start or
    // stop.
    EXPECT_FALSE(spinner->isHidden());
    spinner->setActivityIndicatorViewStyle(ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_EQ(spinner->bounds().size.width, 37);
}

}  // namespace
}  // namespace pellox::ui
