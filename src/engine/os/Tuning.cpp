#include "engine/os/Tuning.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace pellox::tuning {
namespace {

// Both live until the process ends: tasks still running at exit read their waits.
std::mutex& lock() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::map<std::string, uint32_t>& overrides() {
    static auto* table = new std::map<std::string, uint32_t>;
    return *table;
}
// Production never overrides, so the common path does not take the lock.
std::atomic<bool> anyOverride{false};

}  // namespace

uint32_t ms(const Wait& wait) {
    if (!anyOverride.load(std::memory_order_acquire)) return wait.ms;
    std::lock_guard<std::mutex> g(lock());
    auto it = overrides().find(wait.name);
    return it == overrides().end() ? wait.ms : it->second;
}

void override(const char* name, uint32_t value) {
    std::lock_guard<std::mutex> g(lock());
    overrides()[name] = value;
    anyOverride.store(true, std::memory_order_release);
}

void reset() {
    std::lock_guard<std::mutex> g(lock());
    overrides().clear();
    anyOverride.store(false, std::memory_order_release);
}

}  // namespace pellox::tuning
