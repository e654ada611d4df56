/*
 * Gives a display link its time and its repeating ticks by passing each call on to the one shared
 * interface clock, which also issues the ids that cancel takes.
 */
#include "map/render/MainLoopTickSource.h"

#include "platform/foundation/UiClock.h"

using pellox::foundation::UiClock;

MainLoopTickSource& MainLoopTickSource::shared() {
    static MainLoopTickSource source;
    return source;
}

int64_t MainLoopTickSource::nowMs() const {
    return UiClock::shared().nowMs();
}

MainLoopTickSource::TickId MainLoopTickSource::scheduleRepeating(int64_t periodMs, std::function<void()> tick) {
    return UiClock::shared().schedule(periodMs, periodMs, std::move(tick));
}

void MainLoopTickSource::cancel(TickId id) {
    UiClock::shared().cancel(id);
}
