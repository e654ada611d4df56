// The drive demo's user data: the destination kept in the history as the route planner
// keeps it, the drive recorded as a track (drawn live on the frames) and stored at the
// arrival, then a sign-up and login that merge what was kept logged out, each step printed.
#pragma once

#include <functional>
#include <string>

#include "engine/geo/GeoLocation.h"

namespace demo {

// The destination into the history (state 16, now), then the history by period.
void rememberDestination(const GeoLocation& destination);
// The recording starts with the live line shown.
void startTrack();
// Stores the recording (nodes, metres and time printed); true when a track was stored.
bool storeTrackAtArrival();
// Keeps a favourite while logged out, signs up and logs in over HTTPS (the picture code
// read through `pictureCode` of its time stamp), and shows the favourite and the
// destination kept logged out merged into the account; true when all of it worked.
bool signUpAndMerge(const std::function<std::string(long)>& pictureCode);

}  // namespace demo
