/*
 * Turns the element entries of one block layer into drawable layers and point lists. The table is
 * read first, then the shapes of each entry back to back in table order; iOffset is not used to
 * find them. An entry's shapes collect in per-thread working storage, and the kind of the first
 * usable one decides which list of the ElementData receives them. The cursor's failed state
 * carries errors through all steps and is checked before an entry is used.
 */
#include "map/block/ElementData.h"

#include <algorithm>

#include "map/layers/PolygonGraphicData.h"
#include "map/layers/PolylineGraphicData.h"

namespace {

constexpr int kTypePolygon = 1;
constexpr int kTypePolylines = 11;
constexpr int kTypeLabel = 21;
constexpr int kTypeLabelLines = 25;
constexpr int kTypeAlongLine = 26;
constexpr int kTypeMark = 34;

// Only the first call for an entry has an effect. If a label is followed by polygons, the entry
// stays a Point entry and its polygons are never used.
void noteKind(EntryShapes* shapes, EntryShapes::Kind kind) {
    if (shapes->first == EntryShapes::Kind::None) shapes->first = kind;
}

// The cursor is a reference and the record was parsed as an argument, so ok() here already tells
// whether that parse failed. A dropped point does not set the entry's kind.
void addPoint(EntryShapes* shapes, PointData&& point, const BlockCursor& cursor) {
    // A point record needs an anchor; one without is left out rather than drawn nowhere.
    if (!cursor.ok() || point.arPointX.empty()) return;
    noteKind(shapes, EntryShapes::Kind::Point);
    shapes->points.push_back(std::move(point));
}

// The parse's working storage, kept on its thread from block to block: a block allocates
// only what its layers keep, never what is just read through.
struct Scratch {
    std::vector<ElementDataRec> table;
    EntryShapes shapes;
};

// One instance per thread, so parses on different threads need no lock. The next parse on the same
// thread overwrites it, so no reference into it may outlive a parse.
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// The shortest point record: an along-line text with no points.
constexpr size_t kMinPointRecord = 9;

void readElementTable(BlockCursor& cursor, std::vector<ElementDataRec>* table) {
    table->clear();
    const uint32_t count = cursor.u8();
    // Checked before the resize, so a cut table gets no entries. If the count byte itself was
    // missing, need(0) still returns false because the cursor has already failed.
    if (!cursor.need(5 * count)) return;
    table->resize(count);
    for (ElementDataRec& rec : *table) {
        rec.iLayerCode = static_cast<int32_t>(cursor.u8());
        rec.iOffset = static_cast<int32_t>(cursor.words());
        rec.iShapeCnt = static_cast<int32_t>(cursor.u16());
    }
    // Keeps the table an even number of bytes long: a count of 2 takes 1 + 10 bytes and needs the
    // pad, a count of 3 takes 1 + 15 and does not.
    if (count % 2 == 0) cursor.skip(1);
    cursor.skip(2);
    if (!cursor.ok()) table->clear();
}

// Reads an entry's shapes into shapes, whose lists are empty on entry (their room is kept).
void readShapes(BlockCursor& cursor, const ElementDataRec& rec, const TxtData& pool, EntryShapes* shapes) {
    shapes->first = EntryShapes::Kind::None;
    for (int32_t i = 0; i < rec.iShapeCnt && cursor.ok(); ++i) {
        const uint32_t type = cursor.u8();
        if (!cursor.ok()) break;
        switch (type) {
            case kTypePolygon: {
                // The polygons that follow in a row are read at once.
                const uint32_t read = PolygonData::parsePolygonRun(
                    cursor, static_cast<uint32_t>(rec.iShapeCnt - i), &shapes->polygons);
                if (read > 0) {
                    noteKind(shapes, EntryShapes::Kind::Polygon);
                    // The loop's own ++i counts one of the records. With i at 1 and 3 polygons
                    // read, i becomes 3 here and the next shape is number 4.
                    i += static_cast<int32_t>(read) - 1;
                }
                break;
            }
            case kTypePolylines:
                // One type byte for the whole entry: all its shapes are polylines.
                PolylineData::parsePolylines(cursor, static_cast<uint32_t>(rec.iShapeCnt), &shapes->polylines);
                if (cursor.ok() && rec.iShapeCnt > 0) noteKind(shapes, EntryShapes::Kind::Polyline);
                return;
            case kTypeLabel:
            case kTypeLabelLines:
            case kTypeAlongLine:
            case kTypeMark:
                if (shapes->points.empty()) {
                    // Bounds the reservation by what the remaining bytes could hold, since the
                    // shape count comes from the data. The + 1 covers the current record, whose
                    // type byte is already consumed: with 90 bytes left, a count of 65535 reserves
                    // 11.
                    const size_t room = cursor.remaining() / kMinPointRecord + 1;
                    shapes->points.reserve(std::min(static_cast<size_t>(rec.iShapeCnt - i), room));
                }
                if (type == kTypeLabel) {
                    addPoint(shapes, PointData::parseTxt1(cursor, pool), cursor);
                } else if (type == kTypeLabelLines) {
                    addPoint(shapes, PointData::parseTxt5(cursor, pool), cursor);
                } else if (type == kTypeAlongLine) {
                    addPoint(shapes, PointData::parseTxt6(cursor, pool), cursor);
                } else {
                    addPoint(shapes, PointData::parseMark4(cursor, pool), cursor);
                }
                break;
            default:
                break;  // the type byte alone is consumed
        }
    }
}

// Clearing keeps the capacity of lists that were not moved away, and brings moved-from ones back
// to a known empty state for the next entry.
void clearShapes(EntryShapes* shapes) {
    shapes->first = EntryShapes::Kind::None;
    for (ShapePoints* list : {&shapes->polygons, &shapes->polylines}) {
        list->counts.clear();
        list->x.clear();
        list->y.clear();
    }
    shapes->points.clear();
}

}  // namespace

std::vector<ElementDataRec> ElementData::parseElementDataTable(BlockCursor& cursor) {
    std::vector<ElementDataRec> table;
    readElementTable(cursor, &table);
    return table;
}

// The result may be partly filled when a record is cut short, so the caller has to check the
// cursor.
EntryShapes ElementData::parseShapeData_elementRec_txtdata(BlockCursor& cursor, const ElementDataRec& rec,
                                                           const TxtData& pool) {
    EntryShapes shapes;
    readShapes(cursor, rec, pool, &shapes);
    return shapes;
}

bool ElementData::parseElementData_txtdata_BlockID(BlockCursor& cursor, const TxtData& pool,
                                                   const BlockID& id) {
    Scratch& work = scratch();
    readElementTable(cursor, &work.table);
    if (!cursor.ok()) return false;
    for (size_t e = 0; e < work.table.size(); ++e) {
        const ElementDataRec& rec = work.table[e];
        const size_t start = cursor.pos();
        clearShapes(&work.shapes);
        readShapes(cursor, rec, pool, &work.shapes);
        // Each entry fills an even number of bytes, measured from its own start. One polyline of 4
        // points takes 1 + 2 + 8 = 11 bytes, so one pad byte follows.
        if ((cursor.pos() - start) % 2 != 0) cursor.skip(1);
        if (!cursor.ok()) return false;
        // Room for the drawable layers of this and the remaining entries, made once.
        const bool drawable = work.shapes.first == EntryShapes::Kind::Polyline ||
                              work.shapes.first == EntryShapes::Kind::Polygon;
        // Waiting for the first drawable entry means a layer of point records alone reserves
        // nothing here. With 6 entries and the first drawable one at index 2, room for 4 is made.
        if (drawable && elementDataArray.capacity() == 0) elementDataArray.reserve(work.table.size() - e);
        analysisShape_BlockID_layerCode(work.shapes, id, rec.iLayerCode);
    }
    return true;
}

// Polylines and points are moved out, so shapes must be cleared before it is filled again. An
// entry of kind None adds nothing, so positions in the two arrays do not match table rows.
void ElementData::analysisShape_BlockID_layerCode(EntryShapes& shapes, const BlockID& id, int32_t layerCode) {
    switch (shapes.first) {
        case EntryShapes::Kind::Polyline:
            analylsisPolyline_BlockID_layerCode(std::move(shapes.polylines), id, layerCode);
            break;
        case EntryShapes::Kind::Polygon:
            analylsisPolygon_BlockID_layerCode(shapes.polygons, id, layerCode);
            break;
        case EntryShapes::Kind::Point:
            elementPointDataArray.push_back(std::move(shapes.points));
            break;
        case EntryShapes::Kind::None:
            break;
    }
}

void ElementData::analylsisPolyline_BlockID_layerCode(ShapePoints lines, const BlockID& id,
                                                      int32_t layerCode) {
    auto layer = std::make_shared<PolylineGraphicData>();
    layer->blockid = id;
    layer->iLayerCode = layerCode;
    layer->bDispLevel = bDispLevel;
    layer->analysis(std::move(lines));
    elementDataArray.push_back(std::move(layer));
}

// Takes the polygons by reference, unlike the polylines, so the working storage keeps its buffers
// for the next entry.
void ElementData::analylsisPolygon_BlockID_layerCode(const ShapePoints& polygons, const BlockID& id,
                                                     int32_t layerCode) {
    auto layer = std::make_shared<PolygonGraphicData>();
    layer->blockid = id;
    layer->analysis(polygons);
    layer->iLayerCode = layerCode;
    elementDataArray.push_back(std::move(layer));
}
