// What a view's custom drawing paints on: its own bounds in points, origin top left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace pellox::ui {

enum class TextAlignment { Left, Center, Right };

class Canvas {
public:
    void fillRect(const Rect& r, const Color& c);
    void strokeRect(const Rect& r, const Color& c, double lineWidth = 1.0);
    void fillRoundedRect(const Rect& r, double radius, const Color& c);
    void strokeRoundedRect(const Rect& r, double radius, const Color& c, double lineWidth = 1.0);
    // A vertical gradient from the top colour to the bottom colour (bars, highlighted rows).
    void fillVerticalGradient(const Rect& r, const Color& top, const Color& bottom, double radius = 0);
    void fillEllipse(const Rect& r, const Color& c);
    void strokeEllipse(const Rect& r, const Color& c, double lineWidth = 1.0);
    void drawLine(const Point& a, const Point& b, const Color& c, double lineWidth = 1.0);
    void drawPolyline(const std::vector<Point>& points, const Color& c, double lineWidth = 1.0);
    void fillPolygon(const std::vector<Point>& points, const Color& c);
    // Stretchable images draw their caps unscaled.
    void drawImage(const Image& image, const Rect& r);
    // Text in one line (numberOfLines 1, cut with an ellipsis) or wrapped (0: any number
    // of lines, n: at most n), centred vertically in r. A centred text (a title) breaks
    // into even lines unless `filled`: then, as every other text, each line takes what fits.
    void drawText(const std::string& text, const Rect& r, const Font& font, const Color& c,
                  TextAlignment alignment = TextAlignment::Left, int numberOfLines = 1, bool filled = false);

    void save();
    void restore();
    void translate(double dx, double dy);
    void rotate(double radians);
    void scale(double sx, double sy);
    void multiplyAlpha(double alpha);
    void clipToRect(const Rect& r);

    struct Impl;
    struct Access;  // the layer's own drawing code reaches the painter through it
    explicit Canvas(Impl* impl) : impl_(impl) {}

private:
    friend struct Access;
    Impl* impl_;  // owned by whoever paints
};

}  // namespace pellox::ui
