// Events of the reference tables and the version check for the screens. They go to one
// registered callback (the screens' event bridge, or the engine's event callback that
// hands them to it); without one they are dropped.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr uint16_t EVENT_ID_UPDATE_FORCE = 20488;
inline constexpr uint16_t EVENT_ID_UPDATE_FORCE_NO = 20489;
inline constexpr uint16_t EVENT_ID_UPDATE_FORCE_ERROR = 20490;
inline constexpr uint16_t EVENT_ID_TYPE_CODE_UPDATED = 20500;
inline constexpr uint16_t EVENT_ID_CITY_CODE_UPDATED = 20501;
inline constexpr uint16_t EVENT_ID_APPRAISE_PROMPT = 20515;

namespace CodeTableEvents {
using Bridge = std::function<void(uint16_t eventId)>;
// Called on the firing thread; the bridge moves the event to the main thread itself.
void setBridge(Bridge bridge);
void fire(uint16_t eventId);
}  // namespace CodeTableEvents
