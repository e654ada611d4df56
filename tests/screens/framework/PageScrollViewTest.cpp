/*
 * Drives a paged scroll widget with swipes, drags, taps and direct calls, then checks which page
 * views sit in its slots, where the offset rests and what the data source was told. CountingPages
 * hands out the pages and records the callbacks, while the fixture reads the widget's state back
 * as slot numbers. place() has to run first, because the slot helpers and the swipes work on the
 * widget it stores. Among five pages the first rests in slot 0, the last in slot 2 and those
 * between in slot 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll/PageControl.h"
#include "screens/framework/Actor_Page_ScrollView.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

constexpr double kPageW = 320;
constexpr double kPageH = 400;

// Pages named "page<i>", each made once and kept, with what the widget told.
class CountingPages : public ActorPageScrollViewDataSource {
  public:
    explicit CountingPages(int n) : count(n) {}
    int numberOfPagesInPageScrollView(Actor_Page_ScrollView&) override { return count; }
    std::shared_ptr<ui::View> scrollView_viewForPageIndex(Actor_Page_ScrollView&, int index) override {
        // Counts requests answered from the map too, so zero proves that the widget asked for no
        // view at all.
        ++asks;
        auto& page = pages[index];
        if (!page) {
            page = std::make_shared<ui::View>();
            page->setName("page" + std::to_string(index));
            page->setBackgroundColor({0.1f * index, 0.5f, 0.2f, 1});
        }
        return page;
    }
    void scrollViewDidEndDecelerating_endIndex(Actor_Page_ScrollView&, int index) override { rests.push_back(index); }
    void scrollViewWillBegionDrag_dragPageIndex(Actor_Page_ScrollView&, int index) override { drags.push_back(index); }

    int count;
    int asks = 0;
    std::map<int, std::shared_ptr<ui::View>> pages;
    std::vector<int> rests;
    std::vector<int> drags;
};

class PageScrollViewTest : public ::testing::Test {
  protected:
    // The widget receives its data source before it joins the screen, so the first layout already
    // has pages. A second call makes the helpers follow the new widget.
    Actor_Page_ScrollView& place(CountingPages& pages) {
        widget = std::make_shared<Actor_Page_ScrollView>(ui::Rect{0, 0, kPageW, kPageH});
        widget->setDataSourceDelegate(&pages);
        h.startPlainScreen().addSubview(widget);
        h.settle();
        return *widget;
    }
    // Page name by slot, in slot order.
    std::vector<std::string> slots() {
        // Sorting by x gives slot order whatever the order of the subviews.
        std::vector<std::pair<double, std::string>> placed;
        for (const auto& page : widget->scrollView().subviews()) placed.emplace_back(page->frame().origin.x, page->name());
        std::sort(placed.begin(), placed.end());
        std::vector<std::string> names;
        for (const auto& [x, name] : placed) {
            // The cast below would hide a misplaced frame: x = 420 would also become slot 1. The
            // remainder, 100 here, exposes it.
            EXPECT_EQ(std::fmod(x, kPageW), 0) << name << " sits between slots";
            names.push_back(std::to_string(static_cast<int>(x / kPageW)) + ":" + name);
        }
        return names;
    }
    // Keeps the fraction, so an offset of 420 gives 1.3125 and a comparison with a whole slot also
    // proves that the scroll rests on a page edge.
    double offsetSlot() { return widget->scrollView().contentOffset().x / kPageW; }
    void swipeLeft() {
        // The finger travels 240 of the 320 points of a page, well over half. The wait that
        // follows lets the page come to rest before a test reads the slots.
        h.swipe({280, 200}, {40, 200});
        h.advanceUntil([&] { return !widget->scrollView().isDecelerating() && !widget->scrollView().isDragging(); });
    }
    void swipeRight() {
        h.swipe({40, 200}, {280, 200});
        h.advanceUntil([&] { return !widget->scrollView().isDecelerating() && !widget->scrollView().isDragging(); });
    }

    UiHarness h;
    std::shared_ptr<Actor_Page_ScrollView> widget;
};

TEST_F(PageScrollViewTest, FivePagesKeepTheirNeighboursInThreeSlots) {
    CountingPages pages(5);
    auto& w = place(pages);
    EXPECT_EQ(w.scrollView().contentSize(), (ui::Size{3 * kPageW, kPageH}));
    EXPECT_EQ(w.pageControl().numberOfPages(), 5);
    // The first page has no left neighbour: it takes slot 0, its right neighbour slot 1, and slot
    // 2 stays empty.
    EXPECT_EQ(slots(), (std::vector<std::string>{"0:page0", "1:page1"}));
    EXPECT_EQ(offsetSlot(), 0);

    swipeLeft();
    EXPECT_EQ(w.getCurrentPageIndex(), 1);
    EXPECT_EQ(slots(), (std::vector<std::string>{"0:page0", "1:page1", "2:page2"}));
    EXPECT_EQ(offsetSlot(), 1);
    // A rest reports the page arrived at, a drag the page it started from, so one turn from 0 to 1
    // leaves 1 and 0.
    EXPECT_EQ(pages.rests, (std::vector<int>{1}));
    EXPECT_EQ(pages.drags, (std::vector<int>{0}));
    EXPECT_EQ(w.pageControl().currentPage(), 1);

    swipeLeft();
    EXPECT_EQ(w.getCurrentPageIndex(), 2);
    // The pages move on by one slot while the offset stays at slot 1, which leaves room to swipe
    // either way again.
    EXPECT_EQ(slots(), (std::vector<std::string>{"0:page1", "1:page2", "2:page3"}));
    EXPECT_EQ(offsetSlot(), 1);

    swipeLeft();
    swipeLeft();
    EXPECT_EQ(w.getCurrentPageIndex(), 4);
    // The last page has no right neighbour, so it rests in slot 2 and slot 0 is empty.
    EXPECT_EQ(slots(), (std::vector<std::string>{"1:page3", "2:page4"}));
    EXPECT_EQ(offsetSlot(), 2);
    swipeLeft();
    EXPECT_EQ(w.getCurrentPageIndex(), 4) << "no page after the last";

    swipeRight();
    EXPECT_EQ(w.getCurrentPageIndex(), 3);
    EXPECT_EQ(slots(), (std::vector<std::string>{"0:page2", "1:page3", "2:page4"}));
    EXPECT_EQ(offsetSlot(), 1);
    EXPECT_LE(w.scrollView().subviews().size(), 3u);
}

TEST_F(PageScrollViewTest, OffsetsOfEachPageAsCurrent) {
    CountingPages pages(5);
    auto& w = place(pages);
    const struct {
        int page;
        double slot;
        std::vector<std::string> placed;
    } cases[] = {
        {0, 0, {"0:page0", "1:page1"}},
        {2, 1, {"0:page1", "1:page2", "2:page3"}},
        {4, 2, {"1:page3", "2:page4"}},
    };
    for (const auto& c : cases) {
        w.resetPageViewAtPageIndex(c.page);
        EXPECT_EQ(w.getCurrentPageIndex(), c.page);
        EXPECT_EQ(offsetSlot(), c.slot) << c.page;
        // The widget's own answer must agree with the real offset: page 4 in slot 2 gives 2 * 320
        // = 640.
        EXPECT_EQ(w.getPageViewOffSetAtPageIndex(c.page).x, c.slot * kPageW);
        EXPECT_EQ(slots(), c.placed) << c.page;
    }
}

TEST_F(PageScrollViewTest, OnePageNeverTurnsAndNoPagesLayNothingOut) {
    CountingPages one(1);
    auto& w = place(one);
    // A single page gets 321 points of content in a 320 point view, not three slots.
    EXPECT_EQ(w.scrollView().contentSize(), (ui::Size{kPageW + 1, kPageH}));
    swipeLeft();
    swipeRight();
    EXPECT_EQ(w.getCurrentPageIndex(), 0);
    EXPECT_EQ(slots(), (std::vector<std::string>{"0:page0"}));

    CountingPages none(0);
    auto& empty = place(none);
    EXPECT_TRUE(empty.scrollView().subviews().empty());
    EXPECT_EQ(empty.pageControl().numberOfPages(), 0);
    EXPECT_EQ(none.asks, 0);
}

TEST_F(PageScrollViewTest, AnOwnersPageIsHeldUntilTheUserDrags) {
    CountingPages pages(5);
    auto& w = place(pages);
    auto own = std::make_shared<ui::View>();
    own->setName("own");
    w.resetPageViewWithView_atPageIndex(own, 2);
    // Only the middle slot takes the given view; its neighbours still come from the data source.
    EXPECT_EQ(slots(), (std::vector<std::string>{"0:page1", "1:own", "2:page3"}));
    EXPECT_EQ(own->frame().size, (ui::Size{kPageW, kPageH}));

    // Asks for offset 420, which is slot 1.3125; while the page is held the offset returns to 320.
    w.scrollView().setContentOffset({kPageW + 100, 0});
    EXPECT_EQ(offsetSlot(), 1) << "a partial move is undone at once";
    EXPECT_EQ(w.getCurrentPageIndex(), 2);

    // A drag of less than half a page lets it go and snaps back to the same page.
    h.drag({200, 200}, {120, 200});
    h.advanceUntil([&] { return !w.scrollView().isDecelerating(); });
    // The offset set by code reported no drag, so the single entry comes from the finger.
    EXPECT_EQ(pages.drags, (std::vector<int>{2}));
    EXPECT_EQ(w.getCurrentPageIndex(), 2);
    EXPECT_EQ(offsetSlot(), 1);
    w.scrollView().setContentOffset({kPageW + 100, 0});
    EXPECT_EQ(w.scrollView().contentOffset().x, kPageW + 100) << "no longer held";
}

TEST_F(PageScrollViewTest, ThePageIndicatorJumpsWithoutTellingTheDataSource) {
    CountingPages pages(5);
    auto& w = place(pages);
    auto& dots = w.pageControl();
    const ui::Rect frame = dots.convertRect_toView(dots.bounds(), nullptr);
    // Taps 4 points inside the right edge of the indicator, in window coordinates. That moves one
    // page on, from 0 to 1, and not to the last page.
    h.tap({frame.maxX() - 4, frame.origin.y + frame.size.height / 2});
    h.settle();
    EXPECT_EQ(w.getCurrentPageIndex(), 1);
    EXPECT_EQ(offsetSlot(), 1);
    EXPECT_EQ(slots(), (std::vector<std::string>{"0:page0", "1:page1", "2:page2"}));
    EXPECT_FALSE(w.scrollView().isDecelerating());
    EXPECT_TRUE(pages.rests.empty());
    EXPECT_TRUE(pages.drags.empty());
}

}  // namespace
}  // namespace pellox::test
