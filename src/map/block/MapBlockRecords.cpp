#include "map/block/MapBlockRecords.h"

namespace {

// Appends a code point as UTF-8.
void appendUtf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 character at i; false for a malformed, overlong or cut sequence.
bool nextCodePoint(std::string_view s, size_t* i, uint32_t* cp) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t lead = byte(*i);
    int extra;
    uint32_t min;
    if (lead < 0x80) {
        *cp = lead;
        *i += 1;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, min = 0x80, *cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, min = 0x800, *cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, min = 0x10000, *cp = lead & 0x07;
    } else {
        return false;
    }
    if (*i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(*i + k);
        if ((b & 0xC0) != 0x80) return false;
        *cp = (*cp << 6) | (b & 0x3F);
    }
    if (*cp < min || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return false;
    *i += 1 + extra;
    return true;
}

// U+3000 is E3 80 80 and U+FF01..U+FF5E are EF BC 81..EF BD 9E: a text without those
// lead bytes has nothing to fold.
bool mayHoldFullWidth(std::string_view s) {
    return s.find('\xE3') != std::string_view::npos || s.find('\xEF') != std::string_view::npos;
}

bool isUtf8(std::string_view s) {
    size_t i = 0;
    uint32_t cp;
    while (i < s.size()) {
        if (!nextCodePoint(s, &i, &cp)) return false;
    }
    return true;
}

// The text of one record: offset in words and length in bytes; a text outside the pool
// fails the cursor.
std::string readText(BlockCursor& cursor, const TxtData& pool, uint32_t offsetWords, uint32_t length,
                     bool fold) {
    std::string text;
    if (!cursor.ok()) return text;
    if (!pool.text(offsetWords, length, &text)) {
        cursor.fail();
        return text;
    }
    if (fold && mayHoldFullWidth(text)) text = PointData::SBCToDBCCase(text);
    return text;
}

// The text lines of a several-line label or a mark: per line a word offset, a byte length
// and a pad byte.
void readLines(BlockCursor& cursor, const TxtData& pool, uint32_t count, bool fold,
               std::vector<std::string>* lines) {
    if (!cursor.need(4 * count)) return;
    lines->reserve(count);
    for (uint32_t i = 0; i < count && cursor.ok(); ++i) {
        const uint32_t offset = cursor.u16();
        const uint32_t length = cursor.u8();
        cursor.skip(1);
        lines->push_back(readText(cursor, pool, offset, length, fold));
    }
}

}  // namespace

std::vector<LayerData> LayerData::parseLayerData(BlockCursor& cursor) {
    std::vector<LayerData> layers;
    const uint32_t count = cursor.u8();
    if (!cursor.need(5 * count)) return layers;
    layers.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        LayerData layer;
        layer.iLayerOffset = static_cast<int32_t>(cursor.words());
        layer.iLayerSize = static_cast<int32_t>(cursor.words());
        layer.bDispLevel = static_cast<uint8_t>(cursor.u8());
        layers.push_back(layer);
    }
    if (count % 2 == 0) cursor.skip(1);
    if (!cursor.ok()) layers.clear();
    return layers;
}

TxtData TxtData::parseTxtData(BlockCursor& cursor) {
    TxtData pool;
    const uint32_t words = cursor.u16();
    // The size is a signed 16-bit count of bytes: 16384 words or more is outside the format.
    if (words > 16383) {
        cursor.fail();
        return pool;
    }
    const uint32_t bytes = words * 2;
    if (!cursor.need(bytes)) return pool;
    pool.iTxtSize = static_cast<int32_t>(bytes);
    pool.pcTxtData = cursor.data() + cursor.pos();
    cursor.skip(bytes);
    return pool;
}

bool TxtData::text(uint32_t offsetWords, uint32_t length, std::string* out) const {
    const uint64_t start = static_cast<uint64_t>(offsetWords) * 2;
    if (start + length > static_cast<uint64_t>(iTxtSize) || (length > 0 && !pcTxtData)) return false;
    out->clear();
    if (length == 0) return true;
    std::string_view bytes(reinterpret_cast<const char*>(pcTxtData + start), length);
    if (isUtf8(bytes)) out->assign(bytes);
    return true;
}

namespace {

// Appends count points of (x, y) bytes; nothing when the record runs past the block.
void readPoints(BlockCursor& cursor, uint32_t count, ShapePoints* out) {
    if (!cursor.need(2 * count)) return;
    out->counts.push_back(static_cast<int32_t>(count));
    const size_t start = out->x.size();
    out->x.resize(start + count);
    out->y.resize(start + count);
    for (uint32_t i = 0; i < count; ++i) {
        out->x[start + i] = static_cast<int16_t>(cursor.u8());
        out->y[start + i] = static_cast<int16_t>(cursor.u8());
    }
}

}  // namespace

void PolygonData::parsePolygonData1(BlockCursor& cursor, ShapePoints* polygons) {
    const uint32_t count = cursor.u8();
    readPoints(cursor, count, polygons);
}

void PolylineData::parsePolylineData(BlockCursor& cursor, ShapePoints* lines) {
    const uint32_t count = cursor.u8();
    cursor.skip(1);
    readPoints(cursor, count, lines);
}

PointData PointData::parseTxt1(BlockCursor& cursor, const TxtData& pool) {
    PointData p;
    if (!cursor.need(11)) return p;
    p.arPointX.push_back(cursor.s16());
    p.arPointY.push_back(cursor.s16());
    p.sTxtKind = static_cast<uint16_t>(cursor.u16());
    p.bTxtScale = static_cast<uint8_t>(cursor.u8());
    const uint32_t offset = cursor.u16();
    const uint32_t length = cursor.u8();
    cursor.skip(1);
    p.arTxt.push_back(readText(cursor, pool, offset, length, true));
    return p;
}

PointData PointData::parseTxt5(BlockCursor& cursor, const TxtData& pool) {
    PointData p;
    if (!cursor.need(9)) return p;
    p.arPointX.push_back(cursor.s16());
    p.arPointY.push_back(cursor.s16());
    p.sTxtKind = static_cast<uint16_t>(cursor.u16());
    p.bTxtScale = static_cast<uint8_t>(cursor.u8());
    cursor.skip(1);
    p.bLineCnt = static_cast<uint8_t>(cursor.u8());
    readLines(cursor, pool, p.bLineCnt, false, &p.arTxt);
    return p;
}

PointData PointData::parseTxt6(BlockCursor& cursor, const TxtData& pool) {
    PointData p;
    p.iShapFlag = 26;
    if (!cursor.need(8)) return p;
    p.sTxtKind = static_cast<uint16_t>(cursor.u16());
    p.bTxtScale = static_cast<uint8_t>(cursor.u8());
    const uint32_t offset = cursor.u16();
    const uint32_t length = cursor.u8();
    cursor.skip(1);
    const uint32_t count = cursor.u8();
    p.arTxt.push_back(readText(cursor, pool, offset, length, true));
    if (!cursor.need(4 * count)) return p;
    p.arPointX.resize(count);
    p.arPointY.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        p.arPointX[i] = cursor.s16();
        p.arPointY[i] = cursor.s16();
    }
    return p;
}

PointData PointData::parseMark4(BlockCursor& cursor, const TxtData& pool) {
    PointData p;
    if (!cursor.need(8)) return p;
    p.arPointX.push_back(static_cast<int16_t>(cursor.u8()));
    p.arPointY.push_back(static_cast<int16_t>(cursor.u8()));
    p.bIconScale = static_cast<uint8_t>(cursor.u8());
    p.sTxtKind = static_cast<uint16_t>(cursor.u16());
    p.bTxtScale = static_cast<uint8_t>(cursor.u8());
    p.bPositionInfo = static_cast<uint8_t>(cursor.u8() & 0x07);
    p.bLineCnt = static_cast<uint8_t>(cursor.u8());
    readLines(cursor, pool, p.bLineCnt, true, &p.arTxt);
    return p;
}

std::string PointData::SBCToDBCCase(std::string_view utf8) {
    if (!mayHoldFullWidth(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    uint32_t cp;
    while (i < utf8.size()) {
        if (!nextCodePoint(utf8, &i, &cp)) return std::string(utf8);
        if (cp == 0x3000) {
            cp = 0x20;
        } else if (cp >= 0xFF01 && cp <= 0xFF5E) {
            cp -= 0xFEE0;
        }
        appendUtf8(&out, cp);
    }
    return out;
}
