// Where drive route calculation meets what is wired around it at start-up: map matching
// gives the vehicle's matched position for a reroute and takes the route shape it
// matches on; guidance tells whether a simulated drive runs and takes back its
// last-reroute mark. Each link left empty does nothing (the position is a zeroed record,
// no simulated drive runs).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct LocationOut;

// The shape of a route as map matching takes it: every node, lists and nodes in order,
// as (longitude, latitude).
using RouteShape = std::vector<std::pair<int32_t, int32_t>>;

struct DriveRouteLinks {
    // The vehicle's current matched position (the matching service's getUFOLocationInfo).
    std::function<LocationOut()> matchedPosition;
    // Hands the route to match on to the matching service (its setRGRoute); null drops it.
    std::function<void(std::shared_ptr<const RouteShape>)> setRGRoute;
    // Whether the simulated drive is stopped (the guide control's m_bDSIsStop).
    std::function<bool()> simulatedDriveStopped;
};
