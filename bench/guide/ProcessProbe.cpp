/*
 * Takes readings of the process from Linux's /proc/self, the CPU clocks and the allocator. Nothing
 * is kept between calls, so usage over a span is the difference of two readings. A thread listed
 * from the task directory may end before its CPU time is read, so that reading has to cope with
 * files that no longer open.
 */
#include "ProcessProbe.h"

#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace guidebench {

std::set<pid_t> threadIds() {
    std::set<pid_t> ids;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return ids;
    while (const dirent* entry = readdir(dir)) {
        // Skips "." and ".."; the other entries are named by thread id.
        if (entry->d_name[0] != '.') ids.insert(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
    closedir(dir);
    return ids;
}

double threadCpuSeconds(pid_t tid) {
    // schedstat counts nanoseconds; stat only clock ticks (10 ms), kept for kernels without it.
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    if (FILE* f = std::fopen((task + "/schedstat").c_str(), "r")) {
        unsigned long long ns = 0;
        const int read = std::fscanf(f, "%llu", &ns);
        std::fclose(f);
        if (read == 1) return static_cast<double>(ns) / 1e9;
    }
    FILE* f = std::fopen((task + "/stat").c_str(), "r");
    if (!f) return -1;
    char line[1024] = {};
    const bool got = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!got) return -1;
    // The fields after the name in parentheses; utime and stime are the 12th and 13th.
    const char* rest = std::strrchr(line, ')');
    unsigned long utime = 0, stime = 0;
    // The last parenthesis is searched for because a thread name may contain some itself. Adding 2
    // steps over it and the space, to the state letter.
    if (!rest ||
        std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

namespace {

double clockSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

double processCpuSeconds() {
    return clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

double callerCpuSeconds() {
    return clockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

double residentMB() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    if (read != 2) return -1;
    // statm counts pages: 25600 pages of 4096 bytes give 100 MB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double heapInUseMB() {
    // mallinfo2 has size_t fields, so a heap above 2 GB does not wrap as in mallinfo's int fields.
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

}  // namespace guidebench
