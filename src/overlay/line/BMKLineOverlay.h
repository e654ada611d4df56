// A route or track line over the map: a drive, walk or bus route, a bus line found by
// search, or a recorded track. Its maker hands it the points (with their unit normals)
// and files it in a line group of the overlay manager, whose line pass, once per frame,
// asks it to build its outline for the view's data level (unless the map zooms), draw the
// outline with the line program, place direction arrows (or track icons) along the part
// on screen and draw them with the point program.
//
// Each data level keeps its own thinned copy of the points with the GL arrays made from
// it, built on the first frame drawn at that level. Positions are map units from the
// line's origin (its first point), so that they stay exact as floats. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"
#include "map/shader/ShaderDrawPar.h"
#include "overlay/line/LineGeometry.h"
#include "overlay/line/RouteNoteLists.h"

// Line styles (iOverlayLineType).
inline constexpr int32_t kLineStyleBusRide = 0;
inline constexpr int32_t kLineStyleWalk = 2;
inline constexpr int32_t kLineStyleDrive1 = 4;
inline constexpr int32_t kLineStyleDrive2 = 5;
inline constexpr int32_t kLineStyleDrive3 = 6;
inline constexpr int32_t kLineStyleBusLine = 7;
inline constexpr int32_t kLineStyleHistoryTrack = 8;
inline constexpr int32_t kLineStyleDayTrack = 9;
// The icon a track line stamps along itself.
inline constexpr uint32_t kLineTrackIconKind = 0xC0100012;

// The geometry of one line at one data level. The outline arrays are empty when the line
// has no normals (today's track), the arrow arrays until an arrow first fits.
struct BMKLineGraphicMemory {
    // Arrows: four vertices at each arrow's centre, pushed out to its corners by unit
    // offsets; six 32-bit indices and four texture coordinates per arrow.
    std::vector<float> pfVertexData;
    std::vector<float> pfOffsetData;
    int32_t iVertexPointCnt = 0;  // floats in each of the two arrays (12 per arrow)
    std::vector<uint32_t> psVertexIndex;
    int32_t iVertexIndexcnt = 0;
    std::vector<float> pfTextureVertexData;
    int32_t iTextureVertexDataCnt = 0;
    // Outline: two vertices per reduced point pushed apart along its normal, six 32-bit
    // indices per segment.
    std::vector<float> pfBkgVertexData;
    std::vector<float> pfBkgOffsetData;
    int32_t iBkgVertexPointCnt = 0;  // floats in each of the two arrays (6 per point)
    std::vector<uint32_t> psBkgVertexIndex;
    int32_t iBkgVertexIndexcnt = 0;
    std::vector<LinePoint> pstReducePoints;
    int32_t iReducePointCnts = 0;
    int32_t iScaleTexture = 0;  // the map scale of the last arrow build
};

class BMKLineOverlay {
  public:
    static constexpr int kTextureSide = 16;
    static constexpr float kOutlineWidth = 10.0f;

    BMKLineOverlay();
    // The line texture goes to the texture list, which deletes it on the drawing thread.
    virtual ~BMKLineOverlay();
    BMKLineOverlay(const BMKLineOverlay&) = delete;
    BMKLineOverlay& operator=(const BMKLineOverlay&) = delete;

    // --- what its maker sets, in this order ---
    void setLineNoteList(RouteNoteLists lists) { lineNoteList_ = std::move(lists); }
    void setIOverlayLineType(int32_t style) { iOverlayLineType_ = style; }
    void setIMapDrawMode(int mode) { iMapDrawMode_ = mode; }
    // The 16 x 16 texture of the style: a triangle pointing along the line, yellow by day
    // and blue by night, or the track icon for the track styles.
    void makeLineTexture(int32_t style);
    // The points in map units from the origin; the normals, one per point, or none (then
    // the line has no outline).
    void setPstPonints(const GeoLocation& origin, std::vector<LinePoint> points);
    void setPstOffset(std::vector<LinePoint> normals) { pstOffset_ = std::move(normals); }
    // The points of the node lists joined end to end, from the first node; with normals
    // made over the whole joined line, unless withNormals is false.
    void setPointsFromNoteLists(const RouteNoteLists& lists, bool withNormals);

    // --- the line pass, once per frame ---
    // The reduced points and the outline for the view's data level, when it has none.
    virtual void makeOverlayLineBkgDataTest_drawParams(const MapViewDrawPar& view, const ShaderDrawPar& line);
    // The runs on screen, then the outline width pixels wide, with the line program in use
    // and its view loaded.
    virtual void drawOverlaylineBkgTest_roadWidth(const MapViewDrawPar& view, const ShaderDrawPar& line,
                                                  float width);
    // The arrows of the level along the runs on screen; the previous ones stay when none
    // fits.
    virtual void makeLineTextureVertexDatasTest_drawParams(const MapViewDrawPar& view);
    // The arrows, width pixels across their diagonal, with the point program in use, its
    // drawing type 3 and its view loaded.
    virtual void drawOverlayLineTest_roadWidth(const MapViewDrawPar& view, const ShaderDrawPar& point, float width);

    // The texture again when the map's draw mode changed since it was made.
    void makeLineTexture();
    // The runs of the level's reduced points that the view needs, made anew when the
    // view's rectangle or scale changed; nothing for a level without geometry. The
    // outline's draw does it first.
    void refreshDrawRanges(const MapViewDrawPar& view);

    // The outline colour of a style in a draw mode (0 day, other night); none for a style
    // without one.
    static std::optional<std::array<float, 4>> outlineColour(int32_t style, int drawMode);

    // --- state, for the route drawing and tests ---
    const RouteNoteLists& lineNoteList() const { return lineNoteList_; }
    int32_t iOverlayLineType() const { return iOverlayLineType_; }
    int iMapDrawMode() const { return iMapDrawMode_; }
    int32_t iMapScale() const { return iMapScale_; }
    int32_t iLineDispScale() const { return iLineDispScale_; }
    int32_t pointCnts() const { return static_cast<int32_t>(pstPonints_.size()); }
    const GeoLocation& origin() const { return origin_; }
    const std::vector<LinePoint>& pstPonints() const { return pstPonints_; }
    const std::vector<LinePoint>& pstOffset() const { return pstOffset_; }
    const std::vector<LineRange>& drawLineRangList() const { return drawLineRangList_; }
    const GeoRect& drawRect() const { return drawRect_; }
    // The geometry of a data level, or null.
    const BMKLineGraphicMemory* graphicMemory(int level) const;
    // The texture's 16-bit 4-4-4-4 texels, rows in upload order.
    const std::vector<uint16_t>& textureTexels() const { return texels_; }

  private:
    BMKLineGraphicMemory* levelOf(const MapViewDrawPar& view);
    void drawOverlaylineBkg_graphicMemory(const BMKLineGraphicMemory& memory, const MapDrawPar& par, float width);
    void drawOverlayLine_graphicMemory(const BMKLineGraphicMemory& memory, const MapDrawPar& par, float width);
    // Binds the texture, made in the current GL context from the texels when needed.
    bool bindTexture();
    void releaseTexture();

    int32_t iMapScale_ = -1;
    int32_t iOverlayLineType_ = 0;
    int32_t iLineDispScale_ = 0;
    RouteNoteLists lineNoteList_;
    std::map<int, std::unique_ptr<BMKLineGraphicMemory>> graphicMemory_;
    int iMapDrawMode_ = 0;
    uint32_t textureID_ = 0;
    uint64_t textureContext_ = 0;  // the GL context the texture was made in
    bool textureStale_ = true;     // the texels changed since the upload
    std::vector<uint16_t> texels_;
    GeoRect drawRect_;
    std::vector<LineRange> drawLineRangList_;
    GeoLocation origin_;
    std::vector<LinePoint> pstPonints_;
    std::vector<LinePoint> pstOffset_;
};
