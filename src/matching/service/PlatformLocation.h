// A fix as the platform's location service gives it, WGS-84: what map matching reads of
// it.
#pragma once

#include "platform/location/Location.h"

using PlatformLocation = pellox::location::Location;
