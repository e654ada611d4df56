// A travel mode's route controller as the request queue drives it: the bus, drive and
// walk route controls for modes 0, 1 and 2, or a stand-in of a test.
#pragma once

struct RouteCalcInfo;

class RouteModeCalculator {
  public:
    virtual ~RouteModeCalculator() = default;
    // Route calculation thread: runs the request to its end (reply, parse, events) and
    // returns only then.
    virtual void calcRoute(const RouteCalcInfo& request) = 0;
    // Any thread: cancels the request being calculated; its controller sends no event for it.
    virtual void cancelRouteCalc() = 0;
};
