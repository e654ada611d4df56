// Cutting UTF-8 texts to a byte budget without splitting a character.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the longest prefix of text that is at most maxBytes long and does not end
// inside a multi-byte character.
inline size_t Utf8CutLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    size_t n = maxBytes;
    // Step back over continuation bytes to the lead byte of the character that was cut.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}
