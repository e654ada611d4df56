/*
 * Reads memory figures from Linux's /proc files anew at each call and turns them into bytes; a
 * failed read gives each function's own fallback value.
 */
#include "engine/common/SysMemory.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

uint64_t Sys_GetTaskResidentMemory() {
    constexpr uint64_t kUnknown = 0x7FFFFFFF;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr)
        return kUnknown;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const int fields = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    if (fields != 2 || page <= 0)
        return kUnknown;
    // statm counts in pages, so 1000 resident pages of 4096 bytes give 4096000.
    return resident * static_cast<uint64_t>(page);
}

uint64_t Sys_GetFreeMemory() {
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (f == nullptr)
        return 0;
    char line[128];
    uint64_t bytes = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        unsigned long long kib = 0;
        // The value is in KiB: "MemFree: 2048 kB" gives 2097152 bytes.
        if (std::strncmp(line, "MemFree:", 8) == 0 && std::sscanf(line + 8, "%llu", &kib) == 1) {
            bytes = kib * 1024;
            break;
        }
    }
    std::fclose(f);
    return bytes;
}
