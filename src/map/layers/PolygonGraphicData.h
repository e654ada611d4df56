// An area layer: all polygons of one layer code of a block as one triangle list in map
// units. Each polygon is a fan around its first vertex.
#pragma once

#include <cstdint>
#include <vector>

#include "map/block/GraphicData.h"
#include "map/block/MapBlockRecords.h"
#include "map/grid/BlockID.h"

class PolygonGraphicData : public GraphicData {
  public:
    Kind kind() const override { return Kind::Polygon; }

    BlockID blockid;
    int32_t ivertexCnt = 0;  // floats in pfVertexData, 3 per vertex
    int32_t iindexCnt = 0;
    std::vector<float> pfVertexData;  // longitude, latitude, 0
    // 32-bit: a layer is never cut off at 65,536 vertices.
    std::vector<uint32_t> psVertexIndex;
    uint8_t bDispLevel = 0;
    int32_t iLayerCode = 0;

    // Builds the layer from polygon records (the last point repeating the first).
    void analysis(const ShapePoints& polygons);
};
