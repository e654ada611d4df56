#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/os/THP.h"
#include "engine/os/UPF.h"
#include "engine/os/UPF_Names.h"
#include "support/wait/WaitFor.h"

namespace {

using pellox::test::waitFor;

// Jobs record their argument in run order; "blockers" hold both workers busy until released.
std::mutex logLock;
std::vector<intptr_t> runLog;
std::atomic<bool> released{false};     // both blockers
std::atomic<bool> releasedFirst{false};  // the blocker with argument -1 only
std::atomic<int> blockersRunning{0};
std::atomic<int> done{0};

void record(void* arg) {
    std::lock_guard<std::mutex> g(logLock);
    runLog.push_back(reinterpret_cast<intptr_t>(arg));
    ++done;
}

void blocker(void* a) {
    ++blockersRunning;
    while (!released && !(releasedFirst && reinterpret_cast<intptr_t>(a) == -1))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void* arg(intptr_t n) { return reinterpret_cast<void*>(n); }

class JobPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        runLog.clear();
        released = false;
        releasedFirst = false;
        blockersRunning = 0;
        done = 0;
        ASSERT_EQ(THP_Init(), 0);
        ASSERT_EQ(THP_Start(), 0);
    }
    void TearDown() override {
        released = true;
        THP_Stop();
    }
    void occupyBothWorkers() {
        ASSERT_EQ(THP_PostJob(blocker, arg(-1), THP_WAKE_BIT, 0), 0);
        ASSERT_EQ(THP_PostJob(blocker, arg(-2), THP_WAKE_BIT, 0), 0);
        ASSERT_TRUE(waitFor([] { return blockersRunning == 2; }));
    }
};

TEST_F(JobPoolTest, IdleWorkersRunTwoJobsAtOnce) {
    occupyBothWorkers();  // would hang if the two did not run side by side
    released = true;
}

TEST_F(JobPoolTest, RingsHold29AndSpillToLowerPriorities) {
    occupyBothWorkers();
    for (int i = 0; i < 29; ++i) EXPECT_EQ(THP_PostJob(record, arg(200 + i), THP_WAKE_BIT, 2), 0) << i;
    EXPECT_EQ(THP_PostJob(record, arg(299), THP_WAKE_BIT, 2), -1);  // ring 2 full, nothing lower
    for (int i = 0; i < 29; ++i) EXPECT_EQ(THP_PostJob(record, arg(i), THP_WAKE_BIT, 0), 0) << i;
    EXPECT_EQ(THP_PostJob(record, arg(100), THP_WAKE_BIT, 0), 0);   // spills into ring 1
    EXPECT_EQ(THP_PostJob(record, arg(5), THP_WAKE_BIT, 0), 0);     // already waiting: not queued again
    EXPECT_EQ(THP_PostJob(nullptr, arg(1), THP_WAKE_BIT, 0), -1);   // no function, no idle worker
    EXPECT_EQ(THP_PostJob(record, arg(1000), THP_WAKE_BIT, 3), -1);  // no such priority

    // One worker drains alone, so its run order is the rings' order: 0, then 1, then 2, each in queue order.
    releasedFirst = true;
    ASSERT_TRUE(waitFor([] { return done == 59; }));
    std::vector<intptr_t> expected;
    for (int i = 0; i < 29; ++i) expected.push_back(i);
    expected.push_back(100);
    for (int i = 0; i < 29; ++i) expected.push_back(200 + i);
    std::lock_guard<std::mutex> g(logLock);
    EXPECT_EQ(runLog, expected);
}

TEST_F(JobPoolTest, PostsWhileWorkersFinishAllRunPromptly) {
    // Bursts that end just as the workers finish draining: the last job of a burst must run at
    // once, not after worker 0's 4-minute drain period.
    int expected = 0;
    for (int round = 0; round < 300; ++round) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(THP_PostJob(record, arg(round * 10 + i), THP_WAKE_BIT, i % 3), 0);
            ++expected;
        }
        ASSERT_TRUE(waitFor([&] { return done == expected; }, std::chrono::seconds(5)))
            << "round " << round << ": ran " << done << " of " << expected;
    }
}

// Runs inside a post that found both workers busy, before it queues its job: the blockers
// end, and the workers get a bounded chance to finish draining and wait on their flags.
void releaseBlockersBeforeQueueing() {
    released = true;
    UPF_Handle first = 0, second = 0;
    UPF_Flag_Open(&first, "thpevent1");
    UPF_Flag_Open(&second, "thpevent2");
    waitFor([&] { return pellox::upf::waiterCount(first) == 1 && pellox::upf::waiterCount(second) == 1; },
            std::chrono::milliseconds(300));
}

TEST_F(JobPoolTest, JobQueuedAsBothWorkersFinishStillRuns) {
    occupyBothWorkers();
    THP_SetQueueHook(releaseBlockersBeforeQueueing);
    EXPECT_EQ(THP_PostJob(record, arg(1), THP_WAKE_BIT, 0), 0);
    THP_SetQueueHook(nullptr);
    // Well under worker 0's 4-minute drain period.
    EXPECT_TRUE(waitFor([] { return done == 1; }, std::chrono::seconds(5)));
}

TEST_F(JobPoolTest, AnyEventBitsWakeTheWorker) {
    ASSERT_EQ(THP_PostJob(record, arg(7), 0x40, 1), 0);
    EXPECT_TRUE(waitFor([] { return done == 1; }));
}

// A program that leaves without its way out has exit run it: the pool stops, its busy worker
// joined once its job ends, and the process ends normally, not by an abort.
TEST(JobPoolExit, ProcessExitsNormallyWhileWorkersRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            THP_Init();
            THP_Start();
            THP_PostJob(blocker, arg(-1), THP_WAKE_BIT, 0);
            waitFor([] { return blockersRunning == 1; });
            // Registered after the pool, so run before exit stops it.
            std::atexit([] { released = true; });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A program that never made the pool stops it at exit without a word: nothing to stop
// (and stopping twice is as quiet).
TEST(JobPoolStop, StoppingAPoolNeverMadeSaysNothing) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(THP_Stop(), 0);
    EXPECT_EQ(THP_Stop(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
