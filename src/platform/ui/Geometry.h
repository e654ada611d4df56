// Geometry and colour of the interface layer, in points (the screen has 2 pixels per point).
#pragma once

#include <cstdint>

#include "platform/graphics/GraphicsTypes.h"

namespace pellox::ui {

using gfx::Point;
using gfx::Rect;
using gfx::Size;

inline bool rectContainsPoint(const Rect& r, const Point& p) {
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}
// Edges that only touch share no area.
inline bool rectsOverlap(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}
inline bool rectContainsRect(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}
inline Point rectCenter(const Rect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}
// What a view of that frame covers drawn at `scale` (views scale about their centres).
inline Rect scaledAboutCentre(const Rect& r, double scale) {
    const Point c = rectCenter(r);
    const Size s(r.size.width * scale, r.size.height * scale);
    return Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height);
}

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
};

using gfx::Color;

inline Color clearColor() { return {0, 0, 0, 0}; }
inline Color blackColor() { return {0, 0, 0, 1}; }
inline Color whiteColor() { return {1, 1, 1, 1}; }
inline Color grayColor(float level, float alpha = 1.0f) { return {level, level, level, alpha}; }
inline bool isClear(const Color& c) { return c.a <= 0.0f; }

// Interface orientations: 1 portrait, 2 upside down, 3 landscape right, 4 landscape left.
// A mask of supported ones has bit (1 << orientation) set for each.
inline constexpr int kOrientationPortrait = 1;
inline constexpr int kOrientationPortraitUpsideDown = 2;
inline constexpr int kOrientationLandscapeRight = 3;
inline constexpr int kOrientationLandscapeLeft = 4;
inline constexpr int kOrientationMaskPortrait = 1 << 1;
inline constexpr int kOrientationMaskAllButUpsideDown = (1 << 1) | (1 << 3) | (1 << 4);
inline bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }

}  // namespace pellox::ui
