#include "map/data/BlockWorker.h"

#include "engine/os/NSEvent.h"

BlockWorker::BlockWorker(const char* eventName, std::function<void()> pass)
    : pass_(std::move(pass)), m_event(NSEvent::initWithName(eventName)) {}

BlockWorker::~BlockWorker() {
    stopping_ = true;
    sendEvent(kQuitBit);
    if (thread_.joinable()) thread_.join();
}

void BlockWorker::start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { mainTask(); });
}

void BlockWorker::sendEvent(uint32_t bits) {
    m_event->EventSetOption_SetEvent(UPF_SET_OR, bits);
}

void BlockWorker::mainTask() {
    for (;;) {
        uint32_t bits = 0;
        const int rc = m_event->EventWaitOption_RetEvent_EventMask_OutTime(
            UPF_WAIT_TIMEOUT | UPF_WAIT_ANY | UPF_WAIT_CONSUME, &bits, 0xFFFFFFFFu, UPF_WAIT_FOREVER);
        if (rc != UPF_OK || (bits & kQuitBit) || stopping_) return;
        if (bits & kWorkBit) pass_();
    }
}
