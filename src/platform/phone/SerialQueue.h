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
    SerialQueue() = default;
    // Runs what is queued, then ends the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> work);

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> items_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace pellox::phone
