// Internal helpers of the OS layer's registries.
#pragma once

#include <cstring>

#include "engine/os/UPF.h"

namespace pellox::upf {

inline bool sameName(const char* a, const char* b) { return std::strncmp(a, b, UPF_NAME_LEN) == 0; }

inline void copyName(char (&out)[UPF_NAME_LEN + 1], const char* name) {
    std::strncpy(out, name ? name : "", UPF_NAME_LEN);
    out[UPF_NAME_LEN] = '\0';
}

void initFlagRegistry();
// Threads waiting on a flag now (tests use it to know a waiter is blocked).
int waiterCount(UPF_Handle flag);
// How many waiters the flag's sets have woken since it was created, final when the set
// returns (tests use it to see that a change woke no one by mistake); -1 for no such flag.
int wakeCount(UPF_Handle flag);
void initTaskRegistry();

}  // namespace pellox::upf
