// The atlas of the distance-measuring line's nodes, and the one group graphic that grows
// and shrinks one node at a time as the measuring tool adds and removes nodes: the first
// node, the middle nodes and the last node each with their own picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "overlay/texture/TextureMngBase.h"

class BMKOverlayBase;
class PointGraphicData;

inline constexpr uint32_t kMeasureFirstNodeKind = 0xC0100015;
inline constexpr uint32_t kMeasureMiddleNodeKind = 0xC0100016;
inline constexpr uint32_t kMeasureLastNodeKind = 0xC0100017;

class BMKOverlayTextureMng {
  public:
    // Room for this many more nodes whenever a node graphic is full.
    static constexpr size_t kNodesPerStep = 30;

    // The shared instance; its atlas is drawn on first use (main thread, icon file loaded).
    static BMKOverlayTextureMng& Instance();

    static std::shared_ptr<PointGraphicData> makeAllKindEeyeTexture();
    static OverlayKindTable makeVertexIndexByAllKind();

    // An empty node graphic on the atlas, with room for 30 nodes.
    void initGraphicData(PointGraphicData& graphic) const;
    // Room for 30 more nodes, the nodes so far kept.
    void mallocGraphicDataMemory(PointGraphicData& graphic) const;
    // The overlay's node after the others: at its coordinate, in the picture of its kind;
    // the node before it, unless it is the first, becomes a middle node.
    void addOneOverlay_overlayData(const BMKOverlayBase& overlay, PointGraphicData& graphic) const;
    // Drops the last node; of two or more left, the new last shows as the last node.
    void deleteLastOverlayData(PointGraphicData& graphic) const;
    // 8 texture coordinates from the atlas (at its offset) into the graphic (at its own).
    void fillTextureData_textureDataIndex_staticTextureIndex(PointGraphicData& graphic, size_t graphicOffset,
                                                             int32_t atlasOffset) const;
    // The number of nodes in a node graphic.
    static size_t nodeCount(const PointGraphicData& graphic) { return TextureMngBase::quadCount(graphic); }

    const std::shared_ptr<PointGraphicData>& overlayTexture() const { return overlayTexture_; }
    void setOverlayTexture(std::shared_ptr<PointGraphicData> atlas) { overlayTexture_ = std::move(atlas); }
    const OverlayKindTable& dicOverlayVertexIndex() const { return dicOverlayVertexIndex_; }
    void setDicOverlayVertexIndex(OverlayKindTable table) { dicOverlayVertexIndex_ = std::move(table); }

  private:
    BMKOverlayTextureMng();
    void giveKind(PointGraphicData& graphic, size_t node, uint32_t kind) const;

    std::shared_ptr<PointGraphicData> overlayTexture_;
    OverlayKindTable dicOverlayVertexIndex_;
};
