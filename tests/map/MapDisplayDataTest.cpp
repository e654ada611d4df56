// The display data of the blocks on screen: line layers merged per layer code (indices
// raised past the members before, 32-bit beyond 65,535 vertices, positions moved to one
// origin), single layers drawn from their own object, and the block-list comparisons.
#include <gtest/gtest.h>

#include <memory>

#include "map/block/MapViewDataParse.h"
#include "map/control/BMKMapControl.h"
#include "map/layers/BlockGeometry.h"
#include "map/layers/PolygonGraphicData.h"
#include "map/layers/PolylineGraphicData.h"
#include "map/style/DrawParaInterface.h"

namespace {

// The values matter beyond their style: display layers come out in ascending code, so the first
// test expects 0x29, then 0x32, then 0x36.
constexpr int32_t kArterial = 0x36;  // solid
constexpr int32_t kLocal = 0x32;     // solid
constexpr int32_t kRailway = 0x29;   // patterned

// Flattens the shapes into one run of x and y values. Only the per-shape counts tell where a shape
// ends, so two shapes of 2 and 3 points give counts {2, 3} and five coordinates on each axis.
// Coordinates are narrowed to 16 bits and must fit.
std::shared_ptr<PolylineGraphicData> lines(const BlockID& id, int32_t code, uint8_t level,
                                           const std::vector<std::vector<std::pair<int, int>>>& shapes) {
    ShapePoints points;
    for (const auto& shape : shapes) {
        points.counts.push_back(static_cast<int32_t>(shape.size()));
        for (const auto& [x, y] : shape) {
            points.x.push_back(static_cast<int16_t>(x));
            points.y.push_back(static_cast<int16_t>(y));
        }
    }
    auto layer = std::make_shared<PolylineGraphicData>();
    layer->blockid = id;
    layer->iLayerCode = code;
    layer->bDispLevel = level;
    layer->analysis(points);
    return layer;
}

// A closed triangle: the fourth point repeats the first, so the count is 4 for three distinct
// corners.
std::shared_ptr<PolygonGraphicData> area(const BlockID& id, int32_t code) {
    ShapePoints points;
    points.counts = {4};
    points.x = {0, 100, 100, 0};
    points.y = {0, 0, 100, 0};
    auto layer = std::make_shared<PolygonGraphicData>();
    layer->blockid = id;
    layer->iLayerCode = code;
    layer->analysis(points);
    return layer;
}

// Each pair is a display level with its elements. The block holds the same shared objects as the
// caller, so a test can afterwards compare pointers and read what was written into them.
std::shared_ptr<MapViewDataParse> block(const BlockID& id, std::vector<std::pair<uint8_t, std::vector<std::shared_ptr<GraphicData>>>> layers) {
    auto parsed = std::make_shared<MapViewDataParse>();
    parsed->pcBlockId = id;
    for (auto& [dispLevel, elements] : layers) {
        ElementData layer(dispLevel);
        layer.elementDataArray = std::move(elements);
        parsed->elementDataArray.push_back(std::move(layer));
    }
    return parsed;
}

TEST(MapDisplayData, LinesOfOneCodeMergeIntoOneLayerInDisplayLevelOrder) {
    ASSERT_TRUE(DrawParaInterface::bPolylineIsSolid(kArterial));
    const BlockID west(1, 6160, 3830), east(1, 6161, 3830);
    // Each point of a line becomes two vertices: 2 points give 4, and the 3 points of the next
    // line give 6.
    auto a = lines(west, kArterial, 0, {{{0, 10}, {255, 10}}});               // 4 vertices
    auto b = lines(east, kArterial, 0, {{{0, 10}, {100, 10}, {100, 200}}});   // 6 vertices
    auto c = lines(east, kLocal, 0, {{{5, 5}, {50, 50}}});                      // alone
    auto r1 = lines(west, kRailway, 0, {{{0, 0}, {200, 0}}});
    auto r2 = lines(east, kRailway, 0, {{{0, 0}, {100, 0}, {100, 100}}});
    auto lowArea = area(west, 0x07);
    auto highArea = area(east, 0x06);

    BMKMapControl control;
    // The east block's arterial sits on a lower display level: it goes first.
    control.setBlockDatas({block(west, {{5, {a, lowArea, r1}}}), block(east, {{2, {b, c, r2, highArea}}})});
    control.makeDisplayDatas();

    const auto& out = control.getPolylineDatas();
    // Five line layers with three codes: the arterials and the railways merge in pairs, the local
    // road has no partner.
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ(kRailway, out[0]->iLayerCode);  // ascending layer code
    EXPECT_EQ(kLocal, out[1]->iLayerCode);
    EXPECT_EQ(kArterial, out[2]->iLayerCode);
    EXPECT_EQ(c.get(), out[1].get());  // drawn from its own object

    const PolylineGraphicData& merged = *out[2];
    EXPECT_TRUE(merged.IsMakeOffset);
    EXPECT_EQ(0, merged.iPointSize);
    EXPECT_EQ(b->iVertexIndexcnt + a->iVertexIndexcnt, merged.iVertexIndexcnt);
    ASSERT_EQ(b->psVertexIndex.size() + a->psVertexIndex.size(), merged.psVertexIndex.size());
    // The first member's indices stay unchanged, since its vertices open the merged array.
    for (size_t i = 0; i < b->psVertexIndex.size(); ++i) EXPECT_EQ(b->psVertexIndex[i], merged.psVertexIndex[i]);
    // The second member starts behind the 6 vertices of the first, so its index 3 becomes 9.
    for (size_t i = 0; i < a->psVertexIndex.size(); ++i)
        EXPECT_EQ(a->psVertexIndex[i] + 6, merged.psVertexIndex[b->psVertexIndex.size() + i]);
    // Positions are moved to the first member's origin, offsets copied as they are.
    EXPECT_EQ(b->iOriginLon, merged.iOriginLon);
    ASSERT_EQ(b->pfVertexData.size() + a->pfVertexData.size(), merged.pfVertexData.size());
    // Adding the difference of the origins keeps the absolute place: a's origin plus v equals b's
    // origin plus (v + shift).
    const double shift = double(a->iOriginLon) - b->iOriginLon;
    EXPECT_DOUBLE_EQ(a->pfVertexData[0] + shift, merged.pfVertexData[b->pfVertexData.size()]);
    EXPECT_EQ(a->pfOffsetData[3], merged.pfOffsetData[b->pfOffsetData.size() + 3]);

    // Patterned layers bring their texture coordinates along.
    const PolylineGraphicData& rails = *out[0];
    EXPECT_EQ(r1->pfTextureData.size() + r2->pfTextureData.size(), rails.pfTextureData.size());
    // Three floats make a vertex, so the end indices 6 and 4 must add up to 30 / 3 = 10.
    EXPECT_EQ(r2->iEndVertexIndex + r1->iEndVertexIndex, static_cast<int32_t>(rails.pfVertexData.size() / 3));

    // Areas stay whole, in block order, and learn their block and display level.
    ASSERT_EQ(2u, control.getPolygonDatas().size());
    // The area on level 5 precedes the one on level 2: unlike merged lines, areas are not sorted
    // by display level.
    EXPECT_EQ(lowArea.get(), control.getPolygonDatas()[0].get());
    EXPECT_EQ(5, lowArea->bDispLevel);
    EXPECT_EQ(2, highArea->bDispLevel);
}

TEST(MapDisplayData, AMergedLayerKeepsEveryVertexPast65535) {
    // Two blocks of one long line each: 2 x 40,000 points, 160,000 vertices merged.
    std::vector<std::pair<int, int>> zigzag;
    // 250 points to a row make 160 rows, so y stays within 0 to 160. The i % 2 makes the line
    // zigzag: point 251 is (1, 2).
    for (int i = 0; i < 40000; ++i) zigzag.emplace_back(i % 250, (i / 250) % 250 + (i % 2));
    const BlockID first(0, 24640, 15320), second(0, 24641, 15320);
    auto a = lines(first, kArterial, 0, {zigzag});
    auto b = lines(second, kArterial, 0, {zigzag});
    BMKMapControl control;
    control.setBlockDatas({block(first, {{1, {a}}}), block(second, {{1, {b}}})});
    control.makeDisplayDatas();
    ASSERT_EQ(1u, control.getPolylineDatas().size());
    const PolylineGraphicData& merged = *control.getPolylineDatas()[0];
    ASSERT_EQ(160000u, merged.pfVertexData.size() / 3);
    uint32_t highest = 0;
    // The exact maximum shows that the last vertex is referenced and that no index wrapped; 16
    // bits would end at 65,535.
    for (uint32_t index : merged.psVertexIndex) highest = std::max(highest, index);
    EXPECT_EQ(159999u, highest);
    // With equal display levels the given block order holds, so b follows the 80,000 vertices of
    // a.
    EXPECT_EQ(b->psVertexIndex[5] + 80000u, merged.psVertexIndex[a->psVertexIndex.size() + 5]);
}

TEST(MapDisplayData, BlockListsCompareCountsThenColumnRowAndLevel) {
    BMKMapControl control;
    const BlockID a(1, 10, 20), b(1, 11, 20), bOtherLevel(2, 11, 20);
    control.setBlockDatas({block(a, {}), block(b, {})});
    EXPECT_TRUE(control.isBlockDataExistAll_type({a, b}, 0));
    EXPECT_FALSE(control.isBlockDataExistAll_type({a}, 0));
    EXPECT_FALSE(control.isBlockDataExistAll_type({a, bOtherLevel}, 0));
    EXPECT_FALSE(control.isBlockDataExistAll_type({a, b}, 1));  // no text data loaded

    // Newly built blocks with the same ids count as unchanged: ids are compared, not objects.
    EXPECT_FALSE(control.isBlockDataChange_type({block(a, {}), block(b, {})}, 0));
    EXPECT_TRUE(control.isBlockDataChange_type({block(a, {})}, 0));
    EXPECT_TRUE(control.isBlockDataChange_type({block(a, {}), block(bOtherLevel, {})}, 0));
    // The comparison goes position by position, so the same two blocks swapped are a change.
    EXPECT_TRUE(control.isBlockDataChange_type({block(b, {}), block(a, {})}, 0));
    // An empty list against the text data, of which none is loaded, is no change.
    EXPECT_FALSE(control.isBlockDataChange_type({}, 1));
}

}  // namespace
