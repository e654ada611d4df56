#include "userdata/track/TrackPoints.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace trackpoints {
namespace {

constexpr size_t kSliceChars = 10;

std::optional<int32_t> readSlice(std::string_view slice) {
    size_t at = 0;
    while (at < slice.size() && slice[at] == ' ') ++at;
    if (at == slice.size()) return std::nullopt;
    int32_t value = 0;
    const char* end = slice.data() + slice.size();
    const auto [ptr, ec] = std::from_chars(slice.data() + at, end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::string format(const std::vector<GeoLocation>& points) {
    std::string text;
    text.reserve(points.size() * kPointChars);
    char buf[32];
    for (const GeoLocation& p : points) {
        std::snprintf(buf, sizeof buf, "%10d%10d", p.longitude, p.latitude);
        text += buf;
    }
    return text;
}

std::vector<GeoLocation> parse(std::string_view text) {
    std::vector<GeoLocation> points;
    points.reserve(text.size() / kPointChars);
    for (size_t i = 0; i + kPointChars <= text.size(); i += kPointChars) {
        const auto lon = readSlice(text.substr(i, kSliceChars));
        const auto lat = readSlice(text.substr(i + kSliceChars, kSliceChars));
        if (lon && lat) points.emplace_back(*lon, *lat);
    }
    return points;
}

}  // namespace trackpoints
