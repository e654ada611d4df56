// A travel mode's route controller as the request queue drives it. The drive route
// control is registered for mode 1; the walk and bus controls register for 2 and 0.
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
