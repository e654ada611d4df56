// Route matching onto the road network: a virtual car drives the guided route's shape in
// steps of 10 m, and each of its synthetic fixes is matched to the road network with a
// candidate search and a scoring model of its own. The roads so found, with the
// direction the route drives them, form the route's road list, which matching asks
// whether a candidate lies on the route. The list is kept about 1.5 km (3 km on the
// highest road class) ahead of the car's road.
//
// Threads: one worker per route makes nothing by itself; the matching thread's questions
// ask for synthetic fixes as the car advances, and the worker matches them one by one.
// The fix queue has its own lock, the making of fixes (the virtual car) another, and the
// road list a third; the search, the model and the previous match are the worker's.
// On a hand clock (a replayed drive) the worker does not pace itself: whoever drives the
// clock waits until it is idle instead, as if it always kept up.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/os/Tuning.h"
#include "matching/match/Explore.h"
#include "matching/match/ExplorNode.h"
#include "matching/match/MapMatchModel.h"
#include "matching/match/RouteRoadQuery.h"
#include "matching/records/LocationInt.h"
#include "matching/route/RGMatchResult.h"
#include "matching/route/RGRoute.h"

class EventWorker;
class GpsMatchInfo;
class MemoryData;
class NetWork;

namespace pellox::matching {
// The worker's longest wait for work.
inline constexpr tuning::Wait kRouteIdleWait{"matching.route.idle", 5000};
// Pause before each synthetic fix: once the car was found on the route, and before.
inline constexpr tuning::Wait kRouteOnRoutePace{"matching.route.onroute", 100};
inline constexpr tuning::Wait kRouteSearchPace{"matching.route.search", 5};
// Between two looks for a road-network block that a synthetic fix needs.
inline constexpr tuning::Wait kRouteBlockPoll{"matching.route.blockpoll", 500};
}  // namespace pellox::matching

class RGRouteMatching : public RouteRoadQuery {
  public:
    static constexpr int16_t kStep = 10;       // metres between synthetic fixes
    static constexpr int16_t kBurstStep = 3;   // while the route's model is off the road
    static constexpr int kBurstFixes = 5;
    static constexpr int32_t kAhead = 1500;    // metres of road list ahead of the car
    static constexpr int32_t kHighwayAhead = 3000;
    static constexpr uint32_t kWorkBit = 0x10;
    // Routes of a follow-on search from which a synthetic fix is searched afresh.
    static constexpr size_t kSearchAfreshAt = 201;

    // On the pool and the downloader (null: the process's, looked up at each use). Without
    // threads (tests) nothing runs by itself: matchRgRoute() is called by hand.
    RGRouteMatching(MemoryData& pool, NetWork* net, bool threads = true);
    ~RGRouteMatching() override;  // ends and joins the worker
    RGRouteMatching(const RGRouteMatching&) = delete;
    RGRouteMatching& operator=(const RGRouteMatching&) = delete;

    // With a list of two points or more: loads the route, starts the worker and clears the
    // on-route flag. With none: the worker is told to end (an end marker is queued when
    // no fix waits) and woken.
    void setRgRoutelist(const std::shared_ptr<const RoutePoints>& list);
    void loadRgRoute(const RoutePoints& list);
    // Ends the worker and waits for it (after the route was taken away).
    void join();

    // 1 when the road list holds the road driven that way. With manage set it also sets
    // the on-route flag on a yes, and a road other than the last one asked about keeps
    // the list ahead of the car.
    int isAtRgRoute_dtf_isManageResult(const std::shared_ptr<Road>& road, bool forward, bool manage) override;
    void setUseIndex_dtf(const Road& road, uint8_t dtf);
    void manageRgLocationQueue(const Road& road);
    // Synthetic fixes for that many metres of route.
    void setRgLocationQueuelength(int32_t metres);
    void makeRgLocation(int count);
    void startThread();
    void setEvent();

    // One step of the worker: the oldest synthetic fix matched and its path added.
    void matchRgRoute();
    // 1 when the rating continues the chosen candidate of the previous synthetic fix.
    int isAtSameRoadWithLast(const RoadMatchInfo& rating) const;

    bool hasRoute() const;
    bool threadStopped() const { return threadStop.load(); }
    int waiting() const;
    void setHandClock(bool on) { hand_ = on; }
    // No synthetic fix waits or is being matched (or the worker has ended).
    bool idle() const;
    const RGMatchResult& matchResult() const { return rgMatchResult; }
    // Whether the last query with list management found the car on a route.
    static bool onRoute();

  private:
    void matchToMMRoad_cruGpsMatchInfo(const LocationInt& fix, const std::shared_ptr<GpsMatchInfo>& info);
    void dealMatchResult(const GpsMatchInfo& info);
    // Waits that long or until the worker is told to end; false then.
    bool pace(const pellox::tuning::Wait& wait);
    void stopPacing();
    NetWork& net() const;
    bool workerPass(uint32_t bits);

    MemoryData& pool_;
    NetWork* net_;
    const bool threads_;

    // Guarded by m_lock.
    mutable std::mutex m_lock;  // "RGRoutMatching Lock"
    std::deque<LocationInt> rgLocationQueue;  // newest first
    int rgLocationSize = 0;

    // Guarded by m_rgLocationManagerLock: the virtual car and the last road asked about.
    mutable std::recursive_mutex m_rgLocationManagerLock;  // "rgLocationManagerLoc"
    std::optional<RGRoute> rgRoute;
    int16_t step = kStep;
    std::shared_ptr<Road> lastRoad;

    // The worker's.
    MapMatchModel matchdegreemodel;
    Explore explore;
    std::shared_ptr<GpsMatchInfo> lastGpsMatchInfo;
    std::optional<ExplorNode> lastSaveNode;  // road and direction only

    RGMatchResult rgMatchResult;
    std::atomic<bool> threadStop{false};
    std::atomic<bool> routeOnRoad_{false};  // the route's model is on a road
    std::atomic<bool> hand_{false};
    // Set with each synthetic fix queued, cleared by the worker once the queue is empty.
    mutable std::mutex idleLock_;
    bool busy_ = false;
    std::mutex paceLock_;
    std::condition_variable paceWake_;
    std::unique_ptr<EventWorker> worker_;  // last: joined first
};
