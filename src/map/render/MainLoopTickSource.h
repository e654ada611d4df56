// The main run loop as a display link's tick source: ticks are timers of the interface
// clock, so they run on the main thread, in real time in the app and by hand in tests.
#pragma once

#include "platform/gl/DisplayLink.h"

class MainLoopTickSource : public pellox::gl::TickSource {
  public:
    static MainLoopTickSource& shared();

    int64_t nowMs() const override;
    // Main thread only.
    TickId scheduleRepeating(int64_t periodMs, std::function<void()> tick) override;
    void cancel(TickId id) override;
};
