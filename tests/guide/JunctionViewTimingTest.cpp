// The enlarged junction views' timing: a vehicle driven toward junctions step by step,
// with a host that records the view index, the bar distance and the events.
#include <gtest/gtest.h>

#include <vector>

#include "guide/events/GuideEventIds.h"
#include "guide/guidance/GuideWindows.h"
#include "guide/mapitems/JunctionViewTiming.h"

namespace {

using Junction = BroadenMapGuidePos;

Junction junction(uint32_t index, uint32_t toStart, uint32_t openAt, int32_t cancel) {
    Junction item;
    item.ulIndex = index;
    item.ulToStartDist = toStart;
    item.broadenMapPos.ulGuideDist = openAt;
    item.broadenMapPos.iCancelDist = cancel;
    return item;
}

class RecordingHost : public JunctionViewHost {
  public:
    int getBordenMapGuideIndex() const override { return index; }
    void setBordenMapGuideIndex(int i) override { index = i; }
    void setBroadenMapRestlen(int metres) override { bar = metres; }
    bool mapFollowsVehicle() const override { return follows; }
    void sendGuideEvent(uint16_t id) override { events.push_back(id); }

    int index = -1;
    int bar = 0;
    bool follows = true;
    std::vector<uint16_t> events;
};

class JunctionViewTiming : public ::testing::Test {
  protected:
    // One guidance step with the vehicle `at` metres from the route start; the events of
    // that step.
    std::vector<uint16_t> step(uint32_t at) {
        host.events.clear();
        EXPECT_EQ(JudgeBroadenMapGuideTiming(items, true, at, host), 1);
        return host.events;
    }
    using Events = std::vector<uint16_t>;

    RecordingHost host;
    std::vector<Junction> items;
};

TEST_F(JunctionViewTiming, OpensRedrawsEveryStepAndClosesPastTheJunction) {
    // A junction 1000 m ahead whose view opens 300 m before it and closes 50 m past it.
    items = {junction(7, 1000, 300, -50)};
    EXPECT_EQ(step(0), Events{});
    EXPECT_EQ(items[0].iStatus, kJunctionAnnounced);
    EXPECT_EQ(step(700), Events{}) << "300 m left is not below the opening distance";

    EXPECT_EQ(step(750), Events{kRGEventBroadenShow});
    EXPECT_EQ(host.index, 7);
    EXPECT_EQ(host.bar, 250);
    // The bar as the view is redrawn: the distance to the junction, then past it the
    // distance to where the view closes.
    const struct {
        uint32_t at;
        int bar;
    } redraws[] = {{800, 200}, {950, 50}, {1000, 50}, {1020, 30}, {1050, 0}};
    for (const auto& r : redraws) {
        EXPECT_EQ(step(r.at), Events{kRGEventBroadenDraw}) << r.at;
        EXPECT_EQ(host.bar, r.bar) << r.at;
        EXPECT_EQ(items[0].lRestDist, 1000 - static_cast<int32_t>(r.at));
    }
    EXPECT_EQ(step(1051), Events{kRGEventBroadenClose});
    EXPECT_EQ(host.index, -1);
    EXPECT_EQ(items[0].iStatus, kJunctionClosed);
    EXPECT_EQ(step(1200), Events{}) << "closed for good";
}

TEST_F(JunctionViewTiming, WithoutACancelDistanceTheViewClosesAtTheFirstStepPastTheJunction) {
    items = {junction(3, 500, 200, 0)};
    step(0);
    EXPECT_EQ(step(400), Events{kRGEventBroadenShow});
    EXPECT_EQ(step(500), Events{kRGEventBroadenDraw});
    EXPECT_EQ(host.bar, 0);
    EXPECT_EQ(step(501), Events{kRGEventBroadenClose});
}

TEST_F(JunctionViewTiming, InBrowseModeAtTheOpeningStepTheJunctionGetsNoViewAtAll) {
    items = {junction(4, 1000, 300, -50)};
    step(0);
    host.follows = false;
    EXPECT_EQ(step(800), Events{});
    EXPECT_EQ(host.index, -1);
    // Back in follow mode before the junction: still no view, no redraw, no close.
    host.follows = true;
    for (uint32_t at : {850u, 900u, 1000u, 1040u, 1100u}) EXPECT_EQ(step(at), Events{}) << at;
    EXPECT_EQ(items[0].iStatus, kJunctionClosed);
    EXPECT_EQ(host.index, -1);
}

TEST_F(JunctionViewTiming, AJunctionAlreadyBehindWhenMadeNeverOpens) {
    items = {junction(2, 100, 300, -50)};
    for (uint32_t at : {120u, 130u, 140u}) EXPECT_EQ(step(at), Events{});
    EXPECT_EQ(items[0].iStatus, kJunctionNew);
    EXPECT_EQ(items[0].lRestDist, -40);
}

TEST_F(JunctionViewTiming, AnItemIsAnnouncedForOneStepBeforeItCanOpen) {
    // Made already inside its opening distance: it opens at the second step.
    items = {junction(5, 1000, 300, -50)};
    EXPECT_EQ(step(900), Events{});
    EXPECT_EQ(step(900), Events{kRGEventBroadenShow});
}

TEST_F(JunctionViewTiming, ALaterJunctionTakesTheScreenAndAClosingEndsTheStep) {
    items = {junction(1, 1000, 300, -100), junction(2, 1080, 300, -50)};
    step(0);
    EXPECT_EQ(step(750), (Events{kRGEventBroadenShow}));
    EXPECT_EQ(host.index, 1);
    // The second opens while the first is open: its index replaces the first's.
    EXPECT_EQ(step(800), (Events{kRGEventBroadenDraw, kRGEventBroadenShow}));
    EXPECT_EQ(host.index, 2);
    EXPECT_EQ(host.bar, 280);
    // The first closes: the index is cleared and the second is not judged this step.
    EXPECT_EQ(step(1101), Events{kRGEventBroadenClose});
    EXPECT_EQ(host.index, -1);
    EXPECT_EQ(items[1].iStatus, kJunctionOpening) << "not judged at this step";
    EXPECT_EQ(items[1].lRestDist, 280);
    // Then the second goes on without a view on screen, and closes silently.
    EXPECT_EQ(step(1110), Events{});
    EXPECT_EQ(step(1200), Events{});
    EXPECT_EQ(items[1].iStatus, kJunctionClosed);
}

TEST_F(JunctionViewTiming, NothingWithoutItemsOrWithoutAVehiclePlace) {
    EXPECT_EQ(JudgeBroadenMapGuideTiming(items, true, 0, host), 0);
    items = {junction(1, 1000, 300, -50)};
    EXPECT_EQ(JudgeBroadenMapGuideTiming(items, false, 0, host), 0);
    EXPECT_EQ(items[0].iStatus, kJunctionNew);
}

}  // namespace
