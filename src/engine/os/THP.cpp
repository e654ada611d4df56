#include "engine/os/THP.h"

#include <atomic>

#include "engine/os/Tuning.h"
#include "engine/os/UPF.h"
#include "platform/life/WayOut.h"

namespace {

constexpr pellox::tuning::Wait kDrainPeriod{"thp.drainPeriod", 240000};
constexpr uint32_t kWorkerBits = 0x1000001F;
constexpr uint32_t kQuitBit = 0x10000000;
constexpr int kWorkers = 2;
constexpr int kPriorities = 3;

struct Worker {
    UPF_Handle task = 0;
    UPF_Handle flag = 0;
    THP_JobFunc job = nullptr;
    void* arg = nullptr;
    bool idle = false;
};

struct RingEntry {
    bool inUse = false;
    THP_JobFunc job = nullptr;
    void* arg = nullptr;
};

struct Ring {
    RingEntry entries[THP_RING_SIZE];
    int write = -1;
    int read = -1;
};

struct Pool {
    UPF_Mutex mutex = nullptr;
    Worker workers[kWorkers];
    Ring rings[kPriorities];
};

Pool pool;
std::atomic<void (*)()> queueHook{nullptr};
const char* const kTaskNames[kWorkers] = {"thptask1", "thptask2"};
const char* const kFlagNames[kWorkers] = {"thpevent1", "thpevent2"};

struct Locked : UPF_ScopedLock {
    Locked() : UPF_ScopedLock(pool.mutex) {}
};

bool tryQueue(Ring& ring, THP_JobFunc job, void* arg) {
    if (ring.write == -1) {
        ring.write = ring.read = 0;
        if (ring.entries[0].inUse) return false;
        ring.entries[0] = {true, job, arg};
        ring.write = 1;
        return true;
    }
    int next = (ring.write + 1) % THP_RING_SIZE;
    if (next == ring.read || ring.entries[ring.write].inUse) return false;
    ring.entries[ring.write] = {true, job, arg};
    ring.write = next;
    return true;
}

// Takes the next waiting job by priority; with none left, marks the worker idle in the
// same lock hold so a job queued meanwhile is never stranded.
bool takeNextOrIdle(Worker& self, THP_JobFunc& job, void*& arg) {
    Locked g;
    for (Ring& ring : pool.rings) {
        if (ring.read == -1 || ring.read == ring.write) continue;
        RingEntry& e = ring.entries[ring.read];
        if (!e.inUse) continue;
        job = e.job;
        arg = e.arg;
        e = {};
        ring.read = (ring.read + 1) % THP_RING_SIZE;
        return true;
    }
    self.job = nullptr;
    self.arg = nullptr;
    self.idle = true;
    return false;
}

int workerLoop(void* argument) {
    const auto n = reinterpret_cast<intptr_t>(argument);
    Worker& self = pool.workers[n];
    for (;;) {
        uint32_t matched = 0;
        if (n == 0)
            UPF_Flag_Wait(UPF_WAIT_TIMEOUT | UPF_WAIT_ANY | UPF_WAIT_CONSUME, &matched, self.flag, kWorkerBits,
                          pellox::tuning::ms(kDrainPeriod));
        else
            UPF_Flag_Wait(UPF_WAIT_ANY | UPF_WAIT_CONSUME, &matched, self.flag, kWorkerBits, UPF_WAIT_FOREVER);
        if (matched & kQuitBit) break;

        THP_JobFunc job;
        void* arg;
        {
            Locked g;
            self.idle = false;  // a drain after a time-out must not be handed a job meanwhile
            job = self.job;
            arg = self.arg;
        }
        if (job) job(arg);
        while (takeNextOrIdle(self, job, arg)) job(arg);
    }
    return 0;
}

}  // namespace

int THP_Init() {
    pellox::life::atWayOut(pellox::life::Stage::kJobPool, "job pool", [] { THP_Stop(); });
    pool = Pool{};
    UPF_Mutex_Create(&pool.mutex, "THPMutex");
    for (int i = 0; i < kWorkers; ++i) {
        Worker& w = pool.workers[i];
        UPF_Flag_Create(&w.flag, kFlagNames[i]);
        UPF_TaskRecord record{workerLoop, nullptr, 3};
        UPF_Task_Create(&w.task, kTaskNames[i], &record);
        w.idle = true;
    }
    return 0;
}

int THP_Start() {
    for (int i = 0; i < kWorkers; ++i) UPF_Task_Start(pool.workers[i].task, reinterpret_cast<void*>(intptr_t{i}));
    return 0;
}

int THP_PostJob(THP_JobFunc job, void* arg, uint32_t eventBits, int priority) {
    // One lock hold from the idle search to the ring insert: workers that finish draining
    // meanwhile would otherwise go idle and leave the job waiting in a ring.
    Worker* idle = nullptr;
    {
        Locked g;
        for (Worker& w : pool.workers) {
            if (w.idle) {
                w.idle = false;
                w.job = job;
                w.arg = arg;
                idle = &w;
                break;
            }
        }
        if (!idle) {
            if (auto hook = queueHook.load()) hook();
            if (!job || priority < 0 || priority > 2) return -1;
            for (Ring& ring : pool.rings)
                for (RingEntry& e : ring.entries)
                    if (e.inUse && e.job == job && e.arg == arg) return 0;
            for (int p = priority; p < kPriorities; ++p)
                if (tryQueue(pool.rings[p], job, arg)) return 0;
            return -1;
        }
    }
    // Bits the worker does not wait for would leave the job unrun: always wake it.
    UPF_Flag_Set(UPF_SET_OR, nullptr, idle->flag, (eventBits & kWorkerBits & ~kQuitBit) | THP_WAKE_BIT);
    return 0;
}

int THP_Stop() {
    // A pool never made (a program that did not need it) has nothing to stop.
    if (!pool.mutex) return 0;
    for (Worker& w : pool.workers) UPF_Flag_Set(UPF_SET_OR, nullptr, w.flag, kQuitBit);
    for (int i = 0; i < kWorkers; ++i) {
        Worker& w = pool.workers[i];
        UPF_Task_Join(w.task);
        UPF_Task_Delete(w.task);
        UPF_Flag_Delete(&w.flag, kFlagNames[i]);
    }
    UPF_Mutex_Delete(pool.mutex, "THPMutex");
    pool = Pool{};
    return 0;
}

void THP_SetQueueHook(void (*hook)()) { queueHook = hook; }
