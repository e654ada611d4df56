// Pictures of list rows fetched over HTTP by a few workers of the list's own: at most one
// download per row at a time, the rest queued. The result goes to a callback on the
// worker, which must not reach the list itself (the list may be gone by then): it hands
// the bytes on, e.g. as an event to the main thread. Going away drops what is queued and
// stops the downloads under way.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class IconDownloadPool {
  public:
    static constexpr int kWorkers = 3;
    static constexpr long kTimeoutMs = 10000;

    // The row and the picture's bytes; called on a worker, for fetched pictures only.
    using Done = std::function<void(int row, std::string bytes)>;

    explicit IconDownloadPool(Done done, int workers = kWorkers, long timeoutMs = kTimeoutMs);
    ~IconDownloadPool();
    IconDownloadPool(const IconDownloadPool&) = delete;
    IconDownloadPool& operator=(const IconDownloadPool&) = delete;

    // Queues the row's download; false when that row is queued or under way already.
    bool fetch(int row, const std::string& url);
    // Rows queued or under way.
    int pending();

  private:
    void work();

    Done done_;
    const size_t workers_;
    const long timeoutMs_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::pair<int, std::string>> queue_;
    std::set<int> rows_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::vector<std::thread> threads_;
};
