// The geometry of route and track lines, apart from GL: thinning a line's points for a
// map scale with the normals mended at the gaps, the runs of points a view needs, and the
// direction arrows stamped along those runs. Positions are map units (1/2560 arc-second)
// from the line's origin, as floats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"
#include "map/grid/RectF.h"

struct LinePoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A run of consecutive reduced points to be drawn.
struct LineRange {
    uint32_t location = 0;
    uint32_t length = 0;
    bool operator==(const LineRange&) const = default;
};

// One direction arrow: its centre (whole map units from the origin) and the unit
// direction of the line there.
struct LineArrow {
    float x = 0.0f;
    float y = 0.0f;
    double dx = 0.0;
    double dy = 0.0;
};

// A stretch of a polyline: from `from` of the way along segment `first` (0 at its start
// point, 1 at its end), through the points between, to `to` of the way along segment `last`.
struct LineStretch {
    size_t first = 0;
    double from = 0.0;
    size_t last = 0;
    double to = 1.0;
    bool operator==(const LineStretch&) const = default;
};

namespace LineGeometry {

// How many pixels of the scale a point must lie from the last one kept: 3 up to scale
// 5000, 5 up to 50000, 10 beyond.
int thinningFactor(int32_t mapScale);

struct Reduced {
    std::vector<LinePoint> points;
    std::vector<LinePoint> normals;   // empty when the line has none
    std::vector<size_t> recomputed;  // reduced indexes whose normals were made anew
};
// Keeps the first and the last point, and every point whose truncated distance from the
// last kept one passes a threshold on either axis. The points on both sides of each gap
// get normals from their reduced neighbours (the last point: only its own); the others
// keep theirs. normals is empty or holds one per point.
Reduced reducePoints(const std::vector<LinePoint>& points, const std::vector<LinePoint>& normals, float lonThreshold,
                     float latThreshold);

// The unit normal (dy, -dx) of the segment a to b.
LinePoint segmentNormal(const LinePoint& a, const LinePoint& b);
// The unit normal at p between a (before) and b (after): the bisector, turned to the side
// of the segment normals; the segment's normal where the line runs straight on.
LinePoint cornerNormal(const LinePoint& a, const LinePoint& p, const LinePoint& b);

// The runs of points whose segments touch the rectangle (absolute map units): each run
// begins one point before its first touching segment and ends at the point after its last.
// Two points always make one run; without a rectangle every point is in one run.
std::vector<LineRange> drawRanges(const std::vector<LinePoint>& points, const GeoLocation& origin,
                                  const GeoRect* rect);

// Arrows along the runs, at unitsPerPixel map units per pixel: 16 pixels long with 32
// pixels between them, each run on its own; at most one more than the runs' lengths
// hold 48-pixel steps.
std::vector<LineArrow> placeArrows(const std::vector<LinePoint>& points, const std::vector<LineRange>& ranges,
                                   double unitsPerPixel);

// The stretches of a polyline drawn halfWidth wide on each side of its points, with square
// ends, that keep clear of every rectangle grown by margin on each side, in order; points
// and rectangles in one plane. A line clear of them all is one stretch, from 0 of its first
// segment to 1 of its last; fewer than two points make none.
std::vector<LineStretch> uncoveredStretches(const std::vector<LinePoint>& points, const std::vector<RectF>& rects,
                                            float halfWidth, float margin);

}  // namespace LineGeometry
