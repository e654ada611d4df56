/*
 * Drives a DisplayLink from a clock that moves only when told, so that its ticks and timestamps
 * can be checked exactly. The link puts a repeating timer on the clock through addToRunLoop;
 * advance fires whatever falls due, and the callback reads the time from the link. One test
 * follows pausing and invalidation, the other destruction. Both declare the clock before the link,
 * so that it outlives it.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/gl/DisplayLink.h"

namespace {

using pellox::gl::DisplayLink;
using pellox::gl::TickSource;

// A clock moved by hand.
class HandClock : public TickSource {
public:
    int64_t nowMs() const override { return now_; }
    TickId scheduleRepeating(int64_t periodMs, std::function<void()> tick) override {
        timers_[++last_] = {now_ + periodMs, periodMs, std::move(tick)};
        return last_;
    }
    void cancel(TickId id) override { timers_.erase(id); }
    void advance(int64_t ms) {
        const int64_t end = now_ + ms;
        // Searched afresh on each pass, since a tick may add or cancel timers; at equal due times
        // the lower id goes first. Periods must be positive, or the loop would not end.
        for (;;) {
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due)) next = it;
            if (next == timers_.end()) break;
            now_ = next->second.due;
            next->second.due += next->second.period;
            // A copy, so that a tick cancelling its own timer does not destroy the function being
            // run.
            auto fire = next->second.fire;
            fire();
        }
        now_ = end;
    }
    size_t timers() const { return timers_.size(); }

private:
    struct Timer {
        int64_t due, period;
        std::function<void()> fire;
    };
    int64_t now_ = 1000;
    TickId last_ = 0;
    std::map<TickId, Timer> timers_;
};

TEST(DisplayLinkTest, TicksEveryRefreshOnItsRunLoopUntilInvalidated) {
    HandClock clock;
    std::vector<int64_t> stamps;
    DisplayLink link([&](DisplayLink& l) { stamps.push_back(l.timestampMs()); });
    clock.advance(100);
    EXPECT_TRUE(stamps.empty());  // not on a run loop yet

    ASSERT_TRUE(link.addToRunLoop(clock));
    EXPECT_FALSE(link.addToRunLoop(clock));  // once only
    EXPECT_EQ(clock.timers(), 1u);
    clock.advance(50);
    EXPECT_EQ(stamps, (std::vector<int64_t>{1116, 1132, 1148}));

    link.setPaused(true);
    clock.advance(32);
    EXPECT_EQ(stamps.size(), 3u);
    link.setPaused(false);
    clock.advance(16);
    EXPECT_EQ(stamps.size(), 4u);
    // The pause keeps the 16 ms grid begun at 1100: 1164 and 1180 go unreported, then 1196
    // arrives, here in seconds.
    EXPECT_DOUBLE_EQ(link.timestamp(), 1.196);

    link.invalidate();
    EXPECT_EQ(clock.timers(), 0u);
    EXPECT_FALSE(link.addToRunLoop(clock));
    clock.advance(100);
    EXPECT_EQ(stamps.size(), 4u);
}

TEST(DisplayLinkTest, DestroyedLinkLeavesTheRunLoop) {
    HandClock clock;
    int ticks = 0;
    {
        DisplayLink link([&](DisplayLink&) { ++ticks; });
        link.addToRunLoop(clock);
        clock.advance(16);
    }
    EXPECT_EQ(clock.timers(), 0u);
    clock.advance(100);
    EXPECT_EQ(ticks, 1);
}

}  // namespace
