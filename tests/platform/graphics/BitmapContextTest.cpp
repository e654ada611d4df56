#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

namespace {

using namespace pellox::gfx;

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kClear{0, 0, 0, 0};

struct Bitmap {
    int w, h;
    std::vector<uint8_t> bytes;
    std::unique_ptr<GraphicsContext> ctx;
    Bitmap(int width, int height, bool flipped)
        : w(width), h(height), bytes(static_cast<size_t>(width) * height * 4, 0),
          ctx(GraphicsContext::createBitmap(bytes.data(), width, height, static_cast<size_t>(width) * 4)) {
        if (flipped) {
            ctx->translateCTM(0, height);
            ctx->scaleCTM(1, -1);
        }
    }
    // Memory row y, top first.
    Pixel at(int x, int y) const {
        const uint8_t* p = &bytes[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// 4 × 4: the upper two rows red, the lower two blue.
Image redOverBlue() {
    std::vector<uint8_t> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Pixel p = y < 2 ? kRed : kBlue;
            px.insert(px.end(), {p.r, p.g, p.b, p.a});
        }
    return Image::fromRGBA(4, 4, px.data(), 16, false);
}

// Row (relative to the top of the ink) with the most inked pixels, and the ink's height.
std::pair<int, int> busiestInkRow(const Bitmap& b) {
    int top = -1, bottom = -1, best = -1, bestCount = 0;
    for (int y = 0; y < b.h; ++y) {
        int count = 0;
        for (int x = 0; x < b.w; ++x) count += b.at(x, y).a > 128;
        if (count == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        if (count > bestCount) bestCount = count, best = y;
    }
    return {best - top, bottom - top + 1};
}

TEST(BitmapContextTest, FlippedContextMirrorsBitmapsButKeepsTextAndInterfaceImagesUpright) {
    ASSERT_TRUE(startText());
    struct Case {
        bool flipped;
        Pixel bitmapTopRow, interfaceTopRow;
        bool textBarOnTop;
    };
    for (const Case& c : {Case{true, kBlue, kRed, true}, Case{false, kRed, kBlue, false}}) {
        SCOPED_TRACE(c.flipped ? "flipped" : "bitmap space");
        Bitmap bitmap(16, 8, c.flipped), ui(16, 8, c.flipped);
        bitmap.ctx->drawImage(Rect(2, 2, 4, 4), redOverBlue());
        ui.ctx->drawImageInRect(redOverBlue(), Rect(2, 2, 4, 4));
        // The rectangle spans memory rows 2 to 5 either way (8 - (2 + 4) = 2).
        EXPECT_EQ(bitmap.at(3, 2), c.bitmapTopRow);
        EXPECT_EQ(ui.at(3, 2), c.interfaceTopRow);
        EXPECT_EQ(bitmap.at(1, 2), kClear);

        // "T" has its bar at the top of its ink when it stands upright.
        Bitmap text(64, 64, c.flipped);
        const Size s = text.ctx->drawText("T", Point{16, 16}, Font::systemFont(32), Color::rgb(0x000000));
        EXPECT_GT(s.width, 0);
        const auto [row, height] = busiestInkRow(text);
        ASSERT_GT(height, 8);
        EXPECT_EQ(row < height / 2, c.textBarOnTop) << "busiest row " << row << " of " << height;
    }
}

TEST(BitmapContextTest, StretchableImageKeepsItsCaps) {
    // 3 × 3, every pixel its own colour; caps of one point leave the centre to stretch.
    std::vector<uint8_t> px;
    for (int i = 0; i < 9; ++i) px.insert(px.end(), {static_cast<uint8_t>(20 * i + 10), 0, 0, 255});
    const Image image = Image::fromRGBA(3, 3, px.data(), 12, true).stretchableImage(1, 1);
    Bitmap b(12, 6, true);
    b.ctx->drawImageInRect(image, Rect(0, 0, 12, 6));
    auto red = [&](int x, int y) { return b.at(x, y).r; };
    EXPECT_EQ(red(0, 0), 10);    // top-left corner, unscaled
    EXPECT_EQ(red(11, 0), 50);   // top-right
    EXPECT_EQ(red(0, 5), 130);   // bottom-left
    EXPECT_EQ(red(11, 5), 170);  // bottom-right
    EXPECT_EQ(red(6, 3), 90);    // the stretched centre
    EXPECT_EQ(red(6, 0), 30);    // top edge stretched along
    EXPECT_EQ(red(0, 3), 70);    // left edge stretched down

    // Without caps the whole picture scales; a null picture draws nothing.
    Bitmap whole(6, 6, true);
    whole.ctx->drawImageInRect(Image::fromRGBA(3, 3, px.data(), 12, true), Rect(0, 0, 6, 6));
    EXPECT_EQ(whole.at(0, 0).r, 10);
    EXPECT_EQ(whole.at(5, 5).r, 170);
    whole.ctx->drawImageInRect(Image(), Rect(0, 0, 6, 6));
    EXPECT_EQ(whole.at(5, 5).r, 170);
}

TEST(BitmapContextTest, FillsFollowTheTransform) {
    Bitmap b(24, 24, true);
    b.ctx->setFillColor(Color::rgb(0xFF0000));
    b.ctx->saveGState();
    b.ctx->translateCTM(10, 10);
    b.ctx->rotateCTM(std::numbers::pi / 2);  // (x, y) -> (10 - y, 10 + x)
    b.ctx->fillRect(Rect(0, 0, 4, 2));
    b.ctx->restoreGState();
    EXPECT_EQ(b.at(9, 12), kRed);
    EXPECT_EQ(b.at(11, 11), kClear);
    EXPECT_EQ(b.at(9, 15), kClear);

    b.ctx->saveGState();
    b.ctx->scaleCTM(2, 2);
    b.ctx->setFillColor(Color::rgb(0x0000FF));
    b.ctx->fillRect(Rect(0, 0, 2, 1));  // 4 × 2 pixels
    b.ctx->restoreGState();
    EXPECT_EQ(b.at(3, 1), kBlue);
    EXPECT_EQ(b.at(4, 1), kClear);
    EXPECT_EQ(b.at(3, 2), kClear);

    b.ctx->clearRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(b.at(1, 1), kClear);
    EXPECT_EQ(b.at(2, 1), kBlue);

    // A stroke of width 2 along y = 20 covers rows 19 and 20.
    b.ctx->setStrokeColor(Color::rgb(0x0000FF));
    b.ctx->setLineWidth(2);
    b.ctx->moveToPoint(0, 20);
    b.ctx->addLineToPoint(24, 20);
    b.ctx->strokePath();
    EXPECT_TRUE(b.ctx->isPathEmpty());
    EXPECT_EQ(b.at(5, 19), kBlue);
    EXPECT_EQ(b.at(5, 20), kBlue);
    EXPECT_EQ(b.at(5, 21), kClear);
}

TEST(BitmapContextTest, RoundedRectangleLeavesItsCornersOut) {
    Bitmap b(20, 20, true);
    GraphicsContext& c = *b.ctx;
    const double r = 6;
    c.moveToPoint(0, 10);
    c.addArcToPoint(0, 0, 20, 0, r);
    c.addArcToPoint(20, 0, 20, 20, r);
    c.addArcToPoint(20, 20, 0, 20, r);
    c.addArcToPoint(0, 20, 0, 0, r);
    c.closePath();
    c.setFillColor(Color::rgb(0xFF0000));
    c.fillPath();
    EXPECT_TRUE(c.isPathEmpty());
    EXPECT_EQ(b.at(10, 10), kRed);
    EXPECT_EQ(b.at(10, 0), kRed);
    EXPECT_EQ(b.at(0, 10), kRed);
    for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 19}, {19, 19}}) EXPECT_EQ(b.at(x, y), kClear) << x << "," << y;
}

TEST(BitmapContextTest, UnusableBitmapsAreRefused) {
    uint8_t one[16] = {};
    EXPECT_EQ(GraphicsContext::createBitmap(nullptr, 2, 2, 8), nullptr);
    EXPECT_EQ(GraphicsContext::createBitmap(one, 0, 2, 8), nullptr);
    EXPECT_EQ(GraphicsContext::createBitmap(one, 2, 2, 7), nullptr);  // rows too short
    // A context without pixels consumes paths but paints nothing.
    GraphicsContext paths;
    EXPECT_FALSE(paths.isBitmap());
    paths.addRect(Rect(0, 0, 2, 2));
    paths.fillPath();
    EXPECT_TRUE(paths.isPathEmpty());
    EXPECT_TRUE(paths.makeImage().isNull());
}

}  // namespace
