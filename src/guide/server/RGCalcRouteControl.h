// The route request queue: requests of every travel mode, given 16-bit ids, calculated
// one at a time in queue order on the route calculation thread, each by the controller
// of its mode. The thread runs while requests wait and ends when none is left; the next
// request starts a new one. It is also the drive route control's reroute delegate.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/geo/GeoLocation.h"
#include "guide/control/DriveRouteControlDele.h"
#include "guide/records/RouteRecords.h"

class RouteModeCalculator;

class RGCalcRouteControl : public DriveRouteControlDele {
  public:
    static constexpr int kModelCount = 3;  // bus 0, drive 1, walk 2

    // The single instance; made on first use and registered as the drive route control's
    // reroute delegate, with the bus, drive and walk route controls calculating their
    // modes' requests.
    static RGCalcRouteControl& Instance();

    // Gives the request the next id, queues it and makes sure the thread runs.
    void startCalcRoute(RouteCalcInfo request);
    // Cancels the newest request: in its controller while it is calculated, else taken off
    // the queue. Older waiting requests stay.
    void cancleCalcRoute();
    // Reroute delegate: cancels the newest request, then queues this one.
    void ReRoute(const RouteCalcInfo& request) override;
    // The way out: drops the waiting requests, cancels the one being calculated and joins
    // the thread. Runs at process exit too; a later request starts a thread again.
    void stop();
    // stop() of the instance when it was made (the app's exit path).
    static void StopIfMade();

    void setGuideRouteModle(int model) { iGuideRouteModle.store(model); }
    int getGuideRouteModle() const { return iGuideRouteModle.load(); }
    void setRouteStartLocation(const GeoLocation& location);
    void setRouteDestLocation(const GeoLocation& location);
    GeoLocation getRouteStartPoint() const;
    GeoLocation getRouteEndPoint() const;

    // Replaces the controller of a travel mode (0 bus, 1 drive, 2 walk) and returns the
    // one before; null leaves the mode's requests to be dropped without an event. The
    // queue does not own it. The bus, drive and walk route controls serve from the start.
    RouteModeCalculator* setModeCalculator(int model, RouteModeCalculator* calculator);

    // The id given to the newest request.
    uint16_t getCurRequestID() const;
    // Requests waiting, not counting the one being calculated.
    size_t waitingCount() const;
    // Whether the thread runs (a request is being calculated or about to be).
    bool isCalculating() const;
    // Tests: the id the next request follows.
    void setCurRequestIDForTest(uint16_t id);

  private:
    RGCalcRouteControl();
    void calcRouteByThread();
    RouteModeCalculator* calculatorFor(int model) const;

    std::atomic<int> iGuideRouteModle{0};
    mutable std::mutex pointLock;  // the two points
    GeoLocation routeStartPoint;
    GeoLocation routeEndPoint;

    mutable std::mutex routeLock;  // "RouteControlLock"
    std::thread routeThread;
    bool threadRunning = false;  // decided under routeLock: no request is left behind
    std::list<RouteCalcInfo> routeList;
    uint16_t usCurRequestID = 0;
    std::optional<RouteCalcInfo> cruCalcInfo;
    std::array<RouteModeCalculator*, kModelCount> calculators{};
};
