// An area layer: all polygons of one layer code of a block as one triangle list in map
// units, relative to the block's south-west corner. Each polygon is a fan around its
// first vertex.
#pragma once

#include <cstdint>
#include <vector>

#include "map/block/GraphicData.h"
#include "map/block/MapBlockRecords.h"
#include "map/grid/BlockID.h"
#include "map/shader/ShaderDrawPar.h"

class PolygonGraphicData : public GraphicData {
  public:
    Kind kind() const override { return Kind::Polygon; }

    BlockID blockid;
    int32_t ivertexCnt = 0;  // floats in pfVertexData, 3 per vertex
    int32_t iindexCnt = 0;
    // The block's south-west corner; vertex positions are map units from it.
    int32_t iOriginLon = 0;
    int32_t iOriginLat = 0;
    std::vector<float> pfVertexData;  // longitude, latitude (from the origin), 0
    // 32-bit: a layer is never cut off at 65,536 vertices.
    std::vector<uint32_t> psVertexIndex;
    uint8_t bDispLevel = 0;
    int32_t iLayerCode = 0;

    // Builds the layer from polygon records (the last point repeating the first).
    void analysis(const ShapePoints& polygons);
    // Draws the triangles in the fill colour of the layer code at the view's scale, with
    // the area program in use and its position attribute enabled. Main thread.
    void drawByHandle(MapDrawPar par) const;
};
