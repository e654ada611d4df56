// Style tables: the file reading rules on small fixture tables, and the lookups of the
// map through DrawParaInterface on the tables the bundle ships.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "MapTestEnv.h"
#include "edbfixture/TempFolder.h"
#include "map/style/ConfigurationDrawPara.h"
#include "map/style/DrawParaInterface.h"
#include "map/style/ElementDrawPara.h"
#include "map/style/LinePattern.h"
#include "map/style/StyleTablesSlot.h"

namespace {

void write(const edbfixture::TempFolder& folder, const char* name, const char* text) {
    std::ofstream(folder.file(name), std::ios::binary) << text;
}

TEST(StyleFiles, ColumnsSplitAtRunsOfTabsAndListsAtCommas) {
    edbfixture::TempFolder folder;
    write(folder, "dayColor.txt", "id\tcolour\n1\tFF0000\n2\t\t00FF00\n");
    write(folder, "nightColor.txt", "id\tcolour\n1\t110000\n");
    write(folder, "lineType.txt", "code\tsegments\n29\t1.5,1;1,0\nB\t1,1;;0.5,0;\n");
    write(folder, "polyline.txt",
          "header\n36\t2\t1\t1\t2.4\t2\t1\t0\t0\t0\t3,4,5\n36\t1\t1\t1\t0\t2\t1\t0\t0\t0\t5\n");
    write(folder, "point.txt",
          "header\n3501\t1.8\t1\t0\t0\t0\t0\t-1\t1,2\nC600\t1.6\t1\t0\t0\t0\t1\t6,3\t1\n");
    ConfigurationDrawPara tables;
    tables.LoadDrawParam(folder.path().string(), 2.0f);
    EXPECT_EQ(0xFF0000u, tables.getDayColorByColorID(1));
    EXPECT_EQ(0x00FF00u, tables.getDayColorByColorID(2));  // two tabs read as one
    EXPECT_EQ(0x110000u, tables.getNightColorByColorID(1));
    EXPECT_EQ(0u, tables.getNightColorByColorID(2));  // absent from the night table
    const LineTypePara* dashes = tables.getLineTypePara(0x29);
    ASSERT_NE(nullptr, dashes);
    ASSERT_EQ(2, dashes->iDrawSegmentCnt);
    EXPECT_FLOAT_EQ(1.5f * 6.5f * 2.0f, dashes->pstDrawMode[0].fDrawWidth);
    EXPECT_EQ(1, dashes->pstDrawMode[0].bIsDraw);
    EXPECT_FLOAT_EQ(6.5f * 2.0f, dashes->pstDrawMode[1].fDrawWidth);
    EXPECT_EQ(0, dashes->pstDrawMode[1].bIsDraw);
    EXPECT_EQ(32, LinePattern_GetLength(*dashes));
    EXPECT_EQ(2, tables.getLineTypePara(0xB)->iDrawSegmentCnt);  // empty pieces dropped

    PolylineDrawPara lines;
    lines.LoadDrawParam(folder.path().string(), 2.0f);
    for (int id : {3, 4}) {
        const PolylinePara* p = lines.getPolylinePara(id, 0x36);
        ASSERT_NE(nullptr, p) << id;
        EXPECT_FLOAT_EQ(13.0f, p->fFaceWidth);  // width 2 on a screen of scale 2, halved
        EXPECT_FLOAT_EQ(15.6f, p->fBorderWidth);
    }
    EXPECT_FLOAT_EQ(6.5f, lines.getPolylinePara(5, 0x36)->fFaceWidth);  // the later row replaces
    EXPECT_EQ(nullptr, lines.getPolylinePara(6, 0x36));
    EXPECT_EQ(lines.getPolylinePara(3, 0x36), lines.getPolylinePara(4, 0x36));  // one shared row

    PointDrawPara points;
    points.LoadDrawParam(folder.path().string(), 2.0f);
    const PointPara* poi = points.getPointPara(2, 0x3501);
    ASSERT_NE(nullptr, poi);
    EXPECT_EQ(23, poi->iSize);
    EXPECT_EQ(0, poi->aiBackBmpPara[0]);
    EXPECT_EQ(0, poi->aiBackBmpPara[1]);
    const PointPara* shield = points.getPointPara(1, 0xC600);
    ASSERT_NE(nullptr, shield);
    EXPECT_EQ(6, shield->aiBackBmpPara[0]);
    EXPECT_EQ(3, shield->aiBackBmpPara[1]);
}

// Found by the style fuzzer: a label size no float-to-int conversion can hold was
// undefined behaviour; it is cut to a range instead.
TEST(StyleFiles, LabelSizesBeyondAnyScreenAreCut) {
    edbfixture::TempFolder folder;
    write(folder, "point.txt",
          "header\n1\t1e30\t1\t0\t0\t0\t0\t-1\t1\n2\t-1e30\t1\t0\t0\t0\t0\t-1\t1\n"
          "3\tnan\t1\t0\t0\t0\t0\t-1\t1\n");
    PointDrawPara points;
    points.LoadDrawParam(folder.path().string(), 2.0f);
    EXPECT_EQ(1000000, points.getPointPara(1, 1)->iSize);
    EXPECT_EQ(-1000000, points.getPointPara(1, 2)->iSize);
    EXPECT_EQ(0, points.getPointPara(1, 3)->iSize);
}

TEST(StyleFiles, ScaleTableBoundsTheSteps) {
    edbfixture::TempFolder folder;
    std::string scales = "id\tscale\tlevel\tzoom\n";
    const int steps[] = {10, 25, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 25000, 50000, 100000, 200000};
    for (int i = 0; i < 14; ++i)
        scales += std::to_string(i + 1) + "\t" + std::to_string(steps[i]) + "\t0\t0\n";
    write(folder, "scale1.txt", scales.c_str());
    ConfigurationDrawPara fourteen;
    fourteen.LoadDrawParam(folder.path().string(), 2.0f);
    int32_t largest = 0;
    fourteen.getMaxMapScale(&largest);
    EXPECT_EQ(200000, largest);
    int32_t next = 0;
    EXPECT_EQ(-1, fourteen.getNextMapScale_isUp_nextScale(200000, true, &next));
    EXPECT_EQ(200000, fourteen.getScaleByMapScaleRate_scaleRate(400000, 0.5f));

    ConfigurationDrawPara none;
    none.LoadDrawParam((folder.path() / "missing").string(), 2.0f);
    none.getMaxMapScale(&largest);
    EXPECT_EQ(-1, largest);
    EXPECT_EQ(-1, none.getNextMapScale_isUp_nextScale(10, true, &next));
    EXPECT_EQ(0u, none.getDayColorByColorID(1));
}

// The process's tables are asked for first while another component's folder is
// configured (guidance's server folder, before the map starts): that folder has no tables,
// and they must be read from the bundle once it is configured, or the map finds no blocks.
TEST(StyleFiles, TablesOfAFolderWithoutThemAreReadAgainFromTheNextFolder) {
    edbfixture::TempFolder empty;
    pellox::map::StyleTablesSlot<ConfigurationDrawPara> slot;
    const std::string none = empty.path().string();
    ConfigurationDrawPara& first = slot.get(none, 2.0f);
    EXPECT_FALSE(first.loaded());
    EXPECT_EQ(&first, &slot.get(none, 2.0f));  // the same folder is not read on every question
    ConfigurationDrawPara& bundle = slot.get(maptest::bundleDir().string(), 2.0f);
    ASSERT_TRUE(bundle.loaded());
    EXPECT_EQ(3, bundle.getTeleLevelByMapScale(2000));
    EXPECT_FALSE(first.loaded());  // still alive for a reader that holds it
    // Once read, the tables stay whatever folder is configured later.
    EXPECT_EQ(&bundle, &slot.get(none, 2.0f));

    pellox::map::StyleTablesSlot<PolylineDrawPara> lines;
    EXPECT_FALSE(lines.get(none, 2.0f).loaded());
    EXPECT_TRUE(lines.get(maptest::bundleDir().string(), 2.0f).loaded());
}

TEST(DrawParaInterface, ScaleStepsOfTheShippedTable) {
    struct Case {
        int32_t scale;
        int level, zoom;
        int up, down;  // neighbouring steps, -1 at the ends
    };
    const Case cases[] = {
        {10, 0, 0, 25, -1},       {25, 0, 1, 50, 10},          {50, 0, 2, 100, 25},
        {2000, 3, 0, 5000, 1000}, {25000, 4, 1, 50000, 10000}, {1000000, 7, 0, -1, 500000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.level, DrawParaInterface::getTeleLevelByMapScale(c.scale));
        EXPECT_EQ(c.zoom, DrawParaInterface::getZoomLevelByMapScale(c.scale));
        EXPECT_EQ(c.scale, DrawParaInterface::getMapScaleByTeleScale_zoomScale(c.level, c.zoom));
        int32_t next = 0;
        EXPECT_EQ(c.up < 0 ? -1 : 0, DrawParaInterface::getNextMapScale_isUp_nextScale(c.scale, true, &next));
        EXPECT_EQ(c.up, next);
        EXPECT_EQ(c.down < 0 ? -1 : 0,
                  DrawParaInterface::getNextMapScale_isUp_nextScale(c.scale, false, &next));
        EXPECT_EQ(c.down, next);
    }
    int32_t next = 77;
    EXPECT_EQ(-1, DrawParaInterface::getNextMapScale_isUp_nextScale(300, true, &next));
    EXPECT_EQ(77, next);
    EXPECT_EQ(-1, DrawParaInterface::getTeleLevelByMapScale(300));

    // A pinch settles on the upper neighbour when the fingers closed, else on the lower one.
    EXPECT_EQ(500, DrawParaInterface::getScaleByMapScaleRate_scaleRate(300, 0.8f));
    EXPECT_EQ(200, DrawParaInterface::getScaleByMapScaleRate_scaleRate(300, 1.2f));
    EXPECT_EQ(10, DrawParaInterface::getScaleByMapScaleRate_scaleRate(3, 0.5f));
    EXPECT_EQ(1000000, DrawParaInterface::getScaleByMapScaleRate_scaleRate(4000000, 2.0f));
    int32_t smallest = 0, largest = 0;
    DrawParaInterface::getMinMapScale(&smallest);
    DrawParaInterface::getMaxMapScale(&largest);
    EXPECT_EQ(10, smallest);
    EXPECT_EQ(1000000, largest);

    // 65 points (130 pixels on a screen of scale 2) span S x 107.79 and S x 83.01 units.
    float lon = 0, lat = 0;
    ASSERT_TRUE(DrawParaInterface::getLonAndLatPerPiexl_lon_lat(5000, &lon, &lat));
    EXPECT_NEAR(5000 * 107.79, lon * 130, 0.5);
    EXPECT_NEAR(5000 * 83.01, lat * 130, 0.5);
    float anyLon = 0, anyLat = 0;
    DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(300, &anyLon, &anyLat);
    EXPECT_NEAR(300 * 107.79, anyLon * 130, 0.05);
}

TEST(DrawParaInterface, StylesInDayAndNight) {
    // Arterial roads (layer 0x36) at 1:10 and 1:25000, the railway (0x29) and a lake area.
    struct Case {
        int32_t layer, scale;
        int flag;
        uint32_t face, border;
        float faceWidth, borderWidth;
    };
    const Case cases[] = {
        {0x36, 10, 0, 0xFFF1BF, 0xD4C08A, 6.0f * 13 / 2, 6.5f * 13 / 2},
        {0x36, 10, 1, 0x8C8A78, 0x363D4A, 6.0f * 13 / 2, 6.5f * 13 / 2},
        {0x36, 25000, 0, 0xFFF1BF, 0xD4C08A, 0.55f * 13 / 2, 0.7f * 13 / 2},
        {0x29, 2000, 0, 0xFFFFFF, 0x8C8C8C, 0.8f * 13 / 2, 0.8f * 13 / 2},
        {0x36, 10, 5, 0, 0, 6.0f * 13 / 2, 6.5f * 13 / 2},
    };
    for (const Case& c : cases) {
        PolylineDrawInfo info;
        DrawParaInterface::getPolylinePara_mapScale_drawPara_dayFlag(c.layer, c.scale, &info, c.flag);
        EXPECT_EQ(1, info.stDrawInfo[1].iDrawFlag);
        EXPECT_EQ(c.face, info.stDrawInfo[1].iColor) << c.layer << " " << c.scale;
        EXPECT_EQ(c.border, info.stDrawInfo[0].iColor);
        EXPECT_NEAR(c.faceWidth, info.stDrawInfo[1].fWidth, 1e-4);
        EXPECT_NEAR(c.borderWidth, info.stDrawInfo[0].fWidth, 1e-4);
    }
    // A boundary has no border: its flag stays as the caller set it. A scale the layer is not
    // drawn at fills nothing.
    PolylineDrawInfo boundary;
    boundary.stDrawInfo[0].iDrawFlag = 9;
    DrawParaInterface::getPolylinePara_mapScale_drawPara_dayFlag(0x0B, 10, &boundary, 0);
    EXPECT_EQ(9, boundary.stDrawInfo[0].iDrawFlag);
    EXPECT_EQ(1, boundary.stDrawInfo[1].iDrawFlag);
    PolylineDrawInfo untouched;
    DrawParaInterface::getPolylinePara_mapScale_drawPara_dayFlag(0x30, 1000000, &untouched, 0);
    EXPECT_EQ(0, untouched.stDrawInfo[1].iDrawFlag);

    DrawParaInterface::setMapViewDrawMode(1);
    PolylineDrawInfo water;
    DrawParaInterface::getPolygonPara_mapScale_drawPara(0x07, 100, &water);
    EXPECT_EQ(0x1F5580u, water.stDrawInfo[1].iColor);
    FontInf font;
    FontColorInf colour;
    DrawParaInterface::getFontInfoAndColor_mapScale_fontInfo_fontColor(0xC600, 10, &font, &colour);
    EXPECT_EQ(20, font.iFontW);
    EXPECT_EQ(0xFFFFFF, colour.iForeColor);
    EXPECT_EQ(6, colour.aiBackBmpPara[0]);
    DrawParaInterface::setMapViewDrawMode(0);
    DrawParaInterface::getPolygonPara_mapScale_drawPara(0x07, 100, &water);
    EXPECT_EQ(0xA9D3F2u, water.stDrawInfo[1].iColor);
    DrawParaInterface::getFontInfoAndColor_mapScale_fontInfo_fontColor(0x1100, 10, &font, &colour);
    EXPECT_EQ(23, font.iFontH);
    EXPECT_EQ(0x4B4B4B, colour.iForeColor);
    EXPECT_EQ(0, colour.aiBackBmpPara[0]);  // "-1": no background margins
}

// Perceived difference of two colours (0xRRGGBB): the distance in CIELAB (D65), where
// about 2 is just noticeable.
double colourDifference(uint32_t a, uint32_t b) {
    auto lab = [](uint32_t rgb) {
        auto linear = [](uint32_t byte) {
            const double c = byte / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        const double r = linear(rgb >> 16 & 0xFF), g = linear(rgb >> 8 & 0xFF), bl = linear(rgb & 0xFF);
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047);
        const double y = f(0.2126 * r + 0.7152 * g + 0.0722 * bl);
        const double z = f((0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883);
        return std::array<double, 3>{116 * y - 16, 500 * (x - y), 200 * (y - z)};
    };
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

uint32_t lineFace(int32_t layer, int32_t scale, int mode) {
    PolylineDrawInfo info;
    DrawParaInterface::getPolylinePara_mapScale_drawPara_dayFlag(layer, scale, &info, mode);
    return info.stDrawInfo[1].iColor;
}

uint32_t areaFill(int32_t layer, int32_t scale, int mode) {
    DrawParaInterface::setMapViewDrawMode(mode);
    PolylineDrawInfo info;
    DrawParaInterface::getPolygonPara_mapScale_drawPara(layer, scale, &info);
    DrawParaInterface::setMapViewDrawMode(0);
    return info.stDrawInfo[1].iColor;
}

// The night style is as legible as the day one: each road class stands apart from the
// next as much, each stands out from the land as much, and so does the water.
TEST(DrawParaInterface, TheNightStyleSetsThingsApartAtLeastAsMuchAsTheDayOne) {
    // Road classes from motorways down to lanes, and the land under them: at the near
    // scales the town's ground (area 2), from 1:2000 out the land (area 1).
    const int32_t roads[] = {0x3C, 0x3A, 0x36, 0x34, 0x32, 0x30, 0x2C};
    struct Pair {
        std::string what;
        uint32_t day[2], night[2];
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i + 1 < std::size(roads); ++i) {
        const int32_t a = roads[i], b = roads[i + 1];
        pairs.push_back({"road classes " + std::to_string(a) + "/" + std::to_string(b) + " at 1:10",
                         {lineFace(a, 10, 0), lineFace(b, 10, 0)},
                         {lineFace(a, 10, 1), lineFace(b, 10, 1)}});
    }
    for (const auto& [scale, land] : {std::pair{10, 0x02}, std::pair{5000, 0x01}}) {
        for (int32_t road : roads) {
            if (lineFace(road, scale, 0) == 0) continue;  // not drawn at this scale
            pairs.push_back({"road " + std::to_string(road) + " on land at 1:" + std::to_string(scale),
                             {lineFace(road, scale, 0), areaFill(land, scale, 0)},
                             {lineFace(road, scale, 1), areaFill(land, scale, 1)}});
        }
        pairs.push_back({"water area on land at 1:" + std::to_string(scale),
                         {areaFill(0x07, scale, 0), areaFill(land, scale, 0)},
                         {areaFill(0x07, scale, 1), areaFill(land, scale, 1)}});
    }
    pairs.push_back({"river line on land at 1:10",
                     {lineFace(0x14, 10, 0), areaFill(0x02, 10, 0)},
                     {lineFace(0x14, 10, 1), areaFill(0x02, 10, 1)}});
    EXPECT_GE(pairs.size(), 20u);
    for (const Pair& p : pairs) {
        ASSERT_TRUE(p.day[0] && p.day[1] && p.night[0] && p.night[1]) << p.what << ": a colour is missing";
        const double day = colourDifference(p.day[0], p.day[1]);
        const double night = colourDifference(p.night[0], p.night[1]);
        EXPECT_GE(night, day) << p.what << ": day " << day << ", night " << night;
    }
}

TEST(DrawParaInterface, SolidAndPatternedLines) {
    EXPECT_TRUE(DrawParaInterface::bPolylineIsSolid(0x36));
    EXPECT_TRUE(DrawParaInterface::bPolylineIsSolid(0x14));
    for (int32_t patterned : {0x09, 0x0A, 0x0B, 0x29}) {
        EXPECT_FALSE(DrawParaInterface::bPolylineIsSolid(patterned)) << patterned;
        const LineTypePara* type = DrawParaInterface::getLineTypePara(patterned);
        ASSERT_NE(nullptr, type) << patterned;
        EXPECT_EQ(patterned, type->iLineTypeCode);
        EXPECT_GT(LinePattern_GetTextureWidth(patterned), 0);
    }
    EXPECT_FALSE(DrawParaInterface::bPolylineIsSolid(0x77));
    EXPECT_EQ(nullptr, DrawParaInterface::getLineTypePara(0x77));
    EXPECT_EQ(0, LinePattern_GetTextureWidth(0x77));
    // Railway dashes of 2 and 2 units: 52 pixels, held in a texture 64 wide.
    EXPECT_EQ(64, LinePattern_GetTextureWidth(0x29));
}

}  // namespace
