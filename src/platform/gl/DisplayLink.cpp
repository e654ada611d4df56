/*
 * Forwards a source's repeating ticks to one target: adding the link schedules them, and
 * invalidating it, which destruction also does, cancels them and bars another add.
 */
#include "platform/gl/DisplayLink.h"

namespace pellox::gl {

DisplayLink::DisplayLink(Target target) : target_(std::move(target)) {}

DisplayLink::~DisplayLink() { invalidate(); }

bool DisplayLink::addToRunLoop(TickSource& source) {
    if (source_ || invalidated_) return false;
    source_ = &source;
    id_ = source.scheduleRepeating(kRefreshPeriodMs, [this] { tick(); });
    return true;
}

void DisplayLink::invalidate() {
    if (source_) source_->cancel(id_);
    source_ = nullptr;
    id_ = 0;
    invalidated_ = true;
}

void DisplayLink::tick() {
    if (!source_ || paused_ || !target_) return;
    // Set before the target runs, so it reads this tick's time.
    timestampMs_ = source_->nowMs();
    target_(*this);
}

}  // namespace pellox::gl
