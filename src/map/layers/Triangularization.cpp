#include "map/layers/Triangularization.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
    double x, y;
};

// Unit vector of (x, y), or false when it has no length.
bool unit(double x, double y, Vec* out) {
    const double len = std::sqrt(x * x + y * y);
    if (len == 0.0) return false;
    *out = {x / len, y / len};
    return true;
}

}  // namespace

double Triangularization::calcVectorAngle(double x1, double y1, double x2, double y2, double x3, double y3) {
    const double a2 = (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
    const double b2 = (x3 - x2) * (x3 - x2) + (y3 - y2) * (y3 - y2);
    if (a2 == 0.0 || b2 == 0.0) return std::numeric_limits<double>::quiet_NaN();
    const double c2 = (x1 - x3) * (x1 - x3) + (y1 - y3) * (y1 - y3);
    double cosine = (a2 + b2 - c2) / (2.0 * std::sqrt(a2) * std::sqrt(b2));
    // Rounding may carry the cosine just past either end; both are held.
    if (cosine < -1.0) cosine = -1.0;
    if (cosine > 1.0) cosine = 1.0;
    double angle = std::acos(cosine) * 180.0 / kPi;
    if ((y3 - y2) * x1 + (y1 - y3) * x2 + (y2 - y1) * x3 < 0.0) angle = 360.0 - angle;
    return angle;
}

// The directions are worked with vectors instead of angles: the same unit vectors without
// trigonometry per point. First point: direction(next -> i) + 90 degrees; last point:
// direction(previous -> i) - 90 degrees; middle point: the ray to the previous point
// turned counter-clockwise by half the counter-clockwise angle to the ray to the next.
void Triangularization::getOffset_rslt(size_t i, const int16_t* xs, const int16_t* ys, size_t count,
                                       float /*width*/, int mode, GeoPoint* out) {
    *out = GeoPoint{};
    if (i >= count) return;
    const double px = xs[i];
    const double py = ys[i];
    Vec u;
    if (mode == 0) {
        if (i + 1 >= count || !unit(px - xs[i + 1], py - ys[i + 1], &u)) return;
        *out = {static_cast<float>(-u.y), static_cast<float>(u.x)};
        return;
    }
    if (mode == 2) {
        if (i == 0 || !unit(px - xs[i - 1], py - ys[i - 1], &u)) return;
        *out = {static_cast<float>(u.y), static_cast<float>(-u.x)};
        return;
    }
    Vec v;
    if (i == 0 || i + 1 >= count || !unit(xs[i - 1] - px, ys[i - 1] - py, &u) ||
        !unit(xs[i + 1] - px, ys[i + 1] - py, &v)) {
        return;
    }
    const double cross = u.x * v.y - u.y * v.x;
    const double dot = u.x * v.x + u.y * v.y;
    Vec w;
    if (cross == 0.0 && dot < 0.0) {
        w = {-u.y, u.x};  // a straight run: half of 180 degrees
    } else if (cross == 0.0) {
        w = u;  // the line turns back on itself: half of 0 degrees
    } else if (!unit(u.x + v.x, u.y + v.y, &w)) {
        return;
    } else if (cross < 0.0) {
        w = {-w.x, -w.y};  // the counter-clockwise angle passes 180 degrees
    }
    *out = {static_cast<float>(w.x), static_cast<float>(w.y)};
}
