// Plain geometry and colour of the drawing layer, in points.
#pragma once

#include <cstdint>

namespace pellox::gfx {

// The constructors let Point(x, y) compile where parenthesised aggregate initialisation
// does not (clang before 16).
struct Point {
    double x = 0.0;
    double y = 0.0;
    constexpr Point() = default;
    constexpr Point(double x, double y) : x(x), y(y) {}
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0.0;
    double height = 0.0;
    constexpr Size() = default;
    constexpr Size(double width, double height) : width(width), height(height) {}
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    double minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
    double minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
    double maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
    double maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
    bool operator==(const Rect&) const = default;
};

// Straight (not premultiplied) colour, each channel 0 to 1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    bool operator==(const Color&) const = default;

    // From 0xRRGGBB.
    static Color rgb(uint32_t rrggbb, float alpha = 1.0f) {
        return {static_cast<float>((rrggbb >> 16) & 0xFF) / 255.0f, static_cast<float>((rrggbb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rrggbb & 0xFF) / 255.0f, alpha};
    }
};

// One stored pixel as its four bytes: premultiplied red, green, blue, alpha.
struct Pixel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const Pixel&) const = default;
};

}  // namespace pellox::gfx
