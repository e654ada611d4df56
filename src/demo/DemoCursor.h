// The map demo's vehicle cursor: it starts where a previous run left it (the sample
// city's start position, saved as the last matched position), located, with its
// accuracy circle. Main thread.
#pragma once

#include <string>

#include "engine/geo/GeoLocation.h"

// Saves the start position for the cursor to read when it is made: before the map's
// facade is attached.
void DemoCursor_SaveStart(const GeoLocation& start);
// Shows the located cursor; false when it did not start at the position saved. detail
// tells where it stands.
bool DemoCursor_Show(const GeoLocation& start, std::string* detail);
