// The tile drawn over a block whose data have not arrived yet: one 256 x 256 picture of
// the bundle ("Tarvane_Background.png", the picture of icon kind 0xD001) stretched over
// the block with the point program. Made on first use and kept; its GL texture is made
// again in a new GL context. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "map/grid/BlockID.h"
#include "map/shader/ShaderDrawPar.h"

class MapPlaceholderTile {
  public:
    static constexpr const char* kPictureName = "Tarvane_Background.png";
    static constexpr uint32_t kIconKind = 0xD001;
    static constexpr int kSize = 256;

    // Draws the tile over the block, with the point program in use and its view uniforms
    // loaded; leaves the program's centre relative to the block. False when there is no
    // picture to draw.
    bool draw(const MapDrawPar& par, const BlockID& block);
    bool hasPicture();

  private:
    bool load();

    bool loaded_ = false;
    std::vector<uint16_t> texels_;  // 4-4-4-4, rows top first
    uint32_t textureName_ = 0;
    uint64_t textureContext_ = 0;
};
