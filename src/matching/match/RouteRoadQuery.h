// What candidate scoring asks of the guided route: whether a road, driven one way, lies on
// it. Route matching onto the network answers it; with `manage` set the question also
// tells route matching which road the car is near, so that it keeps its road list ahead.
#pragma once

#include <memory>

class Road;

class RouteRoadQuery {
  public:
    virtual ~RouteRoadQuery() = default;
    // 1 when the route runs over the road in that direction (forward: from its start node
    // to its end node).
    virtual int isAtRgRoute_dtf_isManageResult(const std::shared_ptr<Road>& road, bool forward, bool manage) = 0;
};
