/*
 * Exercises the UPF flag words, then NSEvent, tasks, mutexes and the clock calls. The fixture
 * gives each flag test its own named flag and deletes it afterwards. Waits run on a second thread
 * through waitAsync, which hands back control once the waiter is blocked or finished, so a set
 * made next cannot come before the wait. The tests then compare the return code, the matched bits
 * and the word left behind, with waiterCount and wakeCount showing who is blocked and who was
 * woken.
 */
#include <atomic>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/os/NSEvent.h"
#include "engine/os/UPF.h"
#include "engine/os/UPF_Names.h"
#include "support/wait/WaitFor.h"

namespace {

using pellox::test::waitFor;
using pellox::upf::wakeCount;
using pellox::upf::waiterCount;

class FlagTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The min matters: resize alone would pad a short name with NUL characters up to
        // UPF_NAME_LEN instead of only cutting a long one.
        name_ = std::string("tf") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        name_.resize(std::min<size_t>(name_.size(), UPF_NAME_LEN));
        ASSERT_EQ(UPF_Flag_Create(&flag_, name_.c_str()), 0);
    }
    void TearDown() override { UPF_Flag_Delete(&flag_, name_.c_str()); }

    // Starts a wait on another thread and returns once it is blocked (or already done).
    std::future<std::pair<int, uint32_t>> waitAsync(uint32_t mode, uint32_t wanted, uint32_t timeout,
                                                    int blockedBefore = 0) {
        // Mode, wanted and timeout are copied because the thread outlives this call, while flag_
        // is read through this when the thread runs. launch::async forces a real thread; a
        // deferred task would not start until get().
        auto f = std::async(std::launch::async, [=, this] {
            // A value no case expects, so a wait that leaves the result unwritten fails the
            // comparison.
            uint32_t matched = 0xDEAD;
            int rc = UPF_Flag_Wait(mode, &matched, flag_, wanted, timeout);
            return std::make_pair(rc, matched);
        });
        EXPECT_TRUE(waitFor([&] {
            // Pass the number of waiters already blocked: with one there, the count must reach 2
            // before the new one is known to wait. The second test covers waits that return at
            // once and may never be counted.
            return waiterCount(flag_) > blockedBefore ||
                   f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
        return f;
    }

    // Reads the word without changing it: OR with 0 keeps each bit and reports the old value.
    uint32_t word() {
        uint32_t old = 0;
        UPF_Flag_Set(UPF_SET_OR, &old, flag_, 0);
        return old;
    }

    std::string name_;
    UPF_Handle flag_ = 0;
};

struct WaitCase {
    const char* what;
    // Mode is a sum: 1 honours the time-out, 2 accepts any wanted bit where its absence demands
    // all, 4 consumes on success. So 7 is any, consume and time-out together.
    uint32_t initial, mode, wanted, timeout;
    uint32_t later;  // bits set once the waiter blocks (0: none)
    int rc;
    uint32_t matched, wordAfter;
};

TEST_F(FlagTest, WaitModes) {
    // In the second row 0x3 holds only 0x2 of the wanted 0x6; setting 0x4 makes the word 0x7, and
    // 0x7 & 0x6 gives the matched 0x6. In the last row the time-out reports 0x3 & 0x1 = 0x1 and
    // leaves the word alone despite mode bit 4.
    const WaitCase cases[] = {
        {"any bit of 0x6 in 0x3 returns at once", 0x3, 2, 0x6, 0, 0, 0, 0x2, 0x3},
        {"all of 0x6 waits for the missing bit", 0x3, 0, 0x6, 0, 0x4, 0, 0x6, 0x7},
        {"consume clears the wanted bits", 0x11, 6, 0x10, 0, 0, 0, 0x10, 0x1},
        {"without consume the bit stays", 0x11, 2, 0x10, 0, 0, 0, 0x10, 0x11},
        {"honoured time-out gives 16 and no consumption", 0x1, 7, 0x10, 30, 0, 16, 0, 0x1},
        {"time-out without mode bit 1 is ignored", 0x0, 6, 0x10, 1, 0x10, 0, 0x10, 0x0},
        {"0xFFFFFFFF is unbounded even with mode bit 1", 0x0, 7, 0x8, UPF_WAIT_FOREVER, 0x8, 0, 0x8, 0x0},
        {"time-out reports the wanted bits set", 0x1, 5, 0x3, 20, 0, 16, 0x1, 0x1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning drops whatever the previous row left, so one flag serves the whole table.
        UPF_Flag_Set(UPF_SET_ASSIGN, nullptr, flag_, c.initial);
        auto f = waitAsync(c.mode, c.wanted, c.timeout);
        if (c.later) {
            if (c.timeout && c.timeout != UPF_WAIT_FOREVER)
                std::this_thread::sleep_for(std::chrono::milliseconds(c.timeout + 20));  // let the time-out pass
            // The wait must still be pending here, or the later bits would prove nothing about
            // what ended it.
            ASSERT_EQ(f.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
            UPF_Flag_Set(UPF_SET_OR, nullptr, flag_, c.later);
        }
        auto [rc, matched] = f.get();
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(matched, c.matched);
        EXPECT_EQ(word(), c.wordAfter);
    }
}

TEST_F(FlagTest, SetOperationsReportTheOldWord) {
    uint32_t old = 0;
    const struct {
        int op;
        // Each step starts from the word the last one left: 0x5 & 0x4 = 0x4, then 0x9 replaces it,
        // then 0x9 ^ 0x3 = 0xA. Operation 7 acts as OR: 0xA | 0x1 = 0xB.
        uint32_t bits, old, now;
    } steps[] = {{0, 0x5, 0x0, 0x5}, {1, 0x4, 0x5, 0x4}, {2, 0x9, 0x4, 0x9}, {3, 0x3, 0x9, 0xA}, {7, 0x1, 0xA, 0xB}};
    for (const auto& s : steps) {
        EXPECT_EQ(UPF_Flag_Set(s.op, &old, flag_, s.bits), 0);
        EXPECT_EQ(old, s.old);
        EXPECT_EQ(word(), s.now);
    }
}

TEST_F(FlagTest, UnregisteredHandleGivesMinusOne) {
    EXPECT_EQ(UPF_Flag_Wait(2, nullptr, 0x7FFFFFF0, 1, 0), -1);
    EXPECT_EQ(UPF_Flag_Set(0, nullptr, 0x7FFFFFF0, 1), -1);
    // Starts non-zero so that the failed open is seen to clear it.
    UPF_Handle h = 123;
    EXPECT_EQ(UPF_Flag_Open(&h, "no such flag"), UPF_NO_SUCH);
    EXPECT_EQ(h, 0u);
}

TEST_F(FlagTest, OneChangeWakesOneConsumer) {
    auto a = waitAsync(6, 0x1, 0);
    auto b = waitAsync(6, 0x1, 0, 1);
    ASSERT_TRUE(waitFor([&] { return waiterCount(flag_) == 2; }));
    UPF_Flag_Set(UPF_SET_OR, nullptr, flag_, 0x1);
    ASSERT_TRUE(waitFor([&] { return waiterCount(flag_) == 1; }));
    EXPECT_EQ(word(), 0u);  // consumed by the one that woke
    // Frees whichever consumer is still blocked; without it one of the two get() calls would never
    // return.
    UPF_Flag_Set(UPF_SET_OR, nullptr, flag_, 0x1);
    EXPECT_EQ(a.get().first, 0);
    EXPECT_EQ(b.get().first, 0);
    EXPECT_EQ(word(), 0u);
    // One wake-up per change: the other consumer woken by the first would count a third.
    EXPECT_EQ(wakeCount(flag_), 2);
}

TEST_F(FlagTest, OnlyAChangeThatMeetsTheWaitWakesTheWaiter) {
    UPF_Flag_Set(UPF_SET_ASSIGN, nullptr, flag_, 0x1);
    auto f = waitAsync(0, 0x3, 0);                  // needs 0x2 as well
    UPF_Flag_Set(UPF_SET_OR, nullptr, flag_, 0x1);  // the word does not change
    UPF_Flag_Set(UPF_SET_OR, nullptr, flag_, 0x4);  // it changes, still without 0x2
    EXPECT_EQ(wakeCount(flag_), 0);
    UPF_Flag_Set(UPF_SET_OR, nullptr, flag_, 0x2);
    EXPECT_EQ(f.get().first, 0);
    EXPECT_EQ(wakeCount(flag_), 1);
}

TEST_F(FlagTest, DeletingAFlagReleasesItsWaiters) {
    auto f = waitAsync(6, 0x1, 0);
    // Delete zeroes flag_, so the old handle is saved to show that it stays dead.
    UPF_Handle copy = flag_;
    UPF_Flag_Delete(&flag_, name_.c_str());
    EXPECT_EQ(flag_, 0u);
    EXPECT_EQ(f.get().first, -1);
    EXPECT_EQ(UPF_Flag_Set(0, nullptr, copy, 1), -1);
    // Also gives TearDown a live flag to delete.
    ASSERT_EQ(UPF_Flag_Create(&flag_, name_.c_str()), 0);
    EXPECT_NE(flag_, copy);  // handles are never reused
}

TEST(NSEvent, SameNameSharesOneFlagUntilTheLastOwnerGoes) {
    auto a = NSEvent::initWithName("EffectDevice event");
    auto b = NSEvent::initWithName("EffectDevice event");
    auto waiter = std::async(std::launch::async, [&] {
        uint32_t bits = 0;
        int rc = b->EventWaitOption_RetEvent_EventMask_OutTime(7, &bits, 0xFFFFFFFF, 0xFFFFFFFF);
        return std::make_pair(rc, bits);
    });
    UPF_Handle h = 0;
    ASSERT_EQ(UPF_Flag_Open(&h, "EffectDevice event"), 0);
    // Opening by name gives the test a handle for counting. That handle is no owner: the flag
    // still goes with the last NSEvent.
    ASSERT_TRUE(waitFor([&] { return waiterCount(h) == 1; }));
    EXPECT_EQ(a->EventSetOption_SetEvent(0, 0x10000000), 0);
    EXPECT_EQ(waiter.get(), std::make_pair(0, 0x10000000u));

    a.reset();
    EXPECT_EQ(b->EventSetOption_SetEvent(0, 0x1), 0);  // still alive for the other owner
    b.reset();
    EXPECT_EQ(UPF_Flag_Open(&h, "EffectDevice event"), UPF_NO_SUCH);
}

TEST(UPFTask, RegistryAndStart) {
    // Static because a lambda used as a plain function pointer cannot capture; it is zeroed below
    // since it outlives a repeated run.
    static std::atomic<int> ran;
    ran = 0;
    UPF_TaskRecord record{[](void* arg) {
                              ran += static_cast<int>(reinterpret_cast<intptr_t>(arg));
                              return 0;
                          },
                          nullptr, 0};
    UPF_Handle task = 0, again = 0;
    ASSERT_EQ(UPF_Task_Create(&task, "testtask", &record), 0);
    EXPECT_GE(task, 0x20000001u);
    EXPECT_EQ(UPF_Task_Create(&again, "testtask", &record), UPF_NAME_EXISTS);
    EXPECT_EQ(again, task);
    EXPECT_EQ(UPF_Task_Start(0x7FFF, nullptr), UPF_NO_SUCH);
    // The argument travels as the pointer's value, so a sum of 5 also shows that the task ran
    // exactly once.
    EXPECT_EQ(UPF_Task_Start(task, reinterpret_cast<void*>(intptr_t{5})), 0);
    EXPECT_EQ(UPF_Task_Join(task), 0);
    EXPECT_EQ(ran.load(), 5);
    EXPECT_EQ(UPF_Task_Delete(task), 0);
    EXPECT_EQ(UPF_Task_Delete(task), -1);
}

TEST(UPFMutex, RecursiveAndNullChecked) {
    UPF_Mutex m = nullptr;
    ASSERT_EQ(UPF_Mutex_Create(&m, "m"), 0);
    EXPECT_EQ(UPF_Mutex_Lock(m), 0);
    EXPECT_EQ(UPF_Mutex_Lock(m), 0);
    EXPECT_EQ(UPF_Mutex_Unlock(m), 0);
    EXPECT_EQ(UPF_Mutex_Unlock(m), 0);
    EXPECT_EQ(UPF_Mutex_Delete(m, "m"), 0);
    EXPECT_EQ(UPF_Mutex_Lock(nullptr), -1);
    EXPECT_EQ(UPF_Mutex_Delete(nullptr, "m"), -1);
}

TEST(UPFSystem, LocalTimeAndTicks) {
    UPF_LocalTime t{};
    ASSERT_EQ(UPF_GetLocalTime(&t), 0);
    EXPECT_GE(t.year, 2024);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12);
    EXPECT_LE(t.dayOfWeek, 6);
    uint32_t a = UPF_GetTickCount();
    // Equality is allowed, as both reads may fall in the same tick.
    EXPECT_GE(UPF_GetTickCount(), a);
}

}  // namespace
