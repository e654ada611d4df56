#include "platform/phone/SerialQueue.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"

namespace pellox::phone {
namespace {

// The queues that exist, for the way out.
struct LiveQueues {
    std::mutex lock;  // held while the way out stops them: none goes meanwhile
    std::vector<SerialQueue*> queues;
};

LiveQueues& liveQueues() {
    static LiveQueues* live = new LiveQueues;  // a queue may still go at exit
    return *live;
}

}  // namespace

SerialQueue::SerialQueue() {
    LiveQueues& live = liveQueues();
    std::lock_guard lock(live.lock);
    live.queues.push_back(this);
    life::atWayOut(life::Stage::kLast, "serial queues", [] {
        LiveQueues& all = liveQueues();
        std::lock_guard held(all.lock);
        for (SerialQueue* queue : all.queues) queue->stop();
    });
}

SerialQueue::~SerialQueue() {
    {
        LiveQueues& live = liveQueues();
        std::lock_guard lock(live.lock);
        live.queues.erase(std::find(live.queues.begin(), live.queues.end(), this));
    }
    end(true);
}

void SerialQueue::stop() {
    end(false);
}

void SerialQueue::end(bool forGood) {
    std::thread ending;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        ending = std::move(thread_);
    }
    cv_.notify_all();
    if (ending.joinable()) ending.join();
    if (forGood) return;
    std::lock_guard lock(mutex_);
    stopping_ = false;
    // Work queued after the ending thread's last look waits for the next thread.
    if (!items_.empty() && startThread()) cv_.notify_one();
}

bool SerialQueue::startThread() {
    // A thread that is ending runs what is queued before it ends.
    if (thread_.joinable() || stopping_) return true;
    try {
        thread_ = life::startThread("serial", [this] { run(); });
    } catch (const std::system_error&) {
        return false;  // the work stays queued; the next call starts the thread
    }
    return true;
}

void SerialQueue::async(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(work));
    if (startThread()) cv_.notify_one();
}

void SerialQueue::drain() {
    std::unique_lock lock(mutex_);
    if (!startThread()) return;
    cv_.notify_one();
    idle_.wait(lock, [this] { return items_.empty() && !working_; });
}

void SerialQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return stopping_ || !items_.empty(); });
        if (items_.empty()) return;
        auto work = std::move(items_.front());
        items_.pop_front();
        working_ = true;
        lock.unlock();
        work();
        // Its captures go before the queue counts as idle.
        work = nullptr;
        lock.lock();
        working_ = false;
        if (items_.empty()) idle_.notify_all();
    }
}

}  // namespace pellox::phone
