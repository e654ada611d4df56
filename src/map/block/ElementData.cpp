#include "map/block/ElementData.h"

#include "map/layers/PolygonGraphicData.h"
#include "map/layers/PolylineGraphicData.h"

namespace {

constexpr int kTypePolygon = 1;
constexpr int kTypePolylines = 11;
constexpr int kTypeLabel = 21;
constexpr int kTypeLabelLines = 25;
constexpr int kTypeAlongLine = 26;
constexpr int kTypeMark = 34;

void noteKind(EntryShapes* shapes, EntryShapes::Kind kind) {
    if (shapes->first == EntryShapes::Kind::None) shapes->first = kind;
}

void addPoint(EntryShapes* shapes, PointData&& point, const BlockCursor& cursor) {
    // A point record needs an anchor; one without is left out rather than drawn nowhere.
    if (!cursor.ok() || point.arPointX.empty()) return;
    noteKind(shapes, EntryShapes::Kind::Point);
    shapes->points.push_back(std::move(point));
}

// Sizes the entry's point arrays once: the polygon or polyline records at its start are
// counted without being read (on a copy of the cursor).
void reservePoints(BlockCursor cursor, int32_t shapeCount, EntryShapes* shapes) {
    size_t records = 0;
    size_t points = 0;
    const uint32_t type = cursor.u8();
    ShapePoints* target = type == kTypePolylines ? &shapes->polylines : &shapes->polygons;
    if (type == kTypePolylines) {
        for (int32_t k = 0; k < shapeCount && cursor.ok(); ++k, ++records) {
            const uint32_t n = cursor.u8();
            cursor.skip(1 + 2 * n);
            points += n;
        }
    } else {
        for (uint32_t t = type; t == kTypePolygon && cursor.ok() && shapeCount-- > 0;
             t = cursor.u8(), ++records) {
            const uint32_t n = cursor.u8();
            cursor.skip(2 * n);
            points += n;
        }
    }
    target->counts.reserve(records);
    target->x.reserve(points);
    target->y.reserve(points);
}

}  // namespace

std::vector<ElementDataRec> ElementData::parseElementDataTable(BlockCursor& cursor) {
    std::vector<ElementDataRec> table;
    const uint32_t count = cursor.u8();
    if (!cursor.need(5 * count)) return table;
    table.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        ElementDataRec rec;
        rec.iLayerCode = static_cast<int32_t>(cursor.u8());
        rec.iOffset = static_cast<int32_t>(cursor.words());
        rec.iShapeCnt = static_cast<int32_t>(cursor.u16());
        table.push_back(rec);
    }
    if (count % 2 == 0) cursor.skip(1);
    cursor.skip(2);
    if (!cursor.ok()) table.clear();
    return table;
}

EntryShapes ElementData::parseShapeData_elementRec_txtdata(BlockCursor& cursor, const ElementDataRec& rec,
                                                           const TxtData& pool) {
    EntryShapes shapes;
    reservePoints(cursor, rec.iShapeCnt, &shapes);
    for (int32_t i = 0; i < rec.iShapeCnt && cursor.ok(); ++i) {
        const uint32_t type = cursor.u8();
        if (!cursor.ok()) break;
        switch (type) {
            case kTypePolygon:
                PolygonData::parsePolygonData1(cursor, &shapes.polygons);
                if (cursor.ok()) noteKind(&shapes, EntryShapes::Kind::Polygon);
                break;
            case kTypePolylines:
                // One type byte for the whole entry: all its shapes are polylines.
                for (int32_t k = 0; k < rec.iShapeCnt && cursor.ok(); ++k) {
                    PolylineData::parsePolylineData(cursor, &shapes.polylines);
                }
                if (cursor.ok() && rec.iShapeCnt > 0) noteKind(&shapes, EntryShapes::Kind::Polyline);
                return shapes;
            case kTypeLabel:
                addPoint(&shapes, PointData::parseTxt1(cursor, pool), cursor);
                break;
            case kTypeLabelLines:
                addPoint(&shapes, PointData::parseTxt5(cursor, pool), cursor);
                break;
            case kTypeAlongLine:
                addPoint(&shapes, PointData::parseTxt6(cursor, pool), cursor);
                break;
            case kTypeMark:
                addPoint(&shapes, PointData::parseMark4(cursor, pool), cursor);
                break;
            default:
                break;  // the type byte alone is consumed
        }
    }
    return shapes;
}

bool ElementData::parseElementData_txtdata_BlockID(BlockCursor& cursor, const TxtData& pool,
                                                   const BlockID& id) {
    const std::vector<ElementDataRec> table = parseElementDataTable(cursor);
    if (!cursor.ok()) return false;
    for (const ElementDataRec& rec : table) {
        const size_t start = cursor.pos();
        EntryShapes shapes = parseShapeData_elementRec_txtdata(cursor, rec, pool);
        if ((cursor.pos() - start) % 2 != 0) cursor.skip(1);
        if (!cursor.ok()) return false;
        analysisShape_BlockID_layerCode(shapes, id, rec.iLayerCode);
    }
    return true;
}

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

void ElementData::analylsisPolygon_BlockID_layerCode(const ShapePoints& polygons, const BlockID& id,
                                                     int32_t layerCode) {
    auto layer = std::make_shared<PolygonGraphicData>();
    layer->blockid = id;
    layer->analysis(polygons);
    layer->iLayerCode = layerCode;
    elementDataArray.push_back(std::move(layer));
}
