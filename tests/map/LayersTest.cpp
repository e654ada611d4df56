// Area and line layers: fans, wide-line directions, solid and patterned line geometry,
// and the invariants of the layers of the generated blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "MapTestEnv.h"
#include "map/block/MapViewDataParse.h"
#include "map/grid/BlockGrid.h"
#include "map/layers/PolygonGraphicData.h"
#include "map/layers/PolylineGraphicData.h"
#include "map/layers/Triangularization.h"
#include "map/style/DrawParaInterface.h"
#include "map/style/LinePattern.h"

using namespace pellox::map;

namespace {

constexpr double kPi = 3.14159265358979323846;

using Points = std::vector<std::pair<int, int>>;

// Records of one entry, one after the other.
ShapePoints records(const std::vector<Points>& shapes) {
    ShapePoints out;
    for (const Points& pts : shapes) {
        // An empty shape still gets its count of 0. The coordinates of the shapes run on without
        // separators, so the counts alone tell where one record ends and the next begins.
        out.counts.push_back(static_cast<int32_t>(pts.size()));
        for (auto [x, y] : pts) {
            out.x.push_back(static_cast<int16_t>(x));
            out.y.push_back(static_cast<int16_t>(y));
        }
    }
    return out;
}

GeoPoint direction(const Points& pts, size_t i) {
    const ShapePoints l = records({pts});
    const size_t n = pts.size();
    GeoPoint d;
    // The role passed is 0 for the first point, 2 for the last and 1 for one between. The first is
    // tested before the last, so a line of one point takes role 0.
    Triangularization::getOffset_rslt(i, l.x.data(), l.y.data(), n, 0.0f, i == 0 ? 0 : (i + 1 == n ? 2 : 1),
                                      &d);
    return d;
}

// The directions as angles: the first point turns the direction from its successor by
// +90 degrees, the last the direction from its predecessor by -90, a middle point takes
// half its corner angle minus the angle from its predecessor to the x axis.
GeoPoint byAngles(const int16_t* xs, const int16_t* ys, size_t n, size_t i) {
    // Measures the counter-clockwise angle from the x axis to the ray a to b, by using a point 10
    // to the right of a as the first arm. It is NaN when a and b coincide.
    auto dirOf = [](double ax, double ay, double bx, double by) {
        return Triangularization::calcVectorAngle(ax + 10, ay, ax, ay, bx, by);
    };
    double b;
    if (i == 0) {
        // The ray runs backwards, from the successor to this point, so adding 90 gives the
        // right-hand side of travel. Heading east the ray is at 180, and 270 degrees is (0, -1).
        b = dirOf(xs[1], ys[1], xs[0], ys[0]) + 90;
    } else if (i + 1 == n) {
        // Here the ray runs forwards, so the right-hand side is 90 less: heading east, 0 - 90
        // gives (0, -1), the same as at the first point.
        b = dirOf(xs[i - 1], ys[i - 1], xs[i], ys[i]) - 90;
    } else {
        // Subtracting the angle to the x axis turns the halved corner into an absolute direction.
        // For (0,0), (0,10), (10,10) the corner is 90 and the arm back to the predecessor is 90
        // short of the x axis, so 45 - 90 = -45, or (0.7071, -0.7071).
        b = Triangularization::calcVectorAngle(xs[i - 1], ys[i - 1], xs[i], ys[i], xs[i + 1], ys[i + 1]) / 2 -
            Triangularization::calcVectorAngle(xs[i - 1], ys[i - 1], xs[i], ys[i], xs[i] + 10, ys[i]);
    }
    // A neighbour lying on the point leaves an arm without length and so a NaN angle. Such a point
    // is expected to have the zero direction.
    if (std::isnan(b)) return GeoPoint{};
    return GeoPoint{static_cast<float>(std::cos(b * kPi / 180)), static_cast<float>(std::sin(b * kPi / 180))};
}

TEST(Triangularization, CounterClockwiseAngles) {
    EXPECT_DOUBLE_EQ(90.0, Triangularization::calcVectorAngle(10, 0, 0, 0, 0, 10));
    // Angles run from the first arm to the second in one turning sense from 0 up to 360, so a
    // quarter turn clockwise reads 270 and not -90.
    EXPECT_DOUBLE_EQ(270.0, Triangularization::calcVectorAngle(10, 0, 0, 0, 0, -10));
    EXPECT_DOUBLE_EQ(180.0, Triangularization::calcVectorAngle(-10, 0, 0, 0, 10, 0));
    EXPECT_DOUBLE_EQ(0.0, Triangularization::calcVectorAngle(3, 3, 0, 0, 1, 1));
    EXPECT_NEAR(45.0, Triangularization::calcVectorAngle(10, 0, 0, 0, 7, 7), 1e-12);
    // The first arm has no length here, and NaN tells that apart from a true angle of 0.
    EXPECT_TRUE(std::isnan(Triangularization::calcVectorAngle(5, 5, 5, 5, 1, 2)));
}

TEST(Triangularization, DirectionsPointRightAndAlongBisectors) {
    const Points eastward = {{0, 10}, {40, 10}, {90, 10}, {255, 10}};
    for (size_t i = 0; i < 4; ++i) {
        const GeoPoint d = direction(eastward, i);
        EXPECT_NEAR(0.0f, d.fX, 1e-6) << i;
        EXPECT_NEAR(-1.0f, d.fY, 1e-6) << i;
    }
    const Points northThenEast = {{0, 0}, {0, 10}, {10, 10}};
    const GeoPoint corner = direction(northThenEast, 1);
    EXPECT_NEAR(0.70710678f, corner.fX, 1e-6);
    EXPECT_NEAR(-0.70710678f, corner.fY, 1e-6);
    // The middle point has a usable successor at (9, 9), yet its coincident predecessor is enough
    // to leave it without a direction.
    const Points repeated = {{5, 5}, {5, 5}, {9, 9}};
    EXPECT_EQ(0.0f, direction(repeated, 0).fX);
    EXPECT_EQ(0.0f, direction(repeated, 1).fY);

    // The vector form agrees with the angle form everywhere, U-turns and straight runs included.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> step(0, 255);
    for (int round = 0; round < 3000; ++round) {
        int16_t xs[3], ys[3];
        for (int k = 0; k < 3; ++k) {
            xs[k] = static_cast<int16_t>(step(rng));
            ys[k] = static_cast<int16_t>(step(rng));
        }
        if (round % 5 == 0) xs[2] = xs[0], ys[2] = ys[0];  // turning back
        // Mirrors the first point through the second. The result lies between -255 and 510, beyond
        // a block's steps but well within int16_t. In rounds divisible by 35 this replaces the
        // U-turn set just before.
        if (round % 7 == 0)
            xs[2] = static_cast<int16_t>(2 * xs[1] - xs[0]),
            ys[2] = static_cast<int16_t>(2 * ys[1] - ys[0]);  // straight on
        for (size_t i = 0; i < 3; ++i) {
            GeoPoint got;
            Triangularization::getOffset_rslt(i, xs, ys, 3, 0.0f, i == 0 ? 0 : (i == 2 ? 2 : 1), &got);
            const GeoPoint want = byAngles(xs, ys, 3, i);
            // The tolerance covers rounding between the float result and the route through
            // degrees, cosine and sine.
            EXPECT_NEAR(want.fX, got.fX, 2e-5) << round << " " << i;
            EXPECT_NEAR(want.fY, got.fY, 2e-5) << round << " " << i;
        }
    }
}

// Holds the whole-line routine to the single-point one exactly, with no tolerance. Changing the
// order of the floating-point arithmetic in just one of them can therefore fail this test even
// where the geometry stays right.
TEST(Triangularization, WholeLineDirectionsEqualThePointByPointOnesBitForBit) {
    const struct {
        const char* what;
        Points line;
    } cases[] = {
        {"coincident points", {{5, 5}, {5, 5}, {5, 5}, {9, 9}}},
        {"a straight run", {{0, 10}, {40, 10}, {90, 10}, {255, 10}}},
        {"doubling back", {{10, 10}, {60, 40}, {10, 10}, {60, 40}}},
        {"horizontal then vertical", {{0, 0}, {30, 0}, {30, 30}, {30, 60}, {0, 60}}},
        {"two points", {{7, 3}, {3, 7}}},
        {"one point", {{1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> xs, ys;
        for (const auto& [x, y] : c.line) {
            xs.push_back(static_cast<int16_t>(x));
            ys.push_back(static_cast<int16_t>(y));
        }
        const size_t n = xs.size();
        std::vector<float> outX(n), outY(n);
        Triangularization::getLineOffsets(xs.data(), ys.data(), n, outX.data(), outY.data());
        for (size_t i = 0; i < n; ++i) {
            GeoPoint one;
            Triangularization::getOffset_rslt(i, xs.data(), ys.data(), n, 0.0f, i == 0 ? 0 : (i + 1 == n ? 2 : 1), &one);
            // Bit for bit, so the sign of a zero counts too.
            EXPECT_EQ(std::signbit(one.fX), std::signbit(outX[i])) << i;
            EXPECT_EQ(std::signbit(one.fY), std::signbit(outY[i])) << i;
            EXPECT_EQ(one.fX, outX[i]) << i;
            EXPECT_EQ(one.fY, outY[i]) << i;
        }
    }
}

TEST(PolygonLayer, FansFromTheFirstVertex) {
    PolygonGraphicData layer;
    layer.blockid = BlockID(2, 1540, 958);
    layer.analysis(records({{{0, 0}, {255, 0}, {255, 255}, {0, 0}},                          // a triangle
                            {{0, 0}, {10, 0}, {0, 0}},                                       // too few points
                            {},                                                              // no points
                            {{10, 10}, {20, 10}, {25, 20}, {15, 28}, {5, 20}, {10, 10}}}));  // a pentagon
    // Counts floats, three to a vertex. Each ring drops its closing point, leaving 3, 2 and 5
    // vertices, while the empty record adds none. The degenerate ring keeps its two vertices
    // although it yields no triangle.
    EXPECT_EQ(3 * (3 + 2 + 5), layer.ivertexCnt);
    // Indices count through the whole layer, so the two unused vertices 3 and 4 push the
    // pentagon's fan to start at 5. Its five vertices give three triangles, which share vertex 5.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 5, 6, 7, 5, 7, 8, 5, 8, 9}), layer.psVertexIndex);
    EXPECT_EQ(12, layer.iindexCnt);
    // Step 255 is the block's east and north edge (division by 255).
    const double east = kGridOriginLon + 1541.0 * kBlockWidth[2];
    const double north = 959.0 * kBlockHeight[2];
    // Positions are kept from the block's south-west corner.
    EXPECT_EQ(kGridOriginLon + 1540 * kBlockWidth[2], layer.iOriginLon);
    EXPECT_EQ(958 * kBlockHeight[2], layer.iOriginLat);
    // Floats 6 and 7 belong to the third vertex, (255, 255). It is widened to double before the
    // origin is added, so that the sum is not rounded to float.
    EXPECT_DOUBLE_EQ(east, layer.iOriginLon + double(layer.pfVertexData[6]));
    EXPECT_DOUBLE_EQ(north, layer.iOriginLat + double(layer.pfVertexData[7]));
    EXPECT_EQ(0.0f, layer.pfVertexData[8]);
}

TEST(PolylineLayer, SolidLinesBecomeTwoVerticesPerPoint) {
    // The expected counts below hold for solid lines alone, so a change of this code's style stops
    // the test here with a clear cause.
    ASSERT_TRUE(DrawParaInterface::bPolylineIsSolid(0x36));
    PolylineGraphicData layer;
    layer.blockid = BlockID(0, 24640, 15320);
    layer.iLayerCode = 0x36;
    layer.analysis(records({{{0, 0}, {0, 10}, {10, 10}},
                            {{5, 5}},  // no direction: left out
                            {{100, 50}, {200, 50}}}));
    EXPECT_TRUE(layer.IsMakeOffset);
    EXPECT_EQ(5, layer.iPointSize);
    // The single-point record leaves no entry and no gap: the two remaining lines hold points 0 to
    // 2 and 3 to 4.
    EXPECT_EQ((std::vector<int32_t>{3, 2}), layer.arLinePointCnt);
    ASSERT_EQ(30u, layer.pfVertexData.size());
    ASSERT_EQ(30u, layer.pfOffsetData.size());
    EXPECT_TRUE(layer.pfTextureData.empty());
    // Point i owns vertices 2i and 2i + 1, and a segment joins four of them with two triangles.
    // The second line starts at vertex 6, with no triangle across from 4 and 5, which would draw a
    // band between the lines. Three segments of six indices make 18.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5, 6, 7, 8, 7, 8, 9}),
              layer.psVertexIndex);
    EXPECT_EQ(18, layer.iVertexIndexcnt);
    for (int i = 0; i < 5; ++i) {
        // Both vertices of a point share its position and push apart along its direction.
        EXPECT_EQ(layer.pfVertexData[6 * i], layer.pfVertexData[6 * i + 3]);
        EXPECT_EQ(layer.pfVertexData[6 * i + 1], layer.pfVertexData[6 * i + 4]);
        // The first vertex of a pair goes to the left of travel and the second to the right, as
        // the direction itself points right.
        EXPECT_EQ(-layer.pOffsetX[i], layer.pfOffsetData[6 * i]);
        EXPECT_EQ(-layer.pOffsetY[i], layer.pfOffsetData[6 * i + 1]);
        EXPECT_EQ(layer.pOffsetX[i], layer.pfOffsetData[6 * i + 3]);
        EXPECT_EQ(layer.pOffsetY[i], layer.pfOffsetData[6 * i + 4]);
    }
    // The corner's direction keeps unit length; it is not stretched to hold the line's width round
    // the bend.
    EXPECT_NEAR(0.7071f, layer.pOffsetX[1], 1e-4);
    EXPECT_NEAR(-0.7071f, layer.pOffsetY[1], 1e-4);
}

TEST(PolylineLayer, PatternedLinesRepeatTheirTextureAlongTheLine) {
    ASSERT_FALSE(DrawParaInterface::bPolylineIsSolid(0x29));
    const double textureWidth = LinePattern_GetTextureWidth(0x29);
    ASSERT_GT(textureWidth, 0);
    for (int level : {0, 3}) {
        PolylineGraphicData layer;
        layer.blockid = BlockID(static_cast<int8_t>(level), 100, 200);
        layer.iLayerCode = 0x29;
        const Points first = {{0, 0}, {60, 0}, {60, 90}, {200, 130}};
        const Points second = {{10, 250}, {250, 250}};
        layer.analysis(records({first, second}));
        // The lines have three segments and one. Each has four vertices of its own, with three
        // position floats and two texture floats apiece. Neighbours cannot share the vertices at a
        // joint, because the texture coordinate there can differ between the end of one segment
        // and the start of the next.
        ASSERT_EQ(16, layer.iEndVertexIndex);
        ASSERT_EQ(4 * 12, layer.iVertexDataCnt);
        ASSERT_EQ(4 * 8, layer.iTextureDataCnt);
        EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7}),
                  std::vector<uint32_t>(layer.psVertexIndex.begin(), layer.psVertexIndex.begin() + 12));

        // The reference scale: zoom step 1 of level 0, zoom step 0 of the other levels.
        const int32_t ref = DrawParaInterface::getMapScaleByTeleScale_zoomScale(level, level == 0 ? 1 : 0);
        float lonPP = 0, latPP = 0;
        ASSERT_TRUE(DrawParaInterface::getLonAndLatPerPiexl_lon_lat(ref, &lonPP, &latPP));
        // Pixels per block step at the reference scale. Width and height have separate factors, so
        // a segment's length must be taken after scaling each axis.
        const double stepLon = kBlockWidth[level] / 255.0 / lonPP;
        const double stepLat = kBlockHeight[level] / 255.0 / latPP;
        int segment = 0;
        for (const Points* l : {&first, &second}) {
            double s = 0;
            for (size_t k = 0; k + 1 < l->size(); ++k, ++segment) {
                const double du = std::hypot(((*l)[k + 1].first - (*l)[k].first) * stepLon,
                                             ((*l)[k + 1].second - (*l)[k].second) * stepLat) /
                                  textureWidth;
                const float* t = &layer.pfTextureData[8 * segment];
                // Each segment starts from the fraction of the repeats used so far, while its end
                // is not wrapped. With 2.75 repeats behind it and 1.5 to go, a segment runs from
                // 0.75 to 2.25. The pattern joins up and the coordinates stay small on long lines.
                const double u = s - std::floor(s);
                EXPECT_NEAR(u, t[0], 1e-4) << level << " " << segment;
                EXPECT_NEAR(u + du, t[4], 1e-4);
                // Both vertices at one end share the position along the pattern. Across the line,
                // row 0 falls on the left vertex and row 1 on the right.
                EXPECT_EQ(t[0], t[2]);
                EXPECT_EQ(t[4], t[6]);
                EXPECT_EQ(0.0f, t[1]);
                EXPECT_EQ(1.0f, t[3]);
                EXPECT_EQ(0.0f, t[5]);
                EXPECT_EQ(1.0f, t[7]);
                s += du;
                // Offsets: -d(k), +d(k), -d(k+1), +d(k+1).
                const float* o = &layer.pfOffsetData[12 * segment];
                // Directions are stored per point but quads per segment, and a line has one more
                // point than segments. The second line's quad is segment 3, yet it starts at point
                // 4, after the four points of the first line.
                const size_t p = static_cast<size_t>(segment + (l == &second ? 1 : 0));
                // With three floats to a vertex, 0 and 3 are the x values at the segment's start,
                // and 7 and 10 are the y values at its end.
                EXPECT_EQ(-layer.pOffsetX[p], o[0]);
                EXPECT_EQ(layer.pOffsetX[p], o[3]);
                EXPECT_EQ(-layer.pOffsetY[p + 1], o[7]);
                EXPECT_EQ(layer.pOffsetY[p + 1], o[10]);
            }
        }
        EXPECT_EQ(0.0f, layer.pfTextureData[8 * 3]);  // each line starts the pattern afresh
    }
}

// The layers of every generated block: indices inside their vertices, unit or zero
// directions, fans of the right size and patterned layers with texture rows 0 and 1.
TEST(Layers, GeneratedBlocksGiveWellFormedGeometry) {
    size_t solid = 0, patterned = 0, areas = 0;
    for (const auto& file : maptest::corpusFiles()) {
        const auto record = maptest::readBytes(file);
        MapViewDataParse block;
        // The level comes from the record itself. The block numbers can be zero because the checks
        // below look at counts, indices and directions, not at positions.
        block.parseBlockData_data(BlockID(static_cast<int8_t>(record[2]), 0, 0), record.data(),
                                  record.size());
        for (const ElementData& layer : block.elementDataArray) {
            for (const auto& data : layer.elementDataArray) {
                if (const auto* a = dynamic_cast<const PolygonGraphicData*>(data.get())) {
                    ++areas;
                    ASSERT_EQ(0u, a->psVertexIndex.size() % 3);
                    // The vertex count is in floats, so it is divided by three before an index is
                    // held against it.
                    for (uint32_t i : a->psVertexIndex)
                        ASSERT_LT(i, static_cast<uint32_t>(a->ivertexCnt / 3));
                    continue;
                }
                const auto* l = dynamic_cast<const PolylineGraphicData*>(data.get());
                // A layer that is not an area must be a line; a third type of data would stop the
                // test here.
                ASSERT_NE(nullptr, l);
                const bool isSolid = DrawParaInterface::bPolylineIsSolid(l->iLayerCode);
                // Solid lines have two vertices per point. Patterned ones have four per segment,
                // so their count is read from the layer and not derived from its points.
                const size_t vertices = isSolid ? 2 * static_cast<size_t>(l->iPointSize) : l->iEndVertexIndex;
                (isSolid ? solid : patterned)++;
                ASSERT_EQ(3 * vertices, l->pfVertexData.size());
                ASSERT_EQ(3 * vertices, l->pfOffsetData.size());
                ASSERT_EQ(isSolid ? 0 : 2 * vertices, l->pfTextureData.size());
                for (uint32_t i : l->psVertexIndex) ASSERT_LT(i, vertices);
                for (int32_t i = 0; i < l->iPointSize; ++i) {
                    const double len = std::hypot(l->pOffsetX[i], l->pOffsetY[i]);
                    // Zero is allowed because a point that coincides with a neighbour has no
                    // direction. Any length between zero and one would narrow the line at that
                    // point.
                    EXPECT_TRUE(std::abs(len - 1.0) < 1e-5 || len == 0.0) << file;
                }
            }
        }
    }
    // Without these counts the test would pass on an empty set of blocks, or on one that lacks a
    // kind of layer.
    EXPECT_GT(solid, 0u);
    EXPECT_GT(patterned, 0u);
    EXPECT_GT(areas, 0u);
}

}  // namespace
