/*
 * Files timers in a table by id and in an index by due time, and fires them either from one
 * single-shot QTimer in real time or by hand in advance(). Both ways draw the earliest due entry
 * through takeDue(), which files a repeating timer again before its work runs. In real time
 * schedule(), cancel() and reset() end in arm(), so that the QTimer waits for the entry now first.
 * Nothing here locks, so the state belongs to the main thread.
 */
#include "platform/foundation/UiClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/foundation/RunLoop.h"

namespace pellox::foundation {

struct UiClock::Impl {
    struct Entry {
        int64_t due = 0;
        uint64_t seq = 0;
        int64_t repeat = 0;
        // Shared with the firing under way, so a timer that cancels itself does not destroy the
        // function it is running in.
        std::shared_ptr<std::function<void()>> fire;
    };

    bool manual = false;
    int64_t manualNow = 0;
    int64_t realBase = 0;
    QElapsedTimer elapsed;
    std::unique_ptr<QTimer> qtimer;  // real time only
    bool advancing = false;

    uint64_t nextId = 1;
    uint64_t nextSeq = 1;
    std::unordered_map<TimerId, Entry> entries;
    // Keyed by due time, then seq: two timers due at 500 run in the order they were filed.
    // cancel() rebuilds the key from the entry, so due and seq must not change while it is filed.
    std::map<std::pair<int64_t, uint64_t>, TimerId> order;

    int64_t now() const { return manual ? manualNow : realBase + elapsed.elapsed(); }

    void insert(TimerId id, Entry e) {
        e.seq = nextSeq++;
        order.emplace(std::make_pair(e.due, e.seq), id);
        entries[id] = std::move(e);
    }

    // Takes the earliest timer due at or before limit out of the schedule (re-filing a
    // repeating one) and returns its work; empty when none is due.
    std::shared_ptr<std::function<void()>> takeDue(int64_t limit, int64_t* dueOut,
                                                   uint64_t seqBefore = UINT64_MAX) {
        if (order.empty() || order.begin()->first.first > limit) return nullptr;
        // Only the first entry is looked at, so a newly filed one ends the round even with older
        // ones due behind it; arm() then starts the next round without delay.
        if (order.begin()->first.second >= seqBefore) return nullptr;
        const TimerId id = order.begin()->second;
        order.erase(order.begin());
        Entry e = std::move(entries[id]);
        entries.erase(id);
        *dueOut = e.due;
        auto fire = e.fire;
        if (e.repeat > 0) {
            e.due += e.repeat;
            if (!manual && e.due <= now()) {
                // Late in real time: missed firings are skipped, the phase is kept.
                const int64_t behind = now() - e.due;
                // A 50 ms timer due at 100 but taken at 230 moves to 150, is 80 behind, and goes
                // on two periods to 250.
                e.due += (behind / e.repeat + 1) * e.repeat;
            }
            // The id stays the same, so the work about to run can already cancel its next firing.
            insert(id, std::move(e));
        }
        return fire;
    }

    void arm() {
        if (manual || !QCoreApplication::instance()) {
            if (qtimer) qtimer->stop();
            return;
        }
        if (!qtimer) {
            qtimer = std::make_unique<QTimer>();
            qtimer->setSingleShot(true);
            qtimer->setTimerType(Qt::PreciseTimer);
            QObject::connect(qtimer.get(), &QTimer::timeout, [this] { fireRealTime(); });
        }
        if (order.empty()) {
            qtimer->stop();
            return;
        }
        const int64_t wait = std::max<int64_t>(0, order.begin()->first.first - now());
        // QTimer takes an int, so a wait is capped at about 12 days; waking early finds nothing
        // due and arms again.
        qtimer->start(static_cast<int>(std::min<int64_t>(wait, 1 << 30)));
    }

    void fireRealTime() {
        const int64_t limit = now();
        const uint64_t seqBefore = nextSeq;  // timers made by these firings wait for the next round
        int64_t due = 0;
        while (auto fire = takeDue(limit, &due, seqBefore)) (*fire)();
        arm();
    }
};

UiClock::UiClock() : impl_(std::make_unique<Impl>()) { impl_->elapsed.start(); }
UiClock::~UiClock() = default;

UiClock& UiClock::shared() {
    static UiClock* clock = new UiClock;  // timers may be cancelled during exit
    return *clock;
}

int64_t UiClock::nowMs() const { return impl_->now(); }

void UiClock::setManual(bool manual) {
    if (manual == impl_->manual) return;
    if (manual) {
        impl_->manualNow = impl_->now();
        impl_->manual = true;
    } else {
        // Chosen so that now() goes on from the manual time: at 5000 with 1200 elapsed the base is
        // 3800.
        impl_->realBase = impl_->manualNow - impl_->elapsed.elapsed();
        impl_->manual = false;
    }
    impl_->arm();
}

bool UiClock::isManual() const { return impl_->manual; }

bool UiClock::advance(int64_t ms) {
    if (!impl_->manual || impl_->advancing || ms < 0) return false;
    impl_->advancing = true;
    const int64_t target = impl_->manualNow + ms;
    settleMainQueue();
    int64_t due = 0;
    // Timers filed by the work count too when due by the target: advance(100) fires a new 30 ms
    // repeating timer at 30, 60 and 90.
    while (auto fire = impl_->takeDue(target, &due)) {
        // A timer already overdue when manual mode began must not turn time back.
        impl_->manualNow = std::max(impl_->manualNow, due);
        (*fire)();
        settleMainQueue();
    }
    impl_->manualNow = target;
    settleMainQueue();
    impl_->advancing = false;
    return true;
}

UiClock::TimerId UiClock::schedule(int64_t delayMs, int64_t repeatMs, std::function<void()> fire) {
    Impl::Entry e;
    e.due = impl_->now() + std::max<int64_t>(0, delayMs);
    e.repeat = repeatMs > 0 ? std::max<int64_t>(1, repeatMs) : 0;
    e.fire = std::make_shared<std::function<void()>>(std::move(fire));
    const TimerId id = impl_->nextId++;
    impl_->insert(id, std::move(e));
    impl_->arm();
    return id;
}

void UiClock::cancel(TimerId id) {
    auto it = impl_->entries.find(id);
    if (it == impl_->entries.end()) return;
    impl_->order.erase(std::make_pair(it->second.due, it->second.seq));
    impl_->entries.erase(it);
    impl_->arm();
}

bool UiClock::isScheduled(TimerId id) const { return impl_->entries.count(id) != 0; }

int UiClock::pendingTimers() const { return static_cast<int>(impl_->entries.size()); }

int64_t UiClock::nextDueMs() const {
    return impl_->order.empty() ? -1 : impl_->order.begin()->first.first;
}

void UiClock::reset() {
    impl_->entries.clear();
    impl_->order.clear();
    impl_->manualNow = 0;
    impl_->arm();
}

}  // namespace pellox::foundation
