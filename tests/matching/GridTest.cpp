/*
 * Checks how the road network's grid turns a position into a block, a block into its rectangle,
 * and a position into coordinates inside the block and back. Blocks are half-open: the left and
 * bottom edges belong to a block, the right and top ones to its neighbour. Columns count from
 * kGridOriginLon and rows from latitude 0.
 */
#include <gtest/gtest.h>

#include "matching/network/makeBlockData.h"

namespace {

using roadnet::kBlockHeight;
using roadnet::kBlockWidth;
using roadnet::kGridOriginLon;

TEST(RoadNetGrid, BlockOfAPositionAndItsEdges) {
    // One unit inside the top-right corner of block (0, 0), and one unit beyond it.
    const int32_t right = kGridOriginLon + kBlockWidth, top = kBlockHeight;
    BlockDataID id = makeBlockData::getBlockIDbyGeoPoint_lat(right - 1, top - 1);
    EXPECT_EQ(0, id.m_iIndexX);
    EXPECT_EQ(0, id.m_iIndexY);
    id = makeBlockData::getBlockIDbyGeoPoint_lat(right, top - 1);
    EXPECT_EQ(1, id.m_iIndexX);
    id = makeBlockData::getBlockIDbyGeoPoint_lat(right - 1, top);
    EXPECT_EQ(1, id.m_iIndexY);
    // The city's centre.
    id = makeBlockData::getBlockIDbyGeoPoint_lat(1072000000, 367777468);
    // (1072000000 - 184320000) / 72000 = 12328.9 and 367777468 / 48000 = 7662.03, both cut down to
    // whole numbers.
    EXPECT_EQ(12328, id.m_iIndexX);
    EXPECT_EQ(7662, id.m_iIndexY);
    EXPECT_DOUBLE_EQ(12328.0 * 72000 + 184320000, id.getLeft());
    EXPECT_DOUBLE_EQ(7662.0 * 48000, id.getBottom());
    const GeoRect rect = makeBlockData::getRect(id);
    EXPECT_EQ(GeoLocation(1071936000, 367776000), rect.LocationA);
    EXPECT_EQ(GeoLocation(1072008000, 367824000), rect.LocationB);
}

TEST(RoadNetGrid, UnitCoordinatesAndBack) {
    const BlockDataID id(12328, 7662);
    const GeoPoint corner = makeBlockData::getUnitPoint_lat_blockID(1072008000, 367824000, id);
    // The block's far corner is 255 across but only about 215.73 up, so the two axes have
    // different scales.
    EXPECT_FLOAT_EQ(255.0f, corner.fX);
    EXPECT_FLOAT_EQ(215.73001f, corner.fY);
    for (const GeoPoint p : {GeoPoint{0, 0}, GeoPoint{100, 100}, GeoPoint{255, 215}, GeoPoint{17, 3}}) {
        const GeoLocation at = makeBlockData::getGeoPoint_lat_blockID(p, id);
        const GeoPoint back = makeBlockData::getUnitPoint_lat_blockID(at.longitude, at.latitude, id);
        // Adding 0.5 before the cast rounds to the nearest unit, so a value that comes back as
        // 99.998 still counts as 100.
        EXPECT_EQ(static_cast<int>(p.fX), static_cast<int>(back.fX + 0.5f));
        EXPECT_EQ(static_cast<int>(p.fY), static_cast<int>(back.fY + 0.5f));
    }
}

TEST(RoadNetGrid, BlocksOfARectangleColumnsOuter) {
    const GeoRect rect = GeoRect::getRectLeft_Top_Right_Bottom(1071936000 + 10, 367824000 + 10,
                                                               1072008000 + 10, 367776000 + 10);
    const std::vector<BlockDataID> ids = makeBlockData::getBlockIDsByGeoRect(rect);
    ASSERT_EQ(4u, ids.size());
    // Column 12328 is listed with both its rows before column 12329 starts. The rectangle reaches
    // 10 units past the right and top edges, which brings in the neighbours.
    EXPECT_EQ(12328, ids[0].m_iIndexX);
    EXPECT_EQ(7662, ids[0].m_iIndexY);
    EXPECT_EQ(12328, ids[1].m_iIndexX);
    EXPECT_EQ(7663, ids[1].m_iIndexY);
    EXPECT_EQ(12329, ids[2].m_iIndexX);
    EXPECT_EQ(7662, ids[2].m_iIndexY);
    // An inverted rectangle has no columns.
    const GeoRect inverted =
        GeoRect::getRectLeft_Top_Right_Bottom(1072008000, 367824000, 1071936000, 367776000);
    EXPECT_TRUE(makeBlockData::getBlockIDsByGeoRect(inverted).empty());
}

}  // namespace
