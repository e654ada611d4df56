// The small texts of the migration: the marker "dcCon", the previous version's time
// texts and its track points text. All of them come from files and are checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geo/GeoLocation.h"

namespace migrate {

inline constexpr int kMarkerVersionCode = 98;
inline constexpr int kMarkerDone = 1;
inline constexpr size_t kMarkerMaxBytes = 4096;

struct Marker {
    std::optional<int64_t> versioncode;
    std::optional<int64_t> procesState;
};

// Reads the marker's object leniently: single or double quotes, blanks anywhere, members
// in any order, other members skipped. None when it is not such an object.
std::optional<Marker> readMarker(std::string_view text);
// The marker as it is written: "{'versioncode':98,'procesState':<state>}".
std::string markerText(int procesState);

// "yyyyMMddHHmmss" in the device's time zone as seconds since 1970; none when it is not
// fourteen digits of a real local time.
std::optional<double> oldTimeSeconds(std::string_view text);

// The points of an old track text (the stores' form, "%10d%10d" per point) within its
// first `count` points: no more than the text holds, malformed points dropped.
std::vector<GeoLocation> parseOldPoints(std::string_view text, int64_t count);

}  // namespace migrate
