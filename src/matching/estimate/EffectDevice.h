// The position estimate between fixes: each matched fix goes out, and between fixes the
// car is moved on along its road a few metres at a time (3 m, every 200 ms at 15 m/s) for
// up to 2.1 s after the fix, and for up to half an hour through a tunnel, where no fixes
// come. A fix that lands within a tolerance of the estimate is not given out: the
// estimate goes on from it with its next step lengthened or shortened by the difference,
// so that the car does not jump back.
//
// Threads: the matching thread queues matched fixes (addPos); everything else runs on the
// estimate's own thread, which gives its positions to the delegate. Without threads
// (tests) effectDeviceRun() is called by hand, each call one time-out or one fix. The
// thread starts with the first fix. On a hand clock (a replayed drive) the thread stands
// still and the estimate's time moves only through advance(), on the caller's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/os/Tuning.h"
#include "matching/estimate/EffectResult.h"

class EventWorker;
class GpsMatchInfo;
class MemoryData;
class NetWork;
class RouteRoadQuery;

namespace pellox::matching {
// Milliseconds of real time per second of estimate (tests run the estimate faster).
inline constexpr tuning::Wait kEstimateSecond{"matching.estimate.second", 1000};
}  // namespace pellox::matching

// Receives the positions: passes them to the location listeners and keeps the last.
class EffectDeviceUpdateDelegate {
  public:
    virtual ~EffectDeviceUpdateDelegate() = default;
    virtual void onLocationChanged(const LocationOut& location) = 0;
    virtual void setLastOutLocation(const LocationOut& location) = 0;
};

class EffectDevice {
  public:
    static constexpr int kStep = 3;                    // metres per estimate step
    static constexpr long kAllowForMs = 2100;          // estimate after a fix
    static constexpr long kTunnelAllowForMs = 1800000;
    static constexpr uint32_t kWorkBit = 0x10;
    // Speeds through a tunnel by road class, m/s (100-150, 70-100, 55-70 km/h).
    struct SpeedRange {
        float low;
        float high;
    };
    static SpeedRange tunnelSpeeds(int roadClass);

    // On the pool and the downloader (null: the process's, looked up at each use).
    EffectDevice(MemoryData& pool, NetWork* net, bool threads = true);
    ~EffectDevice();  // ends and joins the thread
    EffectDevice(const EffectDevice&) = delete;
    EffectDevice& operator=(const EffectDevice&) = delete;

    // A matched fix of that MatchType; the thread takes it at once. What the estimate needs
    // of it is copied here, on the caller's thread, so that the estimate never reads the
    // matching thread's records.
    void addPos_matchType_explore(GpsMatchInfo& fix, int matchType);
    // Gives a position out to the delegate (on the caller's thread).
    void updateLocation(const LocationOut& location);
    // Not owned.
    void setEffectDeviceDele(EffectDeviceUpdateDelegate* delegate);
    void setRGRouteMatching(std::shared_ptr<RouteRoadQuery> route);
    // Ends and joins the thread; later fixes are only queued.
    void stop();

    // On, the estimate's time stops following real time: queued fixes wait for advance().
    // Off again, the thread takes over (its time-outs from real time). Not from the thread.
    void setHandClock(bool on);
    bool handClock() const { return hand_.load(); }
    // Hand clock: runs the next thing due within *ms on the caller's thread, a queued fix
    // (it takes no time) or else an estimate step, and takes the time up to it off *ms.
    // False, with *ms used up, when nothing more falls due: the time counts towards the
    // next step. One position at most goes out per call, so the listeners can take each.
    bool advance(long* ms);

    // One step: the oldest queued fix, or, without one, the next estimate.
    void effectDeviceRun();

    // Matched fixes waiting for the estimate's thread.
    size_t waitingFixes() const;
    // The estimate's state, for its thread (and tests between steps).
    long timeout() const { return timeout_; }
    long presumptionTime() const { return presumptionTime_; }
    int presumptionDistance() const { return presumptionDistance_; }
    float presumptionSpeed() const { return presumptionSpeed_; }
    bool inTunnel() const { return presumptionCondition_ != 0; }
    int changeStep() const { return changeStep_; }
    const std::optional<EffectResult>& last() const { return last_; }

  private:
    struct Queued {
        EffectResult result;
        int32_t disToLast = 0;  // metres along the network from the previous matched fix
        int frequency = 0;
        int matchType = 0;
    };
    void calcPresumptionSpeed(const EffectResult& r);
    std::optional<EffectResult> calcNewEffectResult(RouteRoadQuery* route);
    void forecastConditionCalc_step();
    void giveOut(const LocationOut& location);
    NetWork& net() const;
    uint32_t waitMs() const;

    MemoryData& pool_;
    NetWork* net_;

    // Held by whichever thread runs the estimate (its thread, or advance() on a hand clock).
    mutable std::mutex runLock_;
    std::atomic<bool> hand_{false};
    long handElapsed_ = 0;  // hand clock: ms since the last fix or step

    mutable std::mutex threedLock;  // "EffectDevice Lock": the queue and the route
    std::deque<Queued> curGpsMatchInfos;  // newest first
    std::shared_ptr<RouteRoadQuery> rgRouteMatch;
    std::atomic<EffectDeviceUpdateDelegate*> dele_{nullptr};

    // The estimate's thread.
    int frequency_ = 0;
    int matchModle_ = 0;
    int step_ = kStep;
    long presumptionTime_ = 0;
    long allowforTime_ = kAllowForMs;
    long timeout_ = -1;
    int presumptionDistance_ = 0;
    int changeStep_ = 0;
    uint8_t presumptionCondition_ = 0;
    float presumptionSpeed_ = 0;
    std::optional<EffectResult> last_;

    std::unique_ptr<EventWorker> worker_;  // last: joined first
};
