// A line layer: all lines of one layer code of a block as wide lines. Every point becomes
// two vertices at its map position that the shader pushes apart along the point's unit
// direction, scaled by the line width. A patterned (not solid) layer has separate quads per
// segment instead, with texture coordinates that repeat its line texture along the line.
#pragma once

#include <cstdint>
#include <vector>

#include "map/block/GraphicData.h"
#include "map/block/MapBlockRecords.h"
#include "map/grid/BlockID.h"
#include "map/shader/ShaderDrawPar.h"

class PolylineGraphicData : public GraphicData {
  public:
    Kind kind() const override { return Kind::Polyline; }

    BlockID blockid;
    std::vector<int32_t> arLinePointCnt;  // points of each line, in order
    int32_t iPointSize = 0;               // points of all lines
    std::vector<int16_t> pPointx;         // block steps, one line after the other
    std::vector<int16_t> pPointy;
    std::vector<float> pOffsetX;  // unit direction of each point
    std::vector<float> pOffsetY;
    // The block's south-west corner (of the first member for a merged layer); vertex
    // positions are map units from it, so that they stay exact as floats.
    int32_t iOriginLon = 0;
    int32_t iOriginLat = 0;
    std::vector<float> pfVertexData;  // 3 per vertex: longitude, latitude (from the origin), 0
    std::vector<float> pfOffsetData;  // 3 per vertex: direction x, y, 0
    // 32-bit: a layer is never cut off at 65,536 vertices.
    std::vector<uint32_t> psVertexIndex;
    int32_t iVertexIndexcnt = 0;
    std::vector<float> pfTextureData;  // patterned layers: 2 per vertex
    int32_t iTextureDataCnt = 0;       // patterned: 8 per segment
    int32_t iVertexDataCnt = 0;        // patterned: floats in each vertex array, 12 per segment
    int32_t iEndVertexIndex = 0;       // patterned: vertices, 4 per segment
    int32_t iLayerCode = 0;
    uint8_t bDispLevel = 0;
    bool IsMakeOffset = false;

    // Builds the layer from line records. Lines need two points for a direction; a line
    // record with fewer adds nothing. The solid or patterned form comes from the layer
    // code's style, so iLayerCode and blockid are set first.
    void analysis(ShapePoints lines);

    // Draws the layer with the given line width in pixels, with the line program (solid
    // kinds) or the line-texture program (patterned kinds) in use and the position and
    // offset attributes enabled. Main thread.
    void draw_roadWidth(const MapDrawPar& par, float width);
    // The patterned form: the kind's line texture repeated along the line.
    void drawLineTexture(const MapDrawPar& par, float width);

  private:
    void makeSolid();
    void makePatterned();
};
