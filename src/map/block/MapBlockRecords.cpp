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

// Checks that s is UTF-8 and tells whether it holds a character that folding changes
// (U+3000 or U+FF01..U+FF5E). ASCII is passed over without decoding.
bool scanUtf8(std::string_view s, bool* fullWidth) {
    *fullWidth = false;
    size_t i = 0;
    uint32_t cp;
    while (i < s.size()) {
        if (static_cast<uint8_t>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        if (!nextCodePoint(s, &i, &cp)) return false;
        if (cp == 0x3000 || (cp >= 0xFF01 && cp <= 0xFF5E)) *fullWidth = true;
    }
    return true;
}

// The bytes of a text at a word offset from the pool start; false when they do not lie
// wholly inside the pool.
bool poolBytes(const TxtData& pool, uint32_t offsetWords, uint32_t length, std::string_view* out) {
    const uint64_t start = static_cast<uint64_t>(offsetWords) * 2;
    if (start + length > static_cast<uint64_t>(pool.iTxtSize) || (length > 0 && !pool.pcTxtData)) return false;
    *out = length == 0 ? std::string_view()
                       : std::string_view(reinterpret_cast<const char*>(pool.pcTxtData + start), length);
    return true;
}

// The text of one record: offset in words and length in bytes; a text outside the pool
// fails the cursor, one that is not UTF-8 reads as empty.
std::string readText(BlockCursor& cursor, const TxtData& pool, uint32_t offsetWords, uint32_t length,
                     bool fold) {
    std::string_view bytes;
    if (!cursor.ok()) return {};
    if (!poolBytes(pool, offsetWords, length, &bytes)) {
        cursor.fail();
        return {};
    }
    bool fullWidth = false;
    if (!scanUtf8(bytes, &fullWidth)) return {};
    return fold && fullWidth ? PointData::SBCToDBCCase(bytes) : std::string(bytes);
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
    std::string_view bytes;
    if (!poolBytes(*this, offsetWords, length, &bytes)) return false;
    bool fullWidth = false;
    out->clear();
    if (scanUtf8(bytes, &fullWidth)) out->assign(bytes);
    return true;
}

namespace {

// Reads up to maxRecords point records in a row into out in two passes: the first checks
// and counts them, the second copies their points into arrays sized once. Polygon records
// are a count and the pairs, each after the first behind its type byte; polyline records
// have a byte not read after the count.
uint32_t readRecords(BlockCursor& cursor, uint32_t maxRecords, bool polygons, ShapePoints* out) {
    constexpr uint8_t kTypePolygon = 1;
    const uint8_t* data = cursor.data();
    const size_t head = polygons ? 1 : 2;
    BlockCursor scan = cursor;
    uint32_t records = 0;
    size_t points = 0;
    size_t end = cursor.pos();  // past the last complete record
    bool cut = false;
    while (records < maxRecords) {
        if (records > 0 && polygons) {
            if (scan.remaining() == 0 || data[scan.pos()] != kTypePolygon) break;
            scan.skip(1);
        }
        if (!scan.need(head)) {
            cut = true;
            break;
        }
        const uint32_t n = data[scan.pos()];
        scan.skip(head);
        if (!scan.need(2 * size_t{n})) {
            cut = true;
            break;
        }
        scan.skip(2 * size_t{n});
        ++records;
        points += n;
        end = scan.pos();
    }

    const size_t firstRecord = out->counts.size();
    const size_t firstPoint = out->x.size();
    out->counts.resize(firstRecord + records);
    out->x.resize(firstPoint + points);
    out->y.resize(firstPoint + points);
    int32_t* counts = out->counts.data() + firstRecord;
    int16_t* x = out->x.data() + firstPoint;
    int16_t* y = out->y.data() + firstPoint;
    size_t at = cursor.pos();
    for (uint32_t r = 0; r < records; ++r) {
        if (r > 0 && polygons) ++at;  // the type byte
        const uint32_t n = data[at];
        at += head;
        counts[r] = static_cast<int32_t>(n);
        for (uint32_t k = 0; k < n; ++k, at += 2) {
            *x++ = data[at];
            *y++ = data[at + 1];
        }
    }
    cursor.skip(end - cursor.pos());
    if (cut) cursor.fail();
    return records;
}

}  // namespace

void PolygonData::parsePolygonData1(BlockCursor& cursor, ShapePoints* polygons) {
    readRecords(cursor, 1, true, polygons);
}

uint32_t PolygonData::parsePolygonRun(BlockCursor& cursor, uint32_t maxRecords, ShapePoints* polygons) {
    return readRecords(cursor, maxRecords, true, polygons);
}

void PolylineData::parsePolylineData(BlockCursor& cursor, ShapePoints* lines) {
    readRecords(cursor, 1, false, lines);
}

void PolylineData::parsePolylines(BlockCursor& cursor, uint32_t count, ShapePoints* lines) {
    readRecords(cursor, count, false, lines);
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
