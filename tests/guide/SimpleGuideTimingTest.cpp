// The manoeuvre panel's timing: states, distances re-sent only when shown differently,
// events and the speed-limit points ahead.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "EeyeDrive.h"
#include "guide/events/GuideEventIds.h"
#include "guide/panel/SimpleGuideTiming.h"
#include "guide/records/GuidePointRecords.h"

namespace guidetest {
namespace {

// An item of the panel window as guidance keeps it.
struct PanelItem {
    // JudgeShowTiming is handed a vector of this test-only type, so the fields it uses must keep
    // these names.
    uint32_t ulIndex = 0;
    int iStatus = SimpleGuideTiming::kWaiting;
    int iType = 0;
    uint32_t ulToStartDist = 0;
    int32_t lRestDist = 0;
    SimpleGuideBaseInfo simpleGuideBaseData;
};

// Every item starts out waiting. With toStart 5000, guideDist 3000 and cancel 100, the box is due
// from 3000 m down to 100 m before the point, that is, with the vehicle between 2000 and 4900 m
// from the start.
PanelItem entry(uint32_t point, uint32_t toStart, int kind, int code, uint32_t guideDist, int32_t cancel) {
    PanelItem item;
    item.ulIndex = point;
    item.ulToStartDist = toStart;
    item.iType = kind;
    item.simpleGuideBaseData = {code, guideDist, cancel, ""};
    return item;
}

// Records what the panel tells the route control and the screens; the speed-limit points
// go through guidance's own output to the host that keeps them.
class RecordingOutput : public SimpleGuideOutput {
  public:
    explicit RecordingOutput(EeyeGuideHost& limits) : guidance(limits) {}
    // The kind indexes the arrays without a range check, so it must lie in 0 to 5. A slot keeps
    // its last value until the next call for that kind, which lets a test see that no newer
    // distance was sent.
    void setState(int kind, int state) override { states[static_cast<size_t>(kind)] = state; }
    void setRestDist(int kind, int32_t distance) override { dists[static_cast<size_t>(kind)] = distance; }
    void setManoeuvreCode(int code) override { icon = code; }
    void addLimit(uint16_t type, uint16_t limit) override { guidance.addLimit(type, limit); }
    void deleteLimit(uint16_t type) override { guidance.deleteLimit(type); }
    void sendEvent(uint16_t id) override { events.push_back(id); }

    GuidanceSimpleGuideOutput guidance;
    std::array<int, 6> states{};
    std::array<int32_t, 6> dists{};
    // Stays -1 until a manoeuvre code arrives.
    int icon = -1;
    std::vector<uint16_t> events;
};

// One window with all its state. Item status, current and the recorded values carry over between
// calls of at(), so the calls in a test form one drive and their order matters.
struct Panel {
    // Must stay ahead of out: members are built in declaration order, and out's constructor takes
    // a reference to this one.
    eeyetest::WarningLog limits;
    RecordingOutput out{limits};
    std::vector<PanelItem> items;
    // One slot per kind, holding the index of the point on show: point 4 opened as kind 0 puts 4
    // in slot 0.
    std::array<int32_t, 6> current{-1, -1, -1, -1, -1, -1};

    // The events of one step with the vehicle at `dist` from the route start.
    std::vector<uint16_t> at(uint32_t dist) {
        // Only the events are per step; states and distances are left as they were.
        out.events.clear();
        // The answer is 1 even when a step changes nothing, as long as there are items and the
        // flag is true. An empty window answers 0, so it can't be stepped through here.
        EXPECT_EQ(SimpleGuideTiming::JudgeShowTiming(items, current, true, dist, out), 1);
        return out.events;
    }
};

using Events = std::vector<uint16_t>;

TEST(SimpleGuideTiming, DisplayedValueChanges) {
    struct Case {
        uint32_t a, b;
        bool changed;
    };
    // The pairs straddle the edges of the display steps, which widen with distance: 15000 and
    // 15999 show alike but 16000 does not, 449 and 401 show alike but 480 and 440 do not, and 280
    // and 279 differ by one metre yet fall on two sides of an edge.
    const Case cases[] = {
        {1290, 1210, false}, {1210, 1190, true}, {8, 7, false},         {10, 9, true},
        {5, 4, false},       {6, 5, false},      {15000, 15999, false}, {15999, 16000, true},
        {10001, 9999, true}, {480, 440, true},   {449, 401, false},     {299, 281, false},
        {280, 279, true},    {100, 101, false},  {0, 0, false},         {11, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(SimpleGuideTiming::IsDistanceTextChanged(c.a, c.b), c.changed);
        // Swapped arguments must give the same answer, since only the two shown values count, not
        // the direction of travel.
        EXPECT_EQ(SimpleGuideTiming::IsDistanceTextChanged(c.b, c.a), c.changed);
    }
}

TEST(SimpleGuideTiming, ManoeuvreDistanceIsResentOnlyWhenItsShownValueChanges) {
    Panel panel;
    // A right turn (icon code 3) 2000 m from the start, shown from 1500 m, gone at 10 m.
    panel.items = {entry(4, 2000, 0, 3, 1500, 10)};
    EXPECT_EQ(panel.at(400), Events{}) << "1600 m: not yet";
    // Opening the box sends state, icon and distance but raises a single event. 2000 - 710 leaves
    // 1290 m, inside the 1500 m.
    EXPECT_EQ(panel.at(710), Events{kRGEventGuideUpdate});
    EXPECT_EQ(panel.out.states[0], SimpleGuideTiming::kActive);
    EXPECT_EQ(panel.out.icon, 3);
    EXPECT_EQ(panel.out.dists[0], 1290);
    EXPECT_EQ(panel.current[0], 4);
    EXPECT_EQ(panel.at(790), Events{}) << "1290 to 1210: both 12 hundreds";
    // The vehicle is now at 1210 m, yet the output still holds 1290: the comparison is with the
    // distance last sent, and no new one went out.
    EXPECT_EQ(panel.out.dists[0], 1290);
    EXPECT_EQ(panel.at(810), Events{kRGEventGuideUpdate}) << "1210 to 1190";
    EXPECT_EQ(panel.out.dists[0], 1190);
    // 9 m remain, below the cancel distance of 10, so the box closes.
    EXPECT_EQ(panel.at(1991), Events{kRGEventGuideUpdate});
    EXPECT_EQ(panel.items[0].iStatus, SimpleGuideTiming::kEnded);
    EXPECT_EQ(panel.out.states[0], SimpleGuideTiming::kEnded);
    // An ended item is final: 5 m before the point it neither reopens nor raises another event.
    EXPECT_EQ(panel.at(1995), Events{});
}

// Two boxes share each point, kinds 1 and 3 at the exit and kinds 2 and 4 at the service area.
// Each raises its own event, so a pair opening or closing together gives two.
TEST(SimpleGuideTiming, ExitAndServiceAreaBoxes) {
    Panel panel;
    panel.items = {
        entry(2, 3000, 1, 253, 2000, 50),  // exit
        entry(2, 3000, 3, 247, 2000, 50),  // second exit kind: no distance shown
        entry(6, 5000, 2, 254, 3000, 100),
        entry(6, 5000, 4, 248, 3000, 100),
    };
    // The exit is 1500 m away, inside its 2000 m; the service area is 3500 m away, still outside
    // its 3000 m.
    EXPECT_EQ(panel.at(1500), (Events{kRGEventHighRoadICUpdata, kRGEventHighRoadICUpdata}));
    EXPECT_EQ(panel.out.states[1], 1);
    EXPECT_EQ(panel.out.states[3], 1);
    EXPECT_EQ(panel.current[1], 2);
    // Exit 900 m, service area 2900 m. The vectors are compared element by element, so the order
    // of the events is checked too.
    EXPECT_EQ(panel.at(2100),
              (Events{kRGEventHighRoadICUpdata, kRGEventHighRoadSAUpdata, kRGEventHighRoadSAUpdata}))
        << "only the exit's distance is refreshed; the service areas open";
    EXPECT_EQ(panel.out.dists[1], 900);
    EXPECT_EQ(panel.out.dists[3], 1500) << "second kinds keep their first distance";
    // At 40 m both exit boxes fall below their 50 m and close. The service area went from 2900 to
    // 2040 m, which refreshes kind 2 but not kind 4.
    EXPECT_EQ(panel.at(2960),
              (Events{kRGEventHighRoadICUpdata, kRGEventHighRoadICUpdata, kRGEventHighRoadSAUpdata}));
    EXPECT_EQ(panel.out.states[1], 2);
    EXPECT_EQ(panel.out.states[3], 2);
    // 50 m remain, under the cancel distance of 100, so both service area boxes close.
    EXPECT_EQ(panel.at(4950), (Events{kRGEventHighRoadSAUpdata, kRGEventHighRoadSAUpdata}));
    EXPECT_EQ(panel.out.states[2], 2);
    EXPECT_EQ(panel.out.states[4], 2);
}

TEST(SimpleGuideTiming, SpeedLimitEntriesComeAndGo) {
    Panel panel;
    // A cancel distance of 0 keeps an entry up until the vehicle has passed the point.
    panel.items = {entry(1, 1000, 5, 240, 800, 0), entry(1, 1000, 5, 233, 800, 0)};
    EXPECT_EQ(panel.at(300), (Events{kRGEventEyeeChanged, kRGEventEyeeChanged}));
    const auto points = panel.limits.speedPoints();
    // Stops the test here if an entry is absent, before the indexing below.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].usType, 4);
    EXPECT_EQ(points[0].usLimit, 60);
    EXPECT_EQ(points[1].usType, 1);
    EXPECT_EQ(points[1].usLimit, 0);
    EXPECT_EQ(panel.at(500), Events{}) << "speed-limit boxes show no distance";
    // One metre past the point the remaining distance is negative, and both limits are taken back.
    // deleteLimit gets only a type; the entries have types 4 and 1, so each names its own.
    EXPECT_EQ(panel.at(1001), (Events{kRGEventEyeeChanged, kRGEventEyeeChanged}));
    EXPECT_TRUE(panel.limits.speedPoints().empty());

    struct Code {
        int code;
        uint16_t type, limit;
    };
    // Type 4 carries a speed. From 235 on, the listed limits are ten times the code less 234, so
    // 240 gives 60 and 246 gives 120; 234 stands apart with 5. The other types give a limit of 0.
    const Code codes[] = {{231, 8, 0},  {232, 11, 0}, {233, 1, 0},  {234, 4, 5},
                          {235, 4, 10}, {236, 4, 20}, {240, 4, 60}, {246, 4, 120}};
    for (const Code& c : codes) {
        EXPECT_EQ(SimpleGuideTiming::LimitTypeOfSimpleCode(c.code), c.type) << c.code;
        EXPECT_EQ(SimpleGuideTiming::SpeedLimitOfSimpleCode(c.code), c.limit) << c.code;
    }
}

TEST(SimpleGuideTiming, EntriesBehindTheVehicleOrWithoutAPlaceStayQuiet) {
    Panel panel;
    panel.items = {entry(1, 1000, 0, 3, 1500, 10)};
    EXPECT_EQ(panel.at(1000), Events{}) << "at the point";
    EXPECT_EQ(panel.at(1200), Events{}) << "behind";
    // An item passed without ever being shown stays waiting; it does not jump to ended.
    EXPECT_EQ(panel.items[0].iStatus, SimpleGuideTiming::kWaiting);
    std::vector<PanelItem> none;
    EXPECT_EQ(SimpleGuideTiming::JudgeShowTiming(none, panel.current, true, 0, panel.out), 0);
    // At distance 0 the turn is 1000 m away and within its 1500 m, so the 0 here comes from the
    // false flag alone.
    EXPECT_EQ(SimpleGuideTiming::JudgeShowTiming(panel.items, panel.current, false, 0, panel.out), 0);
}

}  // namespace
}  // namespace guidetest
