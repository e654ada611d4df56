// The prompts the user asks to hear again: the entry of a panel box (next manoeuvre,
// highway exit, service area, speed limit) with its distance now, and the distance left
// to the destination.
//
// Threads: the guidance thread; the route control is read as it stands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

class DriveRouteControl;

// What guidance knows when the user asks.
struct ManualSpeakContext {
    bool offRoute = false;                // route matching's status: off the route
    std::optional<uint32_t> vehicleDist;  // along the route; none without a valid place
    // The panel window's guide point of the active entry per panel kind (-1 none); null
    // when the window has none.
    const std::array<int32_t, 6>* curSimpleGuideIndex = nullptr;
};

// The panel entry of `kind` (0 to 5) spoken again. 1 when the request was handled, 0
// when there was nothing to speak.
int RouteSimpleGuideManualVoiceSpeak_simpleGuideType(bool interrupt, int kind,
                                                     const ManualSpeakContext& context,
                                                     const DriveRouteControl& control);
// "距离目的地还有" and the distance left. 1 off the route, else 0.
int RouteRestInfoManualVoiceSpeak(bool interrupt, const ManualSpeakContext& context,
                                  const DriveRouteControl& control);
