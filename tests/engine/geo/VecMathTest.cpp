/*
 * Checks the per-vertex normals of a polyline and the small vector helpers beside them. Points are
 * flat float arrays with a stride of three, of which x and y are computed and z is left alone.
 * Results are compared with tolerances of a few thousandths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/geo/VecMath.h"

namespace {

// Vertices and normals are 3 floats apart; the test fills z with a marker that must survive.
constexpr float kMarker = 42.0f;

std::vector<float> polyline(std::initializer_list<std::pair<float, float>> points) {
    std::vector<float> v;
    for (const auto& [x, y] : points) {
        v.push_back(x);
        v.push_back(y);
        v.push_back(0.0f);
    }
    return v;
}

std::vector<float> normalsOf(const std::vector<float>& vertices) {
    // Fills all three components, so the z slots can later be checked for stray writes and, with
    // too few vertices, x and y as well.
    std::vector<float> normals(vertices.size(), kMarker);
    calc_polyline_normals(vertices.data(), normals.data(), static_cast<int>(vertices.size() / 3));
    return normals;
}

// A segment's normal is its direction turned right, (dx, dy) to (dy, -dx), at unit length: (300,
// 400) gives (0.8, -0.6). An inner vertex takes the normalized sum of its neighbours: (0, -1) and
// (1, 0) give (0.7071, -0.7071).
TEST(VecMathTest, PolylineNormals) {
    struct Case {
        const char* name;
        std::vector<float> vertices;
        std::vector<std::pair<float, float>> expected;
    } cases[] = {
        {"straight run", polyline({{0, 0}, {1, 0}, {2, 0}}), {{0, -1}, {0, -1}, {0, -1}}},
        {"left turn", polyline({{0, 0}, {1, 0}, {1, 1}}), {{0, -1}, {0.7071f, -0.7071f}, {1, 0}}},
        {"right turn", polyline({{0, 0}, {1, 0}, {1, -1}}), {{0, -1}, {-0.7071f, -0.7071f}, {-1, 0}}},
        {"long segments", polyline({{0, 0}, {300, 400}}), {{0.8f, -0.6f}, {0.8f, -0.6f}}},
        {"nearly straight", polyline({{0, 0}, {1000, 0}, {2000, 1}}), {{0, -1}, {0, -1}, {0.0005f, -1}}},
    };
    for (const Case& c : cases) {
        const std::vector<float> n = normalsOf(c.vertices);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(n[3 * i], c.expected[i].first, 0.005) << c.name << " vertex " << i;
            EXPECT_NEAR(n[3 * i + 1], c.expected[i].second, 0.005) << c.name << " vertex " << i;
            EXPECT_EQ(n[3 * i + 2], kMarker) << c.name;
        }
    }
}

TEST(VecMathTest, ZigzagNormalsAreUnitAndOnTheSideOfTheEndNormals) {
    const std::vector<float> v = polyline({{0, 0}, {10, 5}, {20, -3}, {30, 8}, {40, 0}, {55, 2}});
    const std::vector<float> n = normalsOf(v);
    for (size_t i = 0; i < v.size() / 3; ++i) {
        EXPECT_NEAR(std::hypot(n[3 * i], n[3 * i + 1]), 1.0, 0.005) << i;
        // Every normal points to the right of the direction of travel through its vertex.
        const size_t a = i == 0 ? 0 : i - 1;
        // The first and last vertices have one neighbour, so the vertex itself stands in for the
        // other.
        const size_t b = i + 1 < v.size() / 3 ? i + 1 : i;
        const float dx = v[3 * b] - v[3 * a];
        const float dy = v[3 * b + 1] - v[3 * a + 1];
        // (-dy, dx) points left of travel, so a negative dot product means right: travel (1, 0)
        // with normal (0, -1) gives -1.
        EXPECT_LT(n[3 * i] * -dy + n[3 * i + 1] * dx, 0.0f) << i;
    }
}

TEST(VecMathTest, FewerThanTwoVerticesWriteNothingAndHelpersAgree) {
    const std::vector<float> one = polyline({{3, 4}});
    std::vector<float> n(3, kMarker);
    calc_polyline_normals(one.data(), n.data(), 1);
    EXPECT_EQ(n, std::vector<float>(3, kMarker));

    const float a[3] = {1, 1, 0};
    const float b[3] = {1, 4, 0};
    float forward[2];
    float back[2];
    Vec_SegmentNormal(a, b, forward);
    // Takes the end point first, and must match the forward form exactly rather than within a
    // tolerance.
    Vec_SegmentNormalBack(b, a, back);
    EXPECT_NEAR(forward[0], 1.0f, 0.005);
    EXPECT_NEAR(forward[1], 0.0f, 0.005);
    EXPECT_EQ(forward[0], back[0]);
    EXPECT_EQ(forward[1], back[1]);

    double v[2] = {3.0, -4.0};
    Vec_Normalize2d(v);
    EXPECT_NEAR(v[0], 0.6, 0.003);
    EXPECT_NEAR(v[1], -0.8, 0.003);
    // A short vector must still be scaled to unit length and not treated as zero.
    double w[2] = {1e-3, 0.0};
    normalize_vec2d(w);
    EXPECT_NEAR(w[0], 1.0, 0.003);
}

}  // namespace
