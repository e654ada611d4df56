/*
 * Checks the value types for positions and rectangles, and the system flags set at start-up. Most
 * tests build rectangles with a helper that stores two corners exactly as given, so that swapped
 * corners can be handed to the intersection test; putting them in order is left to some of the
 * makers under test. Coordinates are int32 throughout, and several cases sit at the ends of that
 * range or far from the origin, where overflow or rounding would show.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"
#include "engine/geo/NoteInfo.h"
#include "engine/geo/SysFlags.h"

namespace {

// Longitude comes before latitude, and the first pair becomes LocationA even when it is the larger
// one.
GeoRect rect(int32_t lon1, int32_t lat1, int32_t lon2, int32_t lat2) {
    GeoRect r;
    r.setLocationA(GeoLocation(lon1, lat1));
    r.setLocationB(GeoLocation(lon2, lat2));
    return r;
}

// A zero on either axis makes a position invalid, so (0, 5) fails although its latitude is set;
// negative values are fine.
TEST(GeoLocationTest, ValidOnlyWhenBothCoordinatesAreNonZero) {
    EXPECT_FALSE(GeoLocation().isValid());
    EXPECT_FALSE(GeoLocation(0, 5).isValid());
    EXPECT_FALSE(GeoLocation(5, 0).isValid());
    EXPECT_TRUE(GeoLocation(-5, 5).isValid());
    EXPECT_TRUE(GeoLocation(1, 2).compare(GeoLocation().initWidthLon_Lat(1, 2)));
    EXPECT_FALSE(GeoLocation(1, 2).compare(GeoLocation(2, 1)));

    NoteInfo a;
    NoteInfo b;
    EXPECT_TRUE(a.notePos.compare(GeoLocation(0, 0)));
    b.setNotePos(GeoLocation(7, 8));
    EXPECT_FALSE(a.compare(b));
    a.setNotePos(GeoLocation(7, 8));
    EXPECT_TRUE(a.compare(b));
}

// p has the smaller longitude but the larger latitude, so neither is the lower corner. The
// ordering maker picks per axis: (10, 20) and (30, 40), whichever position comes first.
TEST(GeoRectTest, MakersOrderCornersOrStoreThemAsGiven) {
    const GeoLocation p(10, 40);
    const GeoLocation q(30, 20);
    const GeoRect expected = rect(10, 20, 30, 40);
    EXPECT_EQ(GeoRect::getRect_LocationB(p, q), expected);
    EXPECT_EQ(GeoRect::getRect_LocationB(q, p), expected);
    GeoRect into = rect(1, 1, 1, 1);
    GeoRect::getRect_LocationB_Rect(q, p, into);
    EXPECT_EQ(into, expected);

    // Equal positions widen both axes by the width: a 10 x 10 square around them.
    EXPECT_EQ(GeoRect::getRect_LocationB_width(p, p, 5), rect(5, 35, 15, 45));
    // Only the degenerate axis is widened.
    EXPECT_EQ(GeoRect::getRect_LocationB_width(GeoLocation(10, 40), GeoLocation(30, 40), 5),
              rect(10, 35, 30, 45));

    // Bare values are kept as given, even when top lies below bottom.
    EXPECT_EQ(GeoRect::getRectLeft_Top_Right_Bottom(1, 2, 3, 4), rect(1, 4, 3, 2));
    // The second corner is the first plus the signed sizes: 10 + 4 = 14 and 40 - 6 = 34. A
    // negative height does not swap the corners.
    EXPECT_EQ(GeoRect::getRect_width_height(p, 4, -6), rect(10, 40, 14, 34));
    // Sums past the int32 range clamp instead of wrapping around.
    EXPECT_EQ(GeoRect::getRect_width_height(GeoLocation(INT32_MAX - 1, 0), 10, 0).LocationB.longitude,
              INT32_MAX);
}

TEST(GeoRectTest, EqualityAndCopies) {
    GeoRect a = rect(1, 2, 3, 4);
    const GeoRect copy = a;
    // One change goes through the public field and one through the setter; neither may reach the
    // copy made before.
    a.LocationA.longitude = 99;
    a.setLocationB(GeoLocation(98, 97));
    EXPECT_TRUE(copy.isEqual(rect(1, 2, 3, 4)));
    EXPECT_FALSE(copy.isEqual(a));
    EXPECT_FALSE(copy.isSame(nullptr));
    EXPECT_TRUE(copy.isSame(&copy));
}

// Each coordinate is halved before adding, so the sum cannot overflow. At the top of the range
// this loses one: INT32_MAX / 2 is 1073741823, and twice that is INT32_MAX - 1.
TEST(GeoRectTest, CentreAddsTruncatedHalves) {
    struct Case {
        GeoRect r;
        int32_t lon;
        int32_t lat;
    } cases[] = {
        {rect(-3, -3, 3, 3), 0, 0},
        {rect(1, 1, 2, 2), 1, 1},  // 1/2 + 2/2 = 0 + 1
        {rect(-1, -1, -2, -2), -1, -1},
        {rect(INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN), INT32_MAX - 1, INT32_MIN},
    };
    for (const Case& c : cases) {
        // Starts with a value no case expects, so a centre that was not written is noticed.
        int32_t centre[2] = {12345, 12345};
        c.r.getCenPos(centre);
        EXPECT_EQ(centre[0], c.lon);
        EXPECT_EQ(centre[1], c.lat);
    }
}

TEST(GeoRectTest, PointOnAnEdgeIsInsideAndOneBeyondIsOutside) {
    const GeoRect r = rect(100, 200, 300, 400);
    struct Case {
        int32_t lon;
        int32_t lat;
        bool inside;
    } cases[] = {
        {100, 300, true}, {300, 300, true}, {200, 200, true}, {200, 400, true}, {100, 200, true},
        {99, 300, false}, {301, 300, false}, {200, 199, false}, {200, 401, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.isInRect(GeoLocation(c.lon, c.lat)), c.inside) << c.lon << "," << c.lat;
        EXPECT_EQ(r.isInRect_(c.lon, c.lat), c.inside);
    }
}

TEST(GeoRectTest, RectanglesIntersectOnClosedIntegerRanges) {
    const GeoRect base = rect(0, 0, 10, 10);
    struct Case {
        const char* name;
        GeoRect other;
        bool intersects;
    } cases[] = {
        {"overlap", rect(5, 5, 15, 15), true},
        {"contained", rect(2, 2, 3, 3), true},
        {"containing", rect(-5, -5, 20, 20), true},
        {"touching right edge", rect(10, 0, 20, 10), true},
        {"touching corner", rect(10, 10, 20, 20), true},
        {"one unit right", rect(11, 0, 20, 10), false},
        {"one unit above", rect(0, 11, 10, 20), false},
        {"swapped corners", rect(15, 15, 5, 5), true},
        {"top below bottom", GeoRect::getRectLeft_Top_Right_Bottom(2, 3, 8, 30), true},
        {"swapped and apart", rect(30, 30, 11, 11), false},
        {"point inside", rect(4, 4, 4, 4), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.rectInRect(c.other), c.intersects) << c.name;
        // Swapping the two rectangles must not change the answer, so each case also runs the other
        // way round.
        EXPECT_EQ(c.other.rectInRect(base), c.intersects) << c.name << " (reversed)";
    }
    // Far from the origin floats cannot tell one unit apart; the integers can.
    const int32_t far = 1200000000;
    // Near 1200000000 neighbouring floats are 128 apart, so far + 10 and far + 11 would become
    // equal and seem to touch.
    EXPECT_FALSE(rect(far, far, far + 10, far + 10).rectInRect(rect(far + 11, far, far + 20, far + 10)));
    EXPECT_TRUE(rect(far, far, far + 10, far + 10).rectInRect(rect(far + 10, far, far + 20, far + 10)));
}

// The flags are shared by the whole process and stay set after this test. The defaults must be
// read before the setters run, and before any other test changes them.
TEST(SysFlagsTest, DefaultsUntilStartUpSetsThem) {
    EXPECT_FALSE(Sys_IsIOS6OrLater());
    EXPECT_FALSE(Sys_IsIPhone5());
    EXPECT_FLOAT_EQ(Sys_GetOSVersion(), 6.0f);
    Sys_SetIOS6OrLater(true);
    Sys_SetIPhone5(true);
    Sys_SetOSVersion(7.1f);
    EXPECT_TRUE(Sys_IsIOS6OrLater());
    EXPECT_TRUE(Sys_IsIPhone5());
    EXPECT_FLOAT_EQ(Sys_GetOSVersion(), 7.1f);
}

}  // namespace
