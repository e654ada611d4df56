// The points text of a stored track: per point its longitude and latitude (1/2560
// arc-second), each right-aligned in 10 characters ("%10d%10d"), no separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/geo/GeoLocation.h"

namespace trackpoints {

inline constexpr size_t kPointChars = 20;

std::string format(const std::vector<GeoLocation>& points);
// Every whole 20-character point; a trailing part shorter than 20 is no point, and a
// point whose slices are not both whole numbers of 10 characters (leading spaces
// allowed) is dropped.
std::vector<GeoLocation> parse(std::string_view text);

}  // namespace trackpoints
