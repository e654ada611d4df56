/*
 * Keeps three app-wide values in atomics behind plain setters and getters.
 */
#include "engine/geo/SysFlags.h"

#include <atomic>

namespace {
// Written once at start-up, read from any thread afterwards.
std::atomic<bool> g_ios6OrLater{false};
std::atomic<bool> g_iPhone5{false};
std::atomic<float> g_osVersion{6.0f};
}  // namespace

// Relaxed order is enough because each value stands alone: a reader may see one new and another
// still old, but none half written.
void Sys_SetIOS6OrLater(bool flag) { g_ios6OrLater.store(flag, std::memory_order_relaxed); }
bool Sys_IsIOS6OrLater() { return g_ios6OrLater.load(std::memory_order_relaxed); }
void Sys_SetIPhone5(bool flag) { g_iPhone5.store(flag, std::memory_order_relaxed); }
bool Sys_IsIPhone5() { return g_iPhone5.load(std::memory_order_relaxed); }
void Sys_SetOSVersion(float version) { g_osVersion.store(version, std::memory_order_relaxed); }
float Sys_GetOSVersion() { return g_osVersion.load(std::memory_order_relaxed); }
