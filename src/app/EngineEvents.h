// Events for the screens: 16-bit ids raised on any thread. They go to one sink: the
// screens' event bridge, unless a test or the demo puts its own.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/events/EventIds.h"

using App_EventSink = std::function<void(uint16_t eventId)>;

// Replaces the sink; an empty one drops events. The sink runs on the raising thread
// and must hand the event on to the main thread itself.
void App_SetEventSink(App_EventSink sink);

// The engine's event callback (the context argument is ignored), registered with the
// EDB layer and the net middleware and called directly by engine services.
void EngfireEventCallback(uint16_t eventId, void* context);
