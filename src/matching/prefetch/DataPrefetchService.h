// The prefetch thread: the matching step hands it one car state per matched fix, and it
// runs the road-network prefetch once per wake-up on the newest of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/os/EventWorker.h"

class DataPrefetch;
struct CarInfo;

class DataPrefetchService {
  public:
    // The process's service on the process's prefetch, its thread started ("dataprefetch
    // Evebt").
    static DataPrefetchService* Instance();
    // Stops the process's service thread (tests, and the way out); the next Instance()
    // starts it anew, or answers none on the way out.
    static void Release();
    // A reset of the process's prefetch, carried out by its next run.
    static void setResetPrefetch();

    // A service of its own on the prefetch (tests); its thread starts only when asked
    // for, on an event flag of its own.
    DataPrefetchService(DataPrefetch& prefetch, bool startThread);
    DataPrefetchService(const DataPrefetchService&) = delete;
    DataPrefetchService& operator=(const DataPrefetchService&) = delete;

    // Queues the car state and wakes the thread.
    void setGPSInfo(const CarInfo& car);
    // Runs finished by the thread so far.
    uint64_t runs() const { return runs_.load(); }

  private:
    DataPrefetchService(DataPrefetch& prefetch, bool startThread, const std::string& eventName);
    void maintask();

    DataPrefetch& prefetch_;
    std::atomic<uint64_t> runs_{0};
    EventWorker worker_;  // last: joined first
};
