#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UiClock.h"
#include "platform/life/WayOut.h"

namespace pellox::foundation {
namespace {

class RunLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
    void SetUp() override {
        UiClock::shared().setManual(true);
        UiClock::shared().reset();
    }
};

TEST_F(RunLoopTest, WorkFromAnyThreadRunsOnTheMainThreadInOrderAndNeverInline) {
    std::vector<int> order;
    performOnMainThread([&] { order.push_back(0); });
    EXPECT_TRUE(order.empty()) << "queued, not run inside the call";
    std::thread worker([&] {
        for (int i = 1; i <= 50; ++i) {
            performOnMainThread([&order, i] {
                EXPECT_TRUE(isMainThread());
                order.push_back(i);
            });
        }
    });
    worker.join();
    ASSERT_TRUE(waitOnMainUntil([&] { return order.size() == 51; }, 5000));
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(pendingMainQueue(), 0);
}

TEST_F(RunLoopTest, WaitingWorkRunsInlineOnMainAndBlocksAWorkerUntilDone) {
    int ran = 0;
    EXPECT_TRUE(performOnMainThreadAndWait([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        performOnMainThreadAndWait([&] { ran += 10; });
        returned = true;
    });
    ASSERT_TRUE(waitOnMainUntil([&] { return returned.load(); }, 5000));
    worker.join();
    EXPECT_EQ(ran, 11);
}

// The way out joins workers on the main thread without running its queue: a worker already
// waiting on the main thread, and one that asks later, return at once and their work never
// runs, so the join ends; a new start takes waits again.
TEST_F(RunLoopTest, RefusedWaitsReleaseAWorkerHeldOnTheMainThread) {
    settleMainQueue();
    std::atomic<int> ran{0};
    std::atomic<int> answers{0};
    std::atomic<bool> returned{false};
    std::thread held([&] {
        if (!performOnMainThreadAndWait([&] { ++ran; })) ++answers;
        // The next wait, asked after the refusal, does not block either.
        if (!performOnMainThreadAndWait([&] { ++ran; })) ++answers;
        returned = true;
    });
    // The worker is in the call once its work is queued; the main thread runs none of it.
    while (pendingMainQueue() == 0) std::this_thread::yield();
    pellox::life::runWayOut();
    held.join();  // without the refusal: a wait for ever
    EXPECT_TRUE(returned);
    EXPECT_EQ(answers, 2) << "both calls said their work was not run";
    settleMainQueue();
    EXPECT_EQ(ran, 0) << "dropped work never runs later";
    pellox::life::startAgain();
    std::thread after([&] { EXPECT_TRUE(performOnMainThreadAndWait([&] { ++ran; })); });
    EXPECT_TRUE(waitOnMainUntil([&] { return ran.load() == 1; }, 5000));
    after.join();
}

TEST_F(RunLoopTest, ClockFiresTimersAtTheirExactTimesInOrder) {
    auto& clock = UiClock::shared();
    std::vector<std::pair<std::string, int64_t>> fired;
    auto log = [&](std::string what) { return [&fired, what, &clock] { fired.emplace_back(what, clock.nowMs()); }; };
    Timer repeating = Timer::scheduledTimer(0.1, true, log("tick"));
    Timer once = Timer::scheduledTimer(0.25, false, log("once"));
    Timer dropped = Timer::scheduledTimer(0.05, false, log("dropped"));
    dropped.invalidate();
    EXPECT_TRUE(clock.advance(99));
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(clock.advance(251));  // to 350
    const std::vector<std::pair<std::string, int64_t>> want{{"tick", 100}, {"tick", 200}, {"once", 250}, {"tick", 300}};
    EXPECT_EQ(fired, want);
    EXPECT_FALSE(once.isValid()) << "a one-shot timer is spent";
    EXPECT_TRUE(repeating.isValid());
    EXPECT_EQ(clock.nowMs(), 350);
}

TEST_F(RunLoopTest, TimerMadeOrStoppedInsideAFiringBehavesLikeAnyOther) {
    auto& clock = UiClock::shared();
    std::vector<int64_t> fired;
    Timer chained;
    Timer self;
    self = Timer::scheduledTimer(0.01, true, [&] {
        fired.push_back(clock.nowMs());
        self.invalidate();  // stops itself after the first firing
        chained = Timer::scheduledTimer(0.02, false, [&] { fired.push_back(clock.nowMs()); });
    });
    {
        Timer scoped = Timer::scheduledTimer(0.015, false, [&] { fired.push_back(-1); });
    }  // dropping the handle stops the timer
    clock.advance(100);
    EXPECT_EQ(fired, (std::vector<int64_t>{10, 30}));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(RunLoopTest, RealTimeClockFiresFromTheEventLoop) {
    auto& clock = UiClock::shared();
    clock.setManual(false);
    bool fired = false;
    Timer t = Timer::scheduledTimer(0.005, false, [&] { fired = true; });
    EXPECT_FALSE(clock.advance(10)) << "real time is not moved by hand";
    EXPECT_TRUE(waitOnMainUntil([&] { return fired; }, 5000));
    clock.setManual(true);
}

// A quit asked while the loop does not run (the window gone or the app told to end during its
// launch) ends the next run as it starts: Qt alone forgets a quit made outside its loop.
TEST_F(RunLoopTest, AQuitAskedBeforeTheLoopEndsItAsItStarts) {
    bool bounded = false;
    QTimer bound;  // a loop that forgot the quit ends here instead of never
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] {
        bounded = true;
        QCoreApplication::quit();
    });
    bound.start(60000);
    quitMainLoop();
    EXPECT_EQ(runMainLoop(), 0);
    EXPECT_FALSE(bounded);
    // Taken by that run: the next one runs until asked again.
    performOnMainThread([] { quitMainLoop(); });
    EXPECT_EQ(runMainLoop(), 0);
    EXPECT_FALSE(bounded);
}

}  // namespace
}  // namespace pellox::foundation
