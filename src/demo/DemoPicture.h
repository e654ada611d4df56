// A demo's picture is written when the whole of it reads back from the disk: an image
// writer may say it wrote a small file whose bytes a full disk never took.
#pragma once

#include <filesystem>
#include <string>

#include "platform/graphics/Image.h"

namespace demo {

// False, with nothing left at the path, when the picture did not reach the disk whole.
inline bool writePicture(const pellox::gfx::Image& image, const std::string& path) {
    if (!image.isNull() && image.writePng(path)) {
        const pellox::gfx::Image back = pellox::gfx::Image::fromFile(path);
        if (!back.isNull() && back.pixelWidth() == image.pixelWidth() && back.pixelHeight() == image.pixelHeight())
            return true;
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return false;
}

}  // namespace demo
