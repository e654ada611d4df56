/*
 * Paints repeating line patterns into small bitmaps on the CPU and keeps them per line type and
 * draw mode. The constructor paints all of them for modes 0 and 1 in one pass; nothing is painted
 * later, so a pattern that fails then stays absent. Lookups take the current draw mode at each
 * call, so a switch between day and night needs no repainting. The returned pointers stay owned by
 * the manager.
 */
#include "map/shader/LineTextureMng.h"

#include "map/grid/ViewLibrary.h"
#include "map/style/DrawParaInterface.h"
#include "map/style/LinePattern.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

// Wider than any pattern a style means; also keeps the canvas small.
constexpr int32_t kMaxTextureWidth = 4096;
// The colours are looked up at this one scale, since a texture is painted once and serves every
// scale drawn.
constexpr int32_t kStyleMapScale = 10;

}  // namespace

LineTextureMng& LineTextureMng::instance() {
    static LineTextureMng mng;
    return mng;
}

LineTextureMng::LineTextureMng() {
    makeAllTypeLineTexture(0);
    makeAllTypeLineTexture(1);
}

std::map<int, std::unique_ptr<TextureData>>* LineTextureMng::dictionaryOf(int32_t lineType) {
    switch (lineType) {
        case kRailway: return &railwayTexture;
        case kNoteDeterminedInternationalBoundary: return &noteDeterminedInternationalBoundary;
        case kProvincialBoundary: return &provincialBoundary;
        case kSpecificBoundary: return &specificBoundary;
        default: return nullptr;
    }
}

void LineTextureMng::makeAllTypeLineTexture(int drawMode) {
    for (int32_t type : {kRailway, kNoteDeterminedInternationalBoundary, kProvincialBoundary, kSpecificBoundary}) {
        const LineTypePara* pattern = DrawParaInterface::getLineTypePara(type);
        if (!pattern) continue;  // the style tables lack it: lines of this kind draw no pattern
        PolylineDrawInfo colours;
        DrawParaInterface::getPolylinePara_mapScale_drawPara_dayFlag(type, kStyleMapScale, &colours, drawMode);
        std::unique_ptr<TextureData> texture = makeLineTexture(*pattern, colours);
        // The dictionary is never null here, as the loop's four types are the cases of
        // dictionaryOf; a type added to only one of the two would break that.
        if (texture) (*dictionaryOf(type))[drawMode] = std::move(texture);
    }
}

TextureData* LineTextureMng::getLineTextureData(int32_t lineType) {
    auto* dictionary = dictionaryOf(lineType);
    if (!dictionary) return nullptr;
    // A draw mode other than 0 or 1 has no entry, so it gives nullptr like a missing pattern.
    const auto it = dictionary->find(DrawParaInterface::getMapViewDrawMode());
    return it == dictionary->end() ? nullptr : it->second.get();
}

int32_t LineTextureMng::getLineTextureWidth(int32_t lineType) {
    const TextureData* texture = getLineTextureData(lineType);
    return texture ? texture->iWidth : 0;
}

std::unique_ptr<TextureData> LineTextureMng::makeLineTexture(const LineTypePara& pattern,
                                                             const PolylineDrawInfo& colours) {
    using namespace pellox::gfx;
    const int32_t length = LinePattern_GetLength(pattern);
    // This also guards the division by length below.
    if (length <= 0) return nullptr;
    const int32_t width = ViewLibrary::Pow2(length);
    if (width > kMaxTextureWidth) return nullptr;
    const int32_t height = kTextureHeight;

    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    std::unique_ptr<GraphicsContext> context =
        GraphicsContext::createBitmap(rgba.data(), width, height, static_cast<size_t>(width) * 4);
    if (!context) return nullptr;
    // Flips the y axis, so y becomes height - y. The painted band from 2 to 14 of 16 is symmetric
    // and lands on the same rows either way.
    context->translateCTM(0, height);
    context->scaleCTM(1, -1);

    const PolylineDrawEntry& border = colours.stDrawInfo[0];
    const PolylineDrawEntry& face = colours.stDrawInfo[1];
    // The border goes first and the face over it, so the border shows in the gaps and in the two
    // rows at each edge. Without a border those pixels stay zero from the buffer's initial fill.
    if (border.iDrawFlag) {
        context->setFillColor(Color::rgb(border.iColor));
        context->fillRect(Rect(0, 0, width, height));
    }
    context->setFillColor(Color::rgb(face.iColor));
    // The pattern is stretched to the texture width, which is the repeat the line layers
    // lay their texture coordinates out by.
    const int count = std::min(pattern.iDrawSegmentCnt, kLineTypeMaxSegments);
    double x = 0.0;
    for (int i = 0; i < count; ++i) {
        const LineTypeSegment& segment = pattern.pstDrawMode[i];
        // With length 52 and width 64, a segment 26 wide ends at 26 * 64 / 52 = 32.
        const double end = x + static_cast<double>(segment.fDrawWidth) * width / length;
        if (segment.bIsDraw) context->fillRect(Rect(x, 2, end - x, 12));
        // The next segment starts on a whole pixel: after an end at 10.7 it starts at 10.
        x = static_cast<double>(static_cast<int64_t>(end));
    }
    // The context draws into rgba, so it is released before the pixels are converted and while the
    // buffer still exists.
    context.reset();

    auto texture = std::make_unique<TextureData>();
    texture->iWidth = width;
    texture->iHeight = height;
    texture->textureData = ViewLibrary::coverRGB8888ToRGB4444_width_height(rgba.data(), width, height);
    texture->iTextureSize = width * height * 2;
    return texture;
}
