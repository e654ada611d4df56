// A drawing context: a current path built in user space, a stack of graphics states (the
// transform from user space to the device, colours, line width) and, for a bitmap
// context, the pixels it draws into. Points added to the path are mapped by the transform
// in force when they are added.
//
// A bitmap context starts in the bitmap's own user space: origin at the bottom-left
// corner, y up, while its memory holds rows top first. Translating by the height and
// scaling y by -1 flips it so that y counts down from the first row. Bitmaps (drawImage)
// are drawn with their first row at the top of the rectangle in user space, so in a
// flipped context they land vertically mirrored in memory; text and interface images
// (drawText, drawImageInRect) are laid out top-down and stand upright in a flipped context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Image.h"

namespace pellox::gfx {

class GraphicsContext {
public:
    // A context without pixels: paths and transforms only, user space = device space.
    GraphicsContext();
    // Draws into caller-owned memory of premultiplied RGBA, 8 bits per channel, rows of
    // bytesPerRow top first, which must outlive the context. Null for unusable arguments.
    static std::unique_ptr<GraphicsContext> createBitmap(uint8_t* data, int width, int height,
                                                         size_t bytesPerRow);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    bool isBitmap() const;
    int bitmapWidth() const;
    int bitmapHeight() const;
    // A copy of the pixels drawn so far; null for a context without pixels.
    Image makeImage() const;

    // Graphics state
    void saveGState();
    void restoreGState();  // an unbalanced restore is ignored
    void translateCTM(double tx, double ty);
    void scaleCTM(double sx, double sy);
    void rotateCTM(double radians);  // counter-clockwise in a y-up space
    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(double width);

    // Path
    void beginPath();
    void moveToPoint(double x, double y);
    void addLineToPoint(double x, double y);
    // A line from the current point toward (x1, y1) and an arc of the radius tangent to
    // both (x1, y1)-(x2, y2) and that first line; the current point ends on the second.
    void addArcToPoint(double x1, double y1, double x2, double y2, double radius);
    void addRect(const Rect& rect);
    void closePath();

    // Path queries, in device space.
    bool isPathEmpty() const;
    Rect pathBoundingBox() const;
    bool pathContainsPoint(const Point& point) const;  // non-zero winding
    Point currentPoint() const;

    // Painting (bitmap contexts; a context without pixels only consumes the path).
    // Filling and stroking consume the current path.
    void fillPath();  // non-zero winding
    void strokePath();
    void fillRect(const Rect& rect);
    void clearRect(const Rect& rect);  // back to transparent
    // The image's first row at the rectangle's maxY, its last at minY.
    void drawImage(const Rect& rect, const Image& image);
    // The image's first row at the rectangle's minY; a stretchable image keeps its caps
    // unscaled (shrunk in proportion when the rectangle is smaller than the caps).
    void drawImageInRect(const Image& image, const Rect& rect);
    // One line of UTF-8 text with the top-left corner of its line box at the point;
    // returns the size of the line (as Font::sizeOfText).
    Size drawText(const std::string& text, const Point& topLeft, const Font& font, const Color& color);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellox::gfx
