/*
 * Runs a given function on a thread of its own whenever the work bit is sent. The thread sleeps on
 * a named event between passes, and destruction wakes it with the quit bit and joins it.
 */
#include "map/data/BlockWorker.h"

#include <cstdio>
#include <system_error>

#include "engine/os/NSEvent.h"
#include "engine/os/UPF.h"

BlockWorker::BlockWorker(const std::string& eventName, std::function<void()> pass)
    : pass_(std::move(pass)), m_event(NSEvent::initWithName(eventName)) {}

std::string BlockWorker::ownEventName() {
    static std::atomic<uint32_t> made{0};
    // Seven letters, eight hex digits and the terminator fill the 16 bytes exactly.
    char name[16];
    snprintf(name, sizeof name, "mapwork%08x", ++made);
    return name;
}

BlockWorker::~BlockWorker() {
    // Set before the event, so the woken thread finds it whichever bits it receives.
    stopping_ = true;
    sendEvent(kQuitBit);
    if (thread_.joinable()) thread_.join();
}

void BlockWorker::start() {
    if (thread_.joinable()) return;
    try {
        thread_ = std::thread([this] { mainTask(); });
    } catch (const std::system_error&) {
        UPF_ConsoleLog("[Map] cannot start a block worker thread\n");  // the next start tries again
    }
}

void BlockWorker::sendEvent(uint32_t bits) {
    m_event->EventSetOption_SetEvent(UPF_SET_OR, bits);
}

void BlockWorker::mainTask() {
    for (;;) {
        uint32_t bits = 0;
        // Waiting consumes the bits, and work sent several times during a pass merges into one
        // further pass, so a pass should take all the work that is waiting.
        const int rc = m_event->EventWaitOption_RetEvent_EventMask_OutTime(
            UPF_WAIT_TIMEOUT | UPF_WAIT_ANY | UPF_WAIT_CONSUME, &bits, 0xFFFFFFFFu, UPF_WAIT_FOREVER);
        if (rc != UPF_OK || (bits & kQuitBit) || stopping_) return;
        if (bits & kWorkBit) pass_();
    }
}
