#include "map/layers/Triangularization.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
    double x, y;
};

// Unit vector of (x, y), or false when it has no length.
inline bool unit(double x, double y, Vec* out) {
    const double len = std::sqrt(x * x + y * y);
    if (len == 0.0) return false;
    *out = {x / len, y / len};
    return true;
}

// The direction of a middle point from the unit rays to its neighbours: the ray to the
// previous point turned counter-clockwise by half the counter-clockwise angle to the ray
// to the next. False where the rays cancel out.
inline bool bisector(const Vec& u, const Vec& v, Vec* w) {
    const double cross = u.x * v.y - u.y * v.x;
    const double dot = u.x * v.x + u.y * v.y;
    if (cross == 0.0 && dot < 0.0) {
        *w = {-u.y, u.x};  // a straight run: half of 180 degrees
    } else if (cross == 0.0) {
        *w = u;  // the line turns back on itself: half of 0 degrees
    } else if (!unit(u.x + v.x, u.y + v.y, w)) {
        return false;
    } else if (cross < 0.0) {
        *w = {-w->x, -w->y};  // the counter-clockwise angle passes 180 degrees
    }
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
// direction(previous -> i) - 90 degrees; middle point: the bisector above.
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
    Vec w;
    if (i == 0 || i + 1 >= count || !unit(xs[i - 1] - px, ys[i - 1] - py, &u) ||
        !unit(xs[i + 1] - px, ys[i + 1] - py, &v) || !bisector(u, v, &w)) {
        return;
    }
    *out = {static_cast<float>(w.x), static_cast<float>(w.y)};
}

namespace {

// Each segment's unit vector is worked out once and serves both its ends. Reversed, its
// components are 0 - c: exactly what the reversed segment gives, zeros keeping their sign.
template <typename T>
void lineOffsets(const T* xs, const T* ys, size_t count, float* outX, float* outY) {
    if (count < 2) {
        if (count == 1) outX[0] = outY[0] = 0.0f;
        return;
    }
    Vec next{};  // from point i to point i + 1
    bool hasNext = unit(double(xs[1]) - xs[0], double(ys[1]) - ys[0], &next);
    if (hasNext) {
        const Vec u{0.0 - next.x, 0.0 - next.y};
        outX[0] = static_cast<float>(-u.y), outY[0] = static_cast<float>(u.x);
    } else {
        outX[0] = outY[0] = 0.0f;
    }
    for (size_t i = 1; i + 1 < count; ++i) {
        const Vec back{0.0 - next.x, 0.0 - next.y};
        const bool hasBack = hasNext;
        hasNext = unit(double(xs[i + 1]) - xs[i], double(ys[i + 1]) - ys[i], &next);
        Vec w;
        if (hasBack && hasNext && bisector(back, next, &w)) {
            outX[i] = static_cast<float>(w.x), outY[i] = static_cast<float>(w.y);
        } else {
            outX[i] = outY[i] = 0.0f;
        }
    }
    if (hasNext) {
        outX[count - 1] = static_cast<float>(next.y), outY[count - 1] = static_cast<float>(-next.x);
    } else {
        outX[count - 1] = outY[count - 1] = 0.0f;
    }
}

}  // namespace

void Triangularization::getLineOffsets(const int16_t* xs, const int16_t* ys, size_t count, float* outX,
                                       float* outY) {
    lineOffsets(xs, ys, count, outX, outY);
}

void Triangularization::getLineOffsets(const double* xs, const double* ys, size_t count, float* outX, float* outY) {
    lineOffsets(xs, ys, count, outX, outY);
}
