#include "guide/events/SendEvent.h"

#include <mutex>

namespace {

struct BridgeSlot {
    std::mutex lock;
    SendEvent::Bridge bridge;
};

BridgeSlot& slot() {
    static BridgeSlot* s = new BridgeSlot;  // events may still be sent at exit
    return *s;
}

}  // namespace

void SendEvent::setEventBridge(Bridge bridge) {
    std::lock_guard<std::mutex> lock(slot().lock);
    slot().bridge = std::move(bridge);
}

void SendEvent::sendEventMassage_data(uint32_t id, const void* /*data*/) {
    Bridge bridge;
    {
        std::lock_guard<std::mutex> lock(slot().lock);
        bridge = slot().bridge;
    }
    if (bridge) bridge(static_cast<uint16_t>(id & 0xFFFF));
}
