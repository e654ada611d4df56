// The view library: icon lookups with the fallback, text sizes and line breaks in the
// map font, conversions between map coordinates and view pixels, plane geometry and the
// texture helpers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "MapTestEnv.h"
#include "engine/config/Config.h"
#include "engine/icon/IconMgr.h"
#include "map/grid/ViewLibrary.h"

namespace fs = std::filesystem;

namespace {

// Builds a view around one fixed centre. The sine and cosine are stored beside the angle, so all
// three have to come from the same value or the view contradicts itself. The scales are map units
// per pixel: at 4, a point 400 units east lies 100 pixels away.
MapViewDrawPar viewAt(double angle, double lonPerPixel, double latPerPixel) {
    MapViewDrawPar par;
    par.stGeoLocation = GeoLocation(1072000000, 367777468);
    par.dAngle = angle;
    par.anglesin = std::sin(angle);
    par.anglecos = std::cos(angle);
    par.dLonPerPiex = lonPerPixel;
    par.dLatPerPiex = latPerPixel;
    return par;
}

// The icon manager is set up once for the suite and shared by its cases. A case that destroys it
// has to create it again before it ends, or the cases after it find no icons.
class ViewLibraryIconTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The icon file goes into the resource folder the configuration names.
        const fs::path resources = UPF_Config_GetResPath();
        // Without overwrite_existing a copy left by an earlier run would make copy_file throw. The
        // file is put in place before the manager is created.
        fs::copy_file(maptest::bundleDir() / "EMG_1082424.DAT", resources / "EMG_1082424.DAT",
                      fs::copy_options::overwrite_existing);
        ASSERT_EQ(IconMgr_Create(), 0);
    }
    static void TearDownTestSuite() { IconMgr_Destroy(); }

    // Copies the pixels, four bytes each, so that two icons can be compared as whole values. The
    // product starts from a size_t, which keeps it from being worked out in a narrower type.
    static std::vector<uint8_t> pixels(const IconRecord_t& r) {
        return std::vector<uint8_t>(r.pixels, r.pixels + size_t{r.width} * r.height * 4);
    }
};

TEST_F(ViewLibraryIconTest, KnownCodesGiveTheirIconAndUnknownOnesTheFallback) {
    IconRecord_t fallback;
    ASSERT_TRUE(ViewLibrary::GetPoiIcon_frontInfo(ViewLibrary::kFallbackIconCode, &fallback));
    const std::vector<uint8_t> fallbackPixels = pixels(fallback);
    struct Case {
        uint32_t code;
        int width, height, x, y;
        bool isFallback;
    };
    // The offsets are zero except for the road-number frame, whose 8, 8 shows that both values are
    // really passed on. The unknown codes expect the size of the fallback icon, 24 by 24.
    const Case cases[] = {
        {0x0C171100, 24, 24, 0, 0, false},  // a point-of-interest label by day
        {0x0D171100, 24, 24, 0, 0, false},  // and by night
        {0x0C17BF80, 20, 20, 8, 8, false},  // a road-number frame with its caps
        {0x0C120007, 32, 32, 0, 0, false},  // the cursor
        {0x0C17FFFF, 24, 24, 0, 0, true},   // not in the file
        {0x12345678, 24, 24, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        IconRecord_t r;
        ASSERT_TRUE(ViewLibrary::GetPoiIcon_frontInfo(c.code, &r));
        EXPECT_EQ(r.kind, ICON_KIND_32BIT);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        // Checked in both directions: an unknown code must give exactly the fallback's pixels, and
        // a known one must not. Size alone could not tell them apart, as the label icons are 24 by
        // 24 too.
        EXPECT_EQ(pixels(r) == fallbackPixels, c.isFallback);

        // Starting at -1 proves that an expected offset of 0 was written by the call and not left
        // over.
        int x = -1, y = -1;
        const pellox::gfx::Image image = ViewLibrary::GetBitmap_OffsetX_OffsetY(c.code, &x, &y);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelWidth(), c.width);
        EXPECT_EQ(image.pixelHeight(), c.height);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        // Rows top first, premultiplied: an opaque pixel keeps its colour.
        const uint8_t* p = &r.pixels[(c.height / 2 * c.width + c.width / 2) * 4];
        // Premultiplying scales each colour by its alpha, so the record and the image agree
        // directly at alpha 255 alone. At alpha 128 a red of 200 would become about 100, and the
        // comparison would fail on a correct image.
        if (p[3] == 255) {
            const pellox::gfx::Pixel q = image.pixelAt(c.width / 2, c.height / 2);
            EXPECT_EQ((std::array<int, 3>{q.r, q.g, q.b}), (std::array<int, 3>{p[0], p[1], p[2]}));
        }
    }
}

TEST_F(ViewLibraryIconTest, WithoutAnIconFileThereIsNoPictureAndANewOneIsFound) {
    IconMgr_Destroy();
    IconRecord_t r;
    EXPECT_FALSE(ViewLibrary::GetPoiIcon_frontInfo(0x0C171100, &r));
    // Starting at 5 shows that a failed lookup also writes the offsets, setting them to 0.
    int x = 5, y = 5;
    EXPECT_TRUE(ViewLibrary::GetBitmap_OffsetX_OffsetY(0x0C171100, &x, &y).isNull());
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The manager made again hands out new slots; the library takes one.
    ASSERT_EQ(IconMgr_Create(), 0);
    // Looks up the code that failed a moment ago, so the earlier miss must not be remembered.
    EXPECT_FALSE(ViewLibrary::GetBitmap(0x0C171100).isNull());
}

TEST(ViewLibraryTextTest, SizesAndLineBreaksInTheMapFont) {
    ASSERT_TRUE(pellox::gfx::startText());
    const std::string name = "天安门广场";
    const float size = 20;
    EXPECT_EQ(ViewLibrary::getStr_SizeWithFontSize_FontType("", size, 0), pellox::gfx::Size{});
    const pellox::gfx::Size whole = ViewLibrary::getStr_SizeWithFontSize_FontType(name, size, 0);
    const pellox::gfx::Size three = ViewLibrary::getStr_SizeWithFontSize_FontType("天安门", size, 0);
    // Twice the size and another font type together: the width must still come out at about
    // double. The tolerance of 2 leaves room for rounding of the glyph widths.
    const pellox::gfx::Size doubled = ViewLibrary::getStr_SizeWithFontSize_FontType(name, 2 * size, 7);
    EXPECT_GT(whole.height, size * 0.9);
    EXPECT_GT(three.width, 0);
    EXPECT_GT(whole.width, three.width);
    EXPECT_NEAR(doubled.width, 2 * whole.width, 2.0);

    struct Case {
        const char* what;
        std::string text;
        float width;
        int fit;
    };
    // The fit is a count of characters. A prefix that exactly reaches the width does not fit, so
    // the width of three gives 2 and half a unit more gives 3, yet the whole text at its own width
    // gives 5. A width too small for one character still gives 1, so a caller that breaks line
    // after line moves forward. "G4京港澳" is 5 characters in 11 bytes of UTF-8.
    const Case cases[] = {
        {"no text", "", 100, 0},
        {"the whole text fits", name, static_cast<float>(whole.width), 5},
        {"room for three and a bit", name, static_cast<float>(three.width) + 0.5f, 3},
        {"three exactly reach the width", name, static_cast<float>(three.width), 2},
        {"the first character alone is wider", name, 1, 1},
        {"characters, not bytes", "G4京港澳", static_cast<float>(whole.width) * 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ViewLibrary::breakText_FontSize_width(c.text, size, c.width), c.fit);
    }

    // A holder of the lock may measure: the atlas drawing measures while it draws.
    ViewLibrary::ScopedFontLock lock;
    // Measures on the thread that already holds the lock. If that thread could not take the lock a
    // second time, a measurement that locks would hang here.
    EXPECT_EQ(ViewLibrary::getStr_SizeWithFontSize_FontType(name, size, 0), whole);
}

TEST(ViewLibraryGeometryTest, CoordinatesAndViewPixelsConvertBothWays) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* what;
        MapViewDrawPar view;
        int32_t dLon, dLat;
        float x, y;
    };
    // Each expected point is the offset divided by the scale, then turned. Upright, 400 / 4 and
    // -300 / 3 give (100, -100). With x' = x cos - y sin and y' = x sin + y cos, a quarter turn
    // makes that (100, 100) and half a turn (-100, 100).
    const Case cases[] = {
        {"upright", viewAt(0, 4, 3), 400, -300, 100, -100},
        {"a quarter turn", viewAt(pi / 2, 4, 3), 400, -300, 100, 100},
        {"half a turn", viewAt(pi, 4, 3), 400, -300, -100, 100},
        {"closest scale: a few units across many pixels", viewAt(0, 0.5, 0.5), 25, -40, 50, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GeoLocation at(c.view.stGeoLocation.longitude + c.dLon, c.view.stGeoLocation.latitude + c.dLat);
        const GeoPoint p = ViewLibrary::convertPointFromCoordinate_withDrawPar(at.longitude, at.latitude, c.view);
        EXPECT_NEAR(p.fX, c.x, 1e-3);
        EXPECT_NEAR(p.fY, c.y, 1e-3);
        // Back again, within the truncation toward zero.
        const GeoLocation back = ViewLibrary::convertCoordinateFromPoint_withDrawPar(p, c.view);
        // One unit of slack per axis: an offset that comes back as 399.99 is cut to 399.
        EXPECT_LE(std::abs(back.longitude - at.longitude), 1);
        EXPECT_LE(std::abs(back.latitude - at.latitude), 1);
        // The turn alone.
        const GeoPoint upright{static_cast<float>(c.dLon / c.view.dLonPerPiex),
                               static_cast<float>(c.dLat / c.view.dLatPerPiex)};
        const GeoPoint turned = ViewLibrary::calcRotatePoint_withDrawPar(upright, c.view);
        EXPECT_NEAR(turned.fX, c.x, 1e-3);
        EXPECT_NEAR(turned.fY, c.y, 1e-3);
        // Turning keeps lengths, so the distance is the same before and after it: about 141.42
        // pixels for the first three cases.
        EXPECT_NEAR(ViewLibrary::calcPixlLenBetweenTwoPoint_first_second(c.view, c.view.stGeoLocation, at),
                    std::hypot(c.x, c.y), 1e-3);
    }
    // Far from the view the result stays inside 32 bits.
    const GeoLocation far = ViewLibrary::convertCoordinateFromPoint_withDrawPar(GeoPoint{1e9f, -1e9f}, viewAt(0, 10, 10));
    // 1e9 pixels at 10 units each are 1e10 units, far beyond the 2147483647 an int32_t holds. The
    // result stops at the limit on each axis instead of wrapping round to the other side of the
    // map.
    EXPECT_EQ(far.longitude, INT32_MAX);
    EXPECT_EQ(far.latitude, INT32_MIN);
}

TEST(ViewLibraryGeometryTest, PointsAlongSegmentsAndDirections) {
    struct Along {
        const char* what;
        double distance, length;
        GeoLocation begin, end, expected;
    };
    // The result is begin plus (end - begin) * distance / length, so only the ratio of the two
    // lengths counts and they need not match the coordinates. For 25 of 100 from (1000, 2000) to
    // (1400, 2200) that is (1100, 2050). A length of 0 gives the begin point, as there is no ratio
    // to take.
    const Along along[] = {
        {"north along a meridian", 30, 100, {1000, 2000}, {1000, 2100}, {1000, 2030}},
        {"south along a meridian", 30, 100, {1000, 2000}, {1000, 1900}, {1000, 1970}},
        {"west to east, rising", 25, 100, {1000, 2000}, {1400, 2200}, {1100, 2050}},
        {"east to west, from the end point", 25, 100, {1400, 2200}, {1000, 2000}, {1300, 2150}},
        {"east along a parallel", 50, 100, {1000, 2000}, {1300, 2000}, {1150, 2000}},
        {"a segment without length", 5, 0, {1000, 2000}, {1300, 2000}, {1000, 2000}},
    };
    for (const Along& c : along) {
        SCOPED_TRACE(c.what);
        const GeoLocation p = ViewLibrary::getOnePointBetweenTwoPoint_toNextNodeLength_beginPoint_endPoint(
            c.distance, c.length, c.begin, c.end);
        EXPECT_EQ(p, c.expected);
    }

    // The distance is measured from the first point and may pass the second: the direction is (3,
    // 4) / 5, and 10 along it adds (6, 8) to (1, 1).
    const GeoPoint moved = ViewLibrary::calcPointBetweenTwoPoint_secondPoint_distance({1, 1}, {4, 5}, 10);
    EXPECT_FLOAT_EQ(moved.fX, 7);
    EXPECT_FLOAT_EQ(moved.fY, 9);
    // Two equal points have no direction, so the point stays where it is whatever the distance.
    const GeoPoint still = ViewLibrary::calcPointBetweenTwoPoint_secondPoint_distance({1, 1}, {1, 1}, 10);
    EXPECT_FLOAT_EQ(still.fX, 1);
    EXPECT_FLOAT_EQ(still.fY, 1);
    EXPECT_DOUBLE_EQ(ViewLibrary::calcLenBetweenTwoPoint_firstPointY_secondPointX_secondPointY(1, 1, 4, 5), 5);
    // The direction of growing x reads as a quarter turn and that of growing y as half a turn,
    // unlike a plain atan2(y, x), which gives 0 and a quarter turn.
    EXPECT_NEAR(ViewLibrary::calcVerticalAngle_endPoint({0, 0}, {3, 0}), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(ViewLibrary::calcVerticalAngle_endPoint({0, 0}, {0, 3}), std::numbers::pi, 1e-12);
}

TEST(ViewLibraryGeometryTest, ScreenAndNearestPoint) {
    // The application frame below the 20-point status bar, upright.
    EXPECT_EQ(ViewLibrary::getScreenSize(), (pellox::gfx::Size{320, 460}));
    // The rectangle reaches a full screen from the centre to each side, so it is 640 by 920.
    // Bottom is the smaller y and top the larger.
    const RectF r = ViewLibrary::getScreenRect(GeoPoint{10, 20});
    EXPECT_FLOAT_EQ(r.left, 10 - 320);
    EXPECT_FLOAT_EQ(r.bottom, 20 - 460);
    EXPECT_FLOAT_EQ(r.right, 10 + 320);
    EXPECT_FLOAT_EQ(r.top, 20 + 460);

    struct Case {
        const char* what;
        std::vector<GeoPoint> points;
        int nearest;
    };
    // Distances are compared as whole numbers and must be below 1000, so 999.9 counts as 999 and
    // is taken. In the last case the lengths are about 5.41, 5.2 and 5; each counts as 5, and the
    // first is kept although the third is truly nearest.
    const Case cases[] = {
        {"none", {}, -1},
        {"all 1000 pixels or more away", {{1000, 0}, {0, -1200}}, -1},
        {"just under 1000", {{1000, 0}, {999.9f, 0}}, 1},
        {"the nearest wins", {{300, 400}, {30, 40}, {-60, 0}}, 1},
        {"the first of equal whole distances", {{3, 4.5f}, {5.2f, 0}, {0, 5}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ViewLibrary::nearestRectFToPoint_centerPoint(GeoPoint{0, 0}, c.points), c.nearest);
    }
}

TEST(ViewLibraryPixelsTest, TexelsPowersOfTwoSortingAndGrowing) {
    // Each channel keeps its upper four bits, red highest and alpha lowest: 0x12, 0x34, 0x56, 0x78
    // become 0x1357.
    const uint8_t pixels[] = {255, 255, 255, 255, 255, 0, 0, 255, 0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(ViewLibrary::coverRGB8888ToRGB4444_width_height(pixels, 3, 1),
              (std::vector<uint16_t>{0xFFFF, 0xF00F, 0x1357}));
    EXPECT_TRUE(ViewLibrary::coverRGB8888ToRGB4444_width_height(nullptr, 3, 1).empty());

    // The smallest power of two not below n: 64 stays, 65 goes to 128. Zero and negative numbers
    // give 1.
    const std::pair<int32_t, int32_t> powers[] = {{64, 64}, {65, 128}, {1, 1}, {0, 1}, {3, 4}, {-5, 1}, {1000, 1024}};
    for (auto [n, p] : powers) EXPECT_EQ(ViewLibrary::Pow2(n), p) << n;

    EXPECT_EQ(ViewLibrary::sortNumberArray_ascending({5, -1, 12, 5, 0}, true), (std::vector<int32_t>{-1, 0, 5, 5, 12}));
    EXPECT_EQ(ViewLibrary::sortNumberArray_ascending({5, -1, 12, 5, 0}, false), (std::vector<int32_t>{12, 5, 5, 0, -1}));

    std::vector<int32_t> grown{7, 8, 9};
    // The arguments are the old count and the new one: the 3 old values stay and the 2 added are
    // zero.
    ViewLibrary::mallocMoreMemory_memorySize_memoryData(3, 5, &grown);
    EXPECT_EQ(grown, (std::vector<int32_t>{7, 8, 9, 0, 0}));
    std::vector<float> fresh{1.5f};
    // With an old count of 0 nothing is carried over, so the 1.5 is gone.
    ViewLibrary::mallocMoreMemory_memorySize_memoryData(0, 2, &fresh);
    EXPECT_EQ(fresh, (std::vector<float>{0, 0}));
    // An old count past what the buffer holds copies only what is there.
    std::vector<int32_t> short_{4};
    ViewLibrary::mallocMoreMemory_memorySize_memoryData(30, 3, &short_);
    EXPECT_EQ(short_, (std::vector<int32_t>{4, 0, 0}));
}

}  // namespace
