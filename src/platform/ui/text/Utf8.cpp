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

}  // namespace pellox::ui
