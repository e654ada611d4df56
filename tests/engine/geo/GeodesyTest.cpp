/*
 * Checks conversions between metres and fixed-point degree spans, distances, bearings, turn
 * angles, clamping and point-against-segment judgement, for positions held as 32-bit integers.
 * Expected values are either fixed numbers, integer arithmetic repeated in the test, or a
 * double-precision haversine on a sphere. The tests are independent of one another and share just
 * the small helpers that build positions and reference distances. Where a refused call must leave
 * its out value alone, that value is preloaded with a marker and compared afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "engine/geo/Geodesy.h"
#include "engine/geo/GeodesyTables.h"

namespace {

// A half degree is written below as 18000 * 256, so a degree is 36000 * 256 = 9216000 units. 180
// degrees is then 1658880000, which still fits int32_t.
constexpr int32_t kDeg = GEO_UNITS_PER_DEGREE;

// Rounds to the nearest unit, since truncation could put a decimal degree with no exact double one
// unit off. Arguments must stay within about 233 degrees of zero to fit int32_t.
GeoLocation at(double lonDeg, double latDeg) {
    return GeoLocation(static_cast<int32_t>(std::lround(lonDeg * kDeg)),
                       static_cast<int32_t>(std::lround(latDeg * kDeg)));
}

TEST(GeodesyTablesTest, KnownRowsComeOutExactly) {
    const auto& t = pellox::geo::geodesyTables();
    struct Row {
        const pellox::geo::DegreeTable* table;
        int degree;
        uint16_t value;
    } rows[] = {
        {&t.metersToLatSpan, 0, 16281},  {&t.metersToLatSpan, 30, 16240}, {&t.metersToLatSpan, 45, 16200},
        {&t.metersToLatSpan, 60, 16159}, {&t.metersToLatSpan, 90, 16118}, {&t.metersToLonSpan, 0, 16172},
        {&t.metersToLonSpan, 30, 18659}, {&t.metersToLonSpan, 45, 22833}, {&t.metersToLonSpan, 60, 32263},
        {&t.metersToLonSpan, 75, 62290}, {&t.latSpanToMeters, 0, 50319}, {&t.latSpanToMeters, 30, 50445},
        {&t.latSpanToMeters, 45, 50572}, {&t.latSpanToMeters, 60, 50699}, {&t.latSpanToMeters, 90, 50827},
        {&t.lonSpanToMeters, 0, 50657},  {&t.lonSpanToMeters, 30, 43907}, {&t.lonSpanToMeters, 45, 35880},
        {&t.lonSpanToMeters, 60, 25392}, {&t.lonSpanToMeters, 89, 887},   {&t.lonSpanToMeters, 90, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ((*r.table)[r.degree], r.value) << "degree " << r.degree;
    // The longitude factor is capped from 76 degrees on, and not before.
    EXPECT_LT(t.metersToLonSpan[75], 65535);
    // 65535 is the largest uint16_t. Scaling row 75 (62290) by cos 75 / cos 76 gives about 66640,
    // which no longer fits.
    for (int d = 76; d <= 90; ++d)
        EXPECT_EQ(t.metersToLonSpan[d], 65535) << d;
    // Latitude factors grow toward the pole, longitude factors shrink.
    for (int d = 1; d <= 90; ++d) {
        // Neighbouring latitude rows may be equal, because near the equator the change from one
        // degree to the next is smaller than one table step. Longitude rows must differ: even the
        // first degree takes about 8 off 50657.
        EXPECT_GE(t.latSpanToMeters[d], t.latSpanToMeters[d - 1]);
        EXPECT_LT(t.lonSpanToMeters[d], t.lonSpanToMeters[d - 1]);
    }
}

TEST(GeodesyTest, MetreAndSpanConversions) {
    int32_t v = 0;
    // 256 x 16281 / 50002, truncated.
    ASSERT_EQ(MetersToLatSpan(&v, 1, 0), 0);
    EXPECT_EQ(v, 83);
    ASSERT_EQ(MetersX256ToLatSpan(&v, 256, 0), 0);
    EXPECT_EQ(v, 83);
    // Southern latitudes use the same rows as northern ones.
    ASSERT_EQ(MetersToLonSpan(&v, 1000, -30 * kDeg), 0);
    // The product is 4776704000, past 32 bits, so both the test and the conversion need 64-bit
    // arithmetic; the quotient is 95530.
    EXPECT_EQ(v, 1000LL * 256 * 18659 / 50002);
    // A span of 16384 is 2^14, which cancels the 14-bit shift in the conversion, so the result is
    // the table factor itself.
    ASSERT_EQ(LatSpanToMetersX256(&v, 16384, 60 * kDeg), 0);
    EXPECT_EQ(v, 50699);
    ASSERT_EQ(LatSpanToMeters(&v, 1000000, 0), 0);
    // The shift comes first and gives 3071228 in 1/256 metre; dividing by 256 then truncates to
    // 11996.
    EXPECT_EQ(v, static_cast<int32_t>((int64_t{1000000} * 50319 >> 14) / 256));
    ASSERT_EQ(LonSpanToMetersX256(&v, 16384, 89 * kDeg), 0);
    EXPECT_EQ(v, 887);

    // One degree of latitude and of longitude at the equator, in metres.
    ASSERT_EQ(LatSpanToMeters(&v, kDeg, 0), 0);
    EXPECT_NEAR(v, 110564, 2);
    ASSERT_EQ(LonSpanToMetersX256(&v, kDeg, 0), 0);
    EXPECT_NEAR(v / 256, 111307, 2);
}

TEST(GeodesyTest, FactorLookupRoundsAndInterpolatesByTenthsOfASecond) {
    const auto& t = pellox::geo::geodesyTables();
    int32_t v = 0;
    // The nearest-degree row changes only past the half degree (18000 tenths).
    ASSERT_EQ(LatSpanToMetersX256(&v, 16384, 30 * kDeg + 18000 * 256), 0);
    EXPECT_EQ(v, t.latSpanToMeters[30]);
    ASSERT_EQ(LatSpanToMetersX256(&v, 16384, 30 * kDeg + 18001 * 256), 0);
    EXPECT_EQ(v, t.latSpanToMeters[31]);
    // Interpolated: exact at a whole degree; a quarter of the way at 9000 tenths; one more
    // past the half degree.
    ASSERT_EQ(LonSpanToMetersX256(&v, 16384, 45 * kDeg), 0);
    EXPECT_EQ(v, t.lonSpanToMeters[45]);
    const int lo = t.lonSpanToMeters[45];
    const int hi = t.lonSpanToMeters[46];
    ASSERT_EQ(LonSpanToMetersX256(&v, 16384, 45 * kDeg + 9000 * 256), 0);
    // 9000 of 36000 tenths is a quarter, or 16384 / 65536. The factor falls with latitude, so hi -
    // lo is negative and the division truncates toward lo.
    EXPECT_EQ(v, lo + (hi - lo) * 16384 / 65536);
    ASSERT_EQ(LonSpanToMetersX256(&v, 16384, 45 * kDeg + 27000 * 256), 0);
    EXPECT_EQ(v, lo + (hi - lo) * 49152 / 65536 + 1);
}

TEST(GeodesyTest, OverflowReportsAndLeavesTheOutValue) {
    // The marker 777 has to survive all the refused calls below, so a single check at the end
    // covers them.
    int32_t v = 777;
    EXPECT_EQ(MetersToLatSpan(&v, 9000000, 0), GEO_ERR_OVERFLOW);  // metres x 256 > 2^31
    // At 80 degrees the factor is the capped 65535, and 65535 / 50002 is about 1.31, which pushes
    // INT32_MAX out of range.
    EXPECT_EQ(MetersX256ToLonSpan(&v, INT32_MAX, 80 * kDeg), GEO_ERR_OVERFLOW);
    EXPECT_EQ(LatSpanToMetersX256(&v, INT32_MAX, 0), GEO_ERR_OVERFLOW);
    EXPECT_EQ(MetersToLatSpan(&v, 1, 91 * kDeg), GEO_ERR_OVERFLOW);  // beyond the pole
    EXPECT_EQ(v, 777);
    uint32_t d = 777;
    // The longitudes are 2^32 - 1 units apart, a difference that int32_t cannot hold.
    EXPECT_EQ(CalcDistanceMeters(&d, GeoLocation(INT32_MIN, 0), GeoLocation(INT32_MAX, 0)),
              GEO_ERR_OVERFLOW);
    EXPECT_EQ(d, 777u);
    GeoLocation moved(1, 1);
    EXPECT_EQ(MovePointByDistance(&moved, at(100, 30), 0, 10000000), GEO_ERR_OVERFLOW);
    EXPECT_TRUE(moved.compare(GeoLocation(1, 1)));
}

// Reference distance on a sphere of mean earth radius, worked in doubles and independent of the
// tables. The squared sine of half the longitude difference repeats every 360 degrees, so pairs
// across the date line need no wrapping.
double haversine(const GeoLocation& p, const GeoLocation& q) {
    const double k = std::numbers::pi / 180.0 / kDeg;
    const double la1 = p.latitude * k, la2 = q.latitude * k;
    // Converting one longitude to double before subtracting keeps the difference from overflowing
    // int32_t.
    const double dla = la2 - la1, dlo = (q.longitude - double(p.longitude)) * k;
    const double h = std::sin(dla / 2) * std::sin(dla / 2) +
                     std::cos(la1) * std::cos(la2) * std::sin(dlo / 2) * std::sin(dlo / 2);
    return 2 * 6371008.8 * std::asin(std::sqrt(h));
}

TEST(GeodesyTest, DistanceAgreesWithHaversineBetweenChineseCities) {
    const GeoLocation cities[] = {
        at(116.3975, 39.9087),  // Beijing
        at(117.2009, 39.0842),  // Tianjin
        at(114.5149, 38.0428),  // Shijiazhuang
        at(112.5489, 37.8706),  // Taiyuan
        at(117.1205, 36.6510),  // Jinan
        at(113.6254, 34.7466),  // Zhengzhou
        at(118.7969, 32.0603),  // Nanjing
        at(121.4737, 31.2304),  // Shanghai
        at(120.1551, 30.2741),  // Hangzhou
        at(114.3055, 30.5928),  // Wuhan
        at(113.2644, 23.1291),  // Guangzhou
        at(114.0579, 22.5431),  // Shenzhen
        at(104.0665, 30.5723),  // Chengdu
        at(106.5516, 29.5630),  // Chongqing
    };
    int pairs = 0;
    for (const GeoLocation& p : cities) {
        for (const GeoLocation& q : cities) {
            const double reference = haversine(p, q);
            // The lower bound drops each city paired with itself, where a relative tolerance would
            // be zero; the upper bound keeps this test to distances of at most 1,000 km.
            if (reference < 1.0 || reference > 1000000.0)
                continue;
            uint32_t d = 0;
            ASSERT_EQ(CalcDistanceMeters(&d, p, q), 0);
            EXPECT_NEAR(d, reference, reference * 0.005) << pairs;
            ++pairs;
        }
    }
    // Guards against the filter above skipping so many pairs that the loop would prove little.
    // Both orders of a pair count, out of 14 * 13 = 182.
    EXPECT_GT(pairs, 60);
    // Within a city block.
    uint32_t d = 0;
    // A hundredth of a degree on each axis is about 1.4 km here, so 8 m allows roughly 0.6
    // percent.
    ASSERT_EQ(CalcDistanceMeters(&d, at(116.3975, 39.9087), at(116.4075, 39.9187)), 0);
    EXPECT_NEAR(d, haversine(at(116.3975, 39.9087), at(116.4075, 39.9187)), 8.0);
}

// Far apart, where the flat form overflowed past about 8,400 km and drifted before: the
// great circle, across the date line and over the poles too.
TEST(GeodesyTest, FarPointsAreTheGreatCircleApart) {
    struct Case {
        const char* what;
        GeoLocation p, q;
        double metres;  // on the sphere of the earth's mean radius
    };
    // Ninety degrees of arc, about 10007.6 km. The cases scale it by angle: over the pole from 60
    // to 60 is 30 + 30 degrees, hence two thirds of it.
    const double quarter = std::numbers::pi / 2 * 6371008.8;
    const Case cases[] = {
        {"a quarter meridian", at(116.3975, 39.9087), at(116.3975, 39.9087 - 90), quarter},
        {"the antipode", at(116.3975, 39.9087), at(116.3975 - 180, -39.9087), 2 * quarter},
        {"along the equator half round", at(-90, 0), at(90, 0), 2 * quarter},
        {"over the pole", at(116.3975, 60), at(116.3975 - 180, 60), quarter * 2 / 3},
        {"across the date line", at(179.9, 0), at(-179.9, 0), quarter * 0.2 / 90},
        {"Beijing to Madrid", at(116.3975, 39.9087), at(-3.7038, 40.4168), 0},
        // Near a pole the flat form, under 1,000 km there, went along the parallel.
        {"across the date line near the pole", at(179.5, 89.5), at(-179.5, 89.5), 0},
        {"over the pole from near it", at(10, 89.5), at(-170, 89.5), quarter / 90},
        {"a quarter round a parallel near the pole", at(0, -85), at(90, -85), 0},
        {"from the pole to the date line", at(0, 90), at(180, 80), quarter / 9},
    };
    for (const Case& c : cases) {
        uint32_t d = 0;
        ASSERT_EQ(CalcDistanceMeters(&d, c.p, c.q), 0) << c.what;
        ASSERT_EQ(CalcDistanceMeters(&d, c.q, c.p), 0) << c.what;
        // A length of 0 in the table means no simple fraction of the circle applies, so the
        // haversine supplies the expected value.
        const double expected = c.metres > 0 ? c.metres : haversine(c.p, c.q);
        EXPECT_NEAR(d, expected, 2.0) << c.what;
    }
}

// The earth's edges are the date line and the poles; a position past one is brought back
// onto the nearest edge, axis by axis.
TEST(GeodesyTest, PositionsOffTheEarthAreClampedToItsEdges) {
    struct Case {
        GeoLocation p;
        bool onEarth;
        GeoLocation clamped;
    };
    const int32_t lon = GEO_MAX_LONGITUDE, lat = GEO_MAX_LATITUDE;
    // The edges themselves count as on the earth. Each axis is clamped alone: a longitude one past
    // the edge leaves latitude 5 as it was, and both axes move when both are out.
    const Case cases[] = {
        {at(116.3975, 39.9087), true, at(116.3975, 39.9087)},
        {GeoLocation(lon, lat), true, GeoLocation(lon, lat)},
        {GeoLocation(-lon, -lat), true, GeoLocation(-lon, -lat)},
        {GeoLocation(lon + 1, 5), false, GeoLocation(lon, 5)},
        {GeoLocation(-lon - 1, lat + 1), false, GeoLocation(-lon, lat)},
        {GeoLocation(INT32_MAX, INT32_MIN), false, GeoLocation(lon, -lat)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOnEarth(c.p), c.onEarth) << c.p.longitude << "," << c.p.latitude;
        EXPECT_EQ(ClampToEarth(c.p), c.clamped) << c.p.longitude << "," << c.p.latitude;
    }
}

TEST(GeodesyTest, MovingAPointKeepsDistanceAndDirection) {
    const GeoLocation origin = at(116.3975, 39.9087);
    // Directions divide a turn into 65536 steps, counted counter-clockwise from east: 0x4000 is
    // north, 0x8000 west and 0x2000 is 45 degrees.
    struct Case {
        int32_t direction;
        int lonSign;
        int latSign;
    } cases[] = {{0, 1, 0}, {0x4000, 0, 1}, {0x8000, -1, 0}, {0xC000, 0, -1}, {0x2000, 1, 1}};
    for (const Case& c : cases) {
        GeoLocation moved;
        ASSERT_EQ(MovePointByDistance(&moved, origin, c.direction, 1000), 0);
        uint32_t d = 0;
        ASSERT_EQ(CalcDistanceMeters(&d, origin, moved), 0);
        EXPECT_NEAR(d, 1000, 10) << c.direction;
        // Differences of up to 2 units, about 2 cm, count as no movement, so rounding on the axis
        // that should stay still does not fail the case.
        const auto sign = [](int64_t v) { return v > 2 ? 1 : (v < -2 ? -1 : 0); };
        EXPECT_EQ(sign(int64_t{moved.longitude} - origin.longitude), c.lonSign) << c.direction;
        EXPECT_EQ(sign(int64_t{moved.latitude} - origin.latitude), c.latSign) << c.direction;
        const int expectedDegrees = static_cast<int>(c.direction * 360LL / 65536);
        const int bearing = CalcAngleBetweenPoints(0, origin, moved);
        // A bearing just below east comes back as 359 where 0 is expected; 359 % 359 is 0, so the
        // wrap is accepted, while 358 would still fail.
        EXPECT_LE(std::abs(bearing - expectedDegrees) % 359, 1) << c.direction;
    }
}

TEST(GeodesyTest, AngleBetweenPointsCountsCounterClockwiseFromEast) {
    const GeoLocation o = at(116, 40);
    // The base is subtracted from the bearing and the result brought into 0 to 359: 90 - 100 gives
    // 350, and 90 - 450 gives 0. Coinciding points give 0.
    struct Case {
        GeoLocation to;
        int base;
        int expected;
    } cases[] = {
        {at(116.1, 40), 0, 0},     {at(116, 40.1), 0, 90},  {at(115.9, 40), 0, 180},
        {at(116, 39.9), 0, 270},   {at(116, 40.1), 100, 350}, {at(116, 40.1), -30, 120},
        {at(116, 40.1), 450, 0},   {o, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcAngleBetweenPoints(c.base, o, c.to), c.expected) << c.base;

    double north = 0;
    double east = 0;
    // The return value is the longitude difference in units, here 92160. The east distance is
    // scaled by the cosine of the middle latitude, 40.005, not that of either end.
    EXPECT_EQ(CalcNorthEastMeters(&north, &east, o, at(116.01, 40.01)), at(116.01, 0).longitude - o.longitude);
    EXPECT_NEAR(north, 1111.1, 0.5);
    EXPECT_NEAR(east, 1111.1 * std::cos(40.005 * std::numbers::pi / 180), 0.5);
}

TEST(GeodesyTest, AngleOfTwoLines) {
    // Angles use 65536 steps to a turn, left positive, so a quarter is 16384 and a half turn must
    // come out as INT16_MIN, not its positive neighbour. The 3-4-5 case is atan(80 / 60), 53.13
    // degrees or about 9672 steps. The long cases have products such as 25 * 10^12, far beyond 32
    // bits.
    struct Case {
        const char* name;
        GeoSegment a;
        GeoSegment b;
        int rc;
        int16_t angle;
    } cases[] = {
        {"identical", {0, 0, 100, 0}, {0, 0, 100, 0}, 0, 0},
        {"opposite", {0, 0, 100, 0}, {100, 0, 0, 0}, 0, INT16_MIN},
        {"left turn", {0, 0, 100, 0}, {0, 0, 0, 100}, 0, 16384},
        {"right turn", {0, 0, 100, 0}, {0, 0, 0, -100}, 0, -16384},
        {"3-4-5 right", {0, 0, 100, 0}, {0, 0, 60, -80}, 0, -9671},
        {"zero length", {5, 5, 5, 5}, {0, 0, 100, 0}, -1, 1234},
        {"long identical", {0, 0, 3000000, 4000000}, {0, 0, 3000000, 4000000}, 0, 0},
        {"long left turn", {0, 0, 5000000, 0}, {0, 0, 0, 5000000}, 0, 16384},
    };
    for (const Case& c : cases) {
        // Reset for each case so that the zero-length segment, which has no direction, can be seen
        // to leave it untouched.
        int16_t angle = 1234;
        EXPECT_EQ(CalcAngleOfTwoLines(&angle, c.a, c.b), c.rc) << c.name;
        EXPECT_NEAR(angle, c.angle, 1) << c.name;
    }
}

TEST(GeodesyTest, PointAgainstSegment) {
    // "On" is a bounding-box test rather than a collinearity test, so a point well off this
    // diagonal still counts when both coordinates lie between the ends.
    const GeoSegment seg{0, 0, 100, 100};
    struct Case {
        GeoLocation p;
        int expected;
    } cases[] = {
        {GeoLocation(50, 50), GEO_POINT_ON_SEGMENT},
        {GeoLocation(0, 0), GEO_POINT_ON_SEGMENT},
        {GeoLocation(100, 20), GEO_POINT_ON_SEGMENT},  // between the ends on both axes
        {GeoLocation(-10, -10), GEO_POINT_BEFORE_START},
        {GeoLocation(150, 150), GEO_POINT_PAST_END},
        {GeoLocation(-5, 50), GEO_POINT_BEFORE_START},  // neither: within 9 of the start in x
        {GeoLocation(50, 105), GEO_POINT_PAST_END},     // neither: within 9 of the end in y
        {GeoLocation(-50, 150), GEO_POINT_BEFORE_START},  // neither and far from both
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgePointSegmentRelation(c.p, seg), c.expected)
            << c.p.longitude << "," << c.p.latitude;
}

}  // namespace
