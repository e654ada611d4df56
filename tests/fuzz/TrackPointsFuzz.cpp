// Fuzzes the reading of a track's points text: any text gives at most one point per
// whole 20 characters, and points written back read the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "userdata/track/TrackPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<GeoLocation> points = trackpoints::parse(text);
    if (points.size() > size / trackpoints::kPointChars) std::abort();
    const std::string again = trackpoints::format(points);
    if (again.size() != points.size() * trackpoints::kPointChars) std::abort();
    if (trackpoints::parse(again) != points) std::abort();
    return 0;
}
