// The one door of map matching: GPS fixes from the location provider, recorded fixes
// from the log playback and simulated positions from the simulated drive come in here;
// the guided route, the match type, the pause during a simulated drive and the
// listeners are set here; and the matching steps run on the service's own thread.
//
// The class-level operations reach the process's service, made on first use (no thread
// runs before the first fix). Release() ends every thread of the service and drops it;
// the next use makes it anew (tests, which Start() it on their own road network and
// settings store; listeners then register again), except on the way out, which releases
// it: there a late call does nothing (or answers none).
//
// The service never outlives its release: each class-level call holds it while it runs,
// and Release() (Start() too, for the service it replaces) waits for the calls inside it
// to end and destroys it before it returns. So what the service's environment points at
// (a test's road network, drive status and settings store, the process's stores) may go
// as soon as Release() has returned, whatever thread was still calling in.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "matching/records/LocationInt.h"
#include "matching/route/RGRoute.h"
#include "matching/service/PlatformLocation.h"

class DataPrefetchListener;
class DriveStatusDelegate;
class EventWorker;
class LocationChangeListener;
class MmlogThread;
class RoadMatching;
struct RoadMatchingEnv;

class RoadMatchingService {
  public:
    static constexpr uint32_t kWorkBit = 0x10;
    // After the steps of the fixes already given: the drive's last position is written.
    static constexpr uint32_t kEndDriveBit = 0x20;
    // Fixes coarser than this many metres come from provider 2.
    static constexpr double kFineAccuracy = 50.0;

    // The process's service. Not held: for the thread that starts and releases it (tests).
    static RoadMatchingService* Instance();
    // Makes the process's service on the given road network and stores (tests); a
    // service already there is released first.
    static void Start(const RoadMatchingEnv& env);
    // Ends the process's service: the calls inside it end, its threads are joined and it
    // is destroyed, all before this returns. Not from inside a class-level call.
    static void Release();

    // The process's service started on an environment for as long as this lives (tests and
    // benchmarks). Declared after the environment and the listeners it registers, it
    // releases the service before they go, however the scope is left.
    class Running {
      public:
        explicit Running(const RoadMatchingEnv& env) { Start(env); }
        ~Running() { Release(); }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    };

    // --- class-level operations ---
    static void addGPSPos(const PlatformLocation& fix);
    // A recorded fix: always provider 1.
    static void addGPSLogPos(const PlatformLocation& fix);
    // Ignored at speed 0.
    static void addSimulatorGpsPos(const LocationOut& position);
    // The route's shape points (none drops the route).
    static void setRGRoute(std::shared_ptr<const RoutePoints> route);
    static void setMathingModle(int modle);
    static void getMathingModle(int* modle);
    static void getUFOLocationInfo(LocationOut* location);
    static void setLocationChangle(LocationChangeListener* listener);
    static void removeLocationChangle(LocationChangeListener* listener);
    static void setdataDele(DataPrefetchListener* listener);
    static void setDriveStatusdele(DriveStatusDelegate* listener);
    static void setRoadMatchServicePause(uint8_t pause);
    // Drops the road-network data and resets matching at its next step.
    static void ckearMMData();
    static bool startSaveLog();
    static bool stopSaveLog();
    static void startPlayLog();
    static void closePlayLog();
    // Fixes of the log playback received and waiting for their second; main thread.
    static size_t playLogQueued();
    static void setScreenState(uint8_t on);
    static void setCompassState(uint8_t shown);
    // The fixes stop (the receiver or the log ends): once their steps are done, the last
    // position is written whole. Nothing when no service runs.
    static void endOfDrive();
    // Matching steps the service's thread has finished (a replay waits for each fix's).
    static uint64_t stepsDone();
    // A replayed drive's clock (RoadMatching::setHandClock): the replay moves the estimate
    // on between its fixes with advanceClock() (EffectDevice::advance), and waits until
    // idle() before it does.
    static void setHandClock(bool on);
    static bool advanceClock(long* ms);
    // Every fix given so far has had its matching step, and what the steps asked of route
    // matching and the downloader is done.
    static bool idle();

    // A fix as matching takes it: in the offset coordinate system, none outside the
    // offset's range or for a fix that is no position at all.
    static std::optional<LocationInt> toLocationInt(const PlatformLocation& fix, bool recorded);

    explicit RoadMatchingService(const RoadMatchingEnv& env);
    ~RoadMatchingService();
    RoadMatchingService(const RoadMatchingService&) = delete;
    RoadMatchingService& operator=(const RoadMatchingService&) = delete;

    // Wakes the thread with the bits (the work bit runs one step); the first call starts it.
    void setEvent(uint32_t bits = kWorkBit);
    RoadMatching& engine() { return *engine_; }
    const LocationOut& preDSPos() const { return preDSPos_; }
    void setPreDSPos(const LocationOut& position) { preDSPos_ = position; }

  private:
    class Held;  // a class-level call's hold on the service
    // The process's service, made first when `make` and none runs.
    static Held current(bool make = true);
    // The service away from new callers, once no call is inside it any more; under the
    // process's service lock, which the wait lets go meanwhile.
    static std::unique_ptr<RoadMatchingService> takeAway(std::unique_lock<std::mutex>& held);
    void addFix(const PlatformLocation& fix, bool recorded);
    // Its threads end (the service going away).
    void stop();

    std::unique_ptr<RoadMatching> engine_;
    LocationOut preDSPos_;
    std::atomic<uint64_t> steps_{0};
    std::atomic<uint64_t> fixesIn_{0};     // steps asked for, each after its fix was queued
    std::atomic<uint64_t> fixesTaken_{0};  // of those, the ones a finished step had counted
    std::unique_ptr<MmlogThread> m_playMmLog;  // the running log playback; main thread
    int calls_ = 0;  // class-level calls inside it; under the process's service lock
    std::unique_ptr<EventWorker> worker_;  // last: joined first
};
