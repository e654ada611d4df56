// The name under which the event bridge posts an engine event on the default
// notification centre: the id in decimal. Moves to the shared event-id header.
#pragma once

#include <cstdint>
#include <string>

inline std::string PanelEventName(uint16_t eventId) {
    return std::to_string(eventId);
}
