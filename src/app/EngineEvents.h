// Events for the screens: 16-bit ids raised on any thread. They go to one sink, which
// the screens' event bridge registers (until it exists, a test or the demo does).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/net/ServiceCodes.h"

// Ids raised here (the screens' table of ids holds them all).
inline constexpr uint16_t EVENT_ID_SERVER_FEEDBACK_MSG = pellox::net::kPushEventFeedback;
inline constexpr uint16_t EVENT_ID_SERVER_PUSH_MSG = pellox::net::kPushEventMessage;
inline constexpr uint16_t EVENT_ID_PHONE_CALL_ENDED = 0x500E;   // 20494
inline constexpr uint16_t EVENT_ID_PHONE_CALL_ACTIVE = 0x500F;  // 20495

using App_EventSink = std::function<void(uint16_t eventId)>;

// Replaces the sink; an empty one drops events. The sink runs on the raising thread
// and must hand the event on to the main thread itself.
void App_SetEventSink(App_EventSink sink);

// The engine's event callback (the context argument is ignored), registered with the
// EDB layer and the net middleware and called directly by engine services.
void EngfireEventCallback(uint16_t eventId, void* context);
