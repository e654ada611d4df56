#include "userdata/track/TrackPoints.h"

#include <charconv>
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

// "%10d" without the printf machinery, which a two-hour track or a migration of hundreds
// of tracks would otherwise spend most of its time in: digits right-aligned in 10
// characters, a wider value (only -2147483648) as it is.
void appendSlice(std::string& text, int32_t value) {
    char digits[16];
    const auto length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (length < kSliceChars) text.append(kSliceChars - length, ' ');
    text.append(digits, length);
}

}  // namespace

std::string format(const std::vector<GeoLocation>& points) {
    std::string text;
    text.reserve(points.size() * kPointChars);
    for (const GeoLocation& p : points) {
        appendSlice(text, p.longitude);
        appendSlice(text, p.latitude);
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
