// What the random-input run leaves behind when it fails: the seed, the event it was at and
// the last events sent, printed when the process dies (a sanitizer's report, a fatal signal)
// or when the main loop or a worker stops answering (then every thread's stack, and an
// abort). One watch per process.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace demo {

class MonkeyWatch {
  public:
    // hangMs: the longest the main loop may take to run work queued for it once the events
    // have begun; launchMs: while the app starts (pictures decoded, the first frames drawn)
    // and while it closes (every worker joined).
    MonkeyWatch(uint64_t seed, std::string eventList, int hangMs, int launchMs);
    ~MonkeyWatch();
    MonkeyWatch(const MonkeyWatch&) = delete;
    MonkeyWatch& operator=(const MonkeyWatch&) = delete;

    // A worker thread of the app, pinged like the main loop: `post` hands it work that calls
    // `answered` and says whether it took the work (a worker that has stopped refuses).
    struct Worker {
        std::string name;
        std::function<bool(std::function<void()> answered)> post;
    };
    // From now on, until closing(), each worker must run its ping within hangMs. A hung
    // worker leaves the main loop answering; without this only the app's close would tell.
    void watchWorkers(std::vector<Worker> workers, int hangMs);

    // The event about to be sent (main thread).
    void sending(int64_t index, const std::string& line);
    // The events are over and the app closes: the bound of the launch holds again.
    void closing();
    // Prints the seed, the event and the last events to stderr.
    static void report(const char* why);
    // The longest the main loop took to answer since the events began, and the event then.
    int64_t longestSilenceMs() const { return longest_.load(); }
    int64_t longestSilenceEvent() const { return longestAt_.load(); }
    // When it began, in ms of the monotonic clock (the one a profiler's samples carry), so
    // that a profile of a long run tells what the main thread did meanwhile.
    int64_t longestSilenceBeganMs() const { return longestBegan_.load(); }

  private:
    struct Pinged {
        Worker worker;
        std::shared_ptr<std::atomic<int64_t>> answered = std::make_shared<std::atomic<int64_t>>(0);
        int64_t sent = 0;
        std::chrono::steady_clock::time_point posted{};
    };
    void watch();
    void pingWorkers();
    void hang(const std::string& why);

    int hangMs_;
    int launchMs_;
    std::atomic<int64_t> longest_{0};
    std::atomic<int64_t> longestAt_{-1};
    std::atomic<int64_t> longestBegan_{0};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::shared_ptr<std::atomic<int64_t>> answered_;  // the last ping the main loop ran
    std::vector<Pinged> workers_;  // under mutex_
    int workerHangMs_ = 0;
};

}  // namespace demo
