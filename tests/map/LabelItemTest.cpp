// Label items: the rectangles of their parts beside an icon or on their own, names,
// copies and measuring, and road names laid character by character along their road,
// read from the western or northern end whichever way the road's points are stored.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "LabelsTestEnv.h"
#include "map/grid/ViewLibrary.h"

namespace {

using labeltest::kLat;
using labeltest::kLon;
using labeltest::viewAt;

// Builds one part of a label with its size given by hand, so that the rectangle tests don't depend
// on any font. Tests that measure or lay out along a road pass a size of 0 x 0, because there the
// size comes from the measuring or from the item's font width.
std::shared_ptr<SubTxtData> part(int32_t type, float w, float h, const std::string& text = {}) {
    auto p = std::make_shared<SubTxtData>();
    p->txtType = type;
    p->subTxtSize = {w, h};
    p->strText = text;
    return p;
}

// RectF lists left, bottom, right, top, with y growing upward. The ASSERT leaves only this helper:
// a missing rectangle is reported without reading the empty optional, and the calling test goes on
// with its next case.
void expectRect(const std::optional<RectF>& r, RectF want) {
    ASSERT_TRUE(r.has_value());
    EXPECT_FLOAT_EQ(r->left, want.left);
    EXPECT_FLOAT_EQ(r->bottom, want.bottom);
    EXPECT_FLOAT_EQ(r->right, want.right);
    EXPECT_FLOAT_EQ(r->top, want.top);
}

TEST(LabelItemTest, PartRectanglesBesideTheIconAndOnTheirOwn) {
    // An icon 20 wide and text lines of 40 x 10.
    struct Case {
        // Shown by SCOPED_TRACE, since a failure inside expectRect would otherwise not say which
        // row it came from.
        const char* what;
        bool icon;
        uint8_t lines, position;
        // Counts in arSubTxts, where the icon, if there is one, comes first: the first text line
        // is 1 beside an icon and 0 without one.
        size_t index;
        // Which of the calcOffset1 to calcOffset5 methods the row calls.
        int form;
        RectF want;
    };
    // Rectangles are relative to the anchor at (0, 0). With the icon's half size of 10, a line to
    // the left runs from -10 - 40 = -50 to -10, and the second of two lines takes -10 to 0 under
    // the first. Above the icon the lines stack upward from y = 10, so the last line has 10 to 20
    // and the first 20 to 30.
    const Case cases[] = {
        {"the icon, centred", true, 1, 0, 0, 1, {-10, -10, 10, 10}},
        {"one line right of the icon", true, 1, 0, 1, 2, {10, -5, 50, 5}},
        {"second of two lines left of the icon", true, 2, 2, 2, 2, {-50, -10, -10, 0}},
        {"one line above the icon", true, 1, 3, 1, 2, {-20, 10, 20, 20}},
        {"first of two lines above: on top", true, 2, 3, 1, 2, {-20, 20, 20, 30}},
        {"one line below the icon", true, 1, 4, 1, 2, {-20, -20, 20, -10}},
        {"a code without a place of its own: right", true, 1, 7, 1, 2, {10, -5, 50, 5}},
        {"one line, no icon: hangs below its anchor", false, 1, 0, 0, 3, {-20, -10, 20, 0}},
        {"first of two lines, no icon: above the anchor", false, 2, 0, 0, 3, {-20, 0, 20, 10}},
        {"second of two lines, no icon: below it", false, 2, 0, 1, 3, {-20, -10, 20, 0}},
        {"overlay part, whole half widths", false, 0, 0, 0, 4, {-20, -5, 20, 5}},
        {"overlay icon standing on its anchor", false, 0, 0, 0, 5, {-20, 0, 20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TxtGraphicData item;
        // The fractions here and in the 40.6 of the text parts must not reach the result: half of
        // 40.6 is 20.3, yet the expected edge is 20.
        item.stIconSize = {20.7f, 20.0f};
        item.bLineCnt = c.lines;
        item.bPositionInfo = c.position;
        if (c.icon) item.arSubTxts.push_back(part(kSubTxtIcon, 20, 20));
        // Both text parts are added whatever the row's line count says. The layout therefore has
        // to follow bLineCnt and not the number of parts: with a count of 1 the line right of the
        // icon is centred at -5 to 5, although a second part exists.
        for (int i = 0; i < 2; ++i) item.arSubTxts.push_back(part(kSubTxtPlain, 40.6f, 10.0f));
        std::optional<RectF> r;
        switch (c.form) {
            case 1: r = item.calcOffset1_rationX_rationY(c.index, 1, 1); break;
            case 2: r = item.calcOffset2_rationX_rationY(c.index, 1, 1); break;
            case 3: r = item.calcOffset3_rationX_rationY(c.index, 1, 1); break;
            case 4: r = item.calcOffset4_rationX_rationY(c.index, 1, 1); break;
            default: r = item.calcOffset5_rationX_rationY(c.index, 1, 1); break;
        }
        expectRect(r, c.want);
        // Forms 1 to 4 also leave their result in the part's own offsetRect; the stored value is
        // not compared for form 5.
        if (c.form != 5) expectRect(item.arSubTxts[c.index]->offsetRect, c.want);
    }
    TxtGraphicData none;
    // An index past the end of the parts gives no rectangle.
    EXPECT_FALSE(none.calcOffset1_rationX_rationY(0, 1, 1).has_value());
    // The ratios scale each axis.
    TxtGraphicData item;
    item.arSubTxts.push_back(part(kSubTxtPlain, 40, 10));
    // Half the width is 20 * 2 = 40 and half the height 5 * 0.5 = 2.5, so the height keeps its
    // fraction.
    expectRect(item.calcOffset1_rationX_rationY(0, 2.0f, 0.5f), {-40, -2.5f, 40, 2.5f});
}

TEST(LabelItemTest, NamesSelectionAndCopies) {
    TxtGraphicData empty;
    EXPECT_EQ(empty.getPOIName(), "");
    EXPECT_FALSE(empty.bCanSelectTxt());

    TxtGraphicData mark;
    mark.sKind = 0x1100;
    mark.bIconScale = 0xE0;
    mark.bCanSelect = true;
    mark.bIsDispIcon = true;
    mark.strFullTxt = "安和酒家";
    mark.stFontInf.iFontW = 23;
    mark.stFontColorInf.iForeColor = 0x123456;
    mark.bIsAlongRoadTxt = true;
    mark.pointX = {1, 2};
    mark.arSubTxts = {part(kSubTxtIcon, 24, 24), part(kSubTxtPlain, 40, 10, "安和"),
                      part(kSubTxtPlain, 40, 10, "酒家")};
    EXPECT_EQ(mark.getPOIName(), "安和酒家");
    EXPECT_TRUE(mark.bCanSelectTxt());
    // bCanSelect is still set here: an item can be selected only while its icon is displayed as
    // well.
    mark.bIsDispIcon = false;
    EXPECT_FALSE(mark.bCanSelectTxt());

    const TxtGraphicData plain = mark.copy();
    const TxtGraphicData deep = mark.mutableCopy();
    // Both kinds of copy carry the kind, font, colours and parts, but start again with an empty
    // full text, no road shape and the road and selection flags off. Code that needs those on a
    // copy has to set them itself.
    for (const TxtGraphicData* c : {&plain, &deep}) {
        EXPECT_EQ(c->sKind, 0x1100u);
        EXPECT_EQ(c->stFontInf.iFontW, 23);
        EXPECT_EQ(c->stFontColorInf.iForeColor, 0x123456);
        EXPECT_EQ(c->strFullTxt, "");
        EXPECT_FALSE(c->bIsAlongRoadTxt);
        EXPECT_TRUE(c->pointX.empty());
        EXPECT_FALSE(c->bCanSelect);
        ASSERT_EQ(c->arSubTxts.size(), 3u);
        // The full text is empty in the copy, so the name has to come from the parts: 安和 and 酒家
        // joined in order, the icon part adding nothing.
        EXPECT_EQ(c->getPOIName(), "安和酒家");
    }
    // These compare pointers, not contents. A change to a part of the plain copy shows in the
    // original too; the deep copy's parts can be changed alone.
    EXPECT_EQ(plain.arSubTxts[1], mark.arSubTxts[1]);  // shared
    EXPECT_NE(deep.arSubTxts[1], mark.arSubTxts[1]);   // its own
}

class LabelMeasureTest : public labeltest::LabelsSuite {};

TEST_F(LabelMeasureTest, PartsMeasureInWholePixelsAndFramesAddTheirMargins) {
    TxtGraphicData item;
    // Icon sizes are cut down to whole pixels, 24.9 to 24 and 20.2 to 20, whereas text widths are
    // rounded up.
    item.stIconSize = {24.9f, 20.2f};
    // Margins for the framed part, counted on both sides: 2 * 6 = 12 is added to the width and 2 *
    // 3 = 6 to the height.
    item.stFontColorInf.aiBackBmpPara[0] = 6;
    item.stFontColorInf.aiBackBmpPara[1] = 3;
    item.arSubTxts = {part(kSubTxtIcon, 0, 0), part(kSubTxtPlain, 0, 0, "G5"), part(kSubTxtFramed, 0, 0, "G5")};
    const SizeF icon = item.calcTextSize_outputSize_WithFontSize(0, 20);
    EXPECT_EQ(icon.width, 24);
    EXPECT_EQ(icon.height, 20);
    const SizeF text = item.calcTextSize_outputSize_WithFontSize(1, 20);
    const pellox::gfx::Size measured = ViewLibrary::getStr_SizeWithFontSize_FontType("G5", 20, 0);
    // The small allowance keeps a rounding error from costing a pixel: a width measured as 24.0005
    // counts as 24, not 25.
    EXPECT_EQ(text.width, std::ceil(measured.width - 1e-3));
    EXPECT_GT(text.height, 15);
    const SizeF framed = item.calcTextSize_outputSize_WithFontSize(2, 20);
    EXPECT_EQ(framed.width, text.width + 12);
    EXPECT_EQ(framed.height, text.height + 6);
    // Measuring also writes the size back into the part, which began at 0 x 0.
    EXPECT_EQ(item.arSubTxts[2]->subTxtSize.width, framed.width);
}

TEST(LabelItemTest, TheCentreOfARoadNameLiesHalfwayAlongItsShape) {
    struct Case {
        std::vector<int32_t> x, y;
        int32_t index, cx, cy;
    };
    // The second road is 4 + 30 = 34 long. Its half, 17, uses up the first segment's 4 and leaves
    // 13 on the second, giving (4, 13) and index 1. In the first road the half, 10, ends exactly
    // on a corner, and the index stays with the segment that ends there.
    const Case cases[] = {
        {{0, 10, 10}, {0, 0, 10}, 0, 10, 0},   // the half falls on the end of the first segment
        {{0, 4, 4}, {0, 0, 30}, 1, 4, 13},     // on the second
        {{40, 0}, {0, 0}, 0, 20, 0},           // a straight road stored west-bound
    };
    for (const Case& c : cases) {
        TxtGraphicData item;
        item.arSubTxts = {part(kSubTxtAlongChar, 0, 0, "中"), part(kSubTxtAlongChar, 0, 0, "路")};
        item.calcCenterPosition_arPointY(c.x, c.y);
        EXPECT_EQ(item.iCenterIndex, c.index);
        // Every character gets the same point, the centre of the whole name, not a place of its
        // own.
        for (const auto& p : item.arSubTxts) {
            EXPECT_EQ(p->sPointX, c.cx);
            EXPECT_EQ(p->sPointY, c.cy);
        }
    }
}

// A road name of n characters of 20 pixels on a road through the view centre, the points
// given in pixels from the centre (one map unit per pixel).
TxtGraphicData roadName(const std::vector<std::pair<int32_t, int32_t>>& points, int chars = 3) {
    TxtGraphicData item;
    item.bIsAlongRoadTxt = true;
    item.stFontInf.iFontW = 20;
    for (int i = 0; i < chars; ++i) item.arSubTxts.push_back(part(kSubTxtAlongChar, 0, 0, "字"));
    for (const auto& [x, y] : points) {
        item.pointX.push_back(kLon + x);
        item.pointY.push_back(kLat + y);
    }
    // Has to come after the points are filled in, as it works out the centre from them.
    item.calcCenterPosition_arPointY(item.pointX, item.pointY);
    return item;
}

// Turns a point counter-clockwise about the view centre: a quarter turn takes (1, 0) to (0, 1).
GeoPoint turned(const GeoPoint& p, double angle) {
    return {static_cast<float>(p.fX * std::cos(angle) - p.fY * std::sin(angle)),
            static_cast<float>(p.fX * std::sin(angle) + p.fY * std::cos(angle))};
}

TEST(LabelItemTest, RoadNamesReadFromTheWestOrNorthWhicheverWayTheRoadIsStored) {
    const double quarter = std::numbers::pi / 2;
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> points;
        double angle;
        GeoPoint firstOnScreen;  // centre of the first character on the screen
        bool sideBySide;
    };
    // Three characters of 20 pixels cover 60, centred on the road's middle, so their centres lie
    // at -20, 0 and 20 along it. The first is the western one at x = -20 or the northern one at y
    // = 20. The extra road point at y = 20 falls inside the first character and must not shift it.
    const Case cases[] = {
        {"east-west road stored west to east", {{-100, 0}, {100, 0}}, 0, {-20, 0}, true},
        {"east-west road stored east to west", {{100, 0}, {-100, 0}}, 0, {-20, 0}, true},
        {"north-south road stored south to north", {{0, -100}, {0, 20}, {0, 100}}, 0, {0, 20}, false},
        {"north-south road stored north to south", {{0, 100}, {0, -100}}, 0, {0, 20}, false},
        // Turned a quarter, an east-west road stands upright on the screen: top first.
        {"east-west road on a turned map", {{-100, 0}, {100, 0}}, quarter, {0, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TxtGraphicData item = roadName(c.points);
        const MapViewDrawPar view = viewAt(200, 1.0, c.angle);
        const auto corners = item.calcVerticePointsOfAlongLine(view);
        ASSERT_TRUE(corners.has_value());
        ASSERT_EQ(corners->size(), 12u);
        std::vector<GeoPoint> screen;
        // The corners come in the map's own axes, before the map is turned; only after this turn
        // can they be compared with the screen.
        for (const GeoPoint& p : *corners) screen.push_back(turned(p, c.angle));
        for (size_t ch = 0; ch < 3; ++ch) {
            const GeoPoint* q = &screen[ch * 4];
            // Upright on the screen: top-left, top-right, bottom-left, bottom-right.
            EXPECT_NEAR(q[0].fX, q[2].fX, 0.1);
            EXPECT_NEAR(q[1].fX, q[3].fX, 0.1);
            EXPECT_LT(q[0].fX, q[1].fX);
            EXPECT_NEAR(q[0].fY, q[1].fY, 0.1);
            EXPECT_GT(q[0].fY, q[2].fY);
            EXPECT_NEAR(q[1].fX - q[0].fX, 20, 0.1);
            EXPECT_NEAR(q[0].fY - q[2].fY, 20, 0.1);
        }
        // Corners 0 and 3 are opposite each other, so their midpoint is the character's centre.
        const GeoPoint first{(screen[0].fX + screen[3].fX) / 2, (screen[0].fY + screen[3].fY) / 2};
        EXPECT_NEAR(first.fX, c.firstOnScreen.fX, 0.1);
        EXPECT_NEAR(first.fY, c.firstOnScreen.fY, 0.1);
        const GeoPoint next{(screen[4].fX + screen[7].fX) / 2, (screen[4].fY + screen[7].fY) / 2};
        if (c.sideBySide) {
            EXPECT_NEAR(next.fX - first.fX, 20, 0.1);  // the next character to the right
        } else {
            EXPECT_NEAR(first.fY - next.fY, 20, 0.1);  // the next character below
        }
        // Offsets from the name's centre, which here is the view centre.
        const std::vector<GeoPoint> offsets = item.calcVerticeOffsets_viewpar(corners, view);
        ASSERT_EQ(offsets.size(), 12u);
        EXPECT_NEAR(offsets[0].fX, (*corners)[0].fX, 0.01);
        EXPECT_NEAR(offsets[0].fY, (*corners)[0].fY, 0.01);
    }
}

TEST(LabelItemTest, ANameLongerThanItsRoadShowsNothing) {
    // 60 pixels of name; 50 on one side of the centre but only 20 on the other.
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> points;
        bool fits;
    };
    // The name needs 30 pixels of road on each side of the centre. The roads offer 20, 30 and 20,
    // and exactly 30 is enough.
    const Case cases[] = {
        {"the road is 40 pixels long", {{-20, 0}, {20, 0}}, false},
        {"exactly as long as the name", {{-30, 0}, {30, 0}}, true},
        {"a bend leaves too little on one side", {{-30, 0}, {-30, 40}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TxtGraphicData item = roadName(c.points);
        const auto corners = item.calcVerticePointsOfAlongLine(viewAt(200));
        EXPECT_EQ(corners.has_value(), c.fits);
        if (c.fits) continue;
        // Without corners the result still holds four points for each character, all zero. Its
        // size therefore doesn't tell whether the name fits; the empty list of rectangles below
        // does.
        const std::vector<GeoPoint> offsets = item.calcVerticeOffsets_viewpar(corners, viewAt(200));
        ASSERT_EQ(offsets.size(), 12u);
        for (const GeoPoint& p : offsets) EXPECT_TRUE(p.fX == 0 && p.fY == 0);
        EXPECT_TRUE(PointGraphicData::getSubRects_WithViewPar_rationX_rationY(item, viewAt(200), 1, 1).empty());
    }
}

TEST(LabelItemTest, CharactersFollowABend) {
    // West to east, then north: 2 characters before the corner, 2 after it.
    const TxtGraphicData item = roadName({{-60, 0}, {0, 0}, {0, 60}}, 4);
    // The road is 120 long with its middle on the corner, and the name takes 40 on each side: the
    // characters start at x = -40 and -20, then at y = 0 and 20.
    const auto corners = item.calcVerticePointsOfAlongLine(viewAt(200));
    ASSERT_TRUE(corners.has_value());
    // The name runs toward the north-east end: it reads from the western end. Each
    // character is 20 pixels of road; the third starts at the corner and runs north.
    auto start = [&](int ch) { return GeoPoint{((*corners)[ch * 4].fX + (*corners)[ch * 4 + 2].fX) / 2,
                                               ((*corners)[ch * 4].fY + (*corners)[ch * 4 + 2].fY) / 2}; };
    EXPECT_NEAR(start(0).fX, -40, 0.1);
    EXPECT_NEAR(start(0).fY, 0, 0.1);
    EXPECT_NEAR(start(2).fX, 0, 0.1);
    EXPECT_NEAR(start(2).fY, 0, 0.1);
    EXPECT_NEAR(start(3).fX, 0, 0.1);
    EXPECT_NEAR(start(3).fY, 20, 0.1);
}

}  // namespace
