// The current drive route as the simulated drive follows it: every shape node in order
// and each link's road attributes.
#pragma once

#include <memory>

struct SimulatorRoute;

// Null without a current route.
std::shared_ptr<const SimulatorRoute> SimulatorRouteOfDrive();
