#include "platform/ui/text/Utf8.h"

#include <algorithm>

namespace pellox::ui {
namespace {

// Length of the sequence that starts at i: 1 for a byte that starts none properly.
size_t sequenceLength(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    }
    return n;
}

// Whether the character of n bytes at i is a blank of isBlankText.
bool isBlankAt(const std::string& s, size_t i, size_t n) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (n == 1 && byte(0) >= 0x80) return false;  // a stray byte is no character
    char32_t c = n == 1 ? byte(0) : n == 2 ? byte(0) & 0x1F : n == 3 ? byte(0) & 0x0F : byte(0) & 0x07;
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (byte(k) & 0x3F);
    if (n > 1 && c < (n == 2 ? 0x80u : n == 3 ? 0x800u : 0x10000u)) return false;  // an overlong form
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200D) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

}  // namespace

int utf8Length(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); i += sequenceLength(s, i)) ++n;
    return n;
}

size_t utf8Offset(const std::string& s, int index) {
    size_t i = 0;
    for (int k = 0; k < index && i < s.size(); ++k) i += sequenceLength(s, i);
    return i;
}

std::string utf8Substr(const std::string& s, int from, int count) {
    from = std::max(0, from);
    const size_t a = utf8Offset(s, from);
    const size_t b = count < 0 ? s.size() : a + utf8Offset(s.substr(a), count);
    return s.substr(a, b - a);
}

std::vector<std::string> utf8Characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = sequenceLength(s, i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

bool isBlankText(const std::string& s) { return trimmedBlanks(s).empty(); }

std::string trimmedBlanks(const std::string& s) {
    size_t first = s.size(), last = 0;  // the first character that is not blank, and the end of the last
    for (size_t i = 0; i < s.size();) {
        const size_t n = sequenceLength(s, i);
        if (!isBlankAt(s, i, n)) {
            first = std::min(first, i);
            last = i + n;
        }
        i += n;
    }
    return first < last ? s.substr(first, last - first) : std::string();
}

}  // namespace pellox::ui
