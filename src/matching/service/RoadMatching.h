// The matching engine: the queue of fixes, one matching step per wake-up of the service's
// thread, the automatic choice between car and walk, the route hand-over to route
// matching, the last position given out (kept across runs in the settings store) and the
// listeners of positions, stops and the prefetch.
//
// Threads: fixes are queued from the main thread (and the log playback's timer), the step
// runs on the service's thread, positions go out there and on the estimate's thread, the
// drive status's stop timer fires on the main thread, simulated positions come from the
// simulated drive's thread and routes from route calculation and guidance. The lock
// "Roadmatch Gps Lock" guards the queue, the last output, the location listeners and the
// reset request; the other listener lists and the route each have a lock of their own;
// the match type and the pause are atomic; the rest is the step's.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "matching/match/DriveStatus.h"
#include "matching/match/Explore.h"
#include "matching/match/MapMatchModel.h"
#include "matching/prefetch/DataPrefetchListener.h"
#include "matching/records/LocationInt.h"
#include "matching/route/RGRoute.h"
#include "matching/estimate/EffectDevice.h"

class EDBManger;
class GpsMatchInfo;
class LocationChangeListener;
class MemoryData;
class NetWork;
class RGRouteMatching;

// MatchType
namespace MatchType {
inline constexpr int kCar = 0;
inline constexpr int kWalk = 1;
inline constexpr int kAuto = 4;  // automatic and not yet decided
}  // namespace MatchType

// What the engine works on. Null members stand for the process's own.
struct RoadMatchingEnv {
    MemoryData* pool = nullptr;
    NetWork* net = nullptr;  // looked up at first use
    DriveStatus* driveStatus = nullptr;
    EDBManger* settings = nullptr;
    // Without threads (tests) the estimate runs only when effect().effectDeviceRun() is
    // called, and route matching only by hand. The road-network prefetch runs only with
    // threads on the process's own network and pool.
    bool threads = true;
};

class RoadMatching : public EffectDeviceUpdateDelegate,
                     public LastOutLocationHolder,
                     public DriveStatusDelegate,
                     public DataPrefetchListener {
  public:
    // Fixes coarser than this (metres) do not count as good for the output test.
    static constexpr int kGoodAccuracy = 50;
    // Automatic mode: slow fixes off the road in a row that make a car a walker again,
    // and the speed below which a fix counts as slow.
    static constexpr int kWalkFixes = 10;
    static constexpr float kWalkSpeed = 3.0f;

    explicit RoadMatching(const RoadMatchingEnv& env);
    ~RoadMatching() override;
    RoadMatching(const RoadMatching&) = delete;
    RoadMatching& operator=(const RoadMatching&) = delete;

    // --- positions in ---
    // A fix for the next step; a simulated position (provider 3) goes out at once.
    void addPos(const LocationOut& position);
    // One matching step: the oldest waiting fix (the others are dropped).
    void correcting();

    // --- positions out ---
    // To every location listener in order, under the lock; a simulated position only
    // while paused, any other only while not.
    void onLocationChanged(const LocationOut& location) override;
    void onLocationChanged_Status(const LocationOut& location, int status) override;
    void routeChange(uint8_t hasRoute) override;
    void receiveRect(const std::vector<GeoRect>& rects) override;
    LocationOut getLastOutLocation() override;
    void setLastOutLocation(const LocationOut& location) override;

    // --- listeners (not owned: a listener removes itself before it goes) ---
    void setLocationChangle(LocationChangeListener* listener);
    void removeLocationChangle(LocationChangeListener* listener);
    void setdataDele(DataPrefetchListener* listener);
    void setDriveStatusdele(DriveStatusDelegate* listener);

    // --- control ---
    // 0 while a simulated drive runs; back to 1 re-sends the last output.
    void setPause(uint8_t pause);
    uint8_t pause() const { return pause_.load(); }
    // Hands the guided route over (none, or fewer than two points: no route matching).
    // The route matching of the previous route ends before this returns.
    void setRGRoute(std::shared_ptr<const RoutePoints> route);
    std::shared_ptr<RGRouteMatching> routeMatching() const;
    // 0 car, 1 walk (any value but 2 and 3) fixes the type; 2 or 3 make it automatic.
    void setMathingModle(int modle);
    int getMathingModle() const { return matchType.load(); }
    bool isAutoMatchType() const { return isAutoMatchType_.load(); }
    // A full reset at the start of the next step.
    void setResetstatus();
    void resetstatus();
    // Writes the last output to the settings store.
    void saveLastOutLocation();
    // The end of a drive: writes the last output if a step held its write back.
    void endOfDrive();
    // A step writes the last output at most once this many seconds of the drive's clock
    // (the fixes' time): a crash loses at most that much of the drive, and a 1 Hz drive
    // writes every other fix, not each.
    static constexpr double kSaveEverySeconds = 1.0;
    // Drops the road-network data (queue, pool and cache).
    void clearNetworkData();
    // Ends the route matching's and the estimate's threads (the service going away).
    void stopThreads();

    // --- the hand clock (a replayed drive) ---
    // On, the estimate moves only through advanceClock() and route matching does not pace
    // itself, so that a drive goes the same way however loaded the machine is.
    void setHandClock(bool on);
    // EffectDevice::advance.
    bool advanceClock(long* ms) { return effect_->advance(ms); }
    // Route matching has matched every synthetic fix asked of it and no road-network
    // block waits for the downloader.
    bool idle();

    // --- parts of the step ---
    void getMatchingType(const LocationInt& fix);
    void carCorrecting_GPSPos_GpsMatchInfo(const LocationInt& fix, const std::shared_ptr<GpsMatchInfo>& info);
    static bool isEffectiveGps(const LocationInt& fix);
    bool needDraw(const GpsMatchInfo& info);
    static LocationOut makeResultLocationInfo_LocatInt_curGpsMatchInfo(int provider, const LocationInt& fix,
                                                                       const GpsMatchInfo& info);
    // The fix measured against the previous matched fix: metres and milliseconds.
    static void measureFromLast(LocationInt& fix, const GpsMatchInfo* last);

    // For tests (the step's thread, between steps).
    EffectDevice& effect() { return *effect_; }
    const std::shared_ptr<GpsMatchInfo>& lastGpsMatchInfo() const { return lastGpsMatchInfo_; }
    const MapMatchModel& model() const { return matchdegreemodel; }
    DriveStatus& driveStatus() const { return driveStatus_; }
    int walkCnt() const { return walkCnt_; }
    size_t waitingFixes();

  private:
    NetWork& net() const;
    void writeLastPosition(const LocationOut& location);
    void saveAfterStep(double fixTime);

    MemoryData& pool_;
    NetWork* net_;
    DriveStatus& driveStatus_;
    EDBManger* settings_;
    // The process's road-network prefetch works on the process's own network and pool,
    // so only an engine on those, with its threads, feeds it and hears from it.
    const bool feedsPrefetch_;

    // The step's.
    int walkCnt_ = 0;
    uint8_t isGpsLocation = 0;
    MapMatchModel matchdegreemodel;
    Explore explore;
    std::shared_ptr<GpsMatchInfo> lastGpsMatchInfo_;
    std::optional<double> savedAt_;  // the drive clock of the last write
    bool savePending_ = false;       // a step's write held back since

    std::atomic<uint8_t> pause_{1};
    std::atomic<bool> isAutoMatchType_{true};
    std::atomic<int> matchType{MatchType::kAuto};

    std::mutex m_RoadmatchLock;  // "Roadmatch Gps Lock"
    LocationOut lastDrawLocation;
    bool _IsReset = false;
    std::deque<LocationInt> gpsQueue;  // newest first
    std::vector<LocationChangeListener*> effectDeviceDelegate;

    std::mutex listLock_;  // the drive-status and prefetch listeners
    std::vector<DriveStatusDelegate*> driveStatusDelegate;
    std::vector<DataPrefetchListener*> dataprefetchDelegate;

    std::mutex routeHandOver_;      // one hand-over at a time
    mutable std::mutex routeLock_;  // the reference below
    std::shared_ptr<RGRouteMatching> rgRouteMatch;
    std::atomic<bool> hand_{false};

    std::unique_ptr<EffectDevice> effect_;  // last: its thread calls back, and ends first
};
