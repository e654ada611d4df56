/*
 * Computes one normal per vertex of a polyline. The two end points take the normal of their end
 * segment, and each inner point takes the bisector of its two segments, turned to the same side.
 * Lengths go through one approximate inverse square root, and nothing is kept between calls.
 */
#include "engine/geo/VecMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kStride = 3;  // floats per vertex
constexpr float kTurnThreshold = 0.005f;

// One Newton step on the classic bit-level estimate: good to about 0.2 %.
float fastInvSqrt(float s) {
    // Halving and negating the exponent through the bits gives a first guess of 1/sqrt(s). For s =
    // 0 it stays finite, so a zero vector scales to (0, 0) and not to NaN.
    const auto bits = 0x5F3759DFu - (std::bit_cast<uint32_t>(s) >> 1);
    float y = std::bit_cast<float>(bits);
    return y * (1.5f - 0.5f * s * y * y);
}

void unitOf(float dx, float dy, float* ux, float* uy) {
    const float y = fastInvSqrt(dx * dx + dy * dy);
    *ux = dx * y;
    *uy = dy * y;
}

void segmentNormal(const float* a, const float* b, float* out) {
    float ux;
    float uy;
    unitOf(b[0] - a[0], b[1] - a[1], &ux, &uy);
    out[0] = uy;
    out[1] = -ux;
}

}  // namespace

void Vec_SegmentNormal(const float* a, const float* b, float* out) { segmentNormal(a, b, out); }

void Vec_SegmentNormalBack(const float* b, const float* a, float* out) { segmentNormal(a, b, out); }

void Vec_VertexNormal(const float* m, const float* q, const float* r, float* out) {
    float ux;
    float uy;
    float wx;
    float wy;
    unitOf(q[0] - m[0], q[1] - m[1], &ux, &uy);
    unitOf(r[0] - m[0], r[1] - m[1], &wx, &wy);
    const float sx = ux + wx;
    const float sy = uy + wy;
    // On a straight run the two unit vectors cancel and their sum has no direction. With x = -1,
    // 0, 1 on one line, u is (-1, 0) and the else branch gives (0, -1), the normal of both
    // segments.
    if (std::fabs(sx) > kTurnThreshold || std::fabs(sy) > kTurnThreshold) {
        float nx;
        float ny;
        unitOf(sx, sy, &nx, &ny);
        // Keep the side of the end normals: the bisector points into the turn.
        const float turn = (m[1] - q[1]) * (r[0] - q[0]) - (m[0] - q[0]) * (r[1] - q[1]);
        // Points (-1, 0), (0, 0), (0, 1) give turn = -1, so the bisector (-0.7, 0.7) flips to
        // (0.7, -0.7), between the end normals (0, -1) and (1, 0).
        if (!(turn > 0)) {
            nx = -nx;
            ny = -ny;
        }
        out[0] = nx;
        out[1] = ny;
    } else {
        out[0] = -uy;
        out[1] = ux;
    }
}

void calc_polyline_normals(const float* vertices, float* normals, int count) {
    if (vertices == nullptr || normals == nullptr || count < 2)
        return;
    segmentNormal(vertices, vertices + kStride, normals);
    for (int i = 1; i < count - 1; ++i)
        Vec_VertexNormal(vertices + i * kStride, vertices + (i - 1) * kStride,
                         vertices + (i + 1) * kStride, normals + i * kStride);
    segmentNormal(vertices + (count - 2) * kStride, vertices + (count - 1) * kStride,
                  normals + (count - 1) * kStride);
}

void Vec_Normalize2d(double* v) {
    if (v == nullptr)
        return;
    const float y = fastInvSqrt(static_cast<float>(v[0] * v[0] + v[1] * v[1]));
    v[0] *= y;
    v[1] *= y;
}
