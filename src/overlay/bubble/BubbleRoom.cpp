/*
 * Finds a free place for a bubble by trial, with no state kept between calls.
 * BubbleRoom_clearAnchor widens the covered areas by the gap, stops lists the candidate x and y
 * values, and the nearest pair at which all parts fit wins.
 */
#include "overlay/bubble/BubbleRoom.h"

#include <algorithm>

using pellox::ui::Point;
using pellox::ui::Rect;

namespace {

Rect at(const Rect& part, Point anchor) {
    return Rect(part.origin.x + anchor.x, part.origin.y + anchor.y, part.size.width, part.size.height);
}

Rect grown(const Rect& r, double by) {
    return Rect(r.minX() - by, r.minY() - by, r.size.width + 2 * by, r.size.height + 2 * by);
}

// Anchor values along one axis where some part meets the room's edge or an area's side:
// the nearest place with room has each part either where it was or against one of them.
std::vector<double> stops(double from, const std::vector<Rect>& shape, const Rect& room,
                          const std::vector<Rect>& covered, bool alongX) {
    auto lo = [alongX](const Rect& r) { return alongX ? r.minX() : r.minY(); };
    auto hi = [alongX](const Rect& r) { return alongX ? r.maxX() : r.maxY(); };
    std::vector<double> out{from};
    for (const Rect& part : shape) {
        // A room starting at 4 and a part starting at -10 from its anchor give the stop 4 - (-10)
        // = 14.
        out.push_back(lo(room) - lo(part));
        out.push_back(hi(room) - hi(part));
        for (const Rect& area : covered) {
            out.push_back(hi(area) - lo(part));
            out.push_back(lo(area) - hi(part));
        }
    }
    return out;
}

}  // namespace

std::optional<Point> BubbleRoom_clearAnchor(const std::vector<Rect>& shape, Point anchor, const Rect& room,
                                            const std::vector<Rect>& covered, double gap) {
    std::vector<Rect> kept;
    kept.reserve(covered.size());
    // An area without width or height covers nothing; once grown it would block a square of twice
    // the gap.
    for (const Rect& area : covered)
        if (area.size.width != 0 && area.size.height != 0) kept.push_back(grown(area, gap));
    auto fits = [&](Point p) {
        return std::all_of(shape.begin(), shape.end(), [&](const Rect& part) {
            const Rect r = at(part, p);
            return pellox::ui::rectContainsRect(room, r) &&
                   std::none_of(kept.begin(), kept.end(), [&](const Rect& a) { return pellox::ui::rectsOverlap(r, a); });
        });
    };
    std::optional<Point> best;
    double bestDistance = 0;
    for (const double x : stops(anchor.x, shape, room, kept, true)) {
        for (const double y : stops(anchor.y, shape, room, kept, false)) {
            const double d = (x - anchor.x) * (x - anchor.x) + (y - anchor.y) * (y - anchor.y);
            // Squared distances are enough for comparing, and this cheap test spares most calls of
            // fits. The unchanged anchor is the first pair, at distance 0, so it is returned
            // exactly when it fits; of equally near places the first found stays.
            if (best && d >= bestDistance) continue;
            if (!fits(Point{x, y})) continue;
            best = Point{x, y};
            bestDistance = d;
        }
    }
    return best;
}
