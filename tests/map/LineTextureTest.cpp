// Pattern textures of the patterned line kinds: the pattern stretched to a power-of-two
// width, the face colour on drawn segments between rows 2 and 14, the border elsewhere.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "map/shader/LineTextureMng.h"
#include "map/style/DrawParaInterface.h"
#include "map/style/LinePattern.h"

namespace {

LineTypePara pattern(std::initializer_list<std::pair<float, int>> segments) {
    LineTypePara p;
    for (auto [width, drawn] : segments) {
        p.pstDrawMode[p.iDrawSegmentCnt].fDrawWidth = width;
        p.pstDrawMode[p.iDrawSegmentCnt].bIsDraw = static_cast<uint8_t>(drawn);
        ++p.iDrawSegmentCnt;
    }
    return p;
}

PolylineDrawInfo colours(bool borderDrawn) {
    PolylineDrawInfo info;
    info.stDrawInfo[0] = {borderDrawn ? 1 : 0, 2.0f, 0x3366CC};
    info.stDrawInfo[1] = {1, 1.0f, 0xFFCC00};
    return info;
}

// 4-4-4-4 texels of opaque 0xRRGGBB.
constexpr uint16_t kBorder = 0x36CF, kFace = 0xFC0F;

uint16_t texel(const TextureData& t, int x, int y) {
    return t.textureData[static_cast<size_t>(y) * t.iWidth + x];
}

TEST(LineTextureTest, ADashedPatternIsFaceOnItsDashesAndBorderElsewhere) {
    // 10.6 + 10.6 sums to 20 whole pixels; the texture is 32 wide, each segment 16.96.
    const auto texture = LineTextureMng::makeLineTexture(pattern({{10.6f, 1}, {10.6f, 0}}), colours(true));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->iWidth, 32);
    EXPECT_EQ(texture->iHeight, 16);
    EXPECT_EQ(texture->iTextureSize, 32 * 16 * 2);
    ASSERT_EQ(texture->textureData.size(), 32u * 16u);
    EXPECT_EQ(texture->textureIndex, 0u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (x == 16) continue;  // the dash ends 0.96 into this column
            const bool face = x < 16 && y >= 2 && y < 14;
            EXPECT_EQ(texel(*texture, x, y), face ? kFace : kBorder) << x << ", " << y;
        }
    }
}

TEST(LineTextureTest, WithoutABorderOnlyTheDashesArePainted) {
    // 4 + 2 + 4 + 6 = 16: the pattern fills the texture exactly.
    const auto texture =
        LineTextureMng::makeLineTexture(pattern({{4, 1}, {2, 0}, {4, 1}, {6, 0}}), colours(false));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->iWidth, 16);
    for (int x = 0; x < 16; ++x) {
        const bool dash = x < 4 || (x >= 6 && x < 10);
        EXPECT_EQ(texel(*texture, x, 8), dash ? kFace : 0) << x;
        EXPECT_EQ(texel(*texture, x, 0), 0) << x;
        EXPECT_EQ(texel(*texture, x, 15), 0) << x;
    }
}

TEST(LineTextureTest, PatternsWithoutLengthGiveNoTexture) {
    EXPECT_EQ(LineTextureMng::makeLineTexture(pattern({}), colours(true)), nullptr);
    EXPECT_EQ(LineTextureMng::makeLineTexture(pattern({{0.4f, 1}, {0.4f, 0}}), colours(true)), nullptr);
    EXPECT_EQ(LineTextureMng::makeLineTexture(pattern({{-8, 1}}), colours(true)), nullptr);
    EXPECT_EQ(LineTextureMng::makeLineTexture(pattern({{1e6f, 1}}), colours(true)), nullptr);
}

TEST(LineTextureTest, TheManagerHoldsADayAndANightTextureOfEachPatternedKind) {
    LineTextureMng& mng = LineTextureMng::instance();
    EXPECT_EQ(mng.getLineTextureData(12), nullptr);
    EXPECT_EQ(mng.getLineTextureWidth(12), 0);
    for (int32_t type : {41, 9, 10, 11}) {
        SCOPED_TRACE(type);
        DrawParaInterface::setMapViewDrawMode(0);
        TextureData* day = mng.getLineTextureData(type);
        DrawParaInterface::setMapViewDrawMode(1);
        TextureData* night = mng.getLineTextureData(type);
        DrawParaInterface::setMapViewDrawMode(0);
        ASSERT_NE(day, nullptr);
        ASSERT_NE(night, nullptr);
        EXPECT_NE(day, night);
        // The line layers lay their texture coordinates out by the same width.
        EXPECT_EQ(mng.getLineTextureWidth(type), LinePattern_GetTextureWidth(type));
        EXPECT_EQ(day->iWidth, night->iWidth);
        // The first segment of every kind is a dash: its middle row has the face colour.
        for (auto [texture, mode] : {std::pair{day, 0}, std::pair{night, 1}}) {
            PolylineDrawInfo style;
            DrawParaInterface::getPolylinePara_mapScale_drawPara_dayFlag(type, 10, &style, mode);
            const uint32_t c = style.stDrawInfo[1].iColor;
            const uint16_t face = static_cast<uint16_t>(((c >> 20) & 0xF) << 12 | ((c >> 12) & 0xF) << 8 |
                                                        ((c >> 4) & 0xF) << 4 | 0xF);
            EXPECT_EQ(texel(*texture, 0, 8), face) << mode;
        }
    }
}

}  // namespace
