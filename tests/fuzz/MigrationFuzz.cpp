// Fuzzes what the migration reads from the previous version's files: the marker "dcCon",
// the old time texts and the old track points text with its count column. Any input is
// read without a crash, within its bounds, and what is read writes back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "userdata/migrate/MigrationText.h"
#include "userdata/track/TrackPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto marker = migrate::readMarker(text)) {
        const int state = marker->procesState ? static_cast<int>(*marker->procesState & 0xFFFF) : 0;
        const auto again = migrate::readMarker(migrate::markerText(state));
        if (!again || again->versioncode != migrate::kMarkerVersionCode || again->procesState != state) std::abort();
    }

    if (const auto seconds = migrate::oldTimeSeconds(text)) {
        if (size != 14 || *seconds < -86400.0 * 2) std::abort();
    }

    // The count column comes first, the points text after it.
    int64_t count = 0;
    if (size >= sizeof count) std::memcpy(&count, data, sizeof count);
    const std::string_view loc = size >= sizeof count ? text.substr(sizeof count) : text;
    const auto points = migrate::parseOldPoints(loc, count);
    if (points.size() > loc.size() / trackpoints::kPointChars) std::abort();
    if (count <= 0 ? !points.empty() : points.size() > static_cast<uint64_t>(count)) std::abort();
    const std::string written = trackpoints::format(points);
    if (migrate::parseOldPoints(written, static_cast<int64_t>(points.size())) != points) std::abort();
    return 0;
}
