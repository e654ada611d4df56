/*
 * Builds paths and keeps the graphics state behind a context. A point is mapped by the transform
 * in force as it is added and stored in device space, so a later transform moves only what comes
 * after it. Rounding a corner needs the current point in user space, which is found by mapping the
 * stored one back through the inverse. Saving and restoring cover the transform, colours and line
 * width but not the path, so a path under construction carries on across them.
 */
#include "platform/graphics/GraphicsContext.h"

#include "platform/graphics/GraphicsContextImpl.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pellox::gfx {

// The current point in today's user space; false when the transform cannot be inverted.
bool GraphicsContext::Impl::currentInUser(QPointF* out) const {
    bool invertible = false;
    const QTransform inverse = state.ctm.inverted(&invertible);
    if (!invertible)
        return false;
    *out = inverse.map(path.currentPosition());
    return true;
}

// With no current point the line becomes a move; QPainterPath would otherwise start it at (0, 0).
void GraphicsContext::Impl::lineTo(double x, double y) {
    if (!hasCurrentPoint) {
        path.moveTo(toDevice(x, y));
        hasCurrentPoint = true;
    } else {
        path.lineTo(toDevice(x, y));
    }
}

// Circular arc around (cx, cy) from angle a0 sweeping `sweep` radians, as cubic pieces
// of at most a quarter turn, mapped to the device (an affine map keeps them exact).
void GraphicsContext::Impl::arc(double cx, double cy, double r, double a0, double sweep) {
    // A sweep of 3π/4 gives ceil(1.5) = 2 pieces of 3π/8. At least one piece keeps the division
    // below valid for a sweep of 0.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2))));
    const double step = sweep / pieces;
    // Handle length as a fraction of the radius, about 0.5523 for a quarter turn. It takes the
    // sign of the step, so the handles also point the right way for a negative sweep.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double a = a0;
    for (int i = 0; i < pieces; ++i) {
        const double b = a + step;
        const double x0 = cx + r * std::cos(a), y0 = cy + r * std::sin(a);
        const double x3 = cx + r * std::cos(b), y3 = cy + r * std::sin(b);
        const QPointF c1 = toDevice(x0 - k * r * std::sin(a), y0 + k * r * std::cos(a));
        const QPointF c2 = toDevice(x3 + k * r * std::sin(b), y3 - k * r * std::cos(b));
        // The curve starts wherever the path now stands, so the caller must first bring the path
        // to the arc's start.
        path.cubicTo(c1, c2, toDevice(x3, y3));
        a = b;
    }
}

GraphicsContext::GraphicsContext() : impl_(std::make_unique<Impl>()) {}
GraphicsContext::~GraphicsContext() = default;

void GraphicsContext::saveGState() { impl_->saved.push_back(impl_->state); }

void GraphicsContext::restoreGState() {
    if (impl_->saved.empty())
        return;
    impl_->state = impl_->saved.back();
    impl_->saved.pop_back();
}

// Qt applies the left factor first, so the new step acts in today's user space: after scaling by
// 2, translating by (5, 0) shifts drawing by 10 device pixels. Scaling and rotating follow the
// same order.
void GraphicsContext::translateCTM(double tx, double ty) { impl_->state.ctm = QTransform::fromTranslate(tx, ty) * impl_->state.ctm; }

void GraphicsContext::scaleCTM(double sx, double sy) { impl_->state.ctm = QTransform::fromScale(sx, sy) * impl_->state.ctm; }

void GraphicsContext::rotateCTM(double radians) {
    QTransform r;
    r.rotateRadians(radians);
    impl_->state.ctm = r * impl_->state.ctm;
}

void GraphicsContext::setFillColor(const Color& color) { impl_->state.fill = color; }
void GraphicsContext::setStrokeColor(const Color& color) { impl_->state.stroke = color; }
void GraphicsContext::setLineWidth(double width) { impl_->state.lineWidth = width; }

void GraphicsContext::beginPath() {
    impl_->path = QPainterPath();
    // An empty QPainterPath still reports (0, 0) as its position, so only this flag tells whether
    // there is a point.
    impl_->hasCurrentPoint = false;
}

void GraphicsContext::moveToPoint(double x, double y) {
    impl_->path.moveTo(impl_->toDevice(x, y));
    impl_->hasCurrentPoint = true;
}

void GraphicsContext::addLineToPoint(double x, double y) { impl_->lineTo(x, y); }

void GraphicsContext::addArcToPoint(double x1, double y1, double x2, double y2, double radius) {
    QPointF p0;
    if (!impl_->hasCurrentPoint || !impl_->currentInUser(&p0)) {
        moveToPoint(x1, y1);
        return;
    }
    const double v1x = p0.x() - x1, v1y = p0.y() - y1;
    const double v2x = x2 - x1, v2y = y2 - y1;
    const double len1 = std::hypot(v1x, v1y), len2 = std::hypot(v2x, v2y);
    const double cross = v1x * v2y - v1y * v2x;
    // The cross product is len1 × len2 × the sine of the angle between the legs, so the limit
    // works at any scale. Legs on one line have no corner to round, and would lead to a division
    // by zero below.
    if (radius <= 0 || len1 == 0 || len2 == 0 || std::fabs(cross) < 1e-12 * len1 * len2) {
        impl_->lineTo(x1, y1);
        return;
    }
    const double u1x = v1x / len1, u1y = v1y / len1;
    const double u2x = v2x / len2, u2y = v2y / len2;
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const double theta = std::acos(std::clamp(u1x * u2x + u1y * u2y, -1.0, 1.0));
    // From (0, 0) round the corner (100, 0) toward (100, 100) with radius 10: theta is π/2, the
    // tangent length 10, the arc starts at (90, 0) around (90, 10), and a sweep of +π/2 ends it at
    // (100, 10).
    const double tangent = radius / std::tan(theta / 2);
    const double t1x = x1 + u1x * tangent, t1y = y1 + u1y * tangent;
    const double bx = u1x + u2x, by = u1y + u2y;
    const double blen = std::hypot(bx, by);
    const double centre = radius / std::sin(theta / 2);
    const double cx = x1 + bx / blen * centre, cy = y1 + by / blen * centre;
    impl_->lineTo(t1x, t1y);
    const double a0 = std::atan2(t1y - cy, t1x - cx);
    // The arc turns the short way, against the turn from the first leg to the second.
    const double sweep = (cross > 0 ? -1.0 : 1.0) * (std::numbers::pi - theta);
    impl_->arc(cx, cy, radius, a0, sweep);
}

void GraphicsContext::addRect(const Rect& rect) {
    const double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    moveToPoint(x0, y0);
    addLineToPoint(x1, y0);
    addLineToPoint(x1, y1);
    addLineToPoint(x0, y1);
    closePath();
}

void GraphicsContext::closePath() {
    // The flag stays set: the path's position is now the subpath's start, and a following line
    // begins there.
    if (impl_->hasCurrentPoint)
        impl_->path.closeSubpath();
}

// A lone move counts as an element, so the path is then not empty, unlike with
// QPainterPath::isEmpty().
bool GraphicsContext::isPathEmpty() const { return impl_->path.elementCount() == 0; }

Rect GraphicsContext::pathBoundingBox() const {
    const QRectF r = impl_->path.boundingRect();
    return Rect(r.x(), r.y(), r.width(), r.height());
}

bool GraphicsContext::pathContainsPoint(const Point& point) const {
    // A copy, because the default rule is odd-even and the query must not change the path.
    QPainterPath p = impl_->path;
    p.setFillRule(Qt::WindingFill);
    return p.contains(QPointF(point.x, point.y));
}

Point GraphicsContext::currentPoint() const {
    const QPointF c = impl_->path.currentPosition();
    return Point{c.x(), c.y()};
}

}  // namespace pellox::gfx
