// Route and track lines apart from GL: thinning by scale with the normals mended at the
// gaps, the runs of points a view draws, the arrows along them, the line textures and the
// outline colours.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OverlayTestEnv.h"
#include "engine/geo/VecMath.h"
#include "map/style/DrawParaInterface.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/line/LineGeometry.h"

namespace {

using namespace overlaytest;

class LineGeometryTest : public OverlaySuite {};

std::vector<LinePoint> straight(std::initializer_list<float> xs) {
    std::vector<LinePoint> points;
    for (float x : xs) points.push_back({x, 0.0f, 0.0f});
    return points;
}

std::vector<LinePoint> normalsOf(const std::vector<LinePoint>& points) {
    std::vector<LinePoint> normals(points.size());
    calc_polyline_normals(&points.data()->x, &normals.data()->x, static_cast<int>(points.size()));
    return normals;
}

// A line filed from points at the map scale: its reduced points at that scale's level.
std::vector<LinePoint> reducedAt(const std::vector<LinePoint>& points, int32_t scale) {
    BMKLineOverlay line;
    line.setPstPonints(GeoLocation(kLon, kLat), points);
    line.setPstOffset(normalsOf(points));
    line.makeOverlayLineBkgDataTest_drawParams(viewAt(scale), ShaderDrawPar{});
    const BMKLineGraphicMemory* memory = line.graphicMemory(DrawParaInterface::getTeleLevelByMapScale(scale));
    return memory ? memory->pstReducePoints : std::vector<LinePoint>{};
}

TEST_F(LineGeometryTest, ThinningTakesThreeFiveOrTenPixelsByScale) {
    struct Case {
        int32_t scale;
        int factor;
    };
    for (const Case c : {Case{5000, 3}, Case{5001, 5}, Case{50000, 5}, Case{50001, 10}}) {
        EXPECT_EQ(LineGeometry::thinningFactor(c.scale), c.factor) << c.scale;
        float lon = 0, lat = 0;
        DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(c.scale, &lon, &lat);
        // Half a pixel inside the threshold is dropped (a factor one step smaller would
        // keep it); half a pixel beyond is kept (a factor one step larger would drop it).
        const float inside = lon * (c.factor - 0.5f);
        const float beyond = lon * (c.factor + 0.5f);
        const auto reduced = reducedAt(straight({0, inside, beyond, beyond + 100 * lon}), c.scale);
        ASSERT_EQ(reduced.size(), 3u) << c.scale;
        EXPECT_FLOAT_EQ(reduced[1].x, beyond) << c.scale;
    }
}

TEST_F(LineGeometryTest, ATwoPointLineKeepsBothPointsAndIsOneRunAnywhere) {
    EXPECT_EQ(reducedAt(straight({0, 1}), 1000000).size(), 2u);
    const GeoRect far = GeoRect::getRect_LocationB(GeoLocation(1, 1), GeoLocation(2, 2));
    EXPECT_EQ(LineGeometry::drawRanges(straight({0, 1}), GeoLocation(kLon, kLat), &far),
              (std::vector<LineRange>{{0, 2}}));
    EXPECT_TRUE(LineGeometry::drawRanges(straight({0}), GeoLocation(kLon, kLat), &far).empty());
    // Fewer than two points: no geometry at any level.
    EXPECT_TRUE(reducedAt(straight({5}), 200).empty());
}

TEST_F(LineGeometryTest, NormalsAreMadeAnewOnBothSidesOfEachGapOnly) {
    // A zigzag whose small steps the thinning drops: indexes 2 and 5 of 8 go.
    const std::vector<LinePoint> points = {{0, 0, 0},      {1000, 300, 0},  {1010, 305, 0}, {2000, 0, 0},
                                           {3000, 400, 0}, {3005, 402, 0},  {4000, 0, 0},   {5000, 500, 0}};
    const std::vector<LinePoint> normals = normalsOf(points);
    const LineGeometry::Reduced reduced = LineGeometry::reducePoints(points, normals, 50, 50);
    ASSERT_EQ(reduced.points.size(), 6u);
    EXPECT_EQ(reduced.recomputed, (std::vector<size_t>{1, 2, 3, 4}));
    const std::vector<LinePoint>& p = reduced.points;
    for (size_t i : reduced.recomputed) {
        const LinePoint expected = LineGeometry::cornerNormal(p[i - 1], p[i], p[i + 1]);
        EXPECT_FLOAT_EQ(reduced.normals[i].x, expected.x) << i;
        EXPECT_FLOAT_EQ(reduced.normals[i].y, expected.y) << i;
    }
    // The ends keep what the maker made.
    EXPECT_FLOAT_EQ(reduced.normals[0].x, normals[0].x);
    EXPECT_FLOAT_EQ(reduced.normals[5].y, normals[7].y);

    // A gap before the last point mends the last point's normal only.
    const std::vector<LinePoint> tail = {{0, 0, 0}, {1000, 0, 0}, {1010, 5, 0}, {2000, 1000, 0}};
    const LineGeometry::Reduced end = LineGeometry::reducePoints(tail, normalsOf(tail), 50, 50);
    EXPECT_EQ(end.recomputed, (std::vector<size_t>{2}));
    const LinePoint last = LineGeometry::segmentNormal(end.points[1], end.points[2]);
    EXPECT_FLOAT_EQ(end.normals[2].x, last.x);
    EXPECT_FLOAT_EQ(end.normals[2].y, last.y);
}

TEST_F(LineGeometryTest, CornerNormalsAreUnitLengthAndStraightRunsTakeTheSegmentNormal) {
    const LinePoint a{0, 0, 0}, p{100, 0, 0}, b{200, 0, 0};
    const LinePoint straightOn = LineGeometry::cornerNormal(a, p, b);
    const LinePoint segment = LineGeometry::segmentNormal(a, p);
    EXPECT_NEAR(straightOn.x, segment.x, 3e-3);
    EXPECT_NEAR(straightOn.y, segment.y, 3e-3);
    EXPECT_NEAR(segment.y, -1.0, 3e-3);
    // A right-angle turn: the bisector, of unit length, on the side of the segment normals.
    const LinePoint corner = LineGeometry::cornerNormal(a, p, LinePoint{100, 100, 0});
    EXPECT_NEAR(std::hypot(corner.x, corner.y), 1.0, 3e-3);
    EXPECT_NEAR(corner.x, std::sqrt(0.5), 3e-3);
    EXPECT_NEAR(corner.y, -std::sqrt(0.5), 3e-3);
}

TEST_F(LineGeometryTest, RunsCoverTheSegmentsThatTouchTheView) {
    // Points 0 to 6 along x, 1000 units apart; the view covers x 2500 to 3500.
    const std::vector<LinePoint> points = straight({0, 1000, 2000, 3000, 4000, 5000, 6000});
    const GeoLocation origin(kLon, kLat);
    const GeoRect view =
        GeoRect::getRect_LocationB(GeoLocation(kLon + 2500, kLat - 10), GeoLocation(kLon + 3500, kLat + 10));
    // Segments 2 and 3 touch it: the run starts one point before and ends after them.
    EXPECT_EQ(LineGeometry::drawRanges(points, origin, &view), (std::vector<LineRange>{{1, 4}}));
    // A view over the end closes the run at the last point.
    const GeoRect end =
        GeoRect::getRect_LocationB(GeoLocation(kLon + 5500, kLat - 10), GeoLocation(kLon + 7000, kLat + 10));
    EXPECT_EQ(LineGeometry::drawRanges(points, origin, &end), (std::vector<LineRange>{{4, 3}}));
    // A line leaving and coming back gives two runs.
    const std::vector<LinePoint> loop = {{0, 0, 0}, {0, 5000, 0}, {100, 5000, 0}, {100, 0, 0}, {200, 0, 0}};
    const GeoRect low = GeoRect::getRect_LocationB(GeoLocation(kLon - 10, kLat - 10), GeoLocation(kLon + 300, kLat + 10));
    EXPECT_EQ(LineGeometry::drawRanges(loop, origin, &low), (std::vector<LineRange>{{0, 2}, {1, 4}}));
    // Without a view rectangle the whole line is one run.
    EXPECT_EQ(LineGeometry::drawRanges(points, origin, nullptr), (std::vector<LineRange>{{0, 7}}));
}

// Where views cover the map a line is drawn in the stretches they leave: each stretch from
// where the line, as wide as it is drawn, leaves a rectangle (grown by the margin) to where
// it meets the next, the points between kept, and joined across the points where no
// rectangle cuts it.
TEST_F(LineGeometryTest, StretchesLeftByTheCoveredRectanglesRunBetweenThem) {
    struct Case {
        const char* what;
        std::vector<LinePoint> points;
        std::vector<RectF> rects;
        float halfWidth, margin;
        std::vector<LineStretch> stretches;
    };
    const std::vector<LinePoint> bend{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};
    const std::vector<LinePoint> slant{{0, 0, 0}, {100, 100, 0}};
    // The square end of a line 20 wide at 45 degrees meets an edge 10 / sqrt(2) before its middle.
    const double corner = 0.5 - 10 / std::sqrt(2.0) / 100;
    const Case cases[] = {
        {"clear of every rectangle", straight({0, 100}), {{10, 5, 90, 20}, {-50, -50, -20, 50}}, 1, 1, {{0, 0.0, 0, 1.0}}},
        {"under one in its middle", straight({0, 100}), {{40, -10, 60, 10}}, 0, 0, {{0, 0.0, 0, 0.4}, {0, 0.6, 0, 1.0}}},
        {"the margin each side", straight({0, 100}), {{40, -10, 60, 10}}, 0, 5, {{0, 0.0, 0, 0.35}, {0, 0.65, 0, 1.0}}},
        {"a wide line square across an edge", straight({0, 100}), {{40, -10, 60, 10}}, 8, 0,
         {{0, 0.0, 0, 0.4}, {0, 0.6, 0, 1.0}}},
        {"a wide line's side under one beside it", straight({0, 100}), {{40, 2, 60, 10}}, 3, 0,
         {{0, 0.0, 0, 0.4}, {0, 0.6, 0, 1.0}}},
        {"a wide line slantwise into a bar", slant, {{-1000, 50, 1000, 1000}}, 10, 0, {{0, 0.0, 0, corner}}},
        {"starting under one", straight({0, 100}), {{-10, -10, 20, 10}}, 0, 0, {{0, 0.2, 0, 1.0}}},
        {"under two that overlap", straight({0, 100}), {{20, -1, 50, 1}, {40, -1, 70, 1}}, 0, 0,
         {{0, 0.0, 0, 0.2}, {0, 0.7, 0, 1.0}}},
        {"wholly under", straight({0, 100}), {{-1, -1, 101, 1}}, 0, 0, {}},
        {"along an edge, outside", straight({0, 100}), {{0, 1, 100, 10}}, 0, 0, {{0, 0.0, 0, 1.0}}},
        {"round its corner", bend, {}, 0, 0, {{0, 0.0, 1, 1.0}}},
        {"its corner covered", bend, {{80, -10, 110, 20}}, 0, 0, {{0, 0.0, 0, 0.8}, {1, 0.2, 1, 1.0}}},
        {"cut on the second leg only", bend, {{90, 40, 110, 60}}, 0, 0, {{0, 0.0, 1, 0.4}, {1, 0.6, 1, 1.0}}},
        {"one point", straight({0}), {}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<LineStretch> got = LineGeometry::uncoveredStretches(c.points, c.rects, c.halfWidth, c.margin);
        ASSERT_EQ(got.size(), c.stretches.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.stretches[i].first) << i;
            EXPECT_NEAR(got[i].from, c.stretches[i].from, 1e-9) << i;
            EXPECT_EQ(got[i].last, c.stretches[i].last) << i;
            EXPECT_NEAR(got[i].to, c.stretches[i].to, 1e-9) << i;
        }
    }
}

TEST_F(LineGeometryTest, ArrowsStandEvery48PixelsWith32BetweenThem) {
    struct Case {
        float length;
        size_t arrows;
    };
    for (const Case c : {Case{480, 9}, Case{48, 0}, Case{49, 1}, Case{30, 0}}) {
        const std::vector<LinePoint> points = straight({0, c.length});
        const auto arrows = LineGeometry::placeArrows(points, {{0, 2}}, 1.0);
        EXPECT_EQ(arrows.size(), c.arrows) << c.length;
    }
    const auto arrows = LineGeometry::placeArrows(straight({0, 480}), {{0, 2}}, 1.0);
    ASSERT_EQ(arrows.size(), 9u);
    for (size_t i = 0; i < arrows.size(); ++i) {
        EXPECT_FLOAT_EQ(arrows[i].x, 40.0f + 48.0f * i) << i;
        EXPECT_FLOAT_EQ(arrows[i].y, 0.0f);
        EXPECT_DOUBLE_EQ(arrows[i].dx, 1.0);
    }
    // Two units per pixel: twice the spacing.
    const auto coarse = LineGeometry::placeArrows(straight({0, 960}), {{0, 2}}, 2.0);
    ASSERT_EQ(coarse.size(), 9u);
    EXPECT_FLOAT_EQ(coarse[1].x, 176.0f);
    // The gap carries over a bend: the first arrow after a short segment starts where the
    // gap ran out.
    const std::vector<LinePoint> bend = {{0, 0, 0}, {30, 0, 0}, {30, 100, 0}};
    const auto bent = LineGeometry::placeArrows(bend, {{0, 3}}, 1.0);
    ASSERT_EQ(bent.size(), 2u);
    EXPECT_FLOAT_EQ(bent[0].x, 30.0f);
    EXPECT_FLOAT_EQ(bent[0].y, 10.0f);
    EXPECT_FLOAT_EQ(bent[1].y, 58.0f);
    // Finer than a 48th of a unit per pixel there is no arrow (and no division by zero).
    EXPECT_TRUE(LineGeometry::placeArrows(straight({0, 480}), {{0, 2}}, 0.01).empty());
}

TEST_F(LineGeometryTest, ALevelKeepsItsArrowsWhenNoneFitsTheView) {
    BMKLineOverlay line;
    const std::vector<LinePoint> points = straight({0, 480});
    line.setPstPonints(GeoLocation(kLon, kLat), points);
    line.setPstOffset(normalsOf(points));
    MapViewDrawPar view = viewAt(200, 1.0);
    line.makeOverlayLineBkgDataTest_drawParams(view, ShaderDrawPar{});
    const BMKLineGraphicMemory* memory = line.graphicMemory(DrawParaInterface::getTeleLevelByMapScale(200));
    ASSERT_NE(memory, nullptr);
    // The runs come with the outline's draw; a two-point line is always one run.
    line.refreshDrawRanges(view);
    EXPECT_EQ(line.drawLineRangList(), (std::vector<LineRange>{{0, 2}}));
    line.makeLineTextureVertexDatasTest_drawParams(view);
    EXPECT_EQ(memory->iVertexIndexcnt, 9 * 6);
    EXPECT_EQ(memory->iVertexPointCnt, 9 * 12);
    EXPECT_EQ(memory->psVertexIndex.back(), 8u * 4 + 3);
    // The first arrow's corners: back-left, back-right, front-left, front-right of a unit
    // square turned 45 degrees, all four at its centre.
    const float r = std::sqrt(0.5f);
    const std::vector<float> corners(memory->pfOffsetData.begin(), memory->pfOffsetData.begin() + 12);
    const std::vector<float> expected = {-r, r, 0, -r, -r, 0, r, r, 0, r, -r, 0};
    for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(corners[i], expected[i], 1e-6) << i;
    EXPECT_FLOAT_EQ(memory->pfVertexData[9], 40.0f);
    EXPECT_EQ(std::vector<float>(memory->pfTextureVertexData.begin(), memory->pfTextureVertexData.begin() + 8),
              (std::vector<float>{0, 0, 0, 1, 0.9f, 0, 0.9f, 1}));
    // Zoomed out so far that no arrow fits: the level keeps the arrows it has.
    view.dLonPerPiex = 50.0;
    line.makeLineTextureVertexDatasTest_drawParams(view);
    EXPECT_EQ(memory->iVertexIndexcnt, 9 * 6);
}

TEST_F(LineGeometryTest, OutlineGeometryHasTwoVerticesPerPointAndSixIndicesPerSegment) {
    BMKLineOverlay line;
    const std::vector<LinePoint> points = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}};
    line.setPstPonints(GeoLocation(kLon, kLat), points);
    line.setPstOffset(normalsOf(points));
    line.makeOverlayLineBkgDataTest_drawParams(viewAt(200), ShaderDrawPar{});
    const BMKLineGraphicMemory* memory = line.graphicMemory(DrawParaInterface::getTeleLevelByMapScale(200));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->iBkgVertexPointCnt, 18);
    EXPECT_EQ(memory->psBkgVertexIndex, (std::vector<uint32_t>{0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5}));
    // Each point's pair: minus then plus its normal.
    EXPECT_FLOAT_EQ(memory->pfBkgOffsetData[0], -line.pstOffset()[0].x);
    EXPECT_FLOAT_EQ(memory->pfBkgOffsetData[4], line.pstOffset()[0].y);
    EXPECT_EQ(line.iLineDispScale(), 200);

    // Without normals (today's track) the level has points but no outline.
    BMKLineOverlay track;
    track.setPstPonints(GeoLocation(kLon, kLat), points);
    track.makeOverlayLineBkgDataTest_drawParams(viewAt(200), ShaderDrawPar{});
    const BMKLineGraphicMemory* bare = track.graphicMemory(DrawParaInterface::getTeleLevelByMapScale(200));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->iReducePointCnts, 3);
    EXPECT_TRUE(bare->pfBkgVertexData.empty());
    EXPECT_TRUE(bare->psBkgVertexIndex.empty());
}

TEST_F(LineGeometryTest, NodeListsJoinEndToEndFromTheFirstNode) {
    BMKLineOverlay line;
    const RouteNoteLists lists = {{NoteInfo{GeoLocation(kLon, kLat)}, NoteInfo{GeoLocation(kLon + 100, kLat)}},
                                  {},
                                  {NoteInfo{GeoLocation(kLon + 100, kLat + 50)}}};
    line.setPointsFromNoteLists(lists, true);
    EXPECT_EQ(line.origin(), GeoLocation(kLon, kLat));
    ASSERT_EQ(line.pointCnts(), 3);
    EXPECT_FLOAT_EQ(line.pstPonints()[2].x, 100.0f);
    EXPECT_FLOAT_EQ(line.pstPonints()[2].y, 50.0f);
    ASSERT_EQ(line.pstOffset().size(), 3u);
    EXPECT_NEAR(line.pstOffset()[0].y, -1.0f, 3e-3);
    line.setPointsFromNoteLists(lists, false);
    EXPECT_TRUE(line.pstOffset().empty());
}

// The texel at (s, t) of a line texture as red, green, blue, alpha nibbles.
struct Texel {
    int r, g, b, a;
};
Texel texelAt(const BMKLineOverlay& line, int s, int t) {
    const uint16_t v = line.textureTexels().at(static_cast<size_t>(t) * BMKLineOverlay::kTextureSide + s);
    return {v >> 12, (v >> 8) & 0xF, (v >> 4) & 0xF, v & 0xF};
}

TEST_F(LineGeometryTest, TheArrowTextureIsYellowByDayBlueByNightAndTracksTakeTheirIcon) {
    BMKLineOverlay line;
    line.makeLineTexture(kLineStyleDrive1);
    ASSERT_EQ(line.textureTexels().size(), 256u);
    // The triangle points along s: solid near its base in the middle row, clear at the
    // far corners.
    const Texel day = texelAt(line, 3, 8);
    EXPECT_EQ(day.r, 15);
    EXPECT_EQ(day.g, 15);
    EXPECT_EQ(day.b, 0);
    EXPECT_EQ(day.a, 15);
    EXPECT_EQ(texelAt(line, 15, 0).a, 0);
    EXPECT_EQ(texelAt(line, 15, 15).a, 0);

    line.setIMapDrawMode(1);
    line.makeLineTexture(kLineStyleDrive1);
    const Texel night = texelAt(line, 3, 8);
    EXPECT_EQ(night.r, 0);
    EXPECT_EQ(night.b, 15);

    // The map's draw mode changed since: the texture follows it.
    DrawParaInterface::setMapViewDrawMode(0);
    line.makeLineTexture();
    EXPECT_EQ(line.iMapDrawMode(), 0);
    EXPECT_EQ(texelAt(line, 3, 8).g, 15);

    BMKLineOverlay track;
    track.makeLineTexture(kLineStyleDayTrack);
    int opaque = 0;
    for (int t = 0; t < 16; ++t)
        for (int s = 0; s < 16; ++s) opaque += texelAt(track, s, t).a > 8 ? 1 : 0;
    EXPECT_GT(opaque, 20);
    EXPECT_NE(track.textureTexels(), line.textureTexels());
}

TEST_F(LineGeometryTest, OutlineColoursByStyleAndTheWalkLineByDrawMode) {
    using Colour = std::array<float, 4>;
    EXPECT_EQ(BMKLineOverlay::outlineColour(kLineStyleDrive1, 0), (Colour{0.9f, 0.4f, 0.5f, 1.0f}));
    EXPECT_EQ(BMKLineOverlay::outlineColour(kLineStyleBusRide, 1), (Colour{0.9f, 0.4f, 0.5f, 1.0f}));
    EXPECT_EQ(BMKLineOverlay::outlineColour(kLineStyleDrive2, 0), (Colour{0.1f, 0.8f, 0.3f, 1.0f}));
    EXPECT_EQ(BMKLineOverlay::outlineColour(kLineStyleDrive3, 0), (Colour{0.3f, 0.5f, 0.7f, 1.0f}));
    EXPECT_EQ(BMKLineOverlay::outlineColour(kLineStyleBusLine, 0), (Colour{0.725f, 0.314f, 1.0f, 1.0f}));
    EXPECT_EQ(BMKLineOverlay::outlineColour(kLineStyleHistoryTrack, 0), (Colour{0.0f, 0.4f, 1.0f, 1.0f}));
    EXPECT_EQ(BMKLineOverlay::outlineColour(kLineStyleWalk, 0), (Colour{0.667f, 0.467f, 0.243f, 1.0f}));
    EXPECT_EQ(BMKLineOverlay::outlineColour(kLineStyleWalk, 1), (Colour{1.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(BMKLineOverlay::outlineColour(kLineStyleDayTrack, 0));
    EXPECT_FALSE(BMKLineOverlay::outlineColour(3, 0));
}

}  // namespace
