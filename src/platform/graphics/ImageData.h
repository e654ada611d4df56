// Internal to the drawing layer: the shared pixels of an image.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Image.h"

namespace pellox::gfx {

struct Image::Data {
    int width = 0;
    int height = 0;
    double scale = 1.0;
    std::vector<uint8_t> pixels;  // premultiplied RGBA, rows top first, no padding
};

}  // namespace pellox::gfx
