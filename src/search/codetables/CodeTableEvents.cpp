/*
 * Keeps one process-wide event callback behind a mutex and passes event ids to it.
 */
#include "search/codetables/CodeTableEvents.h"

#include <mutex>

namespace {
std::mutex& bridgeLock() {
    static std::mutex lock;
    return lock;
}
CodeTableEvents::Bridge& bridge() {
    static CodeTableEvents::Bridge b;
    return b;
}
}  // namespace

void CodeTableEvents::setBridge(Bridge b) {
    std::lock_guard<std::mutex> guard(bridgeLock());
    bridge() = std::move(b);
}

void CodeTableEvents::fire(uint16_t eventId) {
    Bridge b;
    {
        // Copied under the lock but called outside it, so a bridge may itself call setBridge or
        // fire without deadlock.
        std::lock_guard<std::mutex> guard(bridgeLock());
        b = bridge();
    }
    if (b) b(eventId);
}
