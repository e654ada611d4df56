// A long-lived worker thread: it waits on its named event flag and runs its pass
// whenever the work bit is set, until the quit bit (or its owner going away) ends it.
// The owner declares it last, so that the thread is joined before anything it uses.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class NSEvent;

class EventWorker {
  public:
    static constexpr uint32_t kWorkBit = 0x1;
    static constexpr uint32_t kQuitBit = 0x10000000;

    // Named flags are shared by name, so only one worker of the process may wait on a
    // given name: the process's own workers use theirs, every other one takes ownEventName().
    EventWorker(const std::string& eventName, std::function<void()> pass);
    ~EventWorker();  // stops and joins the thread
    EventWorker(const EventWorker&) = delete;
    EventWorker& operator=(const EventWorker&) = delete;

    // A flag name no other worker of the process has, within the OS layer's 15
    // characters: the prefix (at most 7 of them) and a running number.
    static std::string ownEventName(const char* prefix = "mapwork");

    // Starts the thread; one the system cannot give now is tried again by every sendEvent.
    void start();
    void sendEvent(uint32_t bits);
    // Set once the owner goes: passes stop between two requests.
    bool stopping() const { return stopping_; }

    // Tests: the next `count` thread starts of the process fail as if the system had no
    // thread to give.
    static void failThreadStartsForTest(int count);

  private:
    void mainTask();
    void startLocked();

    std::function<void()> pass_;
    std::unique_ptr<NSEvent> m_event;
    std::atomic<bool> stopping_{false};
    std::mutex startLock_;  // guards thread_ and wanted_ while starting
    bool wanted_ = false;   // start() was called; an event never starts a thread-less worker
    std::atomic<bool> running_{false};
    std::thread thread_;
};
