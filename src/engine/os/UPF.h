// The engine's operating-system layer: named tasks, recursive mutexes, named event
// flags addressed by integer handles, and a few system services.
#pragma once

#include <cstdint>

using UPF_Handle = uint32_t;

// Result codes of the OS layer.
inline constexpr int UPF_OK = 0;
inline constexpr int UPF_ERR = -1;
inline constexpr int UPF_NAME_EXISTS = 9;
inline constexpr int UPF_NO_SUCH = 10;
inline constexpr int UPF_TIMEOUT = 16;

// Flag wait modes (may be combined).
inline constexpr uint32_t UPF_WAIT_TIMEOUT = 0x1;  // honour the time-out
inline constexpr uint32_t UPF_WAIT_ANY = 0x2;      // any wanted bit suffices
inline constexpr uint32_t UPF_WAIT_CONSUME = 0x4;  // clear the wanted bits on success
inline constexpr uint32_t UPF_WAIT_FOREVER = 0xFFFFFFFFu;

// Flag set operations.
inline constexpr int UPF_SET_OR = 0;
inline constexpr int UPF_SET_AND = 1;
inline constexpr int UPF_SET_ASSIGN = 2;
inline constexpr int UPF_SET_XOR = 3;

// Names are compared over at most this many characters.
inline constexpr int UPF_NAME_LEN = 15;

int UPF_Flag_Create(UPF_Handle* handle, const char* name);
int UPF_Flag_Open(UPF_Handle* handle, const char* name);
int UPF_Flag_Delete(UPF_Handle* handle, const char* name);
int UPF_Flag_Set(int operation, uint32_t* oldBits, UPF_Handle handle, uint32_t bits);
int UPF_Flag_Wait(uint32_t mode, uint32_t* matchedBits, UPF_Handle handle, uint32_t wantedBits,
                  uint32_t timeoutMs);

using UPF_TaskEntry = int (*)(void* arg);
struct UPF_TaskRecord {
    UPF_TaskEntry entry = nullptr;
    void* arg = nullptr;  // not used: the argument comes with UPF_Task_Start
    int priority = 0;     // not used
};

int UPF_Task_Create(UPF_Handle* handle, const char* name, const UPF_TaskRecord* record);
int UPF_Task_Start(UPF_Handle handle, void* arg);
int UPF_Task_Delete(UPF_Handle handle);
// Waits for the task's last started thread to end; owners that stop their workers use it
// so that no thread outlives what it uses.
int UPF_Task_Join(UPF_Handle handle);

struct UPF_MutexRec;
using UPF_Mutex = UPF_MutexRec*;
int UPF_Mutex_Create(UPF_Mutex* mutex, const char* name);
int UPF_Mutex_Lock(UPF_Mutex mutex);
int UPF_Mutex_Unlock(UPF_Mutex mutex);
int UPF_Mutex_Delete(UPF_Mutex mutex, const char* name);

// Holds an OS-layer mutex for a scope.
class UPF_ScopedLock {
public:
    explicit UPF_ScopedLock(UPF_Mutex mutex) : mutex_(mutex) { UPF_Mutex_Lock(mutex_); }
    ~UPF_ScopedLock() { UPF_Mutex_Unlock(mutex_); }
    UPF_ScopedLock(const UPF_ScopedLock&) = delete;
    UPF_ScopedLock& operator=(const UPF_ScopedLock&) = delete;

private:
    UPF_Mutex mutex_;
};

struct UPF_LocalTime {
    uint16_t year;
    uint8_t month;      // 1-12
    uint8_t day;        // 1-31
    uint8_t dayOfWeek;  // 0-6, 0 Sunday
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};
static_assert(sizeof(UPF_LocalTime) == 8);

uint32_t UPF_GetTickCount();
int UPF_GetLocalTime(UPF_LocalTime* out);
// Creates one folder with permissions 0775; an existing folder is no error.
int UPF_CreateFolder(const char* path);

// Debug logs: print nothing unless the build turns debug logging on; the formats
// stay in the code as documentation.
#if defined(__GNUC__)
#define UPF_PRINTF_LIKE __attribute__((format(printf, 1, 2)))
#else
#define UPF_PRINTF_LIKE
#endif
int UPF_DebugLog(const char* format, ...) UPF_PRINTF_LIKE;
int EDB_DebugLog(const char* format, ...) UPF_PRINTF_LIKE;
// The one function that does print, to standard output.
int UPF_ConsoleLog(const char* format, ...) UPF_PRINTF_LIKE;

// Creates the registries before any task starts.
void UPF_InitRegistries();
