#include "platform/foundation/RunLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/foundation/QuitSignals.h"
#include "platform/life/WayOut.h"

namespace pellox::foundation {
namespace {

// Static initialisation runs on the thread that starts the process.
const std::thread::id kMainThreadId = std::this_thread::get_id();

struct MainQueue {
    std::mutex lock;
    std::deque<std::function<void()>> items;
};

MainQueue& queue() {
    static MainQueue* q = new MainQueue;  // lives until exit: workers may post late
    return *q;
}

bool runOne() {
    std::function<void()> work;
    {
        std::lock_guard<std::mutex> g(queue().lock);
        if (queue().items.empty()) return false;
        work = std::move(queue().items.front());
        queue().items.pop_front();
    }
    if (work) work();
    return true;
}

}  // namespace

bool isMainThread() { return std::this_thread::get_id() == kMainThreadId; }

void performOnMainThread(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    std::lock_guard<std::mutex> g(queue().lock);
    queue().items.push_back(std::move(work));
    // One wake-up per item; an item already run by settleMainQueue leaves a no-op wake-up.
    // Posted under the queue's lock, which the main thread takes before the wake-up is freed:
    // Qt hands the wake-up over behind a lock the thread sanitizer cannot see, and a race it
    // reported there, though suppressed, could deadlock its report against a library unload.
    if (app) QMetaObject::invokeMethod(app, [] { runOne(); }, Qt::QueuedConnection);
}

namespace {

// The workers waiting on the main thread. From the way out's start their waits are refused.
struct MainWaits {
    std::mutex lock;
    std::condition_variable changed;
};

MainWaits& mainWaits() {
    static MainWaits* w = [] {
        auto* made = new MainWaits;  // lives until exit, like the queue
        life::atWayOut(life::Stage::kBegin, "main-thread waits", [made] {
            // Under the lock: a worker between its look at the way out and its wait is woken.
            std::lock_guard<std::mutex> g(made->lock);
            made->changed.notify_all();
        });
        return made;
    }();
    return *w;
}

}  // namespace

bool performOnMainThreadAndWait(std::function<void()> work) {
    if (isMainThread()) {
        work();
        return true;
    }
    if (!QCoreApplication::instance()) return false;
    // Shared with the queued item: a refused wait returns while the item stays queued.
    struct Call {
        std::function<void()> work;
        bool started = false;  // the main thread runs it: the caller waits for its end
        bool done = false;
        bool dropped = false;
    };
    auto call = std::make_shared<Call>();
    call->work = std::move(work);
    MainWaits& w = mainWaits();
    {
        std::lock_guard<std::mutex> g(w.lock);
        if (life::wayOutBegun()) return false;
    }
    performOnMainThread([call] {
        MainWaits& w = mainWaits();
        {
            std::lock_guard<std::mutex> g(w.lock);
            if (call->dropped) return;
            call->started = true;
        }
        call->work();
        std::lock_guard<std::mutex> g(w.lock);
        call->done = true;
        w.changed.notify_all();
    });
    std::unique_lock<std::mutex> g(w.lock);
    w.changed.wait(g, [&] { return call->done || (life::wayOutBegun() && !call->started); });
    call->dropped = !call->done;
    return call->done;
}

int settleMainQueue(int maxRounds) {
    if (!isMainThread()) return pendingMainQueue();
    for (int round = 0; round < maxRounds; ++round) {
        if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents();
        if (!runOne()) {
            if (QCoreApplication::instance()) QCoreApplication::processEvents();
            if (pendingMainQueue() == 0) break;
        }
    }
    return pendingMainQueue();
}

bool waitOnMainUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // A program told to quit waits for nothing more: it goes on to its way out.
        if (timer.elapsed() >= timeoutMs || quitRequested()) return condition();
        settleMainQueue();
        if (condition()) return true;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // Block until an event arrives, a wake-up at most 5 ms away bounding the wait.
            QTimer::singleShot(5, app, [] {});
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            QThread::msleep(1);  // no event loop to wait on: poll the queue
        }
    }
    return true;
}

int pendingMainQueue() {
    std::lock_guard<std::mutex> g(queue().lock);
    return static_cast<int>(queue().items.size());
}

namespace {

// A quit asked while the loop did not run (before it, or between two runs) ends the next
// run at once: Qt forgets a quit made outside its loop.
std::atomic<bool> gQuitAsked{false};

}  // namespace

int runMainLoop() {
    if (!QCoreApplication::instance()) return -1;
    // A quit signal ends the loop from the main thread; the handler only wrote a byte.
    std::unique_ptr<QSocketNotifier> watch;
    if (quitSignalFd() >= 0) {
        watch = std::make_unique<QSocketNotifier>(quitSignalFd(), QSocketNotifier::Read);
        QObject::connect(watch.get(), &QSocketNotifier::activated, [] {
            char bytes[16];
            while (::read(quitSignalFd(), bytes, sizeof bytes) > 0) {
            }
            quitMainLoop();
        });
    }
    // Once watched: a signal from here on wakes the loop; one before it ends it before it starts.
    if (gQuitAsked.exchange(false) || quitRequested()) return 0;
    const int rc = QCoreApplication::exec();
    gQuitAsked = false;
    return rc;
}

void quitMainLoop() {
    gQuitAsked = true;
    if (QCoreApplication::instance()) QCoreApplication::quit();
}

}  // namespace pellox::foundation
