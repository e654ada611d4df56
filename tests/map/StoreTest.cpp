// The read-only map store the build puts into the bundle: every block of every level
// parses whole, and every layer code and label kind in it has a style at the scales of
// its level.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>

#include "MapTestEnv.h"
#include "map/block/MapViewDataParse.h"
#include "map/grid/BlockGrid.h"
#include "map/layers/PolygonGraphicData.h"
#include "map/layers/PolylineGraphicData.h"
#include "map/style/ConfigurationDrawPara.h"
#include "map/style/ElementDrawPara.h"

using pellox::map::blockWidth;

namespace {

struct StoredBlock {
    BlockID id;
    std::vector<uint8_t> payload;
};

std::vector<StoredBlock> readStore() {
    std::vector<StoredBlock> blocks;
    sqlite3* db = nullptr;
    const std::string path = (maptest::bundleDir() / "mapview").string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return blocks;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select key, value from tmap;", -1, &stmt, nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        int x = 0, y = 0, level = 0;
        sscanf(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "%d.%d.%d", &x, &y, &level);
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 1));
        const int size = sqlite3_column_bytes(stmt, 1);
        blocks.push_back(
            {BlockID(static_cast<int8_t>(level), x, y), std::vector<uint8_t>(data, data + size)});
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return blocks;
}

// The record the store makes of a payload: level and word count (in its own byte order) only.
std::vector<uint8_t> storeRecord(const StoredBlock& block) {
    std::vector<uint8_t> rec(kBlockHeaderSize, 0);
    rec[2] = static_cast<uint8_t>(block.id.iLevel());
    const uint16_t words = static_cast<uint16_t>(block.payload.size() / 2);
    rec[11] = static_cast<uint8_t>(words & 0xFF);
    rec[12] = static_cast<uint8_t>(words >> 8);
    rec.insert(rec.end(), block.payload.begin(), block.payload.end());
    return rec;
}

// Areas are drawn as fans round their first vertex: the generator splits them into convex
// pieces, so no fan triangle turns the other way (beyond the rounding to block steps).
void expectFansDoNotFold(const PolygonGraphicData& layer) {
    const std::vector<float>& v = layer.pfVertexData;
    const std::vector<uint32_t>& index = layer.psVertexIndex;
    const double step = blockWidth(layer.blockid.iLevel()) / 255.0;
    for (size_t t = 0; t + 2 < index.size(); t += 3) {
        const double ax = v[3 * index[t]], ay = v[3 * index[t] + 1];
        const double bx = v[3 * index[t + 1]] - ax, by = v[3 * index[t + 1] + 1] - ay;
        const double cx = v[3 * index[t + 2]] - ax, cy = v[3 * index[t + 2] + 1] - ay;
        EXPECT_GE((bx * cy - by * cx) / (step * step), -3.0) << "area " << layer.iLayerCode;
    }
}

TEST(MapStore, EveryBlockParsesAndEveryCodeHasItsStyle) {
    const auto blocks = readStore();
    ASSERT_GT(blocks.size(), 1000u);
    const ConfigurationDrawPara& tables = ConfigurationDrawPara::instance();
    std::map<int, std::vector<int32_t>> idsOfLevel;
    for (const auto& [scale, s] : tables.scales()) idsOfLevel[s.iDataLevel].push_back(s.iScaleID);
    ASSERT_EQ(8u, idsOfLevel.size());

    std::map<int, int> perLevel, emptyPerLevel;
    std::set<int> lineCodes;
    std::set<std::string> texts;
    for (const StoredBlock& block : blocks) {
        const int level = block.id.iLevel();
        ++perLevel[level];
        const auto record = storeRecord(block);
        MapViewDataParse parsed;
        ASSERT_TRUE(parsed.parseBlockData_data(block.id, record.data(), record.size()))
            << block.id.iNo_x() << "." << block.id.iNo_y() << "." << level;
        if (parsed.elementDataArray.empty()) ++emptyPerLevel[level];
        for (const ElementData& layer : parsed.elementDataArray) {
            for (const auto& data : layer.elementDataArray) {
                for (int32_t id : idsOfLevel[level]) {
                    if (const auto* l = dynamic_cast<const PolylineGraphicData*>(data.get())) {
                        lineCodes.insert(l->iLayerCode);
                        EXPECT_NE(nullptr, PolylineDrawPara::instance().getPolylinePara(id, l->iLayerCode))
                            << "line " << l->iLayerCode << " at scale id " << id;
                    } else if (const auto* a = dynamic_cast<const PolygonGraphicData*>(data.get())) {
                        EXPECT_NE(nullptr, PolygonDrawPara::instance().getPolygonPara(id, a->iLayerCode))
                            << "area " << a->iLayerCode << " at scale id " << id;
                    }
                }
                if (const auto* a = dynamic_cast<const PolygonGraphicData*>(data.get()))
                    expectFansDoNotFold(*a);
            }
            for (const auto& list : layer.elementPointDataArray) {
                for (const PointData& p : list) {
                    texts.insert(p.arTxt.begin(), p.arTxt.end());
                    for (int32_t id : idsOfLevel[level]) {
                        EXPECT_NE(nullptr, PointDrawPara::instance().getPointPara(id, p.sTxtKind))
                            << "kind " << p.sTxtKind << " at scale id " << id;
                    }
                }
            }
        }
    }
    for (int level = 0; level < 8; ++level) {
        EXPECT_GT(perLevel[level], emptyPerLevel[level]) << level;
        EXPECT_GT(emptyPerLevel[level], 0) << level;
    }
    // Shop names keep their full-width forms in several-line labels and lose them in marks.
    EXPECT_TRUE(texts.count("１号院") || texts.count("２号院") || texts.count("（东区）") ||
                texts.count("（西区）"));
    EXPECT_TRUE(texts.count("万和大厦A座"));
    EXPECT_TRUE(texts.count("东门 停车场"));
    // Roads of every class, the railway and both kinds of border are in the data.
    for (int code : {0x0A, 0x0B, 0x14, 0x29, 0x2C, 0x30, 0x32, 0x34, 0x36, 0x3A, 0x3C}) {
        EXPECT_TRUE(lineCodes.count(code)) << code;
    }
}

}  // namespace
