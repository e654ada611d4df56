// The atlas of search-result bubbles: the bubble icon with the result's POI class icon
// inside, one entry per class the search shows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "overlay/texture/StandingBubbleAtlas.h"

class SrcTextureMng : public StandingBubbleAtlas {
  public:
    // The shared instance; its atlas is drawn on first use (main thread, icon file loaded).
    static SrcTextureMng& Instance();

    // The 119 search kinds in atlas order (0x0D17BF87 stands twice: 118 distinct).
    static const std::vector<uint32_t>& allKinds();
    static std::shared_ptr<PointGraphicData> makeAllKindSrcTexture();
    static OverlayKindTable makeVertexIndexByAllKind();

    const std::shared_ptr<PointGraphicData>& SrcTexture() const { return atlas_; }
    const OverlayKindTable& dicSrcVertexIndex() const { return table_; }

  private:
    SrcTextureMng();
};
