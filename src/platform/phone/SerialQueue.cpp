#include "platform/phone/SerialQueue.h"

#include <system_error>

namespace pellox::phone {

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool SerialQueue::startThread() {
    if (thread_.joinable()) return true;
    try {
        thread_ = std::thread([this] { run(); });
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
