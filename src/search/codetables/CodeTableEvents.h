// Events of the reference tables and the version check for the screens. They go to one
// registered callback (the screens' event bridge, or the engine's event callback that
// hands them to it); without one they are dropped.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/events/EventIds.h"

namespace CodeTableEvents {
using Bridge = std::function<void(uint16_t eventId)>;
// Called on the firing thread; the bridge moves the event to the main thread itself.
void setBridge(Bridge bridge);
void fire(uint16_t eventId);
}  // namespace CodeTableEvents
