#include "demo/MonkeyWatch.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo/SanitizerBuild.h"
#include "platform/foundation/RunLoop.h"
#include "platform/life/Threads.h"

#if defined(PELLOX_UNDER_ASAN) || defined(PELLOX_UNDER_TSAN)
#include <sanitizer/common_interface_defs.h>
#define PELLOX_MONKEY_SANITIZER 1
#endif

namespace demo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPollMs = 100;
constexpr int kWorkerPingEveryMs = 1000;  // a worker may start a thread for each

// The last events, kept in fixed storage so that a dying process can print them without
// allocating.
struct Ring {
    static constexpr int kSize = 24;
    static constexpr size_t kLine = 400;
    char lines[kSize][kLine] = {};
    std::atomic<int64_t> sent{0};
    std::atomic<int64_t> index{-1};
    uint64_t seed = 0;
    char list[512] = {};
    std::atomic<bool> reported{false};
    std::atomic<bool> sanitizerReporting{false};  // a report takes its time: no hang meanwhile
    std::atomic<bool> closing{false};             // the app closing after the last event
    std::mutex mutex;  // between the main thread's writes and the watch's reads
};

Ring& ring() {
    static Ring r;
    return r;
}

void say(const char* text) {
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void printRing(Ring& r) {
    char head[768];
    const long long index = r.index.load();
    char at[64] = "before the first event";  // while the app starts
    if (r.closing) std::snprintf(at, sizeof at, "closing the app after event %lld", index);
    else if (index >= 0) std::snprintf(at, sizeof at, "at event %lld", index);
    std::snprintf(head, sizeof head,
                  "monkey: seed %llu, %s; replay with --seed %llu --events %lld, or from the list with --replay "
                  "%s\nmonkey: the last events:\n",
                  static_cast<unsigned long long>(r.seed), at, static_cast<unsigned long long>(r.seed), index + 1,
                  r.list);
    say(head);
    const int64_t sent = r.sent.load();
    for (int64_t k = std::max<int64_t>(0, sent - Ring::kSize); k < sent; ++k) {
        say("  ");
        say(r.lines[k % Ring::kSize]);
        say("\n");
    }
}

#ifdef PELLOX_MONKEY_SANITIZER
void onDeath() { MonkeyWatch::report("the process is dying"); }
#endif

}  // namespace
}  // namespace demo

#ifdef PELLOX_UNDER_ASAN
// The address sanitizer calls this as it begins a report.
extern "C" void __asan_on_error() { demo::ring().sanitizerReporting = true; }
#endif

namespace demo {
namespace {

void onSignal(int signal) {
    MonkeyWatch::report(signal == SIGABRT ? "abort" : "fatal signal");
    ::raise(signal);  // the default action, now reset
}

void installDeathReports() {
#ifdef PELLOX_MONKEY_SANITIZER
    __sanitizer_set_death_callback(onDeath);
    // The sanitizer reports faults itself and calls back; an abort it leaves alone.
    const int signals[] = {SIGABRT};
#else
    const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
#endif
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (int s : signals) sigaction(s, &action, nullptr);
}

}  // namespace

MonkeyWatch::MonkeyWatch(uint64_t seed, std::string eventList, int hangMs, int launchMs)
    : hangMs_(hangMs), launchMs_(launchMs), answered_(std::make_shared<std::atomic<int64_t>>(0)) {
    Ring& r = ring();
    r.seed = seed;
    std::snprintf(r.list, sizeof r.list, "%s", eventList.c_str());
    installDeathReports();
    // The stacks of a hung run are read by a debugger this process starts.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    thread_ = pellox::life::startThread("monkeywatch", [this] { watch(); });
}

MonkeyWatch::~MonkeyWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void MonkeyWatch::watchWorkers(std::vector<Worker> workers, int hangMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    workerHangMs_ = hangMs;
    for (Worker& w : workers) workers_.push_back({std::move(w)});
}

void MonkeyWatch::sending(int64_t index, const std::string& line) {
    Ring& r = ring();
    std::lock_guard<std::mutex> lock(r.mutex);
    const int64_t k = r.sent.load();
    std::snprintf(r.lines[k % Ring::kSize], Ring::kLine, "%s", line.c_str());
    r.index = index;
    r.sent = k + 1;
}

void MonkeyWatch::closing() {
    // Not while the watch pings the workers: none is handed work once the app closes.
    std::lock_guard<std::mutex> lock(mutex_);
    ring().closing = true;
}

void MonkeyWatch::report(const char* why) {
    Ring& r = ring();
    if (r.reported.exchange(true)) return;
    say("monkey: FAILED: ");
    say(why);
    say("\n");
    // A fault inside sending() holds the lock: the lines are printed as they stand.
    const bool locked = r.mutex.try_lock();
    printRing(r);
    if (locked) r.mutex.unlock();
}

void MonkeyWatch::watch() {
    // A ping queued for the main loop at a time; the loop runs it between and during events.
    int64_t ping = 0;
    Clock::time_point posted{};
    bool postedStarting = true;  // the ping went out while the app started: not an event's
    Ring& r = ring();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(kPollMs), [this] { return stop_; })) {
        const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - posted).count();
        const bool starting = r.index.load() < 0 || r.closing;
        if (!r.closing) pingWorkers();
        if (answered_->load() == ping) {
            // Answered within a poll at the latest: the silence is known to that precision.
            if (!starting && !postedStarting && silent > longest_.load()) {
                longest_ = silent;
                longestAt_ = r.index.load();
                longestBegan_ =
                    std::chrono::duration_cast<std::chrono::milliseconds>(posted.time_since_epoch()).count();
            }
            posted = Clock::now();
            postedStarting = starting;
            pellox::foundation::performOnMainThread([answered = answered_, p = ++ping] { answered->store(p); });
            continue;
        }
        if (silent > (starting ? launchMs_ : hangMs_) && !r.sanitizerReporting)
            hang("hang: the main loop has not answered for " + std::to_string(silent) + " ms");
    }
}

void MonkeyWatch::pingWorkers() {
    for (Pinged& p : workers_) {
        const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - p.posted).count();
        if (p.answered->load() == p.sent) {
            // Counted as sent only once taken: a worker between two starts may refuse.
            if (silent >= kWorkerPingEveryMs && p.worker.post([answered = p.answered, n = p.sent + 1] { answered->store(n); })) {
                ++p.sent;
                p.posted = Clock::now();
            }
            continue;
        }
        if (silent > workerHangMs_ && !ring().sanitizerReporting)
            hang("hang: " + p.worker.name + " has not run work handed to it for " + std::to_string(silent) +
                 " ms, while the main loop answers");
    }
}

void MonkeyWatch::hang(const std::string& why) {
    report(why.c_str());
    say("monkey: the stacks of every thread:\n");
    char command[128];
    std::snprintf(command, sizeof command, "timeout 120 gdb -p %d -batch -nx -ex 'thread apply all bt' 1>&2",
                  static_cast<int>(::getpid()));
    if (std::system(command) != 0) say("monkey: (no debugger could read them)\n");
    std::abort();
}

}  // namespace demo
