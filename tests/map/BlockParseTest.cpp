// The block parser: generated blocks against the model the generator wrote them from,
// the format's corner cases on hand-made records, and cut or damaged records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "MapTestEnv.h"
#include "map/block/MapViewDataParse.h"
#include "map/grid/BlockGrid.h"
#include "map/layers/PolygonGraphicData.h"
#include "map/layers/PolylineGraphicData.h"

using nlohmann::json;
using namespace pellox::map;

namespace {

// Big-endian bytes of a hand-made payload.
struct Bytes {
    // Grows at the end only; the writers return *this, so a record reads as one chain in wire
    // order.
    std::vector<uint8_t> b;
    // Keeps the low eight bits, so a count or text length passed here must stay below 256.
    Bytes& u8(unsigned v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v >> 8).u8(v & 0xFF); }
    // The cast gives two's complement: -40 becomes 0xFFD8 and is written as FF D8.
    Bytes& s16(int v) { return u16(static_cast<uint16_t>(v)); }
    // Writes neither a length nor a terminator; the caller adds the length and any pad.
    Bytes& raw(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& add(const Bytes& other) {
        b.insert(b.end(), other.b.begin(), other.b.end());
        return *this;
    }
};

std::vector<uint8_t> withHeader(const std::vector<uint8_t>& payload, int level = 0) {
    // The header gives the payload length in 16-bit words, high byte first at offsets 11 and 12.
    // The header is 14 bytes long, so the payload starts at offset 14. An odd last byte would not
    // be counted, but oneLayer() always makes an even payload.
    const size_t words = payload.size() / 2;
    std::vector<uint8_t> rec = {1,
                                '0',
                                static_cast<uint8_t>(level),
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                static_cast<uint8_t>(words >> 8),
                                static_cast<uint8_t>(words & 0xFF),
                                0};
    rec.insert(rec.end(), payload.begin(), payload.end());
    return rec;
}

// A payload of one layer (display level 3) with a text pool and entries given as bytes.
std::vector<uint8_t> oneLayer(const std::string& pool, const std::vector<std::pair<int, Bytes>>& entries) {
    Bytes p;
    p.u8(1).u16(0).u16(0).u8(3);  // an odd layer count: no pad
    // The pool's length is written in words, so an odd pool gets a NUL. Text offsets in the
    // entries count words too, while text lengths count bytes.
    std::string padded = pool;
    if (padded.size() % 2) padded.push_back('\0');
    p.u16(static_cast<unsigned>(padded.size() / 2)).raw(padded);
    p.u8(static_cast<unsigned>(entries.size()));
    // The heads of all entries come first and the bodies follow in the same order. The count is
    // the number of shapes in the body, including those that the parser reads but does not keep.
    for (const auto& [count, body] : entries) p.u8(0x36).u16(0).u16(static_cast<unsigned>(count));
    // The entry count is one byte and a head is five, so three entries take 16 bytes and need no
    // pad, while two take 11 and need one.
    if (entries.size() % 2 == 0) p.u8(0);
    p.u16(0);  // two bytes not read
    for (const auto& entry : entries) {
        p.add(entry.second);
        if (entry.second.b.size() % 2) p.u8(0);
    }
    return p.b;
}

// Gives back the block even when the parse fails, so that a test can look at the layers read
// before the stop. `whole` takes the parser's own verdict and may be left null.
MapViewDataParse parse(const std::vector<uint8_t>& record, int level = 0, bool* whole = nullptr) {
    MapViewDataParse block;
    const bool ok = block.parseBlockData_data(BlockID(static_cast<int8_t>(level), 24640, 15320),
                                              record.data(), record.size());
    if (whole) *whole = ok;
    return block;
}

// Null means either that there is no such element or that it is of another type, so one ASSERT_NE
// covers both. The layer keeps ownership: the pointer must not outlive it.
template <class T>
const T* graphic(const ElementData& layer, size_t i) {
    return i < layer.elementDataArray.size() ? dynamic_cast<const T*>(layer.elementDataArray[i].get())
                                             : nullptr;
}

// The model must hold all the keys read here, since operator[] on a const json does not handle a
// missing one. Coordinates are compared as block steps, with no conversion to map units.
void expectPoint(const PointData& got, const json& want, const std::string& where) {
    EXPECT_EQ(want["x"].get<std::vector<int16_t>>(), got.arPointX) << where;
    EXPECT_EQ(want["y"].get<std::vector<int16_t>>(), got.arPointY) << where;
    EXPECT_EQ(want["kind"].get<int>(), got.sTxtKind) << where;
    EXPECT_EQ(want["txtScale"].get<int>(), got.bTxtScale) << where;
    EXPECT_EQ(want["iconScale"].get<int>(), got.bIconScale) << where;
    EXPECT_EQ(want["lineCnt"].get<int>(), got.bLineCnt) << where;
    EXPECT_EQ(want["position"].get<int>(), got.bPositionInfo) << where;
    EXPECT_EQ(want["shapFlag"].get<int>(), got.iShapFlag) << where;
    EXPECT_EQ(want["texts"].get<std::vector<std::string>>(), got.arTxt) << where;
}

void expectPolygons(const PolygonGraphicData& got, const json& shapes, const BlockID& id,
                    const std::string& where) {
    const double w = blockWidth(id.iLevel()), h = blockHeight(id.iLevel());
    // The grid's columns start at kGridOriginLon but its rows at zero, so just the longitude gets
    // an offset. A block is 255 steps wide and high: a vertex at west + w converts back to step
    // 255.
    const double west = id.iNo_x() * w + kGridOriginLon, south = id.iNo_y() * h;
    // Runs on across the shapes, as their vertices lie one after another in a single array.
    size_t v = 0;
    for (const json& shape : shapes) {
        const auto xs = shape["x"].get<std::vector<int>>();
        const auto ys = shape["y"].get<std::vector<int>>();
        // The model repeats the first point at the end of a ring and the vertex data does not, so
        // the last point is skipped: four points give three vertices and move v by 9. Written as k
        // + 1, the test also holds for a shape without points, where size() - 1 would wrap.
        for (size_t k = 0; k + 1 < xs.size(); ++k, v += 3) {
            ASSERT_LT(v + 2, got.pfVertexData.size()) << where;
            // Back to steps: positions are kept from the block's corner, exact as floats.
            EXPECT_NEAR(xs[k], (got.iOriginLon + double(got.pfVertexData[v]) - west) * 255.0 / w, 1e-3) << where;
            EXPECT_NEAR(ys[k], (got.iOriginLat + double(got.pfVertexData[v + 1]) - south) * 255.0 / h, 1e-3)
                << where;
        }
    }
    // Catches vertices left over after the last shape, which the loop above would not notice.
    EXPECT_EQ(v, got.pfVertexData.size()) << where;
}

void expectModel(const MapViewDataParse& got, const json& want, const std::string& name) {
    const json& layers = want["layers"];
    // The ASSERT keeps the indexing below in range. It leaves this function but not the calling
    // test, which goes on to its next block.
    ASSERT_EQ(layers.size(), got.elementDataArray.size()) << name;
    for (size_t l = 0; l < layers.size(); ++l) {
        const ElementData& layer = got.elementDataArray[l];
        const std::string where = name + " layer " + std::to_string(l);
        EXPECT_EQ(layers[l]["disp"].get<int>(), layer.bDispLevel) << where;
        const json& elements = layers[l]["elements"];
        ASSERT_EQ(elements.size(), layer.elementDataArray.size()) << where;
        for (size_t e = 0; e < elements.size(); ++e) {
            const json& element = elements[e];
            if (element["kind"] == "polyline") {
                const auto* lines = graphic<PolylineGraphicData>(layer, e);
                ASSERT_NE(nullptr, lines) << where;
                EXPECT_EQ(element["code"].get<int>(), lines->iLayerCode);
                EXPECT_EQ(layers[l]["disp"].get<int>(), lines->bDispLevel);
                // The parsed element keeps its lines end to end, so the model's shapes are joined
                // the same way: lines of 2 and 3 points give the counts {2, 3} and five x values.
                std::vector<int32_t> counts;
                std::vector<int16_t> xs, ys;
                for (const json& shape : element["shapes"]) {
                    const auto sx = shape["x"].get<std::vector<int16_t>>();
                    counts.push_back(static_cast<int32_t>(sx.size()));
                    xs.insert(xs.end(), sx.begin(), sx.end());
                    const auto sy = shape["y"].get<std::vector<int16_t>>();
                    ys.insert(ys.end(), sy.begin(), sy.end());
                }
                EXPECT_EQ(counts, lines->arLinePointCnt) << where;
                EXPECT_EQ(xs, lines->pPointx) << where;
                EXPECT_EQ(ys, lines->pPointy) << where;
            } else {
                const auto* areas = graphic<PolygonGraphicData>(layer, e);
                ASSERT_NE(nullptr, areas) << where;
                EXPECT_EQ(element["code"].get<int>(), areas->iLayerCode);
                expectPolygons(*areas, element["shapes"], got.pcBlockId, where);
            }
        }
        // Points are grouped by entry: e picks the entry and k the point within it.
        const json& points = layers[l]["points"];
        ASSERT_EQ(points.size(), layer.elementPointDataArray.size()) << where;
        for (size_t e = 0; e < points.size(); ++e) {
            ASSERT_EQ(points[e].size(), layer.elementPointDataArray[e].size()) << where;
            for (size_t k = 0; k < points[e].size(); ++k) {
                expectPoint(layer.elementPointDataArray[e][k], points[e][k],
                            where + " point " + std::to_string(k));
            }
        }
    }
}

// Every generated corpus block reads back as the model it was written from; between them
// they hold every shape type, one to three layers, padded entries and empty blocks.
TEST(BlockParse, GeneratedBlocksReadBackAsTheirModel) {
    const auto files = maptest::corpusFiles();
    // Without this, a missing or empty corpus would run no loop and compare nothing.
    ASSERT_GE(files.size(), 10u);
    std::set<size_t> layerCounts;
    size_t empty = 0;
    for (const auto& file : files) {
        const auto record = maptest::readBytes(file);
        std::ifstream in(maptest::sampleCityDir() / "expect" / file.filename().replace_extension(".json"));
        const json want = json::parse(in);
        MapViewDataParse block;
        // The id comes from the model, because polygon positions depend on the level and the grid
        // cell.
        const BlockID id(want["level"].get<int8_t>(), want["x"].get<int32_t>(), want["y"].get<int32_t>());
        EXPECT_TRUE(block.parseBlockData_data(id, record.data(), record.size())) << file;
        expectModel(block, want, file.filename().string());
        layerCounts.insert(block.elementDataArray.size());
        if (block.elementDataArray.empty()) ++empty;
    }
    // Guards the corpus itself: if the generator stopped making one of these kinds, the
    // comparisons above would still pass.
    EXPECT_TRUE(layerCounts.count(1) && layerCounts.count(2) && layerCounts.count(3));
    EXPECT_GT(empty, 0u);
}

TEST(BlockParse, EmptyAndShortRecords) {
    bool whole = false;
    // A length of zero is a whole block with nothing in it, not a failure.
    EXPECT_TRUE(parse(withHeader({}), 0, &whole).elementDataArray.empty());
    EXPECT_TRUE(whole);
    // The read-only store writes the length in its own byte order; only zero matters.
    std::vector<uint8_t> storeForm = withHeader(oneLayer("", {}));
    // This payload is 12 bytes, so the length bytes 0, 6 become 6, 0.
    std::swap(storeForm[11], storeForm[12]);
    EXPECT_EQ(1u, parse(storeForm, 0, &whole).elementDataArray.size());
    EXPECT_TRUE(whole);
    // One byte short of the header.
    EXPECT_TRUE(parse(std::vector<uint8_t>(13, 1), 0, &whole).elementDataArray.empty());
    EXPECT_FALSE(whole);
}

TEST(BlockParse, FullWidthFormsFoldExceptInSeveralLineLabels) {
    const std::string a = "ＡＢ１", b = "１号院", c = "（东区）", d = "东门　停车场";
    std::string pool = a;
    const unsigned offA = 0;
    // Pads to an even size before the next text, since an offset can name only whole words. The
    // first text has 9 bytes and a pad, so offB is 5; the second ends at byte 20 with its pad, so
    // offC is 10; the third has 12 bytes, so offD is 16.
    pool += std::string(pool.size() % 2, '\0');
    const unsigned offB = static_cast<unsigned>(pool.size() / 2);
    pool += b + std::string(b.size() % 2, '\0');
    const unsigned offC = static_cast<unsigned>(pool.size() / 2);
    pool += c + std::string(c.size() % 2, '\0');
    const unsigned offD = static_cast<unsigned>(pool.size() / 2);
    pool += d;
    Bytes label, lines, mark;
    label.u8(21).s16(-40).s16(300).u16(0x3501).u8(0xE0).u16(offA).u8(a.size()).u8(0);
    // A label of several lines gives the number of lines, here 2, and then an offset, a length and
    // a zero byte for each.
    lines.u8(25).s16(10).s16(20).u16(0x3B01).u8(0xC0).u8(0).u8(2);
    lines.u16(offB).u8(b.size()).u8(0).u16(offC).u8(c.size()).u8(0);
    // This type has its anchor in two unsigned bytes, where the two labels above use signed 16-bit
    // values. The flags byte 0xFB ends in the bits 011, which gives the position 3 expected below.
    mark.u8(34).u8(200).u8(100).u8(0x80).u16(0x3801).u8(0xE0).u8(0xFB).u8(1).u16(offD).u8(d.size()).u8(0);
    const auto block = parse(withHeader(oneLayer(pool, {{1, label}, {1, lines}, {1, mark}})));
    ASSERT_EQ(1u, block.elementDataArray.size());
    const auto& points = block.elementDataArray[0].elementPointDataArray;
    ASSERT_EQ(3u, points.size());
    EXPECT_EQ(std::vector<std::string>{"AB1"}, points[0][0].arTxt);
    EXPECT_EQ(-40, points[0][0].arPointX[0]);  // anchors of labels may lie outside the block
    // Still in full width, digit and brackets included, unlike the one-line texts before and after
    // it.
    EXPECT_EQ((std::vector<std::string>{b, c}), points[1][0].arTxt);
    EXPECT_EQ(2, points[1][0].bLineCnt);
    EXPECT_EQ(std::vector<std::string>{"东门 停车场"}, points[2][0].arTxt);
    EXPECT_EQ(3, points[2][0].bPositionInfo);  // bits 0-2 of the flags
    EXPECT_EQ(0x80, points[2][0].bIconScale);
    EXPECT_EQ(200, points[2][0].arPointX[0]);
}

TEST(BlockParse, ShapeTypesCountsAndPads) {
    Bytes odd;  // an unknown type byte, a polygon without points and a closed triangle: 13 bytes
    // The unknown type takes up its one byte and counts as one of the entry's three shapes. The
    // polygon types follow at once: type 1 with 0 points, then type 1 with 4 points, the last
    // repeating the first.
    odd.u8(99).u8(1).u8(0).u8(1).u8(4).u8(0).u8(0).u8(10).u8(0).u8(0).u8(10).u8(0).u8(0);
    Bytes polylines;  // one type byte for three lines of 2, 3 and 1 points: 19 bytes
    // Unlike the polygons above, the type is not repeated per line: each line is a point count, a
    // zero byte and its x, y pairs.
    polylines.u8(11).u8(2).u8(0).u8(0).u8(0).u8(255).u8(0);
    polylines.u8(3).u8(0).u8(0).u8(0).u8(0).u8(10).u8(10).u8(10).u8(1).u8(0).u8(7).u8(7);
    Bytes along;  // an along-line text with one point: 13 bytes
    along.u8(26).u16(0xA201).u8(0xE0).u16(0).u8(2).u8(0).u8(1).s16(-5).s16(300);
    const auto block = parse(withHeader(oneLayer("ok", {{3, odd}, {3, polylines}, {1, along}})));
    ASSERT_EQ(1u, block.elementDataArray.size());
    const ElementData& layer = block.elementDataArray[0];
    EXPECT_EQ(3, layer.bDispLevel);
    // Areas and lines go to this array and texts to elementPointDataArray, so the third entry of
    // the layer is found at index 0 there.
    ASSERT_EQ(2u, layer.elementDataArray.size());
    const auto* areas = graphic<PolygonGraphicData>(layer, 0);
    ASSERT_NE(nullptr, areas);
    // The count is of coordinates, three to a vertex.
    EXPECT_EQ(9, areas->ivertexCnt);  // the empty polygon adds nothing, the triangle three vertices
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), areas->psVertexIndex);
    const auto* lines = graphic<PolylineGraphicData>(layer, 1);
    ASSERT_NE(nullptr, lines);
    EXPECT_EQ((std::vector<int32_t>{2, 3}), lines->arLinePointCnt);  // a one-point line has no direction
    ASSERT_EQ(1u, layer.elementPointDataArray.size());
    const PointData& text = layer.elementPointDataArray[0][0];
    EXPECT_EQ(26, text.iShapFlag);
    EXPECT_EQ(std::vector<std::string>{"ok"}, text.arTxt);
    EXPECT_EQ(std::vector<int16_t>{300}, text.arPointY);
}

TEST(BlockParse, TextPoolLimit) {
    Bytes label;
    // Word 16382 is byte 32764, so the two bytes of this text are the very last of a pool of 32766
    // bytes, or 16383 words.
    label.u8(21).s16(0).s16(0).u16(0x3501).u8(0xE0).u16(16382).u8(2).u8(0);
    const std::string full(32766, 'a');
    bool whole = false;
    auto block = parse(withHeader(oneLayer(full, {{1, label}})), 0, &whole);
    EXPECT_TRUE(whole);
    ASSERT_EQ(1u, block.elementDataArray.size());
    EXPECT_EQ(std::vector<std::string>{"aa"}, block.elementDataArray[0].elementPointDataArray[0][0].arTxt);
    // 16384 words would be a negative byte count: outside the format, nothing is read.
    block = parse(withHeader(oneLayer(full + "aa", {{1, label}})), 0, &whole);
    EXPECT_FALSE(whole);
    EXPECT_TRUE(block.elementDataArray.empty());
    // A text past the end of the pool stops the parse at its entry.
    Bytes outside;
    outside.u8(21).s16(0).s16(0).u16(0x3501).u8(0xE0).u16(1).u8(3).u8(0);
    // Both entries reach past the four-byte pool: label starts at byte 32764, and outside needs
    // bytes 2 to 4 where the last is byte 3.
    block = parse(withHeader(oneLayer("abcd", {{1, label}, {1, outside}})), 0, &whole);
    EXPECT_FALSE(whole);
}

// Every cut of a record, and every byte set to 0, 0xFF or flipped, parses without reading
// outside the record (the sanitizer build checks); a cut keeps whole layers read before it.
TEST(BlockParse, CutAndDamagedRecordsParseSafely) {
    std::vector<std::vector<uint8_t>> records;
    auto files = maptest::corpusFiles();
    // Smallest first, because the work below grows with the square of the size: a record is parsed
    // again for each of its bytes.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return std::filesystem::file_size(a) < std::filesystem::file_size(b);
    });
    for (const auto& file : files) {
        auto record = maptest::readBytes(file);
        // Records of 60 bytes or less have little in them to cut or damage, so the four smallest
        // above that size are taken.
        if (record.size() > 60 && records.size() < 4) records.push_back(std::move(record));
    }
    ASSERT_FALSE(records.empty());
    for (const auto& record : records) {
        // The id need not match the record's own level, as the cuts are parsed under the same id
        // and just the numbers of elements are compared.
        const MapViewDataParse full = parse(record);
        for (size_t cut = 0; cut < record.size(); ++cut) {
            bool whole = true;
            const std::vector<uint8_t> part(record.begin(), record.begin() + cut);
            const MapViewDataParse got = parse(part, 0, &whole);
            EXPECT_FALSE(whole) << cut;
            // Must come before the loop, which uses the same index in both blocks.
            ASSERT_LE(got.elementDataArray.size(), full.elementDataArray.size());
            // Leaves out the last layer, which the cut may have stopped halfway. Adding 1 on the
            // left keeps the condition right when no layer was read.
            for (size_t l = 0; l + 1 < got.elementDataArray.size(); ++l) {
                EXPECT_EQ(full.elementDataArray[l].elementDataArray.size(),
                          got.elementDataArray[l].elementDataArray.size());
                EXPECT_EQ(full.elementDataArray[l].elementPointDataArray.size(),
                          got.elementDataArray[l].elementPointDataArray.size());
            }
        }
        // Starts at the length field; the header bytes before it stay as they are.
        for (size_t at = 11; at < record.size(); ++at) {
            // Flipping the top bit turns a small count into one above 127, or changes the sign of
            // a 16-bit coordinate when it hits the high byte.
            for (uint8_t value : {uint8_t{0}, uint8_t{0xFF}, static_cast<uint8_t>(record[at] ^ 0x80)}) {
                std::vector<uint8_t> damaged = record;
                damaged[at] = value;
                // The result is not looked at: a damaged record may still parse, and the test is
                // that the call returns.
                parse(damaged);
            }
        }
    }
}

}  // namespace
