// Texture atlases of overlay icons. Each family of overlay icons is drawn once into an
// atlas (a point layer whose items are one bubble item per icon kind, one quad each); a
// group of that family is laid out on the atlas: one quad per overlay, whose texture
// coordinates are copied from the atlas entry of its kind, and the atlas's pixels shared.
// The operations are class-level, for the atlas managers of each family.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class PointGraphicData;
class TxtGraphicData;
struct SubTxtData;

// Icon kind -> offset of the kind's texture coordinates in the atlas (8 x its entry).
using OverlayKindTable = std::map<uint32_t, int32_t>;

class TextureMngBase {
  public:
    // Rows at most this wide; an atlas of one row is as wide as the power of two it needs.
    static constexpr int kAtlasRowWidth = 512;
    // The inner (category) icon stands this many pixels above the outer icon's lower edge.
    static constexpr int kInnerIconLift = 3;

    // 4 vertices per item, at most as many items as 16-bit indices reach.
    static void calcVertexCnt(PointGraphicData& graphic);
    // The atlas size from each item's first part, packed in rows.
    static void calcTextureSize(PointGraphicData& atlas);
    // Draws each item's icon (and the icon of its graphic kind inside it) into the atlas,
    // records the texture coordinates and keeps the pixels, shared, as RGBA4444.
    static void makeTexture(PointGraphicData& atlas);
    // A group on an atlas: each item's quad at its first part's point, its corners from
    // the first part's size (standing upright), six indices per item.
    static void makeVertexData(PointGraphicData& graphic);
    static void makeOffsetData(PointGraphicData& graphic);
    static void makeVertexIndex(PointGraphicData& graphic);
    // Each item's 8 texture coordinates from the atlas entry of its graphic kind (else of
    // its kind; the first entry for a kind the table lacks); the atlas's size and pixels.
    static void makeTextureVertex_textureData_vertexIndex(PointGraphicData& graphic, const PointGraphicData& atlas,
                                                          const OverlayKindTable& table);
    // The kind's offset, 0 when the table lacks it.
    static int32_t getTextureDataIndex_dicOverlayVertexIndex(uint32_t kind, const OverlayKindTable& table);
    // The first part of the kind's atlas item (of the first item when the table lacks the
    // kind), measured; null for an empty atlas.
    static std::shared_ptr<const SubTxtData> getTextureSubDataByKind_textureData_vertexIndex(
        uint32_t kind, const PointGraphicData& atlas, const OverlayKindTable& table);

    // What every atlas manager does once: the atlas of the items (one per kind, shared
    // flag set, vertex count, size, texture), and the table of kind i -> 8 x i (a kind
    // listed twice keeps its later i).
    static std::shared_ptr<PointGraphicData> makeAtlas(std::vector<std::shared_ptr<TxtGraphicData>> items);
    static OverlayKindTable makeKindTable(const std::vector<uint32_t>& kinds);
    // Lays a group out on an atlas: vertex count, texture coordinates, vertices, offsets,
    // indices. The group shares the atlas's pixels.
    static void analysis(PointGraphicData& group, const PointGraphicData& atlas, const OverlayKindTable& table);

    // The number of quads of a graphic laid out on an atlas.
    static size_t quadCount(const PointGraphicData& graphic);
};
