// Big-endian readers for block data and block replies. They keep no cursor: the caller
// advances its own by the bytes read.
#pragma once

#include <cassert>
#include <cstdint>

class DataBuffer {
  public:
    // n bytes (1 to 4), big-endian, unsigned; any other n reads nothing and gives 0.
    static uint32_t read_readByteleng(const uint8_t* bytes, int n) {
        if (n < 1 || n > 4) return 0;
        uint32_t value = 0;
        for (int i = 0; i < n; ++i) value = (value << 8) | bytes[i];
        return value;
    }
    // A count of 16-bit words turned into bytes.
    static uint32_t readSWS_readByteleng(const uint8_t* bytes, int n) {
        return read_readByteleng(bytes, n) * 2u;
    }
    static uint32_t readD_readByteleng(const uint8_t* bytes, int n) { return readSWS_readByteleng(bytes, n); }
    // One byte, unsigned; n is ignored.
    static uint32_t readChar_readByteleng(const uint8_t* bytes, int /*n*/) { return bytes[0]; }
    // n bytes (1 or 2), big-endian, as a signed 16-bit value.
    static int16_t readShort_readByteleng(const uint8_t* bytes, int n) {
        if (n < 1 || n > 2) return 0;
        return static_cast<int16_t>(static_cast<uint16_t>(read_readByteleng(bytes, n)));
    }
    // Bit pos of the value; 0 for pos 32 or more.
    static uint32_t getBit_pos(uint32_t value, int pos) {
        return pos < 0 || pos >= 32 ? 0 : (value >> pos) & 1u;
    }
    // Bits start to end inclusive, shifted down to bit 0. start must not exceed end.
    static uint32_t getMultBit_startPos_endPos(uint32_t value, int start, int end) {
        assert(start <= end && "iBitPosStart <= iBitPosEnd");
        if (start < 0 || start >= 32 || start > end) return 0;
        if (end > 31) end = 31;
        const int width = end - start + 1;
        const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
        return (value >> start) & mask;
    }
};
