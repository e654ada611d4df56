/*
 * Turns seconds into whole milliseconds on the shared clock and keeps the id it gets back, where 0
 * means that no timer is held.
 */
#include "platform/foundation/Timer.h"

#include <cmath>

namespace pellox::foundation {

Timer Timer::scheduledTimer(double intervalSeconds, bool repeats, std::function<void()> fire) {
    Timer t;
    if (!std::isfinite(intervalSeconds) || intervalSeconds < 0) intervalSeconds = 0;
    // Rounded to the nearest millisecond: 0.0166 s becomes 17 ms.
    const auto ms = static_cast<int64_t>(std::llround(intervalSeconds * 1000.0));
    t.interval_ = intervalSeconds;
    t.id_ = UiClock::shared().schedule(ms, repeats ? ms : 0, std::move(fire));
    return t;
}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        // Without this the timer held so far would go on with no handle to stop it.
        invalidate();
        id_ = other.id_;
        interval_ = other.interval_;
        other.id_ = 0;
    }
    return *this;
}

void Timer::invalidate() {
    if (id_ != 0) UiClock::shared().cancel(id_);
    id_ = 0;
}

bool Timer::isValid() const { return id_ != 0 && UiClock::shared().isScheduled(id_); }

}  // namespace pellox::foundation
