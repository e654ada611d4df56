/*
 * Passes event ids to one process-wide bridge, at once or, while the sending thread holds them,
 * through that thread's own queue.
 */
#include "guide/events/SendEvent.h"

#include <mutex>
#include <vector>

namespace {

struct BridgeSlot {
    std::mutex lock;
    SendEvent::Bridge bridge;
};

BridgeSlot& slot() {
    static BridgeSlot* s = new BridgeSlot;  // events may still be sent at exit
    return *s;
}

thread_local int tHeldDepth = 0;
thread_local std::vector<uint16_t> tHeld;

void fire(uint16_t id) {
    // Copied under the lock but called outside it, so the bridge may send events or be replaced
    // meanwhile without deadlock.
    SendEvent::Bridge bridge;
    {
        std::lock_guard<std::mutex> lock(slot().lock);
        bridge = slot().bridge;
    }
    if (bridge) bridge(id);
}

}  // namespace

void SendEvent::setEventBridge(Bridge bridge) {
    std::lock_guard<std::mutex> lock(slot().lock);
    slot().bridge = std::move(bridge);
}

void SendEvent::sendEventMassage_data(uint32_t id, const void* /*data*/) {
    const auto event = static_cast<uint16_t>(id & 0xFFFF);
    if (tHeldDepth > 0) {
        tHeld.push_back(event);
        return;
    }
    fire(event);
}

SendEvent::Held::Held() { ++tHeldDepth; }

SendEvent::Held::~Held() {
    if (--tHeldDepth > 0) return;
    std::vector<uint16_t> events;
    // Emptied before firing: events the bridge holds in turn go into a fresh queue, not the one
    // being walked.
    events.swap(tHeld);
    for (const uint16_t e : events) fire(e);
}
