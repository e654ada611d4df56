/*
 * Checks image storage, PNG files, 16-bit texel conversion and text measuring with inputs small
 * enough to work out by hand. The pixel and texel cases stay in memory, while the file case writes
 * PNGs to a temporary folder and loads them back through Image. The text case starts the text
 * system before it asks for a font, and its numbers depend on which family is installed. Each case
 * builds its own input.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelFormat.h"

namespace {

using namespace pellox::gfx;

TEST(ImageTest, RawPixelsAreStoredPremultiplied) {
    // Rows of 12 bytes for 2 pixels: the padding is skipped.
    const uint8_t straight[] = {200, 100, 50, 128, 255, 255, 255, 255, 9, 9, 9, 9,
                                0,   0,   0,  0,   10,  20,  30,  255, 9, 9, 9, 9};
    const Image a = Image::fromRGBA(2, 2, straight, 12, false);
    ASSERT_FALSE(a.isNull());
    // Colour is scaled by alpha over 255: 200 * 128 / 255 is about 100.4, stored as 100; 100 gives
    // 50 and 50 gives 25.
    EXPECT_EQ(a.pixelAt(0, 0), (Pixel{100, 50, 25, 128}));
    EXPECT_EQ(a.pixelAt(1, 1), (Pixel{10, 20, 30, 255}));
    EXPECT_EQ(a.pixelAt(2, 0), Pixel{});  // outside
    // With the last argument true the bytes count as already premultiplied, so they are kept
    // unchanged.
    EXPECT_EQ(Image::fromRGBA(2, 2, straight, 12, true).pixelAt(0, 0), (Pixel{200, 100, 50, 128}));

    EXPECT_TRUE(Image::fromRGBA(0, 2, straight, 12, false).isNull());
    // Two RGBA pixels need 8 bytes, so a 7-byte row cannot hold them.
    EXPECT_TRUE(Image::fromRGBA(2, 2, straight, 7, false).isNull());
    EXPECT_TRUE(Image::fromRGBA(2, 2, nullptr, 12, false).isNull());
    // One byte short of 2 * 2 * 4 = 16.
    EXPECT_TRUE(Image::fromPremultiplied(2, 2, std::vector<uint8_t>(15)).isNull());
}

TEST(ImageTest, FilesLoadWithTheirScale) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("gfx-image-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 255};
    const Image src = Image::fromRGBA(2, 1, px, 8, false);
    // Both files hold the same 2x1 picture, so a difference after loading comes from the @2x in
    // the name.
    for (const char* name : {"pin.png", "pin@2x.png"}) ASSERT_TRUE(src.writePng((dir / name).string()));

    const Image one = Image::fromFile((dir / "pin.png").string());
    const Image two = Image::fromFile((dir / "pin@2x.png").string());
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.pixelAt(1, 0), (Pixel{0, 0, 255, 255}));
    EXPECT_DOUBLE_EQ(one.size().width, 2.0);
    EXPECT_DOUBLE_EQ(two.scale(), 2.0);
    // Size is in points, not pixels: 2 pixels at scale 2 are 1 wide.
    EXPECT_DOUBLE_EQ(two.size().width, 1.0);
    EXPECT_TRUE(Image::fromFile((dir / "missing.png").string()).isNull());
    EXPECT_TRUE(Image::fromFile("").isNull());
    // A device that takes no byte, nor a folder that is not there, is no picture written.
    EXPECT_FALSE(src.writePng("/dev/full"));
    EXPECT_FALSE(src.writePng((dir / "no" / "pin.png").string()));
    std::filesystem::remove_all(dir);
}

TEST(ImageTest, TexelsTakeTheHighFourBitsOfEachChannel) {
    struct Case {
        uint8_t r, g, b, a;
        uint16_t texel;
    };
    // Red lands in the top four bits and alpha in the lowest: 0x12, 0x34, 0x56, 0x78 give 0x1357.
    // Low bits are cut off, not rounded, so 0x0F becomes 0.
    const Case cases[] = {
        {255, 255, 255, 255, 0xFFFF}, {255, 0, 0, 255, 0xF00F}, {0x12, 0x34, 0x56, 0x78, 0x1357}, {0x0F, 0x0F, 0x0F, 0x0F, 0x0000}};
    std::vector<uint8_t> px;
    for (const Case& c : cases) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    const std::vector<uint16_t> t = convertRGBA8888ToRGBA4444(px.data(), 2, 2);
    ASSERT_EQ(t.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(t[i], cases[i].texel) << i;
    EXPECT_TRUE(convertRGBA8888ToRGBA4444(nullptr, 2, 2).empty());
    EXPECT_TRUE(convertRGBA8888ToRGBA4444(px.data(), 0, 2).empty());
}

TEST(ImageTest, TextIsMeasuredInThePinnedCjkFont) {
    ASSERT_TRUE(startText());
    EXPECT_NE(systemFontFamily().find("WenQuanYi"), std::string::npos) << systemFontFamily();
    const Font f = Font::systemFont(20);
    const Size one = f.sizeOfText("中");
    // A CJK character is one em wide.
    EXPECT_NEAR(one.width, 20.0, 0.5);
    EXPECT_NEAR(f.sizeOfText("中文道路").width, 4 * one.width, 0.01);
    EXPECT_LT(f.sizeOfText("ab").width, f.sizeOfText("中文").width);
    EXPECT_GT(one.height, 19.0);
    EXPECT_DOUBLE_EQ(f.lineHeight(), one.height);
    EXPECT_EQ(f.sizeOfText("").width, 0.0);
    EXPECT_EQ(f.sizeOfText("").height, 0.0);
    EXPECT_NEAR(Font::systemFont(40).sizeOfText("中").width, 40.0, 0.5);
}

}  // namespace
