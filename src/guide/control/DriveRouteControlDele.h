// What the drive route control asks of the request queue: queue a reroute request.
#pragma once

struct RouteCalcInfo;

class DriveRouteControlDele {
  public:
    virtual ~DriveRouteControlDele() = default;
    // Any thread: cancels the newest request and queues this one.
    virtual void ReRoute(const RouteCalcInfo& request) = 0;
};
