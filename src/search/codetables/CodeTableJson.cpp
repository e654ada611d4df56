/*
 * Reads JSON members by expected type without throwing on a missing or mistyped one, and prepares
 * text for LIKE patterns and fixed-size buffers. The readers return false or null in such a case.
 */
#include "search/codetables/CodeTableJson.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

namespace codetable {

bool jsonInt(const nlohmann::json& object, const char* member, int64_t* out) {
    if (!object.is_object()) return false;
    const auto it = object.find(member);
    if (it == object.end()) return false;
    if (it->is_number_integer()) {
        // A larger unsigned value would turn negative in the int64_t conversion.
        if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
        *out = it->get<int64_t>();
        return true;
    }
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // 110000.0 passes and 1.5 does not. The bound lies below 2^63, so the cast that follows
        // cannot overflow.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e18) return false;
        *out = static_cast<int64_t>(d);
        return true;
    }
    if (it->is_boolean()) {
        *out = it->get<bool>() ? 1 : 0;
        return true;
    }
    return false;
}

bool jsonText(const nlohmann::json& object, const char* member, std::string* out) {
    if (!object.is_object()) return false;
    const auto it = object.find(member);
    if (it == object.end() || !it->is_string()) return false;
    *out = it->get<std::string>();
    return true;
}

const nlohmann::json* jsonArray(const nlohmann::json& object, const char* member) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(member);
    // The pointer refers into the given object and is valid only while that document lives
    // unchanged.
    return it != object.end() && it->is_array() ? &*it : nullptr;
}

std::string likePrefix(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        // The backslash is escaped too, since the query names it as its escape character: a_b
        // becomes a\_b%.
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    out += '%';
    return out;
}

}  // namespace codetable

void codeTableCopyText(char* out, size_t size, const std::string& text) {
    if (size == 0) return;
    // text[n] is the first byte left out. With size 5 and two three-byte characters n starts at 4,
    // a continuation byte, and backs off to 3, which keeps one whole character.
    size_t n = std::min(text.size(), size - 1);
    // Back off continuation bytes so that no character is cut in two.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}
