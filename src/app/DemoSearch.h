// The drive demo's destination, found by a name search near a position.
#pragma once

#include <optional>
#include <string>

#include "engine/geo/GeoLocation.h"

// Searches the keyword near the position on the server, prints the first page of places
// found and gives the first (nearest) one's position; nothing when none was found.
std::optional<GeoLocation> DemoSearch_FindPlace(const std::string& keyword, const GeoLocation& near);
