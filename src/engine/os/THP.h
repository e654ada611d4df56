// The job pool: short background jobs run on two long-lived worker tasks, handed
// straight to an idle worker or queued in one of three priority rings.
#pragma once

#include <cstdint>

using THP_JobFunc = void (*)(void* arg);

inline constexpr int THP_RING_SIZE = 30;  // holds at most 29 waiting jobs
inline constexpr uint32_t THP_WAKE_BIT = 0x10;

int THP_Init();
int THP_Start();
// 0 when the job was handed over or queued (or was already waiting), -1 when refused.
int THP_PostJob(THP_JobFunc job, void* arg, uint32_t eventBits, int priority);
// Sets both workers' quit bits and waits for them to end; the pool can be initialised
// again afterwards. The running system never stops the pool; tests and shutdown do.
int THP_Stop();

// Test-only: called by a post that found both workers busy, just before it queues the
// job, with the pool's lock held. Null (the default) calls nothing.
void THP_SetQueueHook(void (*hook)());
