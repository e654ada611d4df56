// A long-lived worker thread: it waits on its named event flag and runs its pass
// whenever the work bit is set, until the quit bit (or its owner going away) ends it.
// The owner declares it last, so that the thread is joined before anything it uses.
// A timed worker waits at most as long as its owner says before each wait, hands its
// pass whatever bits came (none after a time-out), and ends when the pass says so.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/os/UPF.h"

class NSEvent;

class EventWorker {
  public:
    static constexpr uint32_t kWorkBit = 0x1;
    static constexpr uint32_t kQuitBit = 0x10000000;

    // Named flags are shared by name, so only one worker of the process may wait on a
    // given name: the process's own workers use theirs, every other one takes ownEventName().
    EventWorker(const std::string& eventName, std::function<void()> pass);
    // A timed worker: waitMs gives the next wait's time-out (UPF_WAIT_FOREVER: none) on the
    // worker's thread; the pass gets the bits that came (0 after a time-out) and returns
    // false to end the thread.
    using TimedPass = std::function<bool(uint32_t bits)>;
    EventWorker(const std::string& eventName, TimedPass pass, std::function<uint32_t()> waitMs);
    ~EventWorker();  // stops and joins the thread
    EventWorker(const EventWorker&) = delete;
    EventWorker& operator=(const EventWorker&) = delete;

    // A flag name no other worker of the process has, within the OS layer's 15
    // characters: the prefix (at most 7 of them) and a running number.
    static std::string ownEventName(const char* prefix = "mapwork");

    // Starts the thread; one the system cannot give now is tried again by every sendEvent.
    void start();
    void sendEvent(uint32_t bits);
    // Ends the thread and joins it; later events only set bits. Not from the worker's own
    // thread.
    void stop();
    // Called by a pass: when no event comes first, the next pass runs after ms.
    void wakeAfter(uint32_t ms) { wakeAfterMs_ = ms; }
    // Set once the owner goes: passes stop between two requests.
    bool stopping() const { return stopping_; }

    // Tests: the next `count` thread starts of the process fail as if the system had no
    // thread to give.
    static void failThreadStartsForTest(int count);

  private:
    void mainTask();
    void startLocked();

    std::function<void()> pass_;
    TimedPass timedPass_;
    std::function<uint32_t()> waitMs_;
    std::unique_ptr<NSEvent> m_event;
    std::atomic<bool> stopping_{false};
    std::mutex startLock_;  // guards thread_ and wanted_ while starting
    bool wanted_ = false;   // start() was called; an event never starts a thread-less worker
    std::atomic<bool> running_{false};
    std::mutex joinLock_;  // one joiner at a time
    std::atomic<uint32_t> wakeAfterMs_{UPF_WAIT_FOREVER};
    std::thread thread_;
};
