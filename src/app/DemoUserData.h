// The drive demo's user data: the destination kept in the history as the route planner
// keeps it, the drive recorded as a track (drawn live on the frames) and stored at the
// arrival, each step printed.
#pragma once

#include "engine/geo/GeoLocation.h"

namespace demo {

// The destination into the history (state 16, now), then the history by period.
void rememberDestination(const GeoLocation& destination);
// The recording starts with the live line shown.
void startTrack();
// Stores the recording (nodes, metres and time printed); true when a track was stored.
bool storeTrackAtArrival();

}  // namespace demo
