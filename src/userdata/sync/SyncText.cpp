/*
 * Writes and reads numbers with to_chars and from_chars, which ignore the process locale; a value
 * that is not finite is written as 0.
 */
#include "userdata/sync/SyncText.h"

#include <charconv>
#include <cmath>

namespace synctext {
namespace {

std::string fixed(double value, int digits) {
    if (!std::isfinite(value)) value = 0;
    // The largest double has 309 digits before the point, so sign, point and fourteen decimals
    // fit.
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits);
    if (r.ec != std::errc()) return "0";
    return std::string(text, r.ptr);
}

}  // namespace

std::string fixed6(double value) { return fixed(value, 6); }
std::string fixed14(double value) { return fixed(value, 14); }

std::optional<double> parseDouble(const std::string& text) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return std::nullopt;
    const char* first = text.data() + start;
    // from_chars does not accept a leading plus.
    if (*first == '+') ++first;
    double value = 0;
    const auto r = std::from_chars(first, text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace synctext
