// The map demo's overlays: favourite marks as bubble icons, and a distance-measuring line
// with its nodes, round a centre. Main thread, with the overlay manager attached.
#pragma once

#include <string>

#include "engine/geo/GeoLocation.h"

// Files the groups; a line of what was filed.
std::string DemoOverlays_Add(const GeoLocation& centre);

// Where the favourite mark "书店" of those groups stands.
GeoLocation DemoOverlays_Bookstore(const GeoLocation& centre);
