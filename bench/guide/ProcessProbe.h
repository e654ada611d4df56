// What the drive benchmarks read of the process: its threads, a thread's CPU time, the
// process's CPU time, resident set size and heap in use.
#pragma once

#include <sys/types.h>

#include <set>

namespace guidebench {

// The ids of the process's threads now.
std::set<pid_t> threadIds();
// CPU seconds the thread has run (user and system), -1 when it is gone.
double threadCpuSeconds(pid_t tid);
// CPU seconds of the whole process and of the calling thread.
double processCpuSeconds();
double callerCpuSeconds();
// Resident set size and heap bytes in use, in MB.
double residentMB();
double heapInUseMB();

}  // namespace guidebench
