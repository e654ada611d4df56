#include "matching/service/LastPosition.h"

#include <cstdio>
#include <limits>

namespace lastposition {
namespace {

constexpr size_t kFieldWidth = 10;

// A field of blanks followed by an optional sign and digits to its end, in 32 bits.
std::optional<int32_t> field(const std::string& text, size_t from) {
    size_t i = from;
    const size_t end = from + kFieldWidth;
    while (i < end && text[i] == ' ') ++i;
    if (i == end) return std::nullopt;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    if (i == end) return std::nullopt;
    int64_t value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');  // at most ten digits: no overflow of 64 bits
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

std::string format(int32_t longitude, int32_t latitude) {
    char text[32];
    std::snprintf(text, sizeof text, "%10d%10d", longitude, latitude);
    return text;
}

std::optional<GeoLocation> parse(const std::optional<std::string>& saved) {
    // Shorter than both fields: reading the second would run past its end.
    if (!saved || saved->size() < 2 * kFieldWidth) return std::nullopt;
    const std::optional<int32_t> longitude = field(*saved, 0);
    const std::optional<int32_t> latitude = field(*saved, kFieldWidth);
    if (!longitude || !latitude) return std::nullopt;
    return GeoLocation(*longitude, *latitude);
}

GeoLocation parseOrDefault(const std::optional<std::string>& saved) {
    return parse(saved).value_or(GeoLocation(kDefaultLongitude, kDefaultLatitude));
}

}  // namespace lastposition
