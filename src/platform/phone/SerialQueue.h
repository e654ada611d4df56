// A background queue that runs its work items one after another on its own thread,
// standing in for the platform queues that deliver phone events off the main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pellox::phone {

class SerialQueue {
  public:
    // The way out ends the thread of every queue still there (what is queued runs first),
    // unless its owner stopped it earlier.
    SerialQueue();
    // Runs what is queued, then ends the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> work);
    // Waits until the work queued so far has run. Not from within that work.
    void drain();
    // Runs what is queued, then ends the thread; later work starts it again. Not from within
    // that work.
    void stop();

  private:
    void run();
    // forGood: the queue goes, and nothing starts a thread again.
    void end(bool forGood);
    // With mutex_ held: the thread that runs the items, when there is none. False when
    // none could be started.
    bool startThread();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable idle_;  // nothing queued and nothing running
    bool working_ = false;
    std::deque<std::function<void()>> items_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace pellox::phone
