// An atlas of bubble icons whose quads stand on their anchors (centred across, the
// picture's lower edge at the anchor): the guidance and the search-result atlases. Each
// entry is either composed (the bubble icon with the entry's kind drawn inside it) or
// plain (the kind's own icon). A group laid out on it takes each item's picture from the
// entry of its graphic kind (else of its icon kind; the first entry for a kind the atlas
// lacks) and its quad size from the entry of its icon kind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "map/grid/RectF.h"
#include "overlay/texture/TextureMngBase.h"

class BMKOverlayBase;
class PointGraphicData;

// The bubble the composed entries draw their kind into.
inline constexpr uint32_t kOverlayBubbleKind = 0xC0100011;

class StandingBubbleAtlas : public TextureMngBase {
  public:
    // Fills the group's drawing data from the atlas: vertex count, texture coordinates,
    // vertices at the anchors, standing offsets, indices.
    void analysis(PointGraphicData& group) const;
    // Each item's quad from the size of its icon kind's entry (stored in its first part),
    // standing on the anchor (or where itemQuad puts it).
    void makeOffsetData(PointGraphicData& group) const;

    // The kind drawn in an overlay's bubble: its inner icon or its class.
    using GraphicKindOf = uint32_t (*)(const BMKOverlayBase& overlay);
    // One graphic on the atlas: a bubble item per overlay, in order, with its graphic kind.
    std::shared_ptr<PointGraphicData> makeGroupGraphic(const std::vector<std::shared_ptr<BMKOverlayBase>>& overlays,
                                                       GraphicKindOf graphicKind) const;
    // The key's bubble graphics made anew from the overlay manager's group of the key: one
    // graphic, empty when the key has no overlays.
    void rebuildGroup(int32_t key, GraphicKindOf graphicKind) const;

  protected:
    virtual ~StandingBubbleAtlas() = default;
    // One item's quad around its anchor: standing on it, unless an atlas places its own.
    virtual RectF itemQuad(TxtGraphicData& item) const;
    StandingBubbleAtlas(std::shared_ptr<PointGraphicData> atlas, OverlayKindTable table)
        : atlas_(std::move(atlas)), table_(std::move(table)) {}
    // The atlas of the kinds, in order.
    static std::shared_ptr<PointGraphicData> drawAtlas(const std::vector<uint32_t>& kinds,
                                                       bool (*composed)(uint32_t kind));

    std::shared_ptr<PointGraphicData> atlas_;
    OverlayKindTable table_;
};
