// The route a simulated drive follows: its shape nodes in route order and its links with
// the road attributes a simulated position carries. Route calculation owns the route and
// hands the simulated drive a copy through the loader it registers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/geo/GeoLocation.h"

struct SimulatorLink {
    uint32_t nodeStart = 0;  // running index of the link's first node over the whole shape
    uint32_t nodeCount = 0;
    int roadKind = 0;   // road class
    int roadType = 0;   // form of way
    int construct = 0;  // construction kind
};

struct SimulatorRoute {
    std::vector<SimulatorLink> links;
    std::vector<GeoLocation> nodes;  // every node, node lists and nodes in order
};

// The current route, or null without one.
using SimulatorRouteLoader = std::function<std::shared_ptr<const SimulatorRoute>()>;
