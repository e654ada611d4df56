/*
 * Does 64-bit arithmetic on values stored as two 32-bit words, joining them into an int64_t,
 * computing, and splitting the result again. Overflow is detected before or during the operation
 * and replaced by the nearest limit, so a failed call still leaves a defined value behind. The
 * combined functions chain the simpler ones and pass their clamped results along.
 */
#include "engine/geo/Int64Sat.h"

#include <cmath>
#include <limits>

#include "engine/geo/SatMath.h"

namespace {

constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

int64_t saturateSign(bool negative) { return negative ? kMin64 : kMax64; }

}  // namespace

namespace pellox::geo {

int32_t saturateToInt32(double v) {
    // NaN fails both comparisons below, and casting it to an integer is undefined, so it is
    // handled first.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Stores the clamped value even when it returns false; callers that must keep their output pass a
// local.
bool narrowToInt32(int64_t v, int32_t* out) {
    if (v > std::numeric_limits<int32_t>::max()) {
        *out = std::numeric_limits<int32_t>::max();
        return false;
    }
    if (v < std::numeric_limits<int32_t>::min()) {
        *out = std::numeric_limits<int32_t>::min();
        return false;
    }
    *out = static_cast<int32_t>(v);
    return true;
}

}  // namespace pellox::geo

void Int64FromInt(Int64Words* out, int32_t value) {
    if (out != nullptr)
        *out = Int64Make(value);
}

int Int64FromMul(Int64Words* out, int32_t a, int32_t b) {
    if (out == nullptr)
        return -1;
    *out = Int64Make(int64_t{a} * b);  // never overflows 64 bits
    return 0;
}

int Int64MulInt(Int64Words* value, int32_t factor) {
    if (value == nullptr)
        return -1;
    int64_t result;
    const int64_t v = Int64Value(*value);
    // Overflow means neither operand is zero, so differing signs reliably mean a negative true
    // product.
    if (__builtin_mul_overflow(v, int64_t{factor}, &result)) {
        *value = Int64Make(saturateSign((v < 0) != (factor < 0)));
        return -1;
    }
    *value = Int64Make(result);
    return 0;
}

int Int64AddInt64(Int64Words* value, const Int64Words& addend) {
    if (value == nullptr)
        return -1;
    int64_t result;
    const int64_t v = Int64Value(*value);
    // A sum can overflow only when both operands share a sign, so the sign of v picks the limit.
    if (__builtin_add_overflow(v, Int64Value(addend), &result)) {
        *value = Int64Make(saturateSign(v < 0));
        return -1;
    }
    *value = Int64Make(result);
    return 0;
}

int Int64DivInt(Int64Words* value, int32_t divisor) {
    if (value == nullptr)
        return -1;
    const int64_t v = Int64Value(*value);
    // Both cases are undefined for the built-in division and must be caught before it.
    if (divisor == 0 || (v == kMin64 && divisor == -1)) {
        *value = Int64Make(kMax64);
        return -1;
    }
    *value = Int64Make(v / divisor);
    return 0;
}

void Int64Shift(Int64Words* value, int n) {
    if (value == nullptr)
        return;
    const int64_t v = Int64Value(*value);
    // Shifts of 63 or more leave only the sign, so -5 gives -1; by 1, -5 gives -3, as the shift
    // rounds down.
    if (n > 0) {
        *value = Int64Make(n >= 63 ? (v < 0 ? -1 : 0) : v >> n);
        return;
    }
    if (n == 0 || v == 0)
        return;
    // Capping at 64 avoids negating INT_MIN. The test for 63 or more comes first below, so the
    // limits are never shifted by 64.
    const int left = n < -63 ? 64 : -n;
    // Saturate when bits (or the sign) would be shifted out.
    if (left >= 63 || v > (kMax64 >> left) || v < (kMin64 >> left)) {
        *value = Int64Make(saturateSign(v < 0));
        return;
    }
    *value = Int64Make(static_cast<int64_t>(static_cast<uint64_t>(v) << left));
}

int Int64ToInt32(int32_t* out, const Int64Words& value) {
    if (out == nullptr)
        return -1;
    return pellox::geo::narrowToInt32(Int64Value(value), out) ? 0 : -1;
}

int Int64DivToInt32(int32_t* out, const Int64Words& value, int32_t divisor) {
    if (out == nullptr)
        return -1;
    Int64Words q = value;
    // The narrowing runs even after a failed division: dividing by 0 leaves the 64-bit maximum in
    // q, so out receives the 32-bit maximum along with -1. Working on a copy keeps the caller's
    // value.
    const int divided = Int64DivInt(&q, divisor);
    const int narrowed = Int64ToInt32(out, q);
    return divided == 0 && narrowed == 0 ? 0 : -1;
}

int Int32MulShift(int32_t* out, int32_t a, int32_t b, int shift) {
    if (out == nullptr)
        return -1;
    Int64Words p;
    // 3 x 5 shifted by 1 gives 7. A negative shift can clamp at 64 bits first and then again at
    // 32.
    Int64FromMul(&p, a, b);
    Int64Shift(&p, shift);
    return Int64ToInt32(out, p);
}

int32_t Int32CrossSat(int32_t a, int32_t b, int32_t c, int32_t d) {
    return pellox::geo::saturateToInt32(double(a) * b - double(c) * d);
}

int32_t Int32DotSat(int32_t a, int32_t b, int32_t c, int32_t d) {
    return pellox::geo::saturateToInt32(double(a) * b + double(c) * d);
}

int Int64Sqrt(uint32_t* root, uint32_t high, uint32_t low) {
    if (root == nullptr)
        return -1;
    const uint64_t v = (uint64_t{high} << 32) | low;
    if (v > 0xFFFFFFFFFFFFFBFFull) {  // 2^64 - 1025
        *root = 0xFFFFFFFFu;
        return -1;
    }
    // Start from the floating estimate and correct it to the exact truncated root.
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(v)));
    // With r at most 2^32 - 1 its square fits 64 bits.
    if (r > 0xFFFFFFFFull)
        r = 0xFFFFFFFFull;
    while (r > 0 && r * r > v)
        --r;
    // The bound on r keeps r + 1 below 2^32, whose square would wrap to 0 and pass the test.
    while (r < 0xFFFFFFFFull && (r + 1) * (r + 1) <= v)
        ++r;
    *root = static_cast<uint32_t>(r);
    return 0;
}
