// The worker threads: a timed worker hears its time-outs as passes without bits, sees
// the bits that came, ends when its pass says so, and stop() joins it at once; a pass that
// asks to wake after a while runs again without an event, sooner than a timed worker's own
// wait.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/os/EventWorker.h"
#include "engine/os/UPF.h"
#include "support/wait/WaitFor.h"

namespace {

using pellox::test::waitFor;

struct Seen {
    std::mutex lock;
    std::vector<uint32_t> bits;
    size_t size() {
        std::lock_guard<std::mutex> g(lock);
        return bits.size();
    }
    uint32_t at(size_t i) {
        std::lock_guard<std::mutex> g(lock);
        return bits.at(i);
    }
};

TEST(EventWorker, TimedWorkerSeesTimeOutsAndBitsAndEndsWhenItsPassSaysSo) {
    Seen seen;
    std::atomic<uint32_t> wait{UPF_WAIT_FOREVER};
    std::atomic<bool> goOn{true};
    std::atomic<bool> ended{false};
    EventWorker worker(
        EventWorker::ownEventName("timed"),
        [&](uint32_t bits) {
            std::lock_guard<std::mutex> g(seen.lock);
            seen.bits.push_back(bits);
            if (!goOn) ended = true;
            return goOn.load();
        },
        [&] { return wait.load(); });
    worker.start();
    worker.sendEvent(0x10 | 0x2);
    ASSERT_TRUE(waitFor([&] { return seen.size() == 1; }));
    EXPECT_EQ(0x12u, seen.at(0));

    // A short time-out: passes with no bits follow by themselves.
    wait = 1;
    worker.sendEvent(0x10);
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 4; }));
    EXPECT_EQ(0x10u, seen.at(1));
    EXPECT_EQ(0u, seen.at(2));

    // The pass ends the thread; later events start no other.
    goOn = false;
    ASSERT_TRUE(waitFor([&] { return ended.load(); }));
    const size_t last = seen.size();
    worker.sendEvent(0x10);
    worker.stop();
    EXPECT_EQ(last, seen.size());
}

TEST(EventWorker, StopJoinsAWaitingWorkerAndLaterEventsRunNothing) {
    std::atomic<int> passes{0};
    EventWorker worker(EventWorker::ownEventName("stop"), [&] { ++passes; });
    worker.start();
    worker.sendEvent(EventWorker::kWorkBit);
    ASSERT_TRUE(waitFor([&] { return passes == 1; }));
    worker.stop();
    worker.stop();  // a second stop is no error
    worker.sendEvent(EventWorker::kWorkBit);
    EXPECT_EQ(1, passes);
    EXPECT_TRUE(worker.stopping());
}

TEST(EventWorker, APassThatAsksToWakeRunsAgainWithoutAnEventOnce) {
    std::atomic<int> passes{0};
    EventWorker* self = nullptr;
    EventWorker worker(EventWorker::ownEventName("wake"), [&] {
        // Only the first pass asks: the wake is used up by the pass it gives.
        if (++passes == 1) self->wakeAfter(1);
    });
    self = &worker;
    worker.start();
    worker.sendEvent(EventWorker::kWorkBit);
    ASSERT_TRUE(waitFor([&] { return passes == 2; }));
    // No third pass comes by itself: the next one is the event's.
    worker.sendEvent(EventWorker::kWorkBit);
    ASSERT_TRUE(waitFor([&] { return passes >= 3; }));
    worker.stop();
    EXPECT_EQ(3, passes);
}

TEST(EventWorker, TimedWorkerWaitsTheShorterOfItsOwnWaitAndAPassesWake) {
    Seen seen;
    EventWorker* self = nullptr;
    std::atomic<bool> asked{false};
    EventWorker worker(
        EventWorker::ownEventName("twake"),
        [&](uint32_t bits) {
            {
                std::lock_guard<std::mutex> g(seen.lock);
                seen.bits.push_back(bits);
            }
            if (!asked.exchange(true)) self->wakeAfter(1);
            return true;
        },
        [] { return UPF_WAIT_FOREVER; });  // its own wait alone would never time out
    self = &worker;
    worker.start();
    worker.sendEvent(0x2);
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
    EXPECT_EQ(0x2u, seen.at(0));
    EXPECT_EQ(0u, seen.at(1));  // the wake is a time-out: no bits
    worker.stop();
    EXPECT_EQ(2u, seen.size());
}

}  // namespace
