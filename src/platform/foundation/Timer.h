// A one-shot or repeating timer on the interface clock, owned by whoever made it:
// dropping or invalidating the handle stops it, so no timer outlives its owner.
#pragma once

#include <functional>

#include "platform/foundation/UiClock.h"

namespace pellox::foundation {

class [[nodiscard]] Timer {
public:
    Timer() = default;
    // Main thread only. Fires after intervalSeconds, and again every intervalSeconds
    // when repeats is true.
    static Timer scheduledTimer(double intervalSeconds, bool repeats, std::function<void()> fire);

    ~Timer() { invalidate(); }
    Timer(Timer&& other) noexcept : id_(other.id_), interval_(other.interval_) { other.id_ = 0; }
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    // A one-shot timer stops being valid once it has fired.
    bool isValid() const;
    double timeInterval() const { return interval_; }

private:
    UiClock::TimerId id_ = 0;
    double interval_ = 0.0;
};

}  // namespace pellox::foundation
