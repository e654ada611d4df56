/*
 * Turns a line's points into what drawing needs, on plain vectors, with no GL call and no state
 * kept between calls. reducePoints thins the points and mends normals with segmentNormal and
 * cornerNormal, drawRanges picks the runs that touch the view, and placeArrows stamps arrows along
 * such runs. Ranges hold indexes, so they fit only the point list they were made from.
 * uncoveredStretches stands apart: it cuts a polyline where rectangles cover it.
 */
#include "overlay/line/LineGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/geo/VecMath.h"

namespace {

constexpr int32_t kFineScaleLimit = 5000;
constexpr int32_t kMiddleScaleLimit = 50000;
// Below this the two directions at a point are taken as opposite.
constexpr double kStraightThreshold = 0.005;

// Arrow spacing and length, and the step the buffers are sized by, in pixels.
constexpr double kArrowGapPixels = 32.0;
constexpr double kArrowLengthPixels = 16.0;
// One gap and one arrow, 32 + 16. placeArrows counts its room by this step but moves along the
// line by the other two, so the three must change together.
constexpr double kArrowStepPixels = 48.0;

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

Vec2 unit(double x, double y) {
    double v[2] = {x, y};
    Vec_Normalize2d(v);
    return {v[0], v[1]};
}

int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

GeoLocation absolute(const LinePoint& p, const GeoLocation& origin) {
    return GeoLocation(clampToInt32(origin.longitude + static_cast<int64_t>(p.x)),
                       clampToInt32(origin.latitude + static_cast<int64_t>(p.y)));
}

// A point cut to whole map units.
Vec2 whole(const LinePoint& p) {
    return {std::trunc(static_cast<double>(p.x)), std::trunc(static_cast<double>(p.y))};
}

int64_t wholeLength(const Vec2& a, const Vec2& b) {
    return static_cast<int64_t>(std::hypot(b.x - a.x, b.y - a.y));
}

// The part [t0, t1] of the segment a to b along which its cross piece, halfWidth long on
// each side (the square end of a line that wide), meets the rectangle; none where it
// misses it. Worked in the segment's own axes, t along it and s across it, where the
// rectangle is a parallelogram cut to the band the cross piece sweeps.
std::optional<std::pair<double, double>> coveredPart(const LinePoint& a, const LinePoint& b, const RectF& r,
                                                     double halfWidth) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0.0) {
        // A segment of no length is under the rectangle whole or not at all.
        const bool under = a.x > r.left - halfWidth && a.x < r.right + halfWidth && a.y > r.bottom - halfWidth &&
                           a.y < r.top + halfWidth;
        return under ? std::optional(std::make_pair(0.0, 1.0)) : std::nullopt;
    }
    const double length = std::sqrt(length2);
    struct Across {
        double t, s;
    };
    const auto axes = [&](double x, double y) {
        // t is a fraction of the segment, 0 at a and 1 at b; s is a true distance in the points'
        // unit, positive to the left, so that it can be compared with halfWidth. With a (0,0) and
        // b (100,0), the corner (40,5) becomes t 0.4, s 5.
        return Across{((x - a.x) * dx + (y - a.y) * dy) / length2, ((y - a.y) * dx - (x - a.x) * dy) / length};
    };
    std::vector<Across> shape{axes(r.left, r.bottom), axes(r.right, r.bottom), axes(r.right, r.top),
                              axes(r.left, r.top)};
    // What lies on the side `side` * s <= halfWidth (Sutherland and Hodgman's clipping).
    const auto cut = [halfWidth](const std::vector<Across>& in, double side) {
        std::vector<Across> out;
        for (size_t k = 0; k < in.size(); ++k) {
            const Across& p = in[k];
            const Across& q = in[(k + 1) % in.size()];
            const double fp = side * p.s - halfWidth, fq = side * q.s - halfWidth;
            if (fp <= 0) out.push_back(p);
            if ((fp <= 0) != (fq <= 0)) {
                // The share of the way from p to q where the edge is crossed: fp -3 and fq 1 give
                // 0.75. The signs differ here, so the divisor isn't zero.
                const double u = fp / (fp - fq);
                out.push_back({p.t + u * (q.t - p.t), p.s + u * (q.s - p.s)});
            }
        }
        return out;
    };
    shape = cut(cut(shape, 1.0), -1.0);
    if (shape.empty()) return std::nullopt;
    // Starting from the reversed range 1 to 0 leaves a shape wholly beyond an end empty: corners
    // at t 1.2 and 1.5 give t0 1 and t1 1.5, cut to 1, and the test below finds nothing covered.
    double t0 = 1.0, t1 = 0.0;
    for (const Across& p : shape) {
        t0 = std::min(t0, p.t);
        t1 = std::max(t1, p.t);
    }
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, 1.0);
    if (t0 >= t1) return std::nullopt;
    return std::make_pair(t0, t1);
}

}  // namespace

namespace LineGeometry {

int thinningFactor(int32_t mapScale) {
    if (mapScale <= kFineScaleLimit) return 3;
    if (mapScale <= kMiddleScaleLimit) return 5;
    return 10;
}

LinePoint segmentNormal(const LinePoint& a, const LinePoint& b) {
    const Vec2 d = unit(double(b.x) - a.x, double(b.y) - a.y);
    return {static_cast<float>(d.y), static_cast<float>(-d.x), 0.0f};
}

// Adds the unit directions from p to its neighbours, which gives the bisector inside the bend, and
// flips it on a left turn to agree with the (dy, -dx) normals. For a (0,0), p (10,0), b (10,10)
// the sum is (-1,1), turn is -100 and the result about (0.71,-0.71), between the segment normals
// (0,-1) and (1,0).
LinePoint cornerNormal(const LinePoint& a, const LinePoint& p, const LinePoint& b) {
    const Vec2 toA = unit(double(a.x) - p.x, double(a.y) - p.y);
    const Vec2 toB = unit(double(b.x) - p.x, double(b.y) - p.y);
    const double sx = toA.x + toB.x;
    const double sy = toA.y + toB.y;
    // A nearly straight line leaves a sum close to zero, whose direction would be mostly rounding.
    if (std::fabs(sx) > kStraightThreshold || std::fabs(sy) > kStraightThreshold) {
        const Vec2 s = unit(sx, sy);
        const double turn = (double(p.y) - a.y) * (double(b.x) - a.x) - (double(p.x) - a.x) * (double(b.y) - a.y);
        const double sign = turn > 0 ? 1.0 : -1.0;
        return {static_cast<float>(sign * s.x), static_cast<float>(sign * s.y), 0.0f};
    }
    // toA points backwards, so this is (dy, -dx) of the incoming segment, the same side as above.
    return {static_cast<float>(-toA.y), static_cast<float>(toA.x), 0.0f};
}

Reduced reducePoints(const std::vector<LinePoint>& points, const std::vector<LinePoint>& normals, float lonThreshold,
                     float latThreshold) {
    Reduced out;
    const size_t n = points.size();
    if (n == 0) return out;
    const bool withNormals = normals.size() == n;
    out.points.reserve(n);
    if (withNormals) out.normals.reserve(n);
    auto keep = [&](size_t i) {
        out.points.push_back(points[i]);
        if (withNormals) out.normals.push_back(normals[i]);
    };
    keep(0);
    LinePoint last = points[0];
    bool dropped = false;
    for (size_t i = 1; i < n; ++i) {
        const bool isLast = i == n - 1;
        const auto dx = static_cast<int64_t>(double(points[i].x) - last.x);
        const auto dy = static_cast<int64_t>(double(points[i].y) - last.y);
        // The distance is cut to whole units first: with a threshold of 10, a step of 10.9 counts
        // as 10 and is dropped. The last point stays even if it lies closer.
        if (!isLast && !(std::llabs(dx) > lonThreshold || std::llabs(dy) > latThreshold)) {
            dropped = true;
            continue;
        }
        keep(i);
        const size_t at = out.points.size() - 1;
        if (dropped) {
            // Two gaps in a row share the kept point between them, which is listed once. When the
            // gap ends at the last point, only that point is listed, and the one before the gap
            // keeps its old normal.
            if (!isLast && (out.recomputed.empty() || out.recomputed.back() != at - 1)) out.recomputed.push_back(at - 1);
            out.recomputed.push_back(at);
        }
        dropped = false;
        last = points[i];
    }
    if (!withNormals) {
        out.recomputed.clear();
        return out;
    }
    const size_t m = out.points.size();
    for (const size_t i : out.recomputed) {
        if (m < 2) break;
        if (i == 0)
            out.normals[i] = segmentNormal(out.points[0], out.points[1]);
        else if (i == m - 1)
            out.normals[i] = segmentNormal(out.points[m - 2], out.points[m - 1]);
        else
            out.normals[i] = cornerNormal(out.points[i - 1], out.points[i], out.points[i + 1]);
    }
    return out;
}

// Walks the segments and holds one run open while they are visible. With six points and only
// segment 2 (points 2 to 3) visible, the run opens at point 1 and closes at k 3 with length 3 - 1
// + 1: points 1 to 3.
std::vector<LineRange> drawRanges(const std::vector<LinePoint>& points, const GeoLocation& origin,
                                  const GeoRect* rect) {
    const size_t n = points.size();
    if (n < 2) return {};
    if (n == 2 || !rect) return {LineRange{0, static_cast<uint32_t>(n)}};
    std::vector<LineRange> ranges;
    bool open = false;
    size_t start = 0;
    GeoLocation a = absolute(points[0], origin);
    for (size_t k = 0; k + 1 < n; ++k) {
        const GeoLocation b = absolute(points[k + 1], origin);
        GeoRect segment;
        GeoRect::getRect_LocationB_Rect(a, b, segment);
        const bool visible = rect->isInRect(a) || segment.rectInRect(*rect);
        if (visible) {
            if (!open) {
                open = true;
                start = k > 0 ? k - 1 : 0;
            }
            if (k + 2 == n) {
                ranges.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(n - start)});
                open = false;
            }
        } else if (open) {
            ranges.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(k - start + 1)});
            open = false;
        }
        a = b;
    }
    return ranges;
}

// At 10 units per pixel gap, length and step are 320, 160 and 480. A run of one segment 1000 long
// gets room 1000 / 480 + 1 = 3 and arrows centred at 400 and 880; then 40 are left, less than a
// gap and an arrow, and the loop stops.
std::vector<LineArrow> placeArrows(const std::vector<LinePoint>& points, const std::vector<LineRange>& ranges,
                                   double unitsPerPixel) {
    const auto step = static_cast<int64_t>(kArrowStepPixels * unitsPerPixel);
    const auto gap = static_cast<int64_t>(kArrowGapPixels * unitsPerPixel);
    const auto length = static_cast<int64_t>(kArrowLengthPixels * unitsPerPixel);
    // Finer than a 48th of a map unit per pixel there is no room to count arrows in.
    if (step <= 0) return {};
    auto pointsOf = [&](const LineRange& range) {
        const size_t end = std::min<size_t>(points.size(), size_t{range.location} + range.length);
        return std::pair<size_t, size_t>(std::min<size_t>(range.location, end), end);
    };
    int64_t room = 0;
    for (const LineRange& range : ranges) {
        const auto [first, end] = pointsOf(range);
        int64_t sum = 0;
        for (size_t i = first; i + 1 < end; ++i) sum += wholeLength(whole(points[i]), whole(points[i + 1]));
        room += sum / step;
    }
    ++room;

    std::vector<LineArrow> arrows;
    for (const LineRange& range : ranges) {
        const auto [first, end] = pointsOf(range);
        int64_t g = gap;
        int64_t carried = 0;
        for (size_t i = first; i + 1 < end; ++i) {
            const Vec2 p1 = whole(points[i]);
            const Vec2 p2 = whole(points[i + 1]);
            int64_t r = wholeLength(p1, p2) + carried;
            const double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
            if (gap + length < r && len > 0) {
                g = std::max<int64_t>(g, 0);
                const Vec2 d{(p2.x - p1.x) / len, (p2.y - p1.y) / len};
                int64_t h = g + length - length / 2;
                do {
                    // The sizes are cut to whole units one by one, so at 1.05 units per pixel gap
                    // and length make 33 + 16 = 49 against a step of 50; the room then limits the
                    // count.
                    if (static_cast<int64_t>(arrows.size()) < room) {
                        arrows.push_back({static_cast<float>(std::trunc(p1.x + d.x * double(h))),
                                          static_cast<float>(std::trunc(p1.y + d.y * double(h))), d.x, d.y});
                    }
                    r -= carried + g + length;
                    carried = 0;
                    g = gap;
                    h += gap + length;
                } while (gap + length < r);
            }
            g -= r;
            carried = r;
        }
    }
    return arrows;
}

std::vector<LineStretch> uncoveredStretches(const std::vector<LinePoint>& points, const std::vector<RectF>& rects,
                                            float halfWidth, float margin) {
    std::vector<LineStretch> stretches;
    if (points.size() < 2) return stretches;
    std::vector<std::pair<double, double>> covered;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        covered.clear();
        for (const RectF& r : rects) {
            const RectF grown{r.left - margin, r.bottom - margin, r.right + margin, r.top + margin};
            if (const auto part = coveredPart(points[i], points[i + 1], grown, halfWidth)) covered.push_back(*part);
        }
        // Sorted by start, the parts can be swept once: 0.2 to 0.5 and 0.4 to 0.7 leave 0 to 0.2
        // and 0.7 to 1, the piece from 0.5 to 0.4 being empty.
        std::sort(covered.begin(), covered.end());
        // What the covered parts leave of [0, 1], joined to the stretch before where it
        // runs on from the segment before.
        double at = 0.0;
        const auto leave = [&](double from, double to) {
            if (to <= from) return;
            LineStretch* open = stretches.empty() ? nullptr : &stretches.back();
            // Exact comparison works because an untouched end is the literal 0.0 or 1.0, not a
            // calculated value: three clear segments in a row become one stretch, first 0, last 2.
            if (open && from == 0.0 && open->last + 1 == i && open->to == 1.0) {
                open->last = i;
                open->to = to;
            } else {
                stretches.push_back({i, from, i, to});
            }
        };
        for (const auto& [from, to] : covered) {
            leave(at, from);
            // The larger of the two, so that a part lying inside an earlier one doesn't move the
            // start back.
            at = std::max(at, to);
        }
        leave(at, 1.0);
    }
    return stretches;
}

}  // namespace LineGeometry
