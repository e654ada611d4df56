#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
    Point segmentCenter(SegmentedControl& s, int i) {
        const Rect r = s.rectForSegmentAtIndex(i);
        return s.convertPoint_toView(rectCenter(r), nullptr);
    }

    test::UiHarness h;
    View* rootView = nullptr;
};

TEST_F(ControlsTest, ASegmentedControlReportsEachUserChangeOnceAndNothingSetByCode) {
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"线路", "站点", "换乘"});
    seg->setFrame(Rect(10, 10, 300, 30));
    rootView->addSubview(seg);
    std::vector<int> changes;
    seg->addTarget(ControlEvent::ValueChanged, [&] { changes.push_back(seg->selectedSegmentIndex()); });
    EXPECT_EQ(seg->selectedSegmentIndex(), kSegmentedControlNoSegment);

    h.tap(segmentCenter(*seg, 1));
    h.tap(segmentCenter(*seg, 1));  // already selected: no change
    seg->setSelectedSegmentIndex(0);  // by code: no report
    h.tap(segmentCenter(*seg, 2));
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));
    EXPECT_EQ(seg->text(), "换乘");

    // A finger that slides onto another segment before lifting changes nothing.
    h.drag(segmentCenter(*seg, 0), segmentCenter(*seg, 1), 100, 4, 0);
    seg->setEnabled_forSegmentAtIndex(false, 0);
    h.tap(segmentCenter(*seg, 0));
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);

    // Momentary: every tap reports, nothing stays selected.
    seg->setMomentary(true);
    seg->setSelectedSegmentIndex(kSegmentedControlNoSegment);
    h.tap(segmentCenter(*seg, 1));
    h.tap(segmentCenter(*seg, 1));
    EXPECT_EQ(changes.size(), 4u);

    // Segments of fixed width keep it; the others share the rest.
    seg->setWidth_forSegmentAtIndex(60, 0);
    EXPECT_EQ(seg->rectForSegmentAtIndex(0).size.width, 60);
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
    h.advance(kSwitchAnimationMs);

    // The knob slides on the interface clock.
    ASSERT_TRUE(h.tap(*sw));
    h.advance(kSwitchAnimationMs / 2);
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
    EXPECT_EQ(changes, 3);
    sw->setEnabled(false);
    h.tap(*sw);
    EXPECT_FALSE(sw->isOn());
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
    EXPECT_EQ(spinner->leadingSpoke(), 1);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    spinner->setActivityIndicatorViewStyle(ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_EQ(spinner->bounds().size.width, 37);
}

}  // namespace
}  // namespace pellox::ui
