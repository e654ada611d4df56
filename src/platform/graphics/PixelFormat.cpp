/*
 * Packs 4-byte pixels, stored without row padding, into 16-bit texels.
 */
#include "platform/graphics/PixelFormat.h"

#include <cstddef>

namespace pellox::gfx {

std::vector<uint16_t> convertRGBA8888ToRGBA4444(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return {};
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<uint16_t> texels(count);
    for (std::size_t i = 0; i < count; ++i, rgba += 4) {
        // Low bits are cut, not rounded: FF 80 40 C0 becomes F84C.
        texels[i] = static_cast<uint16_t>(((rgba[0] & 0xF0) << 8) | ((rgba[1] & 0xF0) << 4) | (rgba[2] & 0xF0) |
                                          (rgba[3] >> 4));
    }
    return texels;
}

}  // namespace pellox::gfx
