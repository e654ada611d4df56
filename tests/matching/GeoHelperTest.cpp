/*
 * Pins down the angle, bearing, distance and projection functions of GEOHelper against values that
 * can be worked out by hand. Coordinates are in units of 1/2560 arcsecond, 9216000 to a degree.
 * The bearing and earth-distance cases start from one city position, so the shortening of
 * longitude at that latitude shows in them. The tests share no state beyond the constants and need
 * no order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "matching/records/GEOHelper.h"

namespace {

constexpr int32_t kLon = 1072000000;  // 116.32 E
constexpr int32_t kLat = 367777468;   // 39.91 N
constexpr int32_t kUnitsPerDegree = 3600 * 2560;

// The result is the signed turn from a to b, b - a brought within half a turn: 350 - 10 = 340
// becomes -20, and 10 - 350 = -340 becomes 20. Both ends stay as they are, so 180 and -180 are not
// folded into one.
TEST(GEOHelper, VectorAngleStaysWithinHalfATurn) {
    struct Case {
        int a, b, want;
    };
    for (const Case& c : {Case{10, 350, -20}, Case{350, 10, 20}, Case{0, 180, 180}, Case{0, -180, -180},
                          Case{90, 90, 0}, Case{-170, 170, -20}}) {
        EXPECT_EQ(c.want, GEOHelper::calcVectorAngel_outAngle(c.a, c.b)) << c.a << " " << c.b;
    }
}

TEST(GEOHelper, BearingInRadiansClockwiseFromNorth) {
    const float pi = std::numbers::pi_v<float>;
    EXPECT_NEAR(0.0f, GEOHelper::calcAngel(kLon, kLat, kLon, kLat + 1000), 1e-6f);
    EXPECT_NEAR(pi / 2, GEOHelper::calcAngel(kLon, kLat, kLon + 1000, kLat), 1e-6f);
    EXPECT_NEAR(pi, GEOHelper::calcAngel(kLon, kLat, kLon, kLat - 1000), 1e-6f);
    EXPECT_NEAR(3 * pi / 2, GEOHelper::calcAngel(kLon, kLat, kLon - 1000, kLat), 1e-6f);
    const float ne = GEOHelper::calcAngel(kLon, kLat, kLon + 1000, kLat + 1000);
    EXPECT_GT(ne, 0.0f);
    EXPECT_LT(ne, pi / 4);  // a unit of longitude is shorter than one of latitude here
}

TEST(GEOHelper, HaversineDistance) {
    // One degree of latitude on the sphere of 6378137 m.
    EXPECT_NEAR(6378137.0 * std::numbers::pi / 180.0,
                GEOHelper::calcDistanceOnEarth(kLon, kLat, kLon, kLat + kUnitsPerDegree), 1e-6);
    EXPECT_EQ(0.0, GEOHelper::calcDistanceOnEarth(kLon, kLat, kLon, kLat));
}

TEST(GEOHelper, BearingInWholeDegrees) {
    const GeoPoint p{float(kLon), float(kLat)};
    // Due north comes out as 360, not 0, unlike calcAngel, which gives 0 for it.
    EXPECT_EQ(360, GEOHelper::calcPosition(p, GeoPoint{p.fX, p.fY + 5000}));
    EXPECT_EQ(90, GEOHelper::calcPosition(p, GeoPoint{p.fX + 5000, p.fY}));
    EXPECT_EQ(180, GEOHelper::calcPosition(p, GeoPoint{p.fX, p.fY - 5000}));
    EXPECT_EQ(270, GEOHelper::calcPosition(p, GeoPoint{p.fX - 5000, p.fY}));
    const int ne = GEOHelper::calcPosition(p, GeoPoint{p.fX + 5000, p.fY + 5000});
    EXPECT_GT(ne, 30);
    EXPECT_LT(ne, 45);
    // Two equal points: a defined bearing, not one worked out from 0 / 0.
    EXPECT_EQ(180, GEOHelper::calcPosition(p, p));
}

TEST(GEOHelper, PlaneDistance) {
    EXPECT_DOUBLE_EQ(5.0, GEOHelper::calcTwoPointDistance(GeoPoint{1, 1}, GeoPoint{4, 5}));
}

TEST(GEOHelper, FootOfThePerpendicular) {
    struct Case {
        GeoPoint a, b, p;
        GeoPoint foot;
        int flag;
    };
    // The flag is 1 when the foot lies inside the segment; otherwise the nearer end is returned
    // with 0. For P (20, 22) on A (0, 0), B (10, 10) the projection is (200 + 220) / 200 = 2.1
    // lengths from A, beyond B, so the result is B.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {4, 3}, {4, 0}, 1},       // horizontal segment
        {{0, 0}, {0, 10}, {3, 4}, {0, 4}, 1},       // vertical segment
        {{0, 0}, {10, 10}, {0, 10}, {5, 5}, 1},     // diagonal
        {{0, 0}, {10, 10}, {20, 22}, {10, 10}, 0},  // beyond B
        {{0, 0}, {10, 10}, {-5, -3}, {0, 0}, 0},    // before A
        {{10, 10}, {0, 0}, {20, 22}, {10, 10}, 0},  // beyond A of a reversed segment
        {{0, 0}, {10, 0}, {12, 3}, {10, 0}, 0},     // beyond the end of a horizontal one
        {{3, 3}, {3, 3}, {9, 9}, {3, 3}, 0},        // a segment of one point
    };
    for (const Case& c : cases) {
        const TwoTuple<GeoPoint> r = GEOHelper::point_to_line_apeakPoint(c.a, c.b, c.p);
        EXPECT_NEAR(c.foot.fX, r.value.fX, 1e-4) << c.p.fX << "," << c.p.fY;
        EXPECT_NEAR(c.foot.fY, r.value.fY, 1e-4) << c.p.fX << "," << c.p.fY;
        EXPECT_EQ(c.flag, r.flag) << c.p.fX << "," << c.p.fY;
    }
}

}  // namespace
