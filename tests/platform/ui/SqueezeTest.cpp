/*
 * Checks squeezeX, which narrows a picture to a given width in pixels, starting a fraction of a
 * pixel in, and keeps its height and scale. The tests build sources with rows, squeeze them and
 * read the result back with rowOf, against values worked out by hand, an exact copy, size limits
 * and arguments that must give a null image. Pixels are premultiplied throughout, so no colour
 * channel may exceed its alpha.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/Squeeze.h"

namespace pellox::ui {
namespace {

using gfx::Image;
using gfx::Pixel;

// A picture of rows of the given pixels, the same in every row.
Image rows(const std::vector<Pixel>& row, int height = 3) {
    // The bytes go in unconverted as r, g, b, a, row after row, so the given pixels must already
    // be premultiplied.
    std::vector<uint8_t> bytes;
    for (int y = 0; y < height; ++y) {
        for (const Pixel& p : row) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    }
    return Image::fromPremultiplied(static_cast<int>(row.size()), height, std::move(bytes), 2.0);
}

std::vector<Pixel> rowOf(const Image& img, int y) {
    std::vector<Pixel> row;
    for (int x = 0; x < img.pixelWidth(); ++x) row.push_back(img.pixelAt(x, y));
    return row;
}

const Pixel kRed{200, 0, 0, 200}, kBlue{0, 0, 100, 100}, kGrey{60, 60, 60, 120}, kClear{0, 0, 0, 0};

TEST(SqueezeTest, NarrowsRowsToTheirShareOfTheWidth) {
    struct Case {
        const char* what;
        double left, width;
        std::vector<Pixel> expected;
    };
    const std::vector<Pixel> source{kRed, kBlue, kGrey, kRed};
    // Half averages red with blue: (200 + 0) / 2 = 100 and alpha (200 + 100) / 2 = 150. A quarter
    // takes only the middle two, blue and grey, not all four. Half a pixel in, the result spans
    // 2.5 pixels and so has three; the outer ones are red at half cover, 200 / 2 = 100.
    const Case cases[] = {
        {"a copy at scale 1", 0, 4, source},
        {"half: neighbours averaged", 0, 2, {{100, 0, 50, 150}, {130, 30, 30, 160}}},
        {"a quarter: the middle sampled", 0, 1, {{30, 30, 80, 110}}},
        {"half a pixel in: the edges half covered", 0.5, 2, {{100, 0, 0, 100}, {30, 30, 80, 110}, {100, 0, 0, 100}}},
    };
    for (const Case& c : cases) {
        const Image out = squeezeX(rows(source), c.left, c.width);
        ASSERT_FALSE(out.isNull()) << c.what;
        EXPECT_EQ(out.pixelHeight(), 3) << c.what;
        EXPECT_EQ(out.scale(), 2.0) << c.what;
        for (int y = 0; y < out.pixelHeight(); ++y) {
            const std::vector<Pixel> got = rowOf(out, y);
            ASSERT_EQ(got.size(), c.expected.size()) << c.what;
            for (size_t x = 0; x < got.size(); ++x) {
                const Pixel &g = got[x], &e = c.expected[x];
                // One step of difference per channel is allowed for rounding.
                EXPECT_TRUE(std::abs(g.r - e.r) <= 1 && std::abs(g.g - e.g) <= 1 && std::abs(g.b - e.b) <= 1 &&
                            std::abs(g.a - e.a) <= 1)
                    << c.what << ", pixel " << x << ": " << int(g.r) << "," << int(g.g) << "," << int(g.b) << ","
                    << int(g.a);
            }
        }
    }
}

TEST(SqueezeTest, ACopyAtScaleOneIsExact) {
    std::vector<Pixel> source;
    // Runs through every alpha from 0 to 255; at x 256 the cast wraps to 0. Dividing a keeps the
    // colours within alpha.
    for (int x = 0; x < 257; ++x) {
        const uint8_t a = static_cast<uint8_t>(x);
        source.push_back({static_cast<uint8_t>(a / 2), static_cast<uint8_t>(a / 3), a, a});
    }
    const Image out = squeezeX(rows(source, 2), 0, 257);
    ASSERT_EQ(out.pixelWidth(), 257);
    EXPECT_EQ(rowOf(out, 1), source);
}

TEST(SqueezeTest, ResultsStayInsideTheirWidthAndPremultiplied) {
    std::vector<Pixel> source;
    for (int x = 0; x < 640; ++x) source.push_back(x % 3 == 0 ? kRed : x % 3 == 1 ? kBlue : kGrey);
    const Image src = rows(source, 2);
    for (const double left : {0.0, 0.25, 0.999}) {
        for (const double width : {639.5, 320.0, 77.7, 1.0, 0.4, 1e-9}) {
            const Image out = squeezeX(src, left, width);
            ASSERT_FALSE(out.isNull()) << left << " " << width;
            // A partly covered last pixel counts as a whole one: 0.25 + 639.5 gives 640, and 0.999
            // + 639.5 gives 641, one more than the source.
            EXPECT_EQ(out.pixelWidth(), static_cast<int>(std::ceil(left + width))) << left << " " << width;
            for (const Pixel& p : rowOf(out, 0)) {
                ASSERT_TRUE(p.r <= p.a && p.g <= p.a && p.b <= p.a) << left << " " << width;
            }
        }
    }
    EXPECT_EQ(squeezeX(src, 0, 1e-9).pixelAt(0, 0), kClear) << "too narrow to show";
}

TEST(SqueezeTest, UnusableWidthsGiveNothing) {
    const Image src = rows({kRed, kBlue});
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Left has to be at least 0 and below 1, and width positive, finite and not far beyond the
    // source, which is two pixels wide here.
    for (const auto& [left, width] : std::vector<std::pair<double, double>>{
             {0, 0}, {0, -1}, {0, nan}, {0, inf}, {-0.5, 1}, {1, 1}, {nan, 1}, {0, 1e9}}) {
        EXPECT_TRUE(squeezeX(src, left, width).isNull()) << left << " " << width;
    }
    EXPECT_TRUE(squeezeX(Image(), 0, 1).isNull());
}

}  // namespace
}  // namespace pellox::ui
