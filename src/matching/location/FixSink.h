// Where fixes leave the location input for map matching: the location provider hands on
// live fixes, the log playback recorded ones.
#pragma once

#include <functional>

#include "platform/location/Location.h"

using FixSink = std::function<void(const pellox::location::Location& fix)>;
