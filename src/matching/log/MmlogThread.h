// The log playback client: connects to the playback server, receives its stream of
// recorded fixes on a thread of its own, and hands one fix per second, oldest first, to
// map matching from a timer on the UI clock. Closing ends the receive thread at once;
// fixes already received are still fed, one per second, and then the timer stops.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/os/Tuning.h"
#include "matching/location/FixSink.h"

namespace playback {
// Pause between the two connection attempts; also the longest wait for one attempt.
inline constexpr pellox::tuning::Wait kConnectRetry{"matching.playback.retry", 5000};
// Longest wait for data in one pass of the receive loop.
inline constexpr pellox::tuning::Wait kReceiveWait{"matching.playback.receive", 5000};
}  // namespace playback

class MmlogThread {
  public:
    static constexpr const char* kServerAddress = "127.0.0.1";
    static constexpr uint16_t kServerPort = 5554;
    static constexpr int kConnectTries = 2;
    static constexpr int kReceiveBufferBytes = 30720;
    static constexpr double kFeedSeconds = 1.0;
    // A stream faster than the feed waits in the server's socket beyond this many fixes.
    static constexpr size_t kMaxQueued = 4096;

    // Test-only: the port of every playback made from now on (0: the default).
    static void overrideServerPort(uint16_t port);

    // The sink takes each fed fix (RoadMatchingService::addGPSLogPos).
    explicit MmlogThread(FixSink sink);
    // Ends and joins the receive thread. Main thread.
    ~MmlogThread();
    MmlogThread(const MmlogThread&) = delete;
    MmlogThread& operator=(const MmlogThread&) = delete;

    // Main thread: starts the receive thread and the feed timer.
    void start();
    void startThread();
    void startGPStimer();
    // Ends the connection: the receive thread closes its socket and ends.
    void close();
    bool CloseSocket();
    bool m_bIsPlayLog() const { return playing_.load(); }
    void setM_bIsPlayLog(bool playing);
    // One feed step: the oldest queued fix goes to the sink.
    void sendGpsInf();

    // Diagnostics.
    bool receiving() const { return receiving_.load(); }
    int connectAttempts() const { return attempts_.load(); }
    bool connected() const { return connected_.load(); }
    size_t queued() const;
    int receivedRecords() const { return records_.load(); }
    int skippedRecords() const { return skipped_.load(); }
    uint16_t port() const { return m_usMmPort; }

    struct Shared;

  private:
    void maintask();
    bool InitSocket();
    bool ConnectSocket();
    // One receive with a readiness wait: 0 with the count (0 when nothing could be
    // read now), -2 when nothing came within the wait or the wait was woken, -1 when
    // the connection failed or the server closed it.
    int GetSocketData_datalen_maxData_waitTime(uint8_t* buffer, size_t* length, size_t maximum, int waitMs);
    // Waits for the wake-up or the time; true when woken.
    bool sleepUnlessWoken(int ms);
    void wake();
    void closeOwnSocket();

    std::shared_ptr<Shared> shared_;
    std::atomic<bool> playing_{true};
    std::atomic<bool> closing_{false};
    std::atomic<bool> receiving_{false};
    std::atomic<bool> connected_{false};
    std::atomic<int> attempts_{0};
    std::atomic<int> records_{0};
    std::atomic<int> skipped_{0};
    int m_MmSocketHandle = -1;  // the receive thread's own
    uint16_t m_usMmPort = kServerPort;
    char m_acIP[64] = {};
    int wakeFd_ = -1;
    std::thread thread_;
};
