// The records of a map block as the first parse pass reads them. Every reader takes and
// advances the caller's cursor; a record that runs past the end of the block leaves the
// cursor failed, and the caller keeps only what was read before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "map/block/BlockCursor.h"

struct LayerData {
    int32_t iLayerOffset = 0;  // bytes
    int32_t iLayerSize = 0;    // bytes
    uint8_t bDispLevel = 0;

    // The layer table: a count, five bytes per layer, one pad byte after an even count.
    static std::vector<LayerData> parseLayerData(BlockCursor& cursor);
};

// The text pool of a block. The pointer is into the record and valid only while the
// record is being parsed.
struct TxtData {
    int32_t iTxtSize = 0;  // bytes
    const uint8_t* pcTxtData = nullptr;

    static TxtData parseTxtData(BlockCursor& cursor);
    // The text at a word offset from the pool start, decoded from UTF-8. False when it does
    // not lie wholly inside the pool; text that is not UTF-8 decodes to an empty string.
    bool text(uint32_t offsetWords, uint32_t length, std::string* out) const;
};

struct ElementDataRec {
    int32_t iLayerCode = 0;
    int32_t iOffset = 0;  // bytes
    int32_t iShapeCnt = 0;
};

// The polygon or polyline records of one element entry, their points (steps 0 to 255
// inside the block) one record after the other.
struct ShapePoints {
    std::vector<int32_t> counts;  // points of each record
    std::vector<int16_t> x;
    std::vector<int16_t> y;
};

// A polygon record (the last point repeats the first): its reader appends it to the entry's list.
struct PolygonData {
    static void parsePolygonData1(BlockCursor& cursor, ShapePoints* polygons);
    // Up to maxRecords polygon records in a row, each after the first behind its own type
    // byte; stops before a type byte of another kind. The records read, of which all are
    // appended; one cut short fails the cursor, the complete ones before it still appended.
    static uint32_t parsePolygonRun(BlockCursor& cursor, uint32_t maxRecords, ShapePoints* polygons);
};

// A polyline record: its reader appends it to the entry's list.
struct PolylineData {
    static void parsePolylineData(BlockCursor& cursor, ShapePoints* lines);
    // count polyline records in a row (an entry's lines after its one type byte), read as
    // parsePolylineData reads each.
    static void parsePolylines(BlockCursor& cursor, uint32_t count, ShapePoints* lines);
};

// One point record: a label, a several-line label, a text along a line or a mark.
struct PointData {
    std::vector<int16_t> arPointX;  // the anchor, or the points of an along-line text
    std::vector<int16_t> arPointY;
    uint16_t sTxtkind = 0;  // reserved
    uint8_t bTxtScale = 0;
    uint8_t bIconScale = 0;  // marks only
    uint8_t bLineCnt = 0;    // several-line labels and marks
    std::vector<std::string> arTxt;
    uint8_t bPositionInfo = 0;  // marks only: where the text stands by the icon
    int32_t iShapeFlag = 0;     // reserved
    uint16_t sTxtKind = 0;
    int32_t iShapFlag = 0;  // 26 for an along-line text, else 0

    // The type byte has been read; each reads the rest of its record.
    static PointData parseTxt1(BlockCursor& cursor, const TxtData& pool);   // type 21
    static PointData parseTxt5(BlockCursor& cursor, const TxtData& pool);   // type 25
    static PointData parseTxt6(BlockCursor& cursor, const TxtData& pool);   // type 26
    static PointData parseMark4(BlockCursor& cursor, const TxtData& pool);  // type 34

    // Full-width forms to their ASCII counterparts: U+3000 to a space, U+FF01..U+FF5E to
    // U+0021..U+007E; every other character stays.
    static std::string SBCToDBCCase(std::string_view utf8);
};

// The shapes of one element entry. All shapes of an entry are of one kind; the kind of
// the first one read decides how the entry is used.
struct EntryShapes {
    enum class Kind { None, Polygon, Polyline, Point };
    Kind first = Kind::None;
    ShapePoints polygons;
    ShapePoints polylines;
    std::vector<PointData> points;
};
