/*
 * Checks the text conversions, UUIDs, plane geometry, rectangle paths and memory figures of the
 * common library against fixed expectations. Conversions go through the shared instance and either
 * fill a buffer of a given size or return a string; the geometry, path and UUID calls are static.
 * The geometry tests feed tables of cases through one loop, and the path test draws into graphics
 * contexts and then asks them which points lie inside.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "engine/common/QJ_Lib_Common.h"
#include "engine/common/SysMemory.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

using pellox::gfx::GraphicsContext;
using pellox::gfx::Point;
using pellox::gfx::Rect;

QJ_Lib_Common& lib() { return QJ_Lib_Common::Instance(); }

TEST(QJLibCommonTest, Gb18030Conversions) {
    char buf[16] = "untouched";
    // An empty source writes nothing, not even a terminator, so a reused buffer still holds its
    // old text afterwards.
    lib().changeUTF8ToGBK_target_targetLen("", buf, sizeof buf);
    EXPECT_STREQ(buf, "untouched");

    lib().changeUTF8ToGBK_target_targetLen("中文a", buf, sizeof buf);
    // The literal is split before "a" because a hex escape takes every hex digit that follows it,
    // and "a" is one.
    EXPECT_STREQ(buf, "\xD6\xD0\xCE\xC4" "a");
    // Characters outside GBK still have GB18030 codes (four bytes).
    lib().changeUTF8ToGBK_target_targetLen("😀", buf, sizeof buf);
    EXPECT_STREQ(buf, "\x94\x39\xFC\x36");
    // Whole characters only, always terminated; broken UTF-8 becomes "?".
    char small[4];
    // Three bytes are free beside the terminator. The first character takes two, and the second
    // would need two more, so it is left out whole.
    lib().changeUTF8ToGBK_target_targetLen("中文", small, sizeof small);
    EXPECT_STREQ(small, "\xD6\xD0");
    // 0xFF can never occur in UTF-8, and 0xE4 opens a three-byte sequence that the end of the text
    // cuts off. Each gives one "?", and the good letters around them stay.
    lib().changeUTF8ToGBK_target_targetLen("a\xFF" "b\xE4", buf, sizeof buf);
    EXPECT_STREQ(buf, "a?b?");

    // Despite its name, this call takes GB18030 bytes, the reverse of the conversion above.
    EXPECT_EQ(lib().changeUnicodeToUTF8("\xD6\xD0\xCE\xC4" "a"), "中文a");
    EXPECT_EQ(lib().changeUnicodeToUTF8("\x94\x39\xFC\x36"), "😀");
    EXPECT_EQ(lib().changeUnicodeToUTF8("\xFF\xFF"), " ");
    // One bad sequence replaces the whole result with a single space; the valid "ab" before it is
    // not kept.
    EXPECT_EQ(lib().changeUnicodeToUTF8("ab\xD6"), " ");  // cut character
    EXPECT_EQ(lib().changeUnicodeToUTF8(""), "");
    // Longer than one conversion chunk.
    std::string longGbk;
    for (int i = 0; i < 300; ++i)
        longGbk += "\xD6\xD0";
    // 300 characters go in as 600 bytes and come out at three UTF-8 bytes each, so 900 shows that
    // none was lost or split between chunks.
    EXPECT_EQ(lib().changeUnicodeToUTF8(longGbk.c_str()).size(), 900u);
}

TEST(QJLibCommonTest, Utf8Copies) {
    EXPECT_EQ(lib().charToNSString("导航"), "导航");
    EXPECT_EQ(lib().charToNSString(nullptr), "");
    const auto copy = lib().NsstringToChar("导航");
    EXPECT_STREQ(copy.get(), "导航");

    // Four bytes are usable here and each character needs three, so one fits. The buffer of seven
    // below holds both: 6 bytes and the terminator.
    char buf[5] = "xxxx";
    lib().changeUTF8ToChar_target_targetLen("中文", buf, sizeof buf);
    EXPECT_STREQ(buf, "中");  // the second character would be cut
    char exact[7];
    lib().changeUTF8ToChar_target_targetLen("中文", exact, sizeof exact);
    EXPECT_STREQ(exact, "中文");
}

TEST(QJLibCommonTest, UuidsAre32HexDigitsAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string id = QJ_Lib_Common::createUUId();
        ASSERT_EQ(id.size(), 32u);
        // The cast matters because isxdigit is undefined for negative values, which a plain char
        // can hold.
        for (char c : id)
            ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && c != '-') << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
}

// Return codes as the table fixes them: 0 for a crossing on both segments, 3 for parallel lines, 4
// when the lines meet outside a segment, 5 for the same segment even with its ends swapped. With 4
// the point is still delivered: y = x and y = 10 - x meet at (5, 5), past the end of the first
// segment. A collinear overlap counts as 0 and yields (5, 0), where the second segment begins.
TEST(QJLibCommonTest, SegmentCrossings) {
    struct Case {
        const char* name;
        GeoPoint p1, p2, p3, p4;
        int rc;
        GeoPoint out;
    } cases[] = {
        {"right angle in the middles", {-1, 0}, {1, 0}, {0, -1}, {0, 1}, 0, {0, 0}},
        {"slanted", {0, 0}, {4, 4}, {0, 4}, {4, 0}, 0, {2, 2}},
        {"shared end point", {0, 0}, {5, 5}, {5, 5}, {9, 1}, 0, {5, 5}},
        {"same segment", {0, 0}, {5, 5}, {5, 5}, {0, 0}, 5, {}},
        {"parallel a unit apart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 3, {}},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {20, 0}, 0, {5, 0}},
        {"lines cross outside", {0, 0}, {1, 1}, {10, 0}, {11, -1}, 4, {5, 5}},
        {"vertical and horizontal", {3, -5}, {3, 5}, {-1, 2}, {8, 2}, 0, {3, 2}},
        {"horizontal and slanted", {0, 2}, {10, 2}, {0, 0}, {4, 4}, 0, {2, 2}},
    };
    for (const Case& c : cases) {
        GeoPoint out{-99, -99};
        EXPECT_EQ(QJ_Lib_Common::relation_lines_cross_line1EndPoint_line2BeginPoint_line2EndPoint_result(
                      c.p1, c.p2, c.p3, c.p4, &out),
                  c.rc)
            << c.name;
        // For codes 3 and 5 the output point is not compared, so the empty points in those rows
        // carry no expectation.
        if (c.rc == 0 || c.rc == 4) {
            EXPECT_NEAR(out.fX, c.out.fX, 0.01) << c.name;
            EXPECT_NEAR(out.fY, c.out.fY, 0.01) << c.name;
        }
    }
}

// A return of 0 means "on the segment". The point (5, 5.5) is about 0.35 away from the line y = x,
// so it fails with a tolerance of 0.01 and passes with 1.0.
TEST(QJLibCommonTest, PointsOnSegmentsAndAngles) {
    struct Case {
        GeoPoint p;
        float tolerance;
        GeoPoint a, b;
        bool on;
    } cases[] = {
        {{5, 5}, 0.01f, {0, 0}, {10, 10}, true},
        {{5, 5.5f}, 0.01f, {0, 0}, {10, 10}, false},
        {{5, 5.5f}, 1.0f, {0, 0}, {10, 10}, true},
        {{12, 12}, 0.01f, {0, 0}, {10, 10}, false},  // on the line, past the end
        {{3, 7}, 0.01f, {3, 0}, {3, 10}, true},       // vertical
        {{3, 11}, 0.01f, {3, 0}, {3, 10}, false},
        {{7, 2}, 0.01f, {0, 2}, {10, 2}, true},       // horizontal
    };
    for (const Case& c : cases)
        EXPECT_EQ(QJ_Lib_Common::relation_point_at_line_permit_beginPoint_endpoint(c.p, c.tolerance, c.a, c.b) == 0,
                  c.on)
            << c.p.fX << "," << c.p.fY;

    EXPECT_TRUE(QJ_Lib_Common::com_points_same_cmpPoint({1, 1}, {1.00005f, 0.99995f}));
    EXPECT_FALSE(QJ_Lib_Common::com_points_same_cmpPoint({1, 1}, {1.001f, 1}));
    EXPECT_DOUBLE_EQ(QJ_Lib_Common::calc_point_distance_endPoint({0, 0}, {3, 4}), 5.0);
    // The angle is measured in degrees at the second point, between the arms to the first and the
    // third.
    EXPECT_NEAR(QJ_Lib_Common::calcAngleByThreedNode_second_third({1, 0}, {0, 0}, {0, 1}), 90.0, 1e-4);
    EXPECT_NEAR(QJ_Lib_Common::calcAngleByThreedNode_second_third({1, 0}, {0, 0}, {-1, 0}), 180.0, 1e-4);
    // With the first point on the vertex one arm has no length and no angle exists; the result is
    // exactly 0.
    EXPECT_EQ(QJ_Lib_Common::calcAngleByThreedNode_second_third({0, 0}, {0, 0}, {1, 0}), 0.0f);
}

TEST(QJLibCommonTest, ArrowLeavesTheBoxThroughTheFirstCrossedEdge) {
    const Rect box(-140, -120, 140, 120);  // read as left, top, right, bottom
    struct Case {
        GeoPoint end;
        GeoPoint cross;
    } cases[] = {
        {{200, 0}, {140, 0}},
        {{-300, 0}, {-140, 0}},
        {{0, -200}, {0, -120}},
        {{0, 400}, {0, 120}},
        {{280, 240}, {140, 120}},  // through the corner: the right edge is tried first
    };
    for (const Case& c : cases) {
        // The arrow starts at the centre of the box. For the end (280, 240) it reaches x = 140 at
        // half its length, where y is 120, the corner itself.
        const GeoPoint p = QJ_Lib_Common::calcCrossPointLineAndRect_beginPoint_endPoint(box, {0, 0}, c.end);
        EXPECT_NEAR(p.fX, c.cross.fX, 0.01) << c.end.fX << "," << c.end.fY;
        EXPECT_NEAR(p.fY, c.cross.fY, 0.01) << c.end.fX << "," << c.end.fY;
    }
}

TEST(QJLibCommonTest, RoundedRectanglePaths) {
    // Here the numbers are x, y, width and height, unlike the box in the arrow test: the rectangle
    // spans x 10 to 110 and y 20 to 60.
    const Rect r(10, 20, 100, 40);
    GraphicsContext all;
    QJ_Lib_Common::addRoundedRectToPath_rect_width_height(&all, r, 10, 8);
    GraphicsContext top;
    QJ_Lib_Common::addOnlyTopRoundedRectToPath_rect_width_height(&top, r, 10, 8);
    GraphicsContext plain;
    // A corner width of 0 turns rounding off altogether, although the corner height is still 8.
    QJ_Lib_Common::addRoundedRectToPath_rect_width_height(&plain, r, 0, 8);

    // Rounding must not shrink the outline: the arcs still touch all four sides, so the three
    // paths share one bounding box.
    for (GraphicsContext* c : {&all, &top, &plain}) {
        const Rect box = c->pathBoundingBox();
        EXPECT_NEAR(box.origin.x, 10, 1e-6);
        EXPECT_NEAR(box.origin.y, 20, 1e-6);
        EXPECT_NEAR(box.size.width, 100, 1e-6);
        EXPECT_NEAR(box.size.height, 40, 1e-6);
        EXPECT_TRUE(c->pathContainsPoint(Point{60, 40}));
        EXPECT_TRUE(c->pathContainsPoint(Point{60, 20.5}));  // middle of the top edge
    }
    // Each point lies one unit inside a corner in both directions. For (11, 21) the ellipse centre
    // is (20, 28), and 0.9² + 0.875² is about 1.58, above 1, so a rounded corner leaves it out.
    const Point nearCorners[] = {{11, 21}, {109, 21}, {11, 59}, {109, 59}};
    // Rounded: all corners cut. Top only: the corners at the smaller y cut. Plain: none.
    const bool inAll[] = {false, false, false, false};
    const bool inTop[] = {false, false, true, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all.pathContainsPoint(nearCorners[i]), inAll[i]) << i;
        EXPECT_EQ(top.pathContainsPoint(nearCorners[i]), inTop[i]) << i;
        EXPECT_TRUE(plain.pathContainsPoint(nearCorners[i])) << i;
    }
    // The corners are quarter ellipses of 10 x 8: a point just inside the ellipse is in.
    EXPECT_TRUE(all.pathContainsPoint(Point{10 + 10 - 10 * 0.7, 20 + 8 - 8 * 0.7}));
    // Twice 0.7² is 0.98, just inside the ellipse, while twice 0.75² is 1.125, just outside.
    EXPECT_FALSE(all.pathContainsPoint(Point{10 + 10 - 10 * 0.75, 20 + 8 - 8 * 0.75}));

    QJ_Lib_Common::addRoundedRectToPath_rect_width_height(nullptr, r, 10, 8);  // no context: nothing
}

// The figures change from run to run, so the test sets bounds instead of exact values.
TEST(SysMemoryTest, FiguresComeFromTheSystem) {
    const uint64_t resident = Sys_GetTaskResidentMemory();
    EXPECT_GT(resident, 1024u * 1024u);
    EXPECT_NE(resident, 0x7FFFFFFFu);
    EXPECT_GT(Sys_GetFreeMemory(), 0u);
}

}  // namespace
