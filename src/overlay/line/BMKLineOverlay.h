// A route or track line laid over the map, as the overlay manager's line pass sees it:
// once per frame, each line of each line group builds its outline geometry for the view
// (unless the map is zooming), draws the outline with the line program, builds its
// textured geometry (unless zooming) and draws it with the point program. The route and
// track lines implement it with their per-level geometry and line textures.
#pragma once

#include "map/shader/ShaderDrawPar.h"

class BMKLineOverlay {
  public:
    virtual ~BMKLineOverlay() = default;

    // The outline's geometry for the view's data level, built when that level has none.
    virtual void makeOverlayLineBkgDataTest_drawParams(const MapViewDrawPar& view, const ShaderDrawPar& line) = 0;
    // The outline, width pixels wide, with the line program in use and its view loaded.
    virtual void drawOverlaylineBkgTest_roadWidth(const MapViewDrawPar& view, const ShaderDrawPar& line,
                                                  float width) = 0;
    // The textured quads along the line for the view.
    virtual void makeLineTextureVertexDatasTest_drawParams(const MapViewDrawPar& view) = 0;
    // The textured quads, width pixels wide, with the point program in use, its drawing
    // type 3 and its view loaded.
    virtual void drawOverlayLineTest_roadWidth(const MapViewDrawPar& view, const ShaderDrawPar& point,
                                               float width) = 0;
};
