// The last position given out, as the settings store keeps it across runs: longitude and
// latitude, each right-aligned in ten characters ("%10d%10d").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/geo/GeoLocation.h"

namespace lastposition {

// Where matching starts without a saved position (116.3977 E, 39.9064 N).
inline constexpr int32_t kDefaultLongitude = 1072721447;
inline constexpr int32_t kDefaultLatitude = 367777468;

std::string format(int32_t longitude, int32_t latitude);
// The saved position; none for a missing text, one shorter than the two fields, or a
// field that is not a whole 32-bit number (blanks before it allowed).
std::optional<GeoLocation> parse(const std::optional<std::string>& saved);
// The saved position, or the default.
GeoLocation parseOrDefault(const std::optional<std::string>& saved);

}  // namespace lastposition
