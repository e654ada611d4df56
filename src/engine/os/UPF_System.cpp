// Recursive mutexes, time, folders and the log functions of the OS layer.
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "engine/os/UPF.h"
#include "engine/os/UPF_Names.h"

// UPF_Mutex points to this record. The mutex is recursive, so a thread that holds it may lock it
// again, but must unlock once per lock before another thread gets in.
struct UPF_MutexRec {
    std::recursive_mutex m;
};

int UPF_Mutex_Create(UPF_Mutex* mutex, const char* /*name*/) {
    if (!mutex) return UPF_ERR;
    *mutex = new (std::nothrow) UPF_MutexRec;
    return *mutex ? UPF_OK : UPF_ERR;
}

int UPF_Mutex_Lock(UPF_Mutex mutex) {
    if (!mutex) return UPF_ERR;
    mutex->m.lock();
    return UPF_OK;
}

int UPF_Mutex_Unlock(UPF_Mutex mutex) {
    if (!mutex) return UPF_ERR;
    mutex->m.unlock();
    return UPF_OK;
}

int UPF_Mutex_Delete(UPF_Mutex mutex, const char* /*name*/) {
    if (!mutex) return UPF_ERR;
    // No thread may hold the mutex or wait for it here: destroying a locked std::recursive_mutex
    // is undefined behaviour.
    delete mutex;
    return UPF_OK;
}

uint32_t UPF_GetTickCount() {
    // Milliseconds since boot, like the system's uptime, from a clock that never steps.
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
    // The sum is made in 64 bits, then cut to 32, so the count wraps after about 49.7 days:
    // 5,000,000 s gives 5,000,000,000 ms and returns 705,032,704. Compare two ticks by unsigned
    // subtraction, which stays right across one wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

int UPF_GetLocalTime(UPF_LocalTime* out) {
    if (!out) return UPF_ERR;
    *out = {};
    time_t now = time(nullptr);
    tm t{};
    if (!localtime_r(&now, &t)) return UPF_ERR;
    // tm counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1; tm_wday needs
    // no shift, with Sunday as 0.
    out->year = static_cast<uint16_t>(t.tm_year + 1900);
    out->month = static_cast<uint8_t>(t.tm_mon + 1);
    out->day = static_cast<uint8_t>(t.tm_mday);
    out->dayOfWeek = static_cast<uint8_t>(t.tm_wday);
    out->hour = static_cast<uint8_t>(t.tm_hour);
    out->minute = static_cast<uint8_t>(t.tm_min);
    out->second = static_cast<uint8_t>(t.tm_sec);
    return UPF_OK;
}

int UPF_CreateFolder(const char* path) {
    if (!path || !*path) return UPF_ERR;
    // Makes one level only: a missing parent folder gives UPF_ERR.
    if (mkdir(path, 0775) == 0 || errno == EEXIST) return UPF_OK;
    return UPF_ERR;
}

namespace {
void debugPrint([[maybe_unused]] const char* format, [[maybe_unused]] va_list args) {
#ifdef PELLOX_DEBUG_LOG
    vfprintf(stderr, format, args);
#endif
}
}  // namespace

int UPF_DebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    debugPrint(format, args);
    va_end(args);
    return 0;
}

int EDB_DebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    debugPrint(format, args);
    va_end(args);
    return 0;
}

int UPF_ConsoleLog(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off, and the buffer still ends in a null.
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    fputs(buffer, stdout);
    fflush(stdout);
    return 0;
}

void UPF_InitRegistries() {
    pellox::upf::initTaskRegistry();
    pellox::upf::initFlagRegistry();
}
