// Pixel conversions for textures.
#pragma once

#include <cstdint>
#include <vector>

namespace pellox::gfx {

// 16-bit texels from 4-byte pixels (red, green, blue, alpha): the high four bits of red in
// bits 12-15, green 8-11, blue 4-7, alpha 0-3, as OpenGL ES's 4-4-4-4 texel type wants.
// Empty for a null source or a size that is not positive.
std::vector<uint16_t> convertRGBA8888ToRGBA4444(const uint8_t* rgba, int width, int height);

}  // namespace pellox::gfx
