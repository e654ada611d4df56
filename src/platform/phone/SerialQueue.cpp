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

void SerialQueue::async(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(work));
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return;  // the work stays queued; the next call starts the thread
        }
    }
    cv_.notify_one();
}

void SerialQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return stopping_ || !items_.empty(); });
        if (items_.empty()) return;
        auto work = std::move(items_.front());
        items_.pop_front();
        lock.unlock();
        work();
        lock.lock();
    }
}

}  // namespace pellox::phone
