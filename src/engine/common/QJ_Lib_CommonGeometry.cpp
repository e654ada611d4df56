// Plane geometry on float points.
#include <algorithm>
#include <cmath>

#include "engine/common/QJ_Lib_Common.h"

namespace {

constexpr double kSamePoint = 0.0001;
// Serves both as the limit below which a span or a slope difference counts as zero and as the
// nudge that keeps a slope's divisor from being zero.
constexpr double kFlat = 1e-6;
constexpr float kDefaultCrossTolerance = 0.01f;

struct Range {
    double lo;
    double hi;
    bool contains(double v) const { return lo <= v && v <= hi; }
};

// The ends may come in either order: widened(4, 1, 0.01) covers 0.99 to 4.01.
Range widened(double a, double b, double t) { return Range{std::min(a, b) - t, std::max(a, b) + t}; }

}  // namespace

double QJ_Lib_Common::calc_point_distance_endPoint(GeoPoint p, GeoPoint q) {
    // Widened to double before subtracting, so the difference is not rounded to float.
    const double dx = double(p.fX) - q.fX;
    const double dy = double(p.fY) - q.fY;
    return std::sqrt(dx * dx + dy * dy);
}

bool QJ_Lib_Common::com_points_same_cmpPoint(GeoPoint p, GeoPoint q) {
    return std::fabs(double(p.fX) - q.fX) < kSamePoint && std::fabs(double(p.fY) - q.fY) < kSamePoint;
}

// Measures the distance to the endless line first, then uses the segment's widened box to tell 0
// (on the segment) from 1 (on the line but beyond an end). Points farther off give 2 or 3 by side.
// For a = (0,0), b = (4,4) and tolerance 0.01, (2,2) gives 0 and (5,5) gives 1.
int QJ_Lib_Common::relation_point_at_line_permit_beginPoint_endpoint(GeoPoint p, float tolerance,
                                                                     GeoPoint a, GeoPoint b) {
    const double t = tolerance;
    const Range xs = widened(a.fX, b.fX, t);
    const Range ys = widened(a.fY, b.fY, t);
    const bool inRanges = xs.contains(p.fX) && ys.contains(p.fY);
    bool nearLine;
    bool firstSide;
    // A vertical segment has no finite slope, so it is handled before the division below. A
    // segment of zero length also lands here.
    if (std::fabs(double(b.fX) - a.fX) < kFlat) {
        nearLine = std::fabs(double(p.fX) - b.fX) <= t;
        firstSide = p.fX < b.fX;
    } else if (std::fabs(double(b.fY) - a.fY) < kFlat) {
        nearLine = std::fabs(double(p.fY) - a.fY) <= t;
        firstSide = p.fY < a.fY;
    } else {
        const double k = (double(b.fY) - a.fY) / (double(b.fX) - a.fX);
        const double c = a.fY - k * a.fX;
        // Foot of the perpendicular from p onto y = kx + c. With k = 1, c = 0 and p = (0,2) it is
        // (1,1), at a distance of about 1.41.
        const double footX = (p.fX + k * (p.fY - c)) / (1.0 + k * k);
        const double footY = k * footX + c;
        nearLine = std::hypot(p.fX - footX, p.fY - footY) <= t;
        firstSide = p.fY > k * p.fX + c;
    }
    if (nearLine)
        return inRanges ? 0 : 1;
    return firstSide ? 2 : 3;
}

int QJ_Lib_Common::relation_lines_cross_by_permit_line1EndPoint_line2BeginPoint_line2EndPoint_permitValue_result(
    GeoPoint p1, GeoPoint p2, GeoPoint p3, GeoPoint p4, float tolerance, GeoPoint* out) {
    GeoPoint result{};
    // Results that go through here write *out; codes 5 and 3 return directly and leave the
    // caller's point untouched.
    const auto finish = [&](int code) {
        if (out != nullptr)
            *out = result;
        return code;
    };
    if ((com_points_same_cmpPoint(p1, p3) && com_points_same_cmpPoint(p2, p4)) ||
        (com_points_same_cmpPoint(p1, p4) && com_points_same_cmpPoint(p2, p3)))
        return 5;
    // A shared end point is the crossing itself, so no slopes are needed. Identical segments must
    // be sorted out before this, or they would report 0 instead of 5.
    if (com_points_same_cmpPoint(p1, p3) || com_points_same_cmpPoint(p1, p4)) {
        result = p1;
        return finish(0);
    }
    if (com_points_same_cmpPoint(p2, p3) || com_points_same_cmpPoint(p2, p4)) {
        result = p2;
        return finish(0);
    }
    const double dx1 = double(p2.fX) - p1.fX;
    const double dy1 = double(p2.fY) - p1.fY;
    const double dx2 = double(p4.fX) - p3.fX;
    const double dy2 = double(p4.fY) - p3.fY;
    // The nudge keeps the slope finite when dx is 0; such a segment gets a huge slope, and the
    // vertical flags keep that slope out of the formulas below.
    const double k1 = dy1 / (dx1 + kFlat);
    const double k2 = dy2 / (dx2 + kFlat);
    const bool vertical1 = std::fabs(dx1) < kFlat;
    const bool vertical2 = std::fabs(dx2) < kFlat;
    if (std::fabs(k1 - k2) < kFlat || (vertical1 && vertical2)) {
        // Parallel segments may still touch or overlap on one line; then an end of the second that
        // lies on the first is reported as the crossing.
        if (relation_point_at_line_permit_beginPoint_endpoint(p3, kDefaultCrossTolerance, p1, p2) == 0) {
            result = p3;
            return finish(0);
        }
        if (relation_point_at_line_permit_beginPoint_endpoint(p4, kDefaultCrossTolerance, p1, p2) == 0) {
            result = p4;
            return finish(0);
        }
        return 3;
    }
    double x;
    double y;
    if (vertical1) {
        x = p1.fX;
        y = p3.fY + (p1.fX - p3.fX) * k2;
    } else if (vertical2) {
        x = p3.fX;
        y = p1.fY + (p3.fX - p1.fX) * k1;
    } else if (std::fabs(dy1) < kFlat) {
        x = (p1.fY - (p3.fY - p3.fX * k2)) / k2;
        y = p1.fY;
    } else if (std::fabs(dy2) < kFlat) {
        x = (p3.fY - (p1.fY - p1.fX * k1)) / k1;
        y = p3.fY;
    } else {
        // Equates the two lines' equations. (0,0)-(4,4) and (0,4)-(4,0) have slopes of about 1 and
        // -1, so x is about 4 / 2 = 2 and y about 2, giving 0. With (0,4)-(1,3) as the second
        // segment the point is the same but lies outside it, giving 4.
        x = ((p3.fY - p3.fX * k2) - (p1.fY - p1.fX * k1)) / (k1 - k2);
        y = p1.fY + k1 * (x - p1.fX);
    }
    result = GeoPoint{static_cast<float>(x), static_cast<float>(y)};
    const double t = tolerance;
    const bool inside = widened(p1.fX, p2.fX, t).contains(x) && widened(p1.fY, p2.fY, t).contains(y) &&
                        widened(p3.fX, p4.fX, t).contains(x) && widened(p3.fY, p4.fY, t).contains(y);
    return finish(inside ? 0 : 4);
}

int QJ_Lib_Common::relation_lines_cross_line1EndPoint_line2BeginPoint_line2EndPoint_result(
    GeoPoint p1, GeoPoint p2, GeoPoint p3, GeoPoint p4, GeoPoint* out) {
    return relation_lines_cross_by_permit_line1EndPoint_line2BeginPoint_line2EndPoint_permitValue_result(
        p1, p2, p3, p4, kDefaultCrossTolerance, out);
}

GeoPoint QJ_Lib_Common::calcCrossPointLineAndRect_beginPoint_endPoint(const pellox::gfx::Rect& box,
                                                                      GeoPoint begin, GeoPoint end) {
    const auto left = static_cast<float>(box.origin.x);
    const auto top = static_cast<float>(box.origin.y);
    const auto right = static_cast<float>(box.size.width);
    const auto bottom = static_cast<float>(box.size.height);
    const GeoPoint edges[4][2] = {
        {{left, bottom}, {left, top}},
        {{right, bottom}, {right, top}},
        {{left, top}, {right, top}},
        {{left, bottom}, {right, bottom}},
    };
    // The first edge hit wins, not the one nearest to begin. For a box from 0,0 to 10,10, the
    // segment (5,5)-(15,5) misses the left edge and returns (10,5) from the right one. cross is
    // read only after code 0, which has set it.
    for (const auto& edge : edges) {
        GeoPoint cross;
        if (relation_lines_cross_line1EndPoint_line2BeginPoint_line2EndPoint_result(edge[0], edge[1], begin,
                                                                                    end, &cross) == 0)
            return cross;
    }
    return end;
}

float QJ_Lib_Common::calcAngleByThreedNode_second_third(GeoPoint p1, GeoPoint p2, GeoPoint p3) {
    const double a = calc_point_distance_endPoint(p1, p2);
    const double b = calc_point_distance_endPoint(p2, p3);
    const double c = calc_point_distance_endPoint(p1, p3);
    // With p2 on top of p1 or p3 there is no angle, and the division below would be by zero.
    if (a == 0.0 || b == 0.0)
        return 0.0f;
    // Law of cosines: sides 1 and 1 with a far side of √2 give 0, so 90 degrees. The clamp catches
    // rounding just past 1 or -1, for which acos would return NaN.
    const double cosine = std::clamp((b * b + a * a - c * c) / (2.0 * a * b), -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * 57.29577951308232);
}
