// The check that a screen's controls lie clear of each other, on small made-up screens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TapTargets.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

// The parent keeps the button, so callers may drop the pointer returned. Frames are in the
// parent's coordinates, and a button added later lies above its earlier siblings, so the order of
// calls decides what covers what.
std::shared_ptr<Button> button(View& parent, const std::string& name, const Rect& frame) {
    auto b = std::make_shared<Button>(frame);
    b->setName(name);
    parent.addSubview(b);
    return b;
}

// Both names must stand in one message, in either order. The quotes are part of the search, so
// "small" is not found inside a longer name.
bool mentions(const std::vector<std::string>& faults, const std::string& a, const std::string& b) {
    for (const auto& f : faults)
        if (f.find('"' + a + '"') != std::string::npos && f.find('"' + b + '"') != std::string::npos) return true;
    return false;
}

TEST(TapTargets, ControlsSideBySideOrOnTheirBarPass) {
    test::UiHarness h;
    View& screen = h.startPlainScreen();
    button(screen, "a", Rect(10, 10, 40, 40));
    button(screen, "b", Rect(50, 10, 40, 40));  // edge to edge
    auto bar = button(screen, "bar", Rect(0, 400, 320, 44));
    button(*bar, "onBar", Rect(10, 2, 40, 40));  // held by its bar
    auto hidden = button(screen, "hidden", Rect(10, 10, 40, 40));
    hidden->setHidden(true);
    auto off = button(screen, "disabled", Rect(100, 100, 40, 40));
    off->setEnabled(false);
    button(screen, "offScreen", Rect(-100, 10, 40, 40));
    button(screen, "big", Rect(100, 200, 40, 40));
    // The icon covers the middle of big at (120, 220) and still passes, unlike the larger button
    // over a smaller one in the next test.
    button(screen, "iconOnBig", Rect(110, 210, 20, 20));  // a sibling on top, wholly inside
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(h.tapConflicts().empty()) << h.tapConflicts().front();
    EXPECT_EQ(tapTargets(h.window()).size(), 6u) << "a, b, the bar and its button, the icon on its button";
}

TEST(TapTargets, OverlapsAndCoveredMiddlesAreFaults) {
    test::UiHarness h;
    View& screen = h.startPlainScreen();
    button(screen, "zoomOut", Rect(270, 380, 40, 40));
    // The two share x 270 to 310 and y 396 to 420, and the middle of zoomOut at (290, 400) falls
    // in that part: two faults from one pair.
    button(screen, "toolbarSlot", Rect(256, 396, 64, 44));  // an untitled filler over it
    auto cover = std::make_shared<View>(Rect(0, 0, 100, 100));
    cover->setName("cover");
    screen.addSubview(cover);
    cover->setBackgroundColor(whiteColor());
    button(screen, "under", Rect(30, 30, 40, 40));
    // Added before the button, the cover would lie beneath it; brought to the front, it takes the
    // button's middle at (50, 50).
    screen.bringSubviewToFront(cover.get());
    button(screen, "small", Rect(200, 200, 20, 20));
    button(screen, "bigOnTop", Rect(190, 190, 40, 40));  // covers the smaller one whole
    const std::vector<std::string> faults = h.tapConflicts();
    EXPECT_TRUE(mentions(faults, "zoomOut", "toolbarSlot"));
    EXPECT_TRUE(mentions(faults, "under", "cover")) << "its middle is under a plain view";
    EXPECT_TRUE(mentions(faults, "small", "bigOnTop"));
    EXPECT_EQ(faults.size(), 5u) << "two overlaps, the two middles they take, the middle under the plain view";
}

TEST(TapTargets, AClippingAncestorCutsWhatShows) {
    test::UiHarness h;
    View& screen = h.startPlainScreen();
    auto panel = std::make_shared<View>(Rect(0, 0, 100, 100));
    panel->setClipsToBounds(true);
    screen.addSubview(panel);
    button(*panel, "cut", Rect(90, 0, 40, 40));  // shows only 10 points wide
    // Unclipped, cut would reach x = 130 and overlap this one by 30 points.
    button(screen, "beside", Rect(100, 0, 40, 40));
    EXPECT_TRUE(h.tapConflicts().empty());
}

TEST(TapTargets, WithAnAlertUpOnlyItsButtonsCount) {
    test::UiHarness h;
    View& screen = h.startPlainScreen();
    button(screen, "below", Rect(100, 200, 120, 44));
    auto alert = std::make_shared<AlertView>("标题", "内容", nullptr, "确定");
    alert->show();
    h.settle();
    const auto targets = tapTargets(h.window());
    // With no targets the loop below would pass without checking a thing.
    ASSERT_FALSE(targets.empty());
    for (const auto& t : targets) EXPECT_NE(t.view->name(), "below");
    EXPECT_TRUE(h.tapConflicts().empty());
}

}  // namespace
}  // namespace pellox::ui
