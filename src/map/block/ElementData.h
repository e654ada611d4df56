// One layer of a parsed block: its drawable area and line layers and, kept for the
// second pass, its lists of point records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "map/block/GraphicData.h"
#include "map/block/MapBlockRecords.h"
#include "map/grid/BlockID.h"

class ElementData {
  public:
    ElementData() = default;
    explicit ElementData(uint8_t dispLevel) : bDispLevel(dispLevel) {}

    uint8_t bDispLevel = 0;
    std::vector<std::shared_ptr<GraphicData>> elementDataArray;
    // One list per element entry of point records.
    std::vector<std::vector<PointData>> elementPointDataArray;

    // Reads the layer's element table and the shapes of each entry and builds the entries'
    // drawable data. False when the record ends or breaks inside the layer: the entries
    // read before the fault are kept, the broken one is not.
    bool parseElementData_txtdata_BlockID(BlockCursor& cursor, const TxtData& pool, const BlockID& id);

    // The element table: a count, five bytes per entry, a pad byte after an even count,
    // then two bytes not read.
    static std::vector<ElementDataRec> parseElementDataTable(BlockCursor& cursor);
    // The shapes of one entry. Unknown type bytes count as a shape and give nothing;
    // point records without points are left out.
    static EntryShapes parseShapeData_elementRec_txtdata(BlockCursor& cursor, const ElementDataRec& rec,
                                                         const TxtData& pool);

    // Uses an entry's shapes by the kind of the first one.
    void analysisShape_BlockID_layerCode(EntryShapes& shapes, const BlockID& id, int32_t layerCode);
    void analylsisPolyline_BlockID_layerCode(ShapePoints lines, const BlockID& id, int32_t layerCode);
    void analylsisPolygon_BlockID_layerCode(const ShapePoints& polygons, const BlockID& id,
                                            int32_t layerCode);
};
