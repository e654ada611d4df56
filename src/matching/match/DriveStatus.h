// Whether the car is moving, has stopped or drives fast for its road, told from the fixes
// of car matching. Matching stops while the car stands (the fixes drift round it),
// weights the heading more at speed, and keeps following its road after a long stop.
//
// The matching thread feeds it; its stop timer fires on the main thread (no fix for 4 s
// after a slowing phase). Its state is guarded by a lock of its own, and it calls the
// matching engine (last output, stop listeners) outside that lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "matching/records/LocationInt.h"

class GpsMatchInfo;

namespace DriveState {
inline constexpr int kMoving = 0;
inline constexpr int kStopped = 1;
inline constexpr int kFast = 2;
inline constexpr int kUnknown = 3;
}  // namespace DriveState

// Told of a stop: the stop position (speed 0) and the status.
class DriveStatusDelegate {
  public:
    virtual ~DriveStatusDelegate() = default;
    virtual void onLocationChanged_Status(const LocationOut& location, int status) = 0;
};

// The matching engine's last position given out, which a stop reads and replaces.
class LastOutLocationHolder {
  public:
    virtual ~LastOutLocationHolder() = default;
    virtual LocationOut getLastOutLocation() = 0;
    virtual void setLastOutLocation(const LocationOut& location) = 0;
};

class DriveStatus {
  public:
    // Seconds without a fix after a slowing phase that count as a stop.
    static constexpr double kStopSeconds = 4.0;

    // The process's drive status, made on first use.
    static DriveStatus& instance();

    DriveStatus();
    ~DriveStatus();
    DriveStatus(const DriveStatus&) = delete;
    DriveStatus& operator=(const DriveStatus&) = delete;

    // Not owned; either may be none.
    void setLocationListener(DriveStatusDelegate* delegate, LastOutLocationHolder* lastOut);

    // Stop and go, from one fix of the given MatchType (car only) and the previous
    // matched fix (or none).
    void dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(const LocationInt& fix, int matchType,
                                                            const GpsMatchInfo* last);
    // Fast for the road of the previous match.
    void decideDriveStatus_MatchingModleEnum_lastGpsMatch(const LocationInt& fix, int matchType,
                                                          const GpsMatchInfo* last);
    void resetstatus();

    int status() const { return status_.load(); }
    int lastStatus() const { return lastStatus_.load(); }
    // The matching step keeps the status before each fix here.
    void setLastStatus(int status) { lastStatus_.store(status); }
    float lastAngel() const;

    // Tests.
    int unblockLocationCnt() const;
    size_t slowingFixes() const;
    bool timerRunning() const;

  private:
    struct Timer;  // the main thread's side of the stop timer
    // What a decision leaves to do once the lock is released.
    struct After {
        bool stopped = false;        // hand the last output on as the stop position
        bool startTimer = false;
        bool stopTimer = false;
        uint64_t generation = 0;     // of the timer to start
    };

    bool isToBeGoing_Angle(const LocationInt& fix) const;
    After stopTimerLocked();
    After startTimerLocked();
    void apply(const After& after);
    void myTimerTask(uint64_t generation);
    void drawStopLocation(LocationOut stop);

    mutable std::mutex lock_;
    float lastAngel_ = 0;
    std::atomic<int> status_{DriveState::kUnknown};
    std::atomic<int> lastStatus_{DriveState::kUnknown};
    int8_t unblockLocationCnt_ = 0;
    std::vector<LocationInt> lstLocations_;
    std::optional<LocationInt> lastLocation_;
    bool timerArmed_ = false;
    uint64_t timerGeneration_ = 0;
    std::atomic<DriveStatusDelegate*> dele_{nullptr};
    std::atomic<LastOutLocationHolder*> lastOut_{nullptr};
    std::shared_ptr<Timer> timer_;
};
