// Named event flags. One mutex and condition variable per flag; every waiter has its
// own wake token so that a change wakes exactly the waiters the walk chooses (one
// consumer per change), and a wake that comes before the wait is never lost.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/os/UPF.h"
#include "engine/os/UPF_Names.h"

namespace {

struct Waiter {
    uint32_t mode;
    uint32_t wanted;
    bool signalled = false;
};

struct Flag {
    char name[UPF_NAME_LEN + 1] = {};
    std::mutex lock;
    std::condition_variable changed;
    uint32_t bits = 0;
    std::vector<Waiter*> waiters;  // in the order they began to wait
    bool deleted = false;
    int owners = 1;  // creators sharing the name; the last delete frees the flag
    int wakeups = 0;  // waiters a set has woken, counted as the set chooses them
};

bool conditionHolds(uint32_t word, uint32_t mode, uint32_t wanted) {
    uint32_t set = word & wanted;
    return (mode & UPF_WAIT_ANY) ? set != 0 : set == wanted;
}

class FlagRegistry {
public:
    // Lives until the process ends: tasks still running at exit keep using their flags.
    static FlagRegistry& instance() {
        static FlagRegistry* registry = new FlagRegistry;
        return *registry;
    }

    std::shared_ptr<Flag> find(UPF_Handle handle) {
        std::lock_guard<std::mutex> g(lock_);
        for (auto& e : entries_)
            if (e.handle == handle) return e.flag;
        return nullptr;
    }

    UPF_Handle findName(const char* name) {
        std::lock_guard<std::mutex> g(lock_);
        return findNameLocked(name);
    }

    // Creates the flag unless one of that name exists; either way the caller becomes an owner.
    bool createOrShare(const char* name) {
        std::lock_guard<std::mutex> g(lock_);
        if (UPF_Handle h = findNameLocked(name)) {
            for (auto& e : entries_)
                if (e.handle == h) ++e.flag->owners;
            return false;
        }
        auto flag = std::make_shared<Flag>();
        pellox::upf::copyName(flag->name, name);
        entries_.push_back({++counter_, flag});
        return true;
    }

    // Drops one owner; the last one takes the flag out of the registry and returns it.
    std::shared_ptr<Flag> release(const char* name) {
        std::lock_guard<std::mutex> g(lock_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!pellox::upf::sameName(it->flag->name, name)) continue;
            if (--it->flag->owners > 0) return nullptr;
            auto flag = it->flag;
            entries_.erase(it);
            return flag;
        }
        return nullptr;
    }

private:
    FlagRegistry() { entries_.reserve(256); }

    UPF_Handle findNameLocked(const char* name) {
        for (auto& e : entries_)
            if (pellox::upf::sameName(e.flag->name, name)) return e.handle;
        return 0;
    }

    struct Entry {
        UPF_Handle handle;
        std::shared_ptr<Flag> flag;
    };
    std::mutex lock_;
    std::vector<Entry> entries_;
    UPF_Handle counter_ = 0;
};

std::shared_ptr<Flag> resolve(UPF_Handle handle) {
    auto flag = FlagRegistry::instance().find(handle);
    if (!flag) UPF_ConsoleLog("[UPF-BitEvent] get_class_pointer =0 (handle = %08X)!!!\n", handle);
    return flag;
}

}  // namespace

void pellox::upf::initFlagRegistry() { FlagRegistry::instance(); }

int pellox::upf::waiterCount(UPF_Handle handle) {
    auto flag = FlagRegistry::instance().find(handle);
    if (!flag) return -1;
    std::lock_guard<std::mutex> g(flag->lock);
    return static_cast<int>(flag->waiters.size());
}

int pellox::upf::wakeCount(UPF_Handle handle) {
    auto flag = FlagRegistry::instance().find(handle);
    if (!flag) return -1;
    std::lock_guard<std::mutex> g(flag->lock);
    return flag->wakeups;
}

int UPF_Flag_Create(UPF_Handle* handle, const char* name) {
    if (!name) return UPF_ERR;
    if (!FlagRegistry::instance().createOrShare(name))
        UPF_DebugLog("[UPF-Flag][Create] Err=EXIST,Name=%s \n", name);
    return UPF_Flag_Open(handle, name);
}

int UPF_Flag_Open(UPF_Handle* handle, const char* name) {
    UPF_Handle h = name ? FlagRegistry::instance().findName(name) : 0;
    if (handle) *handle = h;
    if (!h) {
        UPF_DebugLog("[UPF-Flag][Open  ]Err=NO_EXIST,Name=%s \n", name ? name : "");
        return UPF_NO_SUCH;
    }
    return UPF_OK;
}

int UPF_Flag_Delete(UPF_Handle* handle, const char* name) {
    if (handle) *handle = 0;
    if (!name) return UPF_ERR;
    if (auto flag = FlagRegistry::instance().release(name)) {
        // Waiters still hold the flag; they see it deleted, leave with -1, and the last
        // reference frees it.
        std::lock_guard<std::mutex> g(flag->lock);
        flag->deleted = true;
        flag->changed.notify_all();
    }
    return UPF_OK;
}

int UPF_Flag_Set(int operation, uint32_t* oldBits, UPF_Handle handle, uint32_t bits) {
    auto flag = resolve(handle);
    if (!flag) return UPF_ERR;
    std::lock_guard<std::mutex> g(flag->lock);
    uint32_t old = flag->bits;
    uint32_t now;
    switch (operation) {
        case UPF_SET_AND: now = old & bits; break;
        case UPF_SET_ASSIGN: now = bits; break;
        case UPF_SET_XOR: now = old ^ bits; break;
        default: now = old | bits; break;
    }
    flag->bits = now;
    if (oldBits) *oldBits = old;
    if (now == old) return UPF_OK;

    // A consumer takes its bits out of the word the waiters after it are tested on, so
    // one change wakes one consumer of the same bits.
    uint32_t test = now;
    bool any = false;
    for (Waiter* w : flag->waiters) {
        if (!conditionHolds(test, w->mode, w->wanted)) continue;
        w->signalled = true;
        ++flag->wakeups;
        any = true;
        if (w->mode & UPF_WAIT_CONSUME) test &= ~w->wanted;
    }
    if (any) flag->changed.notify_all();
    return UPF_OK;
}

int UPF_Flag_Wait(uint32_t mode, uint32_t* matchedBits, UPF_Handle handle, uint32_t wantedBits,
                  uint32_t timeoutMs) {
    auto flag = resolve(handle);
    if (!flag) return UPF_ERR;

    const bool bounded = (mode & UPF_WAIT_TIMEOUT) && timeoutMs != UPF_WAIT_FOREVER;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);

    std::unique_lock<std::mutex> g(flag->lock);
    Waiter self{mode, wantedBits};
    flag->waiters.push_back(&self);
    int result = UPF_OK;
    while (!conditionHolds(flag->bits, mode, wantedBits)) {
        if (flag->deleted) {
            result = UPF_ERR;
            break;
        }
        self.signalled = false;
        auto woken = [&] { return self.signalled || flag->deleted; };
        if (bounded) {
            if (!flag->changed.wait_until(g, deadline, woken)) {
                result = UPF_TIMEOUT;
                break;
            }
        } else {
            flag->changed.wait(g, woken);
        }
    }
    flag->waiters.erase(std::find(flag->waiters.begin(), flag->waiters.end(), &self));
    if (matchedBits) *matchedBits = flag->bits & wantedBits;
    if (result == UPF_OK && (mode & UPF_WAIT_CONSUME)) flag->bits &= ~wantedBits;
    return result;
}
