/*
 * Formats and reads numbers with to_chars and from_chars, which ignore the locale.
 */
#include "engine/text/NumberText.h"

#include <charconv>
#include <system_error>

namespace pellox::text {

std::string fixedText(double value, int digits) {
    // to_chars never consults the locale. The largest double has 309 integer digits.
    char text[400];
    // Sign, 309 integer digits and point take 311 bytes, so up to 89 decimals fit for every finite
    // value.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits).ptr;
    return std::string(text, end);
}

std::string generalText(double value, int digits) {
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
    return std::string(text, end);
}

std::optional<double> readNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    // from_chars accepts no plus sign, so it is skipped here; "+-5" keeps its plus and is refused.
    if (i + 1 < text.size() && text[i] == '+' && text[i + 1] != '-') ++i;
    double value = 0;
    // Text after the number is ignored, so "12.5km" gives 12.5; a value out of range gives
    // nullopt.
    if (std::from_chars(text.data() + i, text.data() + text.size(), value).ec != std::errc{}) return std::nullopt;
    return value;
}

}  // namespace pellox::text
