// The drive demo's destination, found by a name search near a position, and the bus and
// intersection searches around it.
#pragma once

#include <optional>
#include <string>

#include "engine/geo/GeoLocation.h"

// Searches the keyword near the position on the server, prints the first page of places
// found and gives the first (nearest) one's position; nothing when none was found. Then
// prints the bus lines through the stop nearest the position, the intersection nearest the
// place and the search histories, newest first.
std::optional<GeoLocation> DemoSearch_FindPlace(const std::string& keyword, const GeoLocation& near);
