// Plain geometry of the drawing layer, in points.
#pragma once

namespace pellox::gfx {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Size {
    double width = 0.0;
    double height = 0.0;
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
};

}  // namespace pellox::gfx
