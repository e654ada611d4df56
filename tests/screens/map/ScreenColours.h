// Colours as the eye takes them: relative luminance and the contrast of two colours (how
// well a text reads on its ground), the CIE 1976 difference of two colours (how clearly two
// pictures tell apart), and the mean colour of a ring of an image's pixels.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace pellox::test {

inline double linearChannel(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

inline double luminance(const ui::Color& c) {
    return 0.2126 * linearChannel(c.r) + 0.7152 * linearChannel(c.g) + 0.0722 * linearChannel(c.b);
}

inline double contrast(const ui::Color& a, const ui::Color& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline double colourDifference(const ui::Color& a, const ui::Color& b) {
    const auto lab = [](const ui::Color& c, double out[3]) {
        const double r = linearChannel(c.r), g = linearChannel(c.g), b = linearChannel(c.b);
        const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                               (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
        double f[3];
        for (int i = 0; i < 3; ++i) f[i] = xyz[i] > 0.008856 ? std::cbrt(xyz[i]) : 7.787 * xyz[i] + 16.0 / 116;
        out[0] = 116 * f[1] - 16;
        out[1] = 500 * (f[0] - f[1]);
        out[2] = 200 * (f[1] - f[2]);
    };
    double p[3], q[3];
    lab(a, p);
    lab(b, q);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// The mean colour of the pixels from r0 to r1 pixels away from the pixel point (cx, cy).
inline ui::Color ringMean(const ui::Image& image, double cx, double cy, double r0, double r1) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = static_cast<int>(cy - r1); y <= static_cast<int>(cy + r1); ++y) {
        for (int x = static_cast<int>(cx - r1); x <= static_cast<int>(cx + r1); ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d < r0 || d > r1) continue;
            const ui::Color c = ui::colorAt(image, x, y);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
            ++n;
        }
    }
    if (n == 0) return {};
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n), 1};
}

}  // namespace pellox::test
