// The pattern textures of the four patterned line kinds (railways and three kinds of
// boundary), made once for day and once for night colours from the line-type and line
// styles. The first patterned line layer that draws one uploads it and frees its pixels.
// Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "map/style/StyleRecords.h"

struct TextureData {
    uint32_t textureIndex = 0;  // the GL texture, 0 until uploaded
    int32_t iWidth = 0;         // pixels, a power of two
    int32_t iHeight = 0;
    std::vector<uint16_t> textureData;  // 4-4-4-4 texels, rows top first; freed after the upload
    int32_t iTextureSize = 0;           // bytes of the texels
};

class LineTextureMng {
  public:
    static constexpr int32_t kRailway = 41;
    static constexpr int32_t kNoteDeterminedInternationalBoundary = 9;
    static constexpr int32_t kProvincialBoundary = 10;
    static constexpr int32_t kSpecificBoundary = 11;
    static constexpr int32_t kTextureHeight = 16;

    // Made on first use with all eight textures (day, then night).
    static LineTextureMng& instance();

    // The texture of a patterned line type in the current draw mode; nullptr for another
    // type, and for a type whose style has no pattern to paint.
    TextureData* getLineTextureData(int32_t lineType);
    // Its width in pixels; 0 when there is no texture.
    int32_t getLineTextureWidth(int32_t lineType);

    // Paints one pattern: the border colour over the whole texture when the border is
    // drawn, the face colour on the drawn segments from row 2 to row 14. nullptr when the
    // pattern has no length or is too long for a texture.
    static std::unique_ptr<TextureData> makeLineTexture(const LineTypePara& pattern, const PolylineDrawInfo& colours);

  private:
    LineTextureMng();
    void makeAllTypeLineTexture(int drawMode);
    std::map<int, std::unique_ptr<TextureData>>* dictionaryOf(int32_t lineType);

    std::map<int, std::unique_ptr<TextureData>> railwayTexture;
    std::map<int, std::unique_ptr<TextureData>> noteDeterminedInternationalBoundary;
    std::map<int, std::unique_ptr<TextureData>> provincialBoundary;
    std::map<int, std::unique_ptr<TextureData>> specificBoundary;
};
