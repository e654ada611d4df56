/*
 * Answers time and pause requests through two replaceable hooks that share one lock, falling back
 * to the system clock and a real wait while a hook is empty.
 */
#include "guide/guidance/GuideClock.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace guideclock {

namespace {

std::mutex& hookLock() {
    static std::mutex lock;
    return lock;
}

std::function<int64_t()>& nowHook() {
    static std::function<int64_t()> hook;
    return hook;
}

std::function<void(uint32_t)>& sleepHook() {
    static std::function<void(uint32_t)> hook;
    return hook;
}

}  // namespace

int64_t nowSeconds() {
    // The hook is copied out and run unlocked, so it may set hooks itself.
    std::function<int64_t()> hook;
    {
        std::lock_guard<std::mutex> lock(hookLock());
        hook = nowHook();
    }
    return hook ? hook() : static_cast<int64_t>(std::time(nullptr));
}

void sleepMs(uint32_t ms, const std::function<void(uint32_t ms)>& realWait) {
    // Copied for the same reason; besides, a long pause then blocks neither the setters nor
    // nowSeconds.
    std::function<void(uint32_t)> hook;
    {
        std::lock_guard<std::mutex> lock(hookLock());
        hook = sleepHook();
    }
    // A set hook replaces realWait as well: GuideControl's pause then takes no quit bit and
    // reports none.
    if (hook) {
        hook(ms);
    } else if (realWait) {
        realWait(ms);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

void setNowForTest(std::function<int64_t()> now) {
    std::lock_guard<std::mutex> lock(hookLock());
    nowHook() = std::move(now);
}

void setSleepForTest(std::function<void(uint32_t ms)> sleep) {
    std::lock_guard<std::mutex> lock(hookLock());
    sleepHook() = std::move(sleep);
}

}  // namespace guideclock
