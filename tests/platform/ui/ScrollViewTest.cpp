#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/scroll/PageControl.h"
#include "platform/ui/scroll/ScrollView.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

// Logs the delegate's events; runs of did-scroll count as one line.
struct ScrollLog : ScrollViewDelegate {
    Log log;
    int scrolls = 0;
    double minY = 0, maxY = 0;
    void note(const std::string& s) {
        if (s == "scroll" && !log.empty() && log.back() == "scroll") return;
        log.push_back(s);
    }
    void scrollViewDidScroll(ScrollView& s) override {
        ++scrolls;
        minY = std::min(minY, s.contentOffset().y);
        maxY = std::max(maxY, s.contentOffset().y);
        note("scroll");
    }
    void scrollViewWillBeginDragging(ScrollView&) override { note("willBeginDragging"); }
    void scrollViewDidEndDragging_willDecelerate(ScrollView&, bool d) override {
        note(d ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { note("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("didEndScrollingAnimation"); }
    Log take() { return std::exchange(log, {}); }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        rootView = &h.startPlainScreen();
    }
    // A scroll view filling the top 300 points of the screen (window y 20 to 320).
    std::shared_ptr<ScrollView> add(const Size& content) {
        auto s = std::make_shared<ScrollView>(Rect(0, 0, 320, 300));
        s->setContentSize(content);
        s->setDelegate(&events);
        rootView->addSubview(s);
        return s;
    }
    bool settled(ScrollView& s) { return !s.isDecelerating() && !s.isDragging(); }

    test::UiHarness h;
    View* rootView = nullptr;
    ScrollLog events;
};

TEST_F(ScrollViewTest, PagingSnapsPastHalfAPageAndReturnsFromAShorterDrag) {
    auto pager = add({960, 300});
    pager->setPagingEnabled(true);
    // A slow drag of 180 points (more than half of 320) turns the page.
    h.drag({250, 150}, {70, 150});
    EXPECT_EQ(pager->contentOffset().x, 180) << "the content follows the finger";
    EXPECT_EQ(events.take(),
              (Log{"willBeginDragging", "scroll", "didEndDragging(decelerate)", "willBeginDecelerating"}));
    h.advance(kScrollSnapMs - 16);
    EXPECT_GT(pager->contentOffset().x, 300);
    EXPECT_TRUE(pager->isDecelerating());
    h.advance(16);
    EXPECT_EQ(pager->contentOffset().x, 320);
    EXPECT_EQ(events.take(), (Log{"scroll", "didEndDecelerating"}));

    // 100 points is less than half a page: back to where it was.
    h.drag({250, 150}, {150, 150});
    h.advance(kScrollSnapMs);
    EXPECT_EQ(pager->contentOffset().x, 320);
    EXPECT_EQ(events.take(), (Log{"willBeginDragging", "scroll", "didEndDragging(decelerate)", "willBeginDecelerating",
                                  "scroll", "didEndDecelerating"}));

    // A quick flick of 80 points turns the page in its direction, one page only.
    h.swipe({250, 150}, {170, 150}, 100, 5);
    h.advance(kScrollSnapMs);
    EXPECT_EQ(pager->contentOffset().x, 640);
    // At the last page a drag further pulls less than the finger and comes back.
    h.drag({250, 150}, {50, 150});
    EXPECT_GT(pager->contentOffset().x, 640);
    EXPECT_LT(pager->contentOffset().x, 640 + 200 / 2);
    h.advance(kScrollSnapMs);
    EXPECT_EQ(pager->contentOffset().x, 640);
}

// A pager of many pages in three slots: whenever the content passes a page, the pages
// move along by one and the offset comes back to the middle slot.
struct ThreeSlots : ScrollViewDelegate {
    int page = 0;
    void scrollViewDidScroll(ScrollView& s) override {
        const double d = s.contentOffset().x - 320;
        if (d >= 320) {
            ++page;
            s.setContentOffset({s.contentOffset().x - 320, 0});
        } else if (d <= -320) {
            --page;
            s.setContentOffset({s.contentOffset().x + 320, 0});
        }
    }
};

TEST_F(ScrollViewTest, ContentMovedByCodeDuringADragOrASnapMovesOnFromThere) {
    auto pager = add({960, 300});
    pager->setPagingEnabled(true);
    ThreeSlots slots;
    pager->setDelegate(&slots);
    pager->setContentOffset({320, 0});
    // 600 points to the left, slowly: one page passes under the finger, then most of
    // another.
    h.drag({310, 150}, {-290, 150});
    EXPECT_EQ(slots.page, 1);
    EXPECT_EQ(pager->contentOffset().x, 600) << "the finger kept its place on the content";
    h.advance(kScrollSnapMs);
    EXPECT_EQ(slots.page, 2) << "the snap turned the next page, and the pages moved along";
    EXPECT_EQ(pager->contentOffset().x, 320);
    EXPECT_FALSE(pager->isDecelerating());
}

TEST_F(ScrollViewTest, AFlickDeceleratesAndBouncesBackFromTheEnd) {
    auto list = add({320, 3000});
    h.swipe({160, 250}, {160, 100}, 100, 5);  // 1500 points per second upwards
    const double atLift = list->contentOffset().y;
    EXPECT_TRUE(list->isDecelerating());
    EXPECT_TRUE(list->indicatorsVisible());
    h.advance(200);
    EXPECT_GT(list->contentOffset().y, atLift) << "the content goes on after the finger lifted";
    ASSERT_TRUE(h.advanceUntil([&] { return settled(*list); }));
    const double rest = list->contentOffset().y;
    EXPECT_NEAR(rest, atLift + 1500 * 0.499, 25) << "it slows at the normal rate";
    EXPECT_EQ(events.log.back(), "didEndDecelerating");
    EXPECT_FALSE(list->indicatorsVisible());

    // A hard flick towards the end runs past it and is pulled back to the last offset.
    events.maxY = 0;
    list->setContentOffset({0, 2500});
    h.swipe({160, 250}, {160, 50}, 100, 5);
    ASSERT_TRUE(h.advanceUntil([&] { return settled(*list); }));
    EXPECT_GT(events.maxY, 2700) << "overshoot";
    EXPECT_EQ(list->contentOffset().y, 2700) << "3000 - 300";
}

TEST_F(ScrollViewTest, PullingPastTheTopStretchesAndSpringsBack) {
    auto list = add({320, 1000});
    h.drag({160, 60}, {160, 260});  // 200 points down at the top
    const double pulled = list->contentOffset().y;
    EXPECT_LT(pulled, -20);
    EXPECT_GT(pulled, -120) << "the content follows less than the finger";
    ASSERT_TRUE(h.advanceUntil([&] { return settled(*list); }, 2000));
    EXPECT_EQ(list->contentOffset().y, 0);
    EXPECT_EQ(events.log.back(), "didEndDecelerating");

    // Without bouncing the content stops at the edge.
    list->setBounces(false);
    h.drag({160, 60}, {160, 260});
    EXPECT_EQ(list->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, OffsetsSetByCodeAndTheInset) {
    auto list = add({320, 1000});
    list->setContentOffset({0, 100});
    EXPECT_EQ(events.take(), (Log{"scroll"}));
    list->setContentOffset_animated({0, 400}, true);
    h.advance(kScrollAnimationMs / 2);
    EXPECT_GT(list->contentOffset().y, 100);
    EXPECT_LT(list->contentOffset().y, 400);
    h.advance(kScrollAnimationMs / 2);
    EXPECT_EQ(list->contentOffset().y, 400);
    EXPECT_EQ(events.take(), (Log{"scroll", "didEndScrollingAnimation"}));

    // A finger on the moving content stops it where it is; lifting leaves it there.
    list->setContentOffset_animated({0, 0}, true);
    h.advance(100);
    const double stopped = list->contentOffset().y;
    h.tap({160, 150});
    h.advance(kScrollAnimationMs);
    EXPECT_EQ(list->contentOffset().y, stopped);

    list->setContentInset({50, 0, 100, 0});
    EXPECT_EQ(list->verticalRange().min, -50);
    EXPECT_EQ(list->verticalRange().max, 1000 + 100 - 300);
    list->scrollRectToVisible_animated(Rect(0, 900, 10, 50), false);
    EXPECT_EQ(list->contentOffset().y, 950 - 300);
}

TEST_F(ScrollViewTest, AListInsideAPagerTakesVerticalDragsAndLeavesSidewaysOnesToThePager) {
    auto pager = add({640, 300});
    pager->setPagingEnabled(true);
    ScrollLog inner;
    auto list = std::make_shared<ScrollView>(Rect(0, 0, 320, 300));
    list->setContentSize({320, 2000});
    list->setDelegate(&inner);
    pager->addSubview(list);

    h.drag({160, 250}, {160, 100});
    EXPECT_EQ(list->contentOffset().y, 150);
    EXPECT_EQ(pager->contentOffset().x, 0);
    h.drag({250, 150}, {50, 160});
    h.advance(kScrollSnapMs);
    EXPECT_EQ(pager->contentOffset().x, 320);
    EXPECT_EQ(list->contentOffset().y, 150) << "the sideways drag left the list alone";
    EXPECT_EQ(inner.log, (Log{"willBeginDragging", "scroll", "didEndDragging"}));

    // Content that fits does not move unless told to bounce.
    auto fits = add({320, 300});
    h.drag({160, 250}, {160, 100});
    EXPECT_EQ(fits->contentOffset().y, 0);
}

// The wheel over a list: a row a notch, within the list's edges, told as a scroll; over
// content that fits or a sideways pager it goes on to the list or view around it.
TEST_F(ScrollViewTest, TheWheelScrollsTheListUnderThePointerARowANotch) {
    auto list = add({320, 1000});
    auto label = std::make_shared<Label>(Rect(10, 10, 200, 30));
    list->addSubview(label);  // the pointer over the list's content
    h.wheel({100, 60}, -2);
    EXPECT_EQ(list->contentOffset().y, 2 * kScrollWheelNotch) << "turned toward the user: on down the list";
    EXPECT_EQ(events.take(), (Log{"scroll"}));
    h.wheel({100, 60}, 1);
    EXPECT_EQ(list->contentOffset().y, kScrollWheelNotch);
    h.wheel({100, 60}, 5);
    EXPECT_EQ(list->contentOffset().y, 0) << "not past the top";
    h.wheel({100, 60}, -100);
    EXPECT_EQ(list->contentOffset().y, 1000 - 300) << "nor past the end";

    // A glide under way stops where the wheel finds it and ends as a glide ends.
    list->setContentOffset({0, 0});
    events.take();
    h.swipe({160, 250}, {160, 100}, 100, 5);
    ASSERT_TRUE(list->isDecelerating());
    const double gliding = list->contentOffset().y;
    h.wheel({100, 60}, -1);
    EXPECT_FALSE(list->isDecelerating());
    EXPECT_EQ(list->contentOffset().y, gliding + kScrollWheelNotch);
    EXPECT_EQ(events.take().back(), "scroll");
    h.advance(500);
    EXPECT_EQ(list->contentOffset().y, gliding + kScrollWheelNotch);

    // A list inside a pager and content that fits: the list that can move takes it.
    list->removeFromSuperview();
    auto pager = add({640, 300});
    pager->setPagingEnabled(true);
    auto inner = std::make_shared<ScrollView>(Rect(0, 0, 320, 300));
    inner->setContentSize({320, 300});  // fits
    pager->addSubview(inner);
    auto outer = std::make_shared<ScrollView>(Rect(0, 0, 320, 300));
    outer->setContentSize({320, 900});
    rootView->insertSubview_atIndex(outer, 0);
    outer->addSubview(pager);
    h.wheel({100, 60}, -1);
    EXPECT_EQ(inner->contentOffset().y, 0);
    EXPECT_EQ(pager->contentOffset().x, 0) << "a sideways pager does not take the wheel";
    EXPECT_EQ(outer->contentOffset().y, kScrollWheelNotch) << "the list around them does";
}

TEST_F(ScrollViewTest, PageControlStepsByHalvesAndShowsTheCurrentDot) {
    auto dots = std::make_shared<PageControl>(Rect(60, 400, 200, 36));
    dots->setNumberOfPages(5);
    rootView->addSubview(dots);
    int changes = 0;
    dots->addTarget(ControlEvent::ValueChanged, [&] { ++changes; });
    h.tap({230, 438});  // the right half: one page on
    h.tap({230, 438});
    EXPECT_EQ(dots->currentPage(), 2);
    h.tap({90, 438});  // the left half: one page back
    EXPECT_EQ(dots->currentPage(), 1);
    EXPECT_EQ(changes, 3);
    dots->setCurrentPage(0);
    h.tap({90, 438});  // nothing before the first page
    EXPECT_EQ(dots->currentPage(), 0);
    EXPECT_EQ(changes, 3) << "neither the set by code nor the tap that changed nothing";
    dots->setCurrentPage(9);
    EXPECT_EQ(dots->currentPage(), 4) << "kept to the pages";

    // The current dot is white, the others dimmed, centred in the control.
    const Point first = dots->convertPoint_toView({100 - 2 * 16, 18}, nullptr);
    const Point last = dots->convertPoint_toView({100 + 2 * 16, 18}, nullptr);
    rootView->setBackgroundColor(blackColor());
    EXPECT_GT(h.pixel(last).r, 0.9f);
    EXPECT_LT(h.pixel(first).r, 0.6f);
    EXPECT_GT(h.pixel(first).r, 0.1f);
    dots->setNumberOfPages(1);
    dots->setHidesForSinglePage(true);
    EXPECT_LT(h.pixel(last).r, 0.1f);
}

}  // namespace
}  // namespace pellox::ui
