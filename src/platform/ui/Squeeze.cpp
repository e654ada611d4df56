/*
 * Narrows a picture along x with integer weights. squeezeX first builds a table with one entry per
 * result column, then applies it to every row, as the weights do not depend on y. spread and
 * gather let one 64-bit multiplication weight all four channels of a pixel.
 */
#include "platform/ui/Squeeze.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pellox::ui {
namespace {

// Red, blue, green and alpha in four 16-bit lanes, where a weight up to 256 fits.
uint64_t spread(uint32_t p) {
    const uint64_t x = p;
    // 0xAABBCCDD becomes 0x00AA00CC00BB00DD, leaving a free byte above each channel.
    return (x | (x << 24)) & 0x00FF00FF00FF00FFull;
}

// Undoes spread after weighting, rounding each lane to nearest. With weights adding up to at most
// 256, a lane reaches 255 * 256 + 128 = 65408, so nothing carries into its neighbour.
uint32_t gather(uint64_t lanes) {
    const uint64_t x = ((lanes + 0x0080008000800080ull) >> 8) & 0x00FF00FF00FF00FFull;
    return static_cast<uint32_t>(x | (x >> 24));
}

}  // namespace

gfx::Image squeezeX(const gfx::Image& src, double left, double width) {
    if (src.isNull() || !std::isfinite(left) || !std::isfinite(width) || left < 0 || left >= 1 || width <= 0)
        return {};
    const int sw = src.pixelWidth(), h = src.pixelHeight();
    const double end = left + width;
    const int ow = static_cast<int>(std::ceil(end));
    if (ow > gfx::kMaxImageSide) return {};
    const double step = width / sw;  // result pixels per source pixel
    // Per result column: the two source pixels and their weights in 1/256, which add up to
    // the part of the column that the picture covers.
    struct Tap {
        int k0, k1;
        uint32_t w0, w1;
    };
    std::vector<Tap> taps(ow);
    const auto fixed = [](double x) { return static_cast<int64_t>(std::llround(x * 256.0)); };
    for (int i = 0; i < ow; ++i) {
        const double a = std::max<double>(i, left), b = std::min<double>(i + 1, end);
        // Taking the difference of rounded edges keeps the total exact: left 0.25 and width 2 give
        // covers 192, 256 and 64, together 512.
        const uint32_t cover = static_cast<uint32_t>(std::clamp<int64_t>(fixed(b) - fixed(a), 0, 256));
        // Maps the middle of the covered part back to the source, where pixel centres lie at
        // halves. With 4 source pixels, left 0.25 and width 2, column 0 gives (0.625 - 0.25) / 0.5
        // - 0.5 = 0.25, so its cover of 192 splits into 144 for pixel 0 and 48 for pixel 1. The
        // clamp repeats the edge pixel beyond the outermost centres.
        const double u = std::clamp(((a + b) / 2 - left) / step - 0.5, 0.0, sw - 1.0);
        const int k = static_cast<int>(u);
        const uint32_t w1 = static_cast<uint32_t>(std::lround((u - k) * cover));
        // At the last source pixel k + 1 would lie past the row, so both taps use the same pixel.
        taps[i] = {k, std::min(k + 1, sw - 1), cover - w1, w1};
    }
    std::vector<uint8_t> out(static_cast<size_t>(ow) * static_cast<size_t>(h) * 4);
    const uint8_t* in = src.pixels();
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = in + static_cast<size_t>(y) * static_cast<size_t>(sw) * 4;
        uint8_t* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(ow) * 4;
        for (int i = 0; i < ow; ++i) {
            const Tap& t = taps[i];
            uint32_t p0, p1;
            std::memcpy(&p0, row + static_cast<size_t>(t.k0) * 4, 4);
            std::memcpy(&p1, row + static_cast<size_t>(t.k1) * 4, 4);
            const uint32_t q = gather(spread(p0) * t.w0 + spread(p1) * t.w1);
            std::memcpy(dst + static_cast<size_t>(i) * 4, &q, 4);
        }
    }
    return gfx::Image::fromPremultiplied(ow, h, std::move(out), src.scale());
}

}  // namespace pellox::ui
