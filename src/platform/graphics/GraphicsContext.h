// A drawing context: a current path built in user space, and a stack of graphics states
// (the transform from user space to the device). Points added to the path are mapped by
// the transform in force when they are added.
#pragma once

#include <memory>

#include "platform/graphics/GraphicsTypes.h"

namespace pellox::gfx {

class GraphicsContext {
public:
    GraphicsContext();
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Graphics state
    void saveGState();
    void restoreGState();  // an unbalanced restore is ignored
    void translateCTM(double tx, double ty);
    void scaleCTM(double sx, double sy);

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

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellox::gfx
