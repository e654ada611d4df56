// Saturating 64-bit arithmetic on values kept as high and low 32-bit words. Operations
// that can overflow clamp to the range of their type and return -1; else 0.
#pragma once

#include <cstdint>

struct Int64Words {
    int32_t high = 0;
    uint32_t low = 0;
};

inline int64_t Int64Value(const Int64Words& v) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(v.high)) << 32) |
                                v.low);
}
inline Int64Words Int64Make(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    return Int64Words{static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)),
                      static_cast<uint32_t>(bits)};
}

void Int64FromInt(Int64Words* out, int32_t value);
int Int64FromMul(Int64Words* out, int32_t a, int32_t b);
int Int64MulInt(Int64Words* value, int32_t factor);
int Int64AddInt64(Int64Words* value, const Int64Words& addend);
// Division by 0, or of the smallest value by -1, stores the largest value and gives -1.
int Int64DivInt(Int64Words* value, int32_t divisor);
// Arithmetic shift right by n when n > 0, left by -n otherwise (saturating).
void Int64Shift(Int64Words* value, int n);
int Int64ToInt32(int32_t* out, const Int64Words& value);
int Int64DivToInt32(int32_t* out, const Int64Words& value, int32_t divisor);
// (a x b) >> shift, narrowed to 32 bits.
int Int32MulShift(int32_t* out, int32_t a, int32_t b, int shift);
// a*b - c*d and a*b + c*d, saturated to 32 bits.
int32_t Int32CrossSat(int32_t a, int32_t b, int32_t c, int32_t d);
int32_t Int32DotSat(int32_t a, int32_t b, int32_t c, int32_t d);
// Truncated square root of the unsigned value high:low; -1 above 2^64 - 1025.
int Int64Sqrt(uint32_t* root, uint32_t high, uint32_t low);
