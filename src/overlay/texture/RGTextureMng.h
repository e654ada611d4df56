// The atlas of route guidance bubbles: start and destination pins, walk, ride and stop
// badges, and the manoeuvre arrows inside the bubble icon.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "overlay/texture/StandingBubbleAtlas.h"

class RGTextureMng : public StandingBubbleAtlas {
  public:
    // The shared instance; its atlas is drawn on first use (main thread, icon file loaded).
    static RGTextureMng& Instance();

    // The 20 guidance kinds in atlas order.
    static const std::vector<uint32_t>& allKinds();
    // Whether the kind is drawn inside the bubble icon: all but the start and destination
    // pins (0xC0100000 to 0xC0100002) and the bus stop (0xC0100007).
    static bool bIsIconCompose(uint32_t kind);
    static std::shared_ptr<PointGraphicData> makeAllKindEeyeTexture();
    static OverlayKindTable makeVertexIndexByAllKind();

    const std::shared_ptr<PointGraphicData>& RGTexture() const { return atlas_; }
    const OverlayKindTable& dicRGVertexIndex() const { return table_; }

  private:
    RGTextureMng();
};
