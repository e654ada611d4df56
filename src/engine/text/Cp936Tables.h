// The GBK tables, generated at build time from the system's CP936 converter.
#pragma once

#include <cstdint>

inline constexpr int kGbkTableSize = 24068;
inline constexpr int kGbkPairStride = 191;  // trail bytes 0x40..0xFE per lead byte

struct Cp936Range {
    uint32_t first;  // first code point of a run of consecutive mapped code points
    uint32_t index;  // its entry in kUnicodeBytes
    uint32_t count;
};

extern const uint16_t kGbkToUnicode[kGbkTableSize];
extern const int kUnicodeRangeCount;
extern const Cp936Range kUnicodeRanges[];
extern const int kUnicodeByteCount;
extern const uint8_t kUnicodeBytes[][2];
