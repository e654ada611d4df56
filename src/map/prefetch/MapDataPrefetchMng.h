// The map block prefetch: while the car moves, the map blocks of the road ahead are asked
// for at the data level of the current map scale, so that they are in the block cache
// before the view reaches them. Map matching tells it the matched positions, route
// changes and the rectangles that the road-network prefetch lays along the road ahead; it
// turns the rectangles ahead of the car, up to a distance, into block requests of data
// type 2, which the block supply only stores. It rests while the screen has been off for
// a while, and until the map has been left alone for a while after a zoom.
//
// Threads: positions, route changes and rectangles on the matching side; scale changes,
// touches and screen states on the main thread. _lock guards the rectangles, the collected
// blocks, the pending reset and route change and _hasRGRoute; the prefetch step holds it
// while it removes queued prefetch requests from the block supply, which takes its queue
// locks in turn (never the reverse).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"
#include "map/grid/BlockID.h"
#include "matching/prefetch/DataPrefetchListener.h"
#include "matching/service/LocationChangeListener.h"

class BMKMapDataMng;
struct LocationOut;
struct MapControlHooks;

class MapDataPrefetchMng : public DataPrefetchListener, public LocationChangeListener {
  public:
    // A screen state, or a level after a zoom, counts once it has held this long.
    static constexpr double kSteadySeconds = 30.0;

    // The process's prefetch on the process's block supply, made on first use and
    // registered with the matching service.
    static MapDataPrefetchMng& Instance();
    // A prefetch of its own (tests) on the block manager; null: the process's.
    explicit MapDataPrefetchMng(BMKMapDataMng* blocks = nullptr);
    MapDataPrefetchMng(const MapDataPrefetchMng&) = delete;
    MapDataPrefetchMng& operator=(const MapDataPrefetchMng&) = delete;

    // --- from map matching ---
    // A matched position: one prefetch step, unless it is simulated.
    void onLocationChanged(const LocationOut& position) override;
    // Applied at the next position.
    void routeChange(uint8_t hasRoute) override;
    void receiveRect(const std::vector<GeoRect>& rects) override;

    // --- from the application and the map ---
    void onScreenStatusChanged(bool on);
    void setMapScale(int32_t mapScale);
    void setMapTouch();
    // Marks a reset, applied at the next position (or by resetPrefetch).
    void setResetPrefetch();
    void resetPrefetch();

    // Tests: the clock (seconds since 1970); null restores the system clock.
    void setClockForTest(std::function<double()> clock);

    // --- state, for tests ---
    std::vector<GeoRect> prefetchRects();
    int32_t endRectIndex();
    int32_t lastPrefetchLevel() const { return _lastPrefetchLevel; }
    bool prefetchCompleted() const { return _prefetchCompleted; }
    int32_t carForwordKeepDis() const { return _carForwordKeepDis; }
    int32_t changePrefetchStep() const { return _changePrefetchStep; }
    double driveDis() const { return _driveDis; }
    bool stableScreenOn() const { return stableScreenState.load(); }

  private:
    double now() const;
    BMKMapDataMng& blocks() const;
    // One step for the position.
    void viewDataPrefetch(const GeoLocation& position);
    // The part of the step while the screen is on: the level, the rest after a completed
    // prefetch, and the blocks of the rectangles ahead.
    void prefetchAhead(const GeoLocation& position, double now);
    void applyResetLocked();
    void takeNoRouteDistances();
    // The first rectangle holding the position or meeting the square ahead of it; -1.
    int32_t getRectNumLocked(const GeoLocation& position) const;
    void calcBlockIDCarInfo_starIndex_level_preDistance(const GeoLocation& position, int32_t start,
                                                        int32_t distance);
    // Drops up to k passed rectangles from the front; the number dropped.
    int32_t managePrefetchRectsLocked(int32_t k);

    BMKMapDataMng* blocks_;
    std::function<double()> clock_;

    std::mutex _lock;  // "map data prefetchmng lock"
    std::vector<GeoRect> _prefetchRects;
    std::vector<BlockID> _prefetchBlockIDs;
    bool _IsNeedReset = false;
    bool routeChanged = false;
    bool _hasRGRoute = false;
    int32_t _endRectIndex = 0;

    // The prefetch step's.
    double _driveDis = 0.0;
    int32_t _lastPrefetchLevel = -1;
    int32_t _carForwordKeepDis = 0;
    int32_t _changePrefetchStep = 0;
    bool _prefetchCompleted = true;
    GeoLocation _lastLocation;  // (0, 0) when none

    // Written by the main thread, read by the step.
    std::atomic<bool> _screenState{true};
    std::atomic<double> _lastScreenStateTime{0.0};
    std::atomic<bool> stableScreenState{true};
    std::atomic<int32_t> iCurMapScale{0};
    std::atomic<double> touchtime{0.0};
};

// Puts the process's prefetch behind the map control's scale changes and touches and
// behind the block supply's clear, starting from the control's current scale.
void MapDataPrefetch_Attach(MapControlHooks& hooks, int32_t mapScale);
void MapDataPrefetch_Detach(MapControlHooks& hooks);
