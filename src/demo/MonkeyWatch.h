// What the random-input run leaves behind when it fails: the seed, the event it was at and
// the last events sent, printed when the process dies (a sanitizer's report, a fatal signal)
// or when the main loop stops answering (then every thread's stack, and an abort).
// One watch per process.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
    void watch();
    void hang(int64_t silentMs);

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
};

}  // namespace demo
