// A road name laid along its road: the centre of the road's shape, and the quad of every
// character for the current view, read from left to right or from top to bottom.
#include <bit>
#include <cmath>
#include <numbers>

#include "map/grid/ViewLibrary.h"
#include "map/labels/TxtGraphicData.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct Vec {
    double x = 0.0;
    double y = 0.0;
};

double distance(Vec a, Vec b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// a moved by d toward b; a itself when both are the same point.
Vec toward(Vec a, Vec b, double d) {
    // d is not held to the segment: more than its length would land past b. The callers below pass
    // at most that length.
    const double len = distance(a, b);
    if (len <= 0.0) return a;
    return {a.x + (b.x - a.x) * d / len, a.y + (b.y - a.y) * d / len};
}

// 1/sqrt(x) with the bit trick and one Newton step.
float fastInverseSqrt(float x) {
    const float half = 0.5f * x;
    // x must be above zero, which the caller checks. The result is off by up to about 0.2 percent,
    // so the direction built from it is only nearly of length one.
    float y = std::bit_cast<float>(0x5F3759DF - (std::bit_cast<uint32_t>(x) >> 1));
    return y * (1.5f - half * y * y);
}

// Brings an angle into 0 to 2 pi from above only; a negative one comes back unchanged, so callers
// add a turn first.
double reduceTurn(double a) {
    while (a >= 2 * kPi) a -= 2 * kPi;
    return a;
}

}  // namespace

// Angle, sine and cosine must change together, since they describe the same rotation. Label shapes
// are worked out in this unturned frame and the rotation is applied to the finished corners.
MapViewDrawPar MapLabels_Unrotated(const MapViewDrawPar& view) {
    MapViewDrawPar flat = view;
    flat.dAngle = 0.0;
    flat.anglesin = 0.0;
    flat.anglecos = 1.0;
    return flat;
}

// Finds the point halfway along the shape in two passes, one for the length and one to walk to its
// half. For (0,0), (10,0), (10,30) the half is 20: the first segment uses 10, the rest puts the
// centre at (10,10) with index 1. A single point is its own centre; empty input changes nothing.
void TxtGraphicData::calcCenterPosition_arPointY(const std::vector<int32_t>& x, const std::vector<int32_t>& y) {
    const size_t n = std::min(x.size(), y.size());
    if (n == 0) return;
    double total = 0.0;
    for (size_t i = 0; i + 1 < n; ++i) total += std::hypot(double(x[i + 1] - x[i]), double(y[i + 1] - y[i]));
    const double half = total / 2;
    int32_t cx = x[0], cy = y[0];
    iCenterIndex = 0;
    double run = 0.0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const double dx = double(x[i + 1] - x[i]), dy = double(y[i + 1] - y[i]);
        const double seg = std::hypot(dx, dy);
        if (run + seg >= half) {
            const double rest = half - run;
            const double angle = std::atan2(dy, dx);
            // The index names the point before the centre, which is where the walks in
            // calcVerticePointsOfAlongLine split.
            iCenterIndex = static_cast<int32_t>(i);
            cx = static_cast<int32_t>(x[i] + rest * std::cos(angle));
            cy = static_cast<int32_t>(y[i] + rest * std::sin(angle));
            break;
        }
        run += seg;
    }
    for (auto& p : arSubTxts) {
        if (!p) continue;
        p->sPointX = cx;
        p->sPointY = cy;
    }
}

// Gives four corners per character in unturned view pixels, which the caller still has to rotate.
// It measures half the name's length back and forward from the centre, picks the reading
// direction, then steps one character width at a time along the shape. There is no result when the
// road is too short on either side.
std::optional<std::vector<GeoPoint>> TxtGraphicData::calcVerticePointsOfAlongLine(const MapViewDrawPar& view) const {
    const size_t n = std::min(pointX.size(), pointY.size());
    // The centre index must have a shape point after it, or there is no segment to walk forward
    // on.
    if (n < 2 || arSubTxts.empty() || iCenterIndex < 0 || static_cast<size_t>(iCenterIndex) + 1 >= n)
        return std::nullopt;
    const MapViewDrawPar flat = MapLabels_Unrotated(view);
    auto pixel = [&](int32_t lon, int32_t lat) {
        const GeoPoint p = ViewLibrary::convertPointFromCoordinate_withDrawPar(lon, lat, flat);
        return Vec{p.fX, p.fY};
    };
    std::vector<Vec> shape(n);
    for (size_t i = 0; i < n; ++i) shape[i] = pixel(pointX[i], pointY[i]);
    const GeoLocation anchor = getPOIGeoPoint();
    const Vec centre = pixel(anchor.longitude, anchor.latitude);
    const double fontW = stFontInf.iFontW;
    const double halfLength = static_cast<double>(arSubTxts.size()) * fontW * 0.5;

    // Start: back from the centre through the shape points before it.
    Vec start;
    int startIndex = -1;
    {
        Vec previous = centre;
        double sum = 0.0;
        for (int k = iCenterIndex; k >= 0; --k) {
            sum += distance(previous, shape[k]);
            if (sum >= halfLength) {
                // sum already includes the whole last piece, so the excess is measured back from
                // shape[k]. With a half length of 40 and pieces of 25 and 30, the start lies 15
                // from shape[k].
                start = toward(shape[k], previous, sum - halfLength);
                startIndex = k;
                break;
            }
            previous = shape[k];
        }
        if (startIndex < 0) return std::nullopt;
    }
    // End: on from the centre through the shape points after it.
    Vec end;
    int endIndex = -1;
    {
        Vec previous = centre;
        double sum = 0.0;
        for (size_t k = static_cast<size_t>(iCenterIndex) + 1; k < n; ++k) {
            const double seg = distance(previous, shape[k]);
            if (sum + seg >= halfLength) {
                // Here sum leaves out the current piece, so the remainder is measured forward from
                // previous.
                end = toward(previous, shape[k], halfLength - sum);
                endIndex = static_cast<int>(k);
                break;
            }
            sum += seg;
            previous = shape[k];
        }
        if (endIndex < 0) return std::nullopt;
    }

    // Reading direction: between south-west (excluded) and north-east (included) by way of
    // south and east on the screen, so the name reads left to right or top to bottom.
    const double theta = std::atan2(end.y - start.y, end.x - start.x);
    // Adding pi makes due east on the screen equal to pi and keeps the sum from going negative
    // before it is reduced. A road running west in an unturned view has theta = pi, so phi becomes
    // 0 and the name is turned round.
    double phi = reduceTurn((view.dAngle < 0 ? view.dAngle + 2 * kPi : view.dAngle) + theta + kPi);
    if (phi <= kPi / 4 || phi > 5 * kPi / 4) {
        std::swap(start, end);
        std::reverse(shape.begin(), shape.end());
        // The index must again name the point before the start, now in reversed order. With n = 5
        // and endIndex = 3 the old end lay between points 2 and 3, which are now 2 and 1, so the
        // index is 1.
        startIndex = static_cast<int>(n) - 1 - endIndex;
        phi = reduceTurn(phi + kPi);
    }
    // Within 45 degrees of east the characters stand side by side, otherwise one below another.
    // This is decided once for the whole name, so a bend does not flip single characters.
    const bool sideBySide = phi >= 3 * kPi / 4 && phi <= 5 * kPi / 4;

    std::vector<GeoPoint> corners;
    corners.reserve(arSubTxts.size() * 4);
    Vec s = start;
    size_t index = static_cast<size_t>(startIndex);
    bool ended = false;
    for (size_t c = 0; c < arSubTxts.size(); ++c) {
        Vec t = s;
        if (!ended) {
            Vec at = s;
            double rest = fontW;
            bool found = false;
            // The width is used up along the shape: if the next point is 5 away and 20 are needed,
            // 15 remain from that point on. Across a bend the straight line from s to t is
            // therefore shorter than the font width.
            for (size_t k = index + 1; k < n; ++k) {
                const double e = distance(at, shape[k]);
                if (e >= rest) {
                    t = toward(at, shape[k], rest);
                    index = k - 1;
                    found = true;
                    break;
                }
                at = shape[k];
                rest -= e;
            }
            if (!found) {
                // Once the shape runs out, the remaining characters stay at this point, which
                // keeps four corners for each.
                ended = true;
                t = s;
            }
        }
        // An empty character (the shape ended) collapses onto its start.
        Vec u{0.0, 0.0};
        const float len2 = static_cast<float>((t.x - s.x) * (t.x - s.x) + (t.y - s.y) * (t.y - s.y));
        if (len2 > 0.0f) {
            const float inv = fastInverseSqrt(len2);
            u = {(t.x - s.x) * inv, (t.y - s.y) * inv};
        }
        // m is half a character to the left of the writing direction. For a width of 20 heading
        // east it is (0,10), heading south (10,0).
        const Vec m{-u.y * fontW / 2, u.x * fontW / 2};
        auto plus = [](Vec a, Vec b) { return GeoPoint{float(a.x + b.x), float(a.y + b.y)}; };
        auto minus = [](Vec a, Vec b) { return GeoPoint{float(a.x - b.x), float(a.y - b.y)}; };
        // Both orders give top left, top right, bottom left, bottom right as the character is
        // read; only the sides that s and t stand for differ.
        if (sideBySide) {
            corners.insert(corners.end(), {plus(s, m), plus(t, m), minus(s, m), minus(t, m)});
        } else {
            corners.insert(corners.end(), {minus(s, m), plus(s, m), minus(t, m), plus(t, m)});
        }
        s = t;
    }
    return corners;
}

std::vector<GeoPoint> TxtGraphicData::calcVerticeOffsets_viewpar(const std::optional<std::vector<GeoPoint>>& corners,
                                                                 const MapViewDrawPar& view) const {
    // Without a layout the corners are all zero, but their number matches that of a name that was
    // laid out.
    if (!corners) return std::vector<GeoPoint>(arSubTxts.size() * 4);
    const GeoLocation anchor = getPOIGeoPoint();
    // The anchor is converted in the same unturned frame as the corners; a turned one would shift
    // every offset.
    const GeoPoint centre =
        ViewLibrary::convertPointFromCoordinate_withDrawPar(anchor.longitude, anchor.latitude, MapLabels_Unrotated(view));
    std::vector<GeoPoint> offsets;
    offsets.reserve(corners->size());
    for (const GeoPoint& p : *corners) offsets.push_back({p.fX - centre.fX, p.fY - centre.fY});
    return offsets;
}
