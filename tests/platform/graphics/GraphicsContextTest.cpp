#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/graphics/GraphicsContext.h"

namespace {

using pellox::gfx::GraphicsContext;
using pellox::gfx::Point;
using pellox::gfx::Rect;

void expectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.origin.x, x, 1e-6);
    EXPECT_NEAR(r.origin.y, y, 1e-6);
    EXPECT_NEAR(r.size.width, w, 1e-6);
    EXPECT_NEAR(r.size.height, h, 1e-6);
}

TEST(GraphicsContextTest, ArcToPointIsTangentToBothLegs) {
    GraphicsContext c;
    EXPECT_TRUE(c.isPathEmpty());
    c.moveToPoint(0, 0);
    c.addArcToPoint(10, 0, 10, 10, 4);
    // Ends where the arc meets the second leg; never overshoots the corner.
    EXPECT_NEAR(c.currentPoint().x, 10, 1e-9);
    EXPECT_NEAR(c.currentPoint().y, 4, 1e-9);
    expectRect(c.pathBoundingBox(), 0, 0, 10, 4);
    // Closed, the region holds the arc's inside and not the cut-off corner.
    c.addLineToPoint(0, 4);
    c.closePath();
    EXPECT_TRUE(c.pathContainsPoint(Point{6 + 4 * std::cos(-std::numbers::pi / 4) - 0.05, 4 + 4 * std::sin(-std::numbers::pi / 4) + 0.05}));
    EXPECT_FALSE(c.pathContainsPoint(Point{9.8, 0.2}));

    // Collinear legs or a zero radius give a line to the corner; no current point, a move.
    GraphicsContext d;
    d.addArcToPoint(3, 3, 9, 9, 1);
    d.addArcToPoint(5, 5, 8, 8, 1);
    EXPECT_NEAR(d.currentPoint().x, 5, 1e-9);
    d.addArcToPoint(5, 9, 0, 9, 0);
    EXPECT_NEAR(d.currentPoint().y, 9, 1e-9);
    d.beginPath();
    EXPECT_TRUE(d.isPathEmpty());
}

TEST(GraphicsContextTest, PointsAreMappedByTheTransformInForce) {
    GraphicsContext c;
    c.restoreGState();  // unbalanced: ignored
    c.saveGState();
    c.translateCTM(5, 5);
    c.scaleCTM(2, 3);
    c.moveToPoint(1, 1);  // (7, 8) on the device
    c.restoreGState();
    c.addLineToPoint(0, 0);
    EXPECT_NEAR(c.currentPoint().x, 0, 1e-9);
    expectRect(c.pathBoundingBox(), 0, 0, 7, 8);

    // A rectangle with negative size is normalised.
    GraphicsContext r;
    r.addRect(Rect(10, 10, -4, -6));
    expectRect(r.pathBoundingBox(), 6, 4, 4, 6);
    EXPECT_TRUE(r.pathContainsPoint(Point{8, 7}));
}

}  // namespace
