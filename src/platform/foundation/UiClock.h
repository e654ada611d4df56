// The one clock of the user interface: every timer, animation and transition runs on it.
// In the app it follows real time; a test switches it to manual and moves it by hand,
// so that timing rules are checked exactly and nothing sleeps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace pellox::foundation {

class UiClock {
public:
    using TimerId = uint64_t;

    static UiClock& shared();

    int64_t nowMs() const;
    double now() const { return static_cast<double>(nowMs()) / 1000.0; }

    // Manual mode: time stands still until advance() moves it.
    void setManual(bool manual);
    bool isManual() const;

    // Manual mode only: moves time forward by ms, firing every timer that falls due on
    // the way in time order, each at its own due time, and settling the main queue after
    // each one. Returns false (nothing done) in real time or when called from a timer.
    bool advance(int64_t ms);

    // Main thread only. A timer first fires delayMs from now (at least 0), then every
    // repeatMs when repeatMs > 0 (at least 1 ms). The id is never 0.
    TimerId schedule(int64_t delayMs, int64_t repeatMs, std::function<void()> fire);
    void cancel(TimerId id);
    bool isScheduled(TimerId id) const;
    int pendingTimers() const;
    // Due time of the next timer, or -1 when none.
    int64_t nextDueMs() const;

    // Tests: drops every timer and sets manual time back to zero.
    void reset();

    ~UiClock();
    UiClock(const UiClock&) = delete;
    UiClock& operator=(const UiClock&) = delete;

    struct Impl;

private:
    UiClock();
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellox::foundation
