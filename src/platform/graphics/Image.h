// An immutable picture: premultiplied RGBA, 8 bits per channel, rows top first, with its
// scale (pixels per point). A stretchable copy keeps its left and top caps (and the
// mirrored right and bottom ones) unscaled and stretches the one-point middle. A missing
// or unreadable file gives a null image, which draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"

namespace pellox::gfx {

// Pictures and bitmaps bigger than this in either direction are refused rather than
// allocated.
inline constexpr int kMaxImageSide = 16384;

class Image {
public:
    Image() = default;

    // Copies pixels of 4 bytes (red, green, blue, alpha), rows of bytesPerRow top first;
    // straight pixels are premultiplied on the way in. Null for unusable sizes.
    static Image fromRGBA(int pixelWidth, int pixelHeight, const uint8_t* rgba, size_t bytesPerRow,
                          bool premultiplied, double scale = 1.0);
    // Takes premultiplied pixels, rows of 4 × pixelWidth bytes; null when the size is off.
    static Image fromPremultiplied(int pixelWidth, int pixelHeight, std::vector<uint8_t> pixels,
                                   double scale = 1.0);
    // The pixels of an image that no other copy still shares, for the next picture of the
    // same size to be made in; empty when another copy still shows them.
    static std::vector<uint8_t> releasePixels(Image&& image);
    // A picture file (PNG, JPEG); "@2x" before the extension gives scale 2.
    static Image fromFile(const std::string& path);
    // Picture bytes (PNG, JPEG) as they came from a server; null when they are none.
    static Image fromEncoded(const std::string& bytes);

    bool isNull() const { return !data_; }
    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const;
    Size size() const;  // points
    // Premultiplied RGBA, rows of 4 × pixelWidth bytes; nullptr for a null image.
    const uint8_t* pixels() const;
    // The stored pixel; transparent outside the picture.
    Pixel pixelAt(int x, int y) const;

    // Caps in points, held inside the picture.
    Image stretchableImage(int leftCapWidth, int topCapHeight) const;
    int leftCapWidth() const { return leftCap_; }
    int topCapHeight() const { return topCap_; }

    // False when the file did not take every byte (a short file may be left).
    bool writePng(const std::string& path) const;

    struct Data;
    const Data* data() const { return data_.get(); }

private:
    explicit Image(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    std::shared_ptr<const Data> data_;
    int leftCap_ = 0;
    int topCap_ = 0;
};

}  // namespace pellox::gfx
