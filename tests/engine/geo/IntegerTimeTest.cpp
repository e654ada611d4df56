/*
 * Checks 64-bit arithmetic on values split into a high and a low 32-bit word, together with the
 * narrowing, square-root and calendar helpers beside it. The arithmetic tests build a value with
 * Int64Make, change it in place and read it back with Int64Value, comparing the return code as
 * well. Results out of range are held at the nearest limit. The calendar tests turn dates into
 * seconds since 6 January 1980 and into day numbers within a year.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/geo/GpsTime.h"
#include "engine/geo/Int64Sat.h"

namespace {

constexpr int64_t kMax = INT64_MAX;
constexpr int64_t kMin = INT64_MIN;

TEST(Int64SatTest, ArithmeticSaturatesAndReportsOverflow) {
    struct Case {
        const char* name;
        int64_t start;
        // Lambdas without captures convert to this plain function pointer. The shift cases return
        // 0 themselves, so their code says nothing about saturation: 2^60 shifted left by 4 is
        // clamped, yet the row expects 0.
        int (*op)(Int64Words*);
        int rc;
        int64_t result;
    } cases[] = {
        {"mul", 1LL << 40, [](Int64Words* v) { return Int64MulInt(v, -1000); }, 0, -(1000LL << 40)},
        {"mul overflow +", 1LL << 40, [](Int64Words* v) { return Int64MulInt(v, 1 << 30); }, -1, kMax},
        {"mul overflow -", -(1LL << 40), [](Int64Words* v) { return Int64MulInt(v, 1 << 30); }, -1, kMin},
        {"add", -5, [](Int64Words* v) { return Int64AddInt64(v, Int64Make(3)); }, 0, -2},
        {"add overflow", kMax - 1, [](Int64Words* v) { return Int64AddInt64(v, Int64Make(5)); }, -1, kMax},
        {"add underflow", kMin + 1, [](Int64Words* v) { return Int64AddInt64(v, Int64Make(-5)); }, -1, kMin},
        {"div", -7, [](Int64Words* v) { return Int64DivInt(v, 2); }, 0, -3},
        {"div by zero", -7, [](Int64Words* v) { return Int64DivInt(v, 0); }, -1, kMax},
        {"min by -1", kMin, [](Int64Words* v) { return Int64DivInt(v, -1); }, -1, kMax},
        {"shift right", -8, [](Int64Words* v) { Int64Shift(v, 2); return 0; }, 0, -2},
        {"shift left", 3, [](Int64Words* v) { Int64Shift(v, -4); return 0; }, 0, 48},
        {"shift left saturates", 1LL << 60, [](Int64Words* v) { Int64Shift(v, -4); return 0; }, 0, kMax},
        {"shift far right", -1, [](Int64Words* v) { Int64Shift(v, 100); return 0; }, 0, -1},
    };
    // Division truncates toward zero (-7 / 2 is -3) while a right shift keeps the sign, so -1
    // stays -1 at any distance. A negative shift count moves left: 3 by -4 is 48. Negating kMin
    // would need 2^63, so it clamps to kMax.
    for (const Case& c : cases) {
        Int64Words v = Int64Make(c.start);
        EXPECT_EQ(c.op(&v), c.rc) << c.name;
        EXPECT_EQ(Int64Value(v), c.result) << c.name;
    }
    Int64Words w;
    Int64FromInt(&w, -1);
    EXPECT_EQ(w.high, -1);
    EXPECT_EQ(w.low, 0xFFFFFFFFu);
    // The largest product of two int32_t values, 2^62, so this multiplication cannot overflow 64
    // bits.
    ASSERT_EQ(Int64FromMul(&w, INT32_MIN, INT32_MIN), 0);
    EXPECT_EQ(Int64Value(w), 1LL << 62);
}

TEST(Int64SatTest, NarrowingAndThirtyTwoBitHelpers) {
    int32_t out = 0;
    EXPECT_EQ(Int64ToInt32(&out, Int64Make(-5)), 0);
    EXPECT_EQ(out, -5);
    // 2^31 is one more than INT32_MAX. On failure the out value is still written, with the limit
    // on the side that was exceeded.
    EXPECT_EQ(Int64ToInt32(&out, Int64Make(1LL << 31)), -1);
    EXPECT_EQ(out, INT32_MAX);
    EXPECT_EQ(Int64ToInt32(&out, Int64Make(-(1LL << 40))), -1);
    EXPECT_EQ(out, INT32_MIN);
    EXPECT_EQ(Int64DivToInt32(&out, Int64Make(1LL << 40), 1 << 10), 0);
    EXPECT_EQ(out, 1 << 30);
    EXPECT_EQ(Int64DivToInt32(&out, Int64Make(5), 0), -1);
    EXPECT_EQ(Int32MulShift(&out, 1 << 20, 1 << 20, 10), 0);
    EXPECT_EQ(out, 1 << 30);
    // 2^40 shifted right by 8 is 2^32, too wide, where the shift by 10 above left 2^30.
    EXPECT_EQ(Int32MulShift(&out, 1 << 20, 1 << 20, 8), -1);
    // The arguments pair up as written: 3 * 4 - 2 * 5 = 2 here, and 3 * 4 + 2 * 5 = 22 for the sum
    // below.
    EXPECT_EQ(Int32CrossSat(3, 4, 2, 5), 2);
    EXPECT_EQ(Int32DotSat(3, 4, 2, 5), 22);
    EXPECT_EQ(Int32DotSat(INT32_MAX, INT32_MAX, 1, 1), INT32_MAX);
    EXPECT_EQ(Int32CrossSat(INT32_MIN, INT32_MAX, 0, 0), INT32_MIN);
}

TEST(Int64SatTest, SquareRootIsTruncatedUpToItsLimit) {
    struct Case {
        uint64_t value;
        int rc;
        uint32_t root;
    } cases[] = {
        {0, 0, 0},
        {15, 0, 3},
        {16, 0, 4},
        {(1ULL << 62) - 1, 0, (1U << 31) - 1},
        {0xFFFFFFFE00000001ULL, 0, 0xFFFFFFFFu},  // (2^32 - 1)^2
        {0xFFFFFFFFFFFFFBFFULL, 0, 0xFFFFFFFFu},  // 2^64 - 1025, the largest accepted
        {0xFFFFFFFFFFFFFC00ULL, -1, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        // Starts at 1 so that the zero case proves the root is written. A refused value also
        // writes it, as all ones.
        uint32_t root = 1;
        EXPECT_EQ(Int64Sqrt(&root, static_cast<uint32_t>(c.value >> 32), static_cast<uint32_t>(c.value)), c.rc)
            << c.value;
        EXPECT_EQ(root, c.root) << c.value;
    }
}

TEST(GpsTimeTest, DatesToGpsSeconds) {
    struct Case {
        DateRecord date;
        int64_t seconds;
    } cases[] = {
        {{1980, 1, 6, 0, 0, 0}, 0},
        {{1980, 1, 6, 1, 2, 3}, 3723},
        {{2008, 4, 19, 0, 0, 0}, 892598400},
        {{2000, 3, 1, 0, 0, 0}, 635904000},  // 20 years of 1980..1999, then January and a leap February
        {{1980, 13, 1, 0, 0, 0}, -1},
    };
    // Days count as 86400 seconds with no leap seconds: 19 April 2008 is 10331 days after the
    // epoch, or 892598400. Month 13 gives -1.
    for (const Case& c : cases)
        EXPECT_EQ(DateToGPSSeconds(c.date), c.seconds) << c.date.year << "-" << int(c.date.month);

    // Day numbers start at 0 for 1 January, so 1 March is 31 + 29 = 60 in a leap year and 59
    // otherwise.
    EXPECT_EQ(DayOfYear(2004, 3, 1), 60);  // divisible by 4
    EXPECT_EQ(DayOfYear(1900, 3, 1), 59);  // by 100, not 400
    EXPECT_EQ(DayOfYear(2000, 3, 1), 60);  // by 400
    EXPECT_EQ(DayOfYear(2001, 12, 31), 364);
    EXPECT_EQ(DayOfYear(2001, 0, 1), -1);
}

}  // namespace
