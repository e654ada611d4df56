/*
 * Runs a pass on its own thread for the bits that arrive in an event flag. start, sendEvent and
 * stop meet in startLock_, which orders launching against stopping; mainTask takes none of the
 * locks and shares only atomics and the flag with them. An event sets its bits first and then
 * retries a wanted start that failed, so the bits are there when the thread comes up.
 */
#include "engine/os/EventWorker.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/os/NSEvent.h"
#include "engine/os/UPF.h"
#include "platform/life/Threads.h"

EventWorker::EventWorker(const std::string& eventName, std::function<void()> pass)
    : pass_(std::move(pass)), m_event(NSEvent::initWithName(eventName)) {}

EventWorker::EventWorker(const std::string& eventName, TimedPass pass, std::function<uint32_t()> waitMs)
    : timedPass_(std::move(pass)), waitMs_(std::move(waitMs)), m_event(NSEvent::initWithName(eventName)) {}

std::string EventWorker::ownEventName(const char* prefix) {
    static std::atomic<uint32_t> made{0};
    char name[16];
    // Seven prefix characters, eight hex digits and the zero fill the 16 bytes exactly; the first
    // default name is "mapwork00000001".
    snprintf(name, sizeof name, "%.7s%08x", prefix, ++made);
    return name;
}

namespace {

std::atomic<int> g_failStarts{0};

bool takeFailedStart() {
    int left = g_failStarts.load();
    // A lost exchange reloads left and tries again. A won one leaves the old value in left, so a
    // count of 1 becomes 0 and still returns true.
    while (left > 0 && !g_failStarts.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

}  // namespace

void EventWorker::failThreadStartsForTest(int count) {
    g_failStarts.store(count);
}

EventWorker::~EventWorker() {
    stop();
}

void EventWorker::stop() {
    {
        // Taking the lock lets a start in progress finish storing thread_; any later one sees
        // stopping_ and gives up, so the join below misses no thread.
        std::lock_guard<std::mutex> guard(startLock_);
        stopping_ = true;
    }
    sendEvent(kQuitBit);
    std::lock_guard<std::mutex> guard(joinLock_);
    // A second stop, such as the destructor's after an explicit one, finds nothing joinable.
    if (thread_.joinable()) thread_.join();
}

void EventWorker::start() {
    std::lock_guard<std::mutex> guard(startLock_);
    wanted_ = true;
    startLocked();
}

// The caller holds startLock_. running_ is never reset, so a thread that its pass has ended is not
// started again.
void EventWorker::startLocked() {
    if (running_ || stopping_) return;
    try {
        if (!takeFailedStart()) {
            thread_ = pellox::life::startThread(m_event->EventName(), [this] { mainTask(); });
            running_ = true;
            return;
        }
    } catch (const std::system_error&) {
    }
    // The next event tries again.
    UPF_ConsoleLog("cannot start the worker thread of %s\n", m_event->EventName().c_str());
}

void EventWorker::sendEvent(uint32_t bits) {
    // Bits set before the thread starts wait for it in the flag.
    m_event->EventSetOption_SetEvent(UPF_SET_OR, bits);
    if (running_) return;
    std::lock_guard<std::mutex> guard(startLock_);
    if (wanted_) startLocked();
}

void EventWorker::mainTask() {
    for (;;) {
        uint32_t bits = 0;
        // A pass may ask to run again after a while (wakeAfter); a timed worker's own wait
        // can be shorter.
        const uint32_t wake = wakeAfterMs_.exchange(UPF_WAIT_FOREVER);
        // The smaller wait wins: 5000 from waitMs_ and 200 from wakeAfter give 200.
        // UPF_WAIT_FOREVER is the largest value, so it yields to any real wait.
        const uint32_t timeout = std::min(waitMs_ ? waitMs_() : UPF_WAIT_FOREVER, wake);
        const int rc = m_event->EventWaitOption_RetEvent_EventMask_OutTime(
            UPF_WAIT_TIMEOUT | UPF_WAIT_ANY | UPF_WAIT_CONSUME, &bits, 0xFFFFFFFFu, timeout);
        // A plain worker times out only through wakeAfter, so its time-out counts as work.
        if (rc == UPF_TIMEOUT) bits = timedPass_ ? 0 : kWorkBit;
        else if (rc != UPF_OK) return;
        // Quitting comes first: work bits that arrive together with it are dropped.
        if ((bits & kQuitBit) || stopping_) return;
        if (timedPass_) {
            if (!timedPass_(bits)) return;
        } else if (bits & kWorkBit) {
            pass_();
        }
    }
}
