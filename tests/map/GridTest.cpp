// Block grid, identifiers, byte readers, the blocks covering a view, the screen scale
// table and the label occupancy grid.
#include <gtest/gtest.h>

#include <string>

#include "SupplyTestEnv.h"
#include "map/data/MemoryDataPool.h"
#include "map/grid/BlockGrid.h"
#include "map/grid/DataBuffer.h"
#include "map/grid/LabelGrid.h"
#include "map/grid/ViewLibrary.h"
#include "map/style/DrawParaInterface.h"
#include "map/style/ScreenScaleTable.h"

using namespace pellox::map;

namespace {

constexpr int32_t kCentreLon = 1072000000;
constexpr int32_t kCentreLat = 367777468;

TEST(BlockGrid, PositionsMapToBlocksAndSteps) {
    struct Case {
        int level;
        int64_t lon, lat;
        BlockInf want;
    };
    const int32_t w0 = kBlockWidth[0], h0 = kBlockHeight[0];
    const Case cases[] = {
        {0, kGridOriginLon, 0, {0, 0, 0, 0, 0}},
        {5, kGridOriginLon, 0, {0, 0, 5, 0, 0}},
        {7, kGridOriginLon, 0, {0, 0, 7, 0, 0}},
        // One unit short of the east and north edges is step 254, not 255.
        {0, kGridOriginLon + 3 * w0 - 1, 2 * h0 - 1, {2, 1, 0, 254, 254}},
        {0, kGridOriginLon + 3 * w0, 2 * h0, {3, 2, 0, 0, 0}},
        {0, kGridOriginLon + w0 / 2, h0 / 2, {0, 0, 0, 127, 127}},
        // West of the origin the column truncates toward zero and the step is negative.
        {0, kGridOriginLon - w0 / 2, -h0 / 2, {0, 0, 0, -127, -127}},
        {0, kGridOriginLon - w0 - 1, 0, {-1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        BlockInf got;
        ASSERT_TRUE(ViewLibrary::MakeBlockInfoByPont_lvl_BlockInf(
            static_cast<int32_t>(c.lon), static_cast<int32_t>(c.lat), c.level, &got));
        EXPECT_EQ(c.want.x, got.x) << c.lon;
        EXPECT_EQ(c.want.y, got.y) << c.lat;
        EXPECT_EQ(c.want.level, got.level);
        EXPECT_EQ(c.want.inX, got.inX) << c.lon;
        EXPECT_EQ(c.want.inY, got.inY) << c.lat;
    }
    BlockInf unused;
    EXPECT_FALSE(ViewLibrary::MakeBlockInfoByPont_lvl_BlockInf(kCentreLon, kCentreLat, 8, &unused));
    EXPECT_FALSE(
        ViewLibrary::MakeBlockInfoByPont_width_height_BlockInf(kCentreLon, kCentreLat, 0, 10, &unused));
}

TEST(BlockGrid, StepsConvertBackToPositions) {
    // Step 255 is the east edge; any position converts to a step and back to within one step.
    BlockInf inf{3, 4, 2, 255, 255};
    int32_t lon = 0, lat = 0;
    ViewLibrary::MakePointByBlockInfo_lvl_BlockInf(&lon, &lat, 2, inf);
    EXPECT_EQ(kGridOriginLon + 4 * kBlockWidth[2], lon);
    EXPECT_EQ(5 * kBlockHeight[2], lat);
    for (int level = 0; level < kLevelCount; ++level) {
        ViewLibrary::MakeBlockInfoByPont_lvl_BlockInf(kCentreLon, kCentreLat, level, &inf);
        GeoLocation back;
        ViewLibrary::MakePointByBlockInfo_BlockInf(&back, inf);
        EXPECT_LE(back.longitude, kCentreLon);
        EXPECT_GT(back.longitude + kBlockWidth[level] / 255 + 1, kCentreLon) << level;
        EXPECT_LE(back.latitude, kCentreLat);
        EXPECT_GT(back.latitude + kBlockHeight[level] / 255 + 1, kCentreLat) << level;
    }
}

TEST(BlockGrid, LevelSizesGrowFourfoldThenEightAndTwo) {
    for (int level = 0; level < kLevelCount; ++level) {
        int32_t w = 0, h = 0;
        ViewLibrary::getLevel_Lon_Lat(level, &w, &h);
        EXPECT_EQ(w, DrawParaInterface::getParceWidthByTeleLevel(level));
        EXPECT_EQ(h, DrawParaInterface::getParceHightByTeleLevel(level));
        EXPECT_EQ(w * 2, h * 3) << level;
        if (level > 0 && level <= 5) {
            EXPECT_EQ(4 * kBlockWidth[level - 1], w);
        }
    }
    EXPECT_EQ(8 * kBlockWidth[5], kBlockWidth[6]);
    EXPECT_EQ(2 * kBlockWidth[6], kBlockWidth[7]);
    EXPECT_EQ(0, DrawParaInterface::getParceWidthByTeleLevel(8));
}

TEST(BlockID, IdentityIsLevelColumnAndRow) {
    BlockID a(3, 100, 200, 0);
    BlockID sameButPrefetch(3, 100, 200, 2);
    sameButPrefetch.iReqStatus = 4;
    sameButPrefetch.setIVersion(7);
    EXPECT_TRUE(a.isEqual(sameButPrefetch));
    EXPECT_TRUE(a.compare(sameButPrefetch));
    BlockID otherLevel(4, 100, 200, 0);
    EXPECT_FALSE(a.isEqual(otherLevel));
    EXPECT_EQ(0, a.compareNO(otherLevel));
    EXPECT_EQ(-1, a.compareNO(BlockID(0, 101, 0)));
    EXPECT_EQ(1, a.compareNO(BlockID(0, 100, 199)));
    const BlockID copy = sameButPrefetch;
    EXPECT_EQ(2, copy.iDataType());
    EXPECT_EQ(4, copy.iReqStatus);
    EXPECT_EQ(7, copy.iVersion());
}

TEST(DataBuffer, ReadersAreBigEndian) {
    const uint8_t bytes[] = {0x81, 0x02, 0x03, 0x04, 0xFF};
    EXPECT_EQ(0x81u, DataBuffer::read_readByteleng(bytes, 1));
    EXPECT_EQ(0x8102u, DataBuffer::read_readByteleng(bytes, 2));
    EXPECT_EQ(0x810203u, DataBuffer::read_readByteleng(bytes, 3));
    EXPECT_EQ(0x81020304u, DataBuffer::read_readByteleng(bytes, 4));
    EXPECT_EQ(0u, DataBuffer::read_readByteleng(bytes, 5));
    EXPECT_EQ(2u * 0x8102u, DataBuffer::readSWS_readByteleng(bytes, 2));
    EXPECT_EQ(2u * 0x8102u, DataBuffer::readD_readByteleng(bytes, 2));
    EXPECT_EQ(0x81u, DataBuffer::readChar_readByteleng(bytes, 4));
    EXPECT_EQ(static_cast<int16_t>(0x8102), DataBuffer::readShort_readByteleng(bytes, 2));
    EXPECT_EQ(0x81, DataBuffer::readShort_readByteleng(bytes, 1));
    EXPECT_EQ(1u, DataBuffer::getBit_pos(0x80000000u, 31));
    EXPECT_EQ(0u, DataBuffer::getBit_pos(0xFFFFFFFFu, 32));
    EXPECT_EQ(0xBu, DataBuffer::getMultBit_startPos_endPos(0x0000B000u, 12, 15));
    EXPECT_EQ(0xFFFFFFFFu, DataBuffer::getMultBit_startPos_endPos(0xFFFFFFFFu, 0, 31));
}

// The scale table's levels are chosen so that a 640 x 960 view never needs more than the
// 20 blocks the label pool holds.
TEST(BlockGrid, ViewCoversAtMostTwentyBlocksAtEveryStep) {
    for (int32_t scale : kMapScaleSteps) {
        GeoRect rect;
        auto blocks = ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(kCentreLon, kCentreLat, scale,
                                                                               640, 960, &rect);
        ASSERT_TRUE(blocks.has_value()) << scale;
        EXPECT_LE(blocks->size(), 20u) << scale;
        const int level = DrawParaInterface::getTeleLevelByMapScale(scale);
        // Column by column; numbers relative to the centre block; the rectangle spans them all.
        BlockInf centre;
        ViewLibrary::MakeBlockInfoByPont_lvl_BlockInf(kCentreLon, kCentreLat, level, &centre);
        const BlockID& first = blocks->front();
        const BlockID& last = blocks->back();
        for (size_t i = 1; i < blocks->size(); ++i) {
            const BlockID& prev = (*blocks)[i - 1];
            const BlockID& cur = (*blocks)[i];
            EXPECT_TRUE(cur.iNo_x() == prev.iNo_x()
                            ? cur.iNo_y() == prev.iNo_y() + 1
                            : cur.iNo_x() == prev.iNo_x() + 1 && cur.iNo_y() == first.iNo_y());
        }
        for (const BlockID& id : *blocks) {
            EXPECT_EQ(level, id.iLevel());
            EXPECT_EQ(0, id.iDataType());
            EXPECT_EQ(id.iNo_x() - centre.x, id.iStartNumx());
            EXPECT_EQ(id.iNo_y() - centre.y, id.iStartNumy());
        }
        EXPECT_EQ(kGridOriginLon + first.iNo_x() * static_cast<int64_t>(kBlockWidth[level]),
                  rect.LocationA.longitude);
        EXPECT_EQ(first.iNo_y() * static_cast<int64_t>(kBlockHeight[level]), rect.LocationA.latitude);
        EXPECT_EQ(kGridOriginLon + (last.iNo_x() + 1) * static_cast<int64_t>(kBlockWidth[level]),
                  rect.LocationB.longitude);
        EXPECT_TRUE(rect.isInRect_(kCentreLon, kCentreLat));
    }
}

// The grid searches a square of the view's longer side; a turned map (follow mode with
// heading up) searches the screen plus a third each way. Where that square spans the most
// blocks, the phone's view still fits the 20 blocks the label pool holds by itself, and
// both sizes fit the view pool; the label pool keeps room for what more a turned map
// covers (up to 24 blocks at levels 4 and 5).
TEST(BlockGrid, SearchAreasAtTheirMostCrowdedCentreFitThePools) {
    struct Search {
        const char* name;
        int32_t width, height;
        size_t pool;
    };
    const Search searches[] = {
        {"phone view", 640, 960, MemoryDataPool::kTextLimit},
        {"turned map", static_cast<int32_t>(640 + 640 / 3.0), static_cast<int32_t>(960 + 960 / 3.0),
         MemoryDataPool::kViewLimit},
    };
    auto count = [](int64_t lon, int64_t lat, int32_t scale, const Search& s) {
        return ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(static_cast<int32_t>(lon),
                                                                        static_cast<int32_t>(lat), scale, s.width,
                                                                        s.height, nullptr)
            .value_or(std::vector<BlockID>{})
            .size();
    };
    for (const Search& search : searches) {
        for (int32_t scale : kMapScaleSteps) {
            SCOPED_TRACE(std::string(search.name) + " at scale " + std::to_string(scale));
            const GeoLocation crowded = supplytest::crowdedCentre(scale, search.width, search.height);
            const size_t most = count(crowded.longitude, crowded.latitude, scale, search);
            EXPECT_LE(most, search.pool);
            // Columns follow the longitude alone and rows the latitude: no centre a part of
            // a block away in either direction spans more.
            const int level = DrawParaInterface::getTeleLevelByMapScale(scale);
            for (int i = 1; i < 16; ++i) {
                EXPECT_LE(count(crowded.longitude + int64_t{kBlockWidth[level]} * i / 16, crowded.latitude, scale,
                                search),
                          most);
                EXPECT_LE(count(crowded.longitude, crowded.latitude + int64_t{kBlockHeight[level]} * i / 16, scale,
                                search),
                          most);
            }
        }
    }
}

// Wherever the map's centre stands, the view asks only for blocks of the grid: none west
// of its meridian, south of the equator or past the date line and the pole, where the
// block service has no numbers; a view wholly outside it asks for nothing.
TEST(BlockGrid, FarCentresAskOnlyForBlocksInsideTheGrid) {
    const int32_t degree = 9216000;
    const GeoLocation centres[] = {
        {180 * degree, 40 * degree},  {-180 * degree, 40 * degree}, {116 * degree, 90 * degree},
        {116 * degree, -90 * degree}, {180 * degree, 90 * degree},  {21 * degree, 1 * degree},
        {INT32_MAX, INT32_MAX},       {INT32_MIN, INT32_MIN},
    };
    for (const GeoLocation& c : centres) {
        for (int32_t scale : kMapScaleSteps) {
            SCOPED_TRACE(std::to_string(c.longitude) + "," + std::to_string(c.latitude) + " at " +
                         std::to_string(scale));
            GeoRect rect;
            const auto blocks =
                ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(c.longitude, c.latitude, scale, 853, 1280, &rect);
            if (!blocks) continue;
            const int level = DrawParaInterface::getTeleLevelByMapScale(scale);
            EXPECT_LE(blocks->size(), 64u);
            for (const BlockID& id : *blocks) {
                EXPECT_GE(id.iNo_x(), 0);
                EXPECT_GE(id.iNo_y(), 0);
                EXPECT_LE(kGridOriginLon + int64_t{id.iNo_x()} * kBlockWidth[level], kGridEastLon);
                EXPECT_LE(int64_t{id.iNo_y()} * kBlockHeight[level], kGridNorthLat);
            }
        }
    }
    // A close view far west or south of the grid, or past the date line.
    for (const GeoLocation& c : {GeoLocation(-100 * degree, 40 * degree), GeoLocation(116 * degree, -30 * degree),
                                 GeoLocation(181 * degree, 40 * degree)})
        EXPECT_FALSE(ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(c.longitude, c.latitude, 200, 640, 960,
                                                                              nullptr))
            << c.longitude << "," << c.latitude;
}

TEST(BlockGrid, EmptyCoverOrUnknownScaleGivesNothing) {
    EXPECT_FALSE(ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(kCentreLon, kCentreLat, 1000,
                                                                          -20000, -20000, nullptr));
    EXPECT_FALSE(ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(kCentreLon, kCentreLat, 300, 640,
                                                                          960, nullptr));
    const BlockID id = ViewLibrary::GetBlockID_Scale(kCentreLon, kCentreLat, 2000);
    BlockInf inf;
    ViewLibrary::MakeBlockInfoByPont_lvl_BlockInf(kCentreLon, kCentreLat, 3, &inf);
    EXPECT_TRUE(id.isEqual(BlockID(3, inf.x, inf.y)));
}

TEST(ScreenScaleTable, FileByPixelCountAndFirstScaleOfLevel) {
    EXPECT_STREQ("ScaleX2.txt", ScreenScale_FileFor(640 * 960));
    EXPECT_STREQ("ScaleX2.txt", ScreenScale_FileFor(384000));
    EXPECT_EQ(nullptr, ScreenScale_FileFor(383999));
    EXPECT_STREQ("Scale.txt", ScreenScale_FileFor(153600));
    EXPECT_STREQ("Scale.txt", ScreenScale_FileFor(76800));
    EXPECT_EQ(nullptr, ScreenScale_FileFor(76799));
    EXPECT_EQ(nullptr, ScreenScale_FileFor(153601));
    // The bundle's table for the 640 x 960 screen of the tests.
    EXPECT_EQ(10, ViewLibrary::getMinMapScaleByLevel(0));
    EXPECT_EQ(2000, ViewLibrary::getMinMapScaleByLevel(3));
    EXPECT_EQ(1000000, ViewLibrary::getMinMapScaleByLevel(7));
    EXPECT_EQ(-1, ViewLibrary::getMinMapScaleByLevel(8));
}

TEST(ScreenScaleTable, ParsesArraysAndObjectsAndSkipsWhatItCannotRead) {
    struct Case {
        const char* json;
        size_t records;
        int32_t firstScale;
    };
    const Case cases[] = {
        {R"([{"scale":10,"level":0,"index":1,"width":5,"height":6},{"scale":25,"level":0}])", 2, 10},
        {R"({"a":{"scale":100,"level":1},"b":{"scale":200,"level":1}})", 2, 100},
        {R"([{"scale":"10","level":0},{"level":0},{"scale":50,"level":2}])", 1, 50},
        {R"([1, 2, 3])", 0, 0},
        {R"("text")", 0, 0},
        {R"([{"scale":10,"level":0})", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const auto table = ScreenScale_Parse(c.json);
        ASSERT_EQ(c.records, table.size()) << c.json;
        if (!table.empty()) {
            EXPECT_EQ(c.firstScale, table.front().scale);
        }
    }
    const auto table = ScreenScale_Parse(R"([{"scale":10,"level":0,"index":1,"width":5,"height":6}])");
    EXPECT_EQ(6, table[0].height);
    EXPECT_EQ(10, ScreenScale_MinScaleOfLevel(table, 0));
    EXPECT_EQ(-1, ScreenScale_MinScaleOfLevel({}, 0));
}

TEST(LabelGrid, MarksAndTestsCellsInsideTheGrid) {
    LabelGrid_SetViewRect(0, 0, 640, 960);
    LabelGrid_Clear();
    EXPECT_EQ(-1, LabelGrid_Test({}));
    const RectF label{-10.0f, -5.0f, 10.0f, 5.0f};
    EXPECT_EQ(0, LabelGrid_Test({label}));
    LabelGrid_Mark({label});
    // Columns 310..331 and rows 475..486 are taken: both ends and one more.
    EXPECT_TRUE(LabelGrid_IsTaken(310, 475));
    EXPECT_TRUE(LabelGrid_IsTaken(331, 486));
    EXPECT_FALSE(LabelGrid_IsTaken(332, 486));
    EXPECT_FALSE(LabelGrid_IsTaken(309, 475));

    struct Case {
        RectF rect;
        int want;
    };
    const Case cases[] = {
        {{11.0f, -5.0f, 30.0f, 5.0f}, -1},           // touches the marked cells
        {{12.5f, -5.0f, 30.0f, 5.0f}, 0},            // clear of them
        {{-360.0f, 0.0f, -340.0f, 10.0f}, 0},        // off the view's edge but within 50 pixels
        {{-400.0f, -600.0f, -380.0f, -590.0f}, -1},  // every corner far off the view
        {{2000.0f, 2000.0f, 2100.0f, 2100.0f}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, LabelGrid_Test({c.rect})) << c.rect.left;
    // A rectangle partly outside the grid marks only the cells inside it.
    LabelGrid_Mark({{-1000.0f, 400.0f, -300.0f, 410.0f}});
    EXPECT_TRUE(LabelGrid_IsTaken(0, 880));
    EXPECT_TRUE(LabelGrid_IsTaken(21, 891));
    EXPECT_FALSE(LabelGrid_IsTaken(22, 891));
    EXPECT_EQ(0, LabelGrid_Test({{500.0f, 0.0f, 510.0f, 10.0f}, {100.0f, 100.0f, 110.0f, 110.0f}}));
    LabelGrid_Clear();
    EXPECT_FALSE(LabelGrid_IsTaken(310, 475));
}

}  // namespace
