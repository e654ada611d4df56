/*
 * Runs downloads on worker threads that fetch() starts one by one as rows come in. A row stays in
 * rows_ from fetch() until its worker is done with it, which is what turns a second request away.
 * lock_ guards the queue, the rows and the stop flag, and is released during a download.
 */
#include "screens/widgets/IconDownloadPool.h"

#include "platform/foundation/HttpClient.h"
#include "platform/life/Threads.h"

IconDownloadPool::IconDownloadPool(Done done, int workers, long timeoutMs)
    : done_(std::move(done)), workers_(static_cast<size_t>(workers > 0 ? workers : 1)), timeoutMs_(timeoutMs) {}

IconDownloadPool::~IconDownloadPool() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        queue_.clear();
    }
    // Set before the joins: a download under way holds a pointer to this flag, and join() waits
    // for its worker.
    cancel_ = true;
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool IconDownloadPool::fetch(int row, const std::string& url) {
    if (url.empty()) return false;
    std::lock_guard guard(lock_);
    if (stopping_ || !rows_.insert(row).second) return false;
    queue_.emplace_back(row, url);
    // A worker more while rows outnumber the workers.
    if (threads_.size() < workers_ && rows_.size() > threads_.size())
        threads_.push_back(pellox::life::startThread("icon-load", [this] { work(); }));
    wake_.notify_one();
    return true;
}

int IconDownloadPool::pending() {
    std::lock_guard guard(lock_);
    return static_cast<int>(rows_.size());
}

void IconDownloadPool::work() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const auto [row, url] = queue_.front();
        queue_.pop_front();
        guard.unlock();
        HttpRequest request;
        request.url = url;
        request.timeoutMs = timeoutMs_;
        request.cancel = &cancel_;
        const HttpResponse reply = HttpClient::send(request);
        const bool ok = reply.received && reply.status == 200 && !reply.body.empty();
        // Runs without the lock and before the row is erased, so a fetch() of the same row from
        // the callback returns false.
        if (ok) done_(row, reply.body);
        guard.lock();
        rows_.erase(row);
    }
}
