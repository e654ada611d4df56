// A demo's picture is on the disk whole, or not at all.
#pragma once

#include <filesystem>
#include <string>

#include "platform/graphics/Image.h"

namespace demo {

// False, with nothing left at the path, when the picture did not reach the disk whole.
inline bool writePicture(const pellox::gfx::Image& image, const std::string& path) {
    if (!image.isNull() && image.writePng(path)) return true;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return false;
}

}  // namespace demo
