// A point layer: the drawable form of a list of label items (all labels of one block
// layer, or the icons and bubble texts of one overlay type). The picture of every part
// goes into one RGBA4444 atlas (icons stored mirrored and text upright, as the flipped
// drawing context gives them), every part gets one textured quad, and the shown parts go
// out in one draw call. The layer also carries the label placement, which decides from
// frame to frame which items show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/geo/GeoPoint.h"
#include "map/block/GraphicData.h"
#include "map/block/MapBlockRecords.h"
#include "map/grid/BlockID.h"
#include "map/grid/RectF.h"
#include "map/labels/TxtGraphicData.h"
#include "map/labels/TypeSetRect.h"
#include "map/shader/ShaderDrawPar.h"
#include "platform/graphics/Image.h"

struct AtlasCanvas;
namespace pellox::gfx {
class GraphicsContext;
}

// The point layers of a frame, as the map control lists them.
using PointLayerList = std::vector<std::shared_ptr<GraphicData>>;

class PointGraphicData : public GraphicData {
  public:
    // 16-bit indices: four vertices per part.
    static constexpr size_t kMaxParts = 16384;
    static constexpr int kAtlasRowWidth = 512;
    // Items whose parts would take the atlas past this height are left out of the layer.
    static constexpr int kMaxAtlasHeight = 4096;

    PointGraphicData();
    explicit PointGraphicData(const BlockID& id);
    // Hands the GL texture to the texture list, which deletes it on the drawing thread.
    ~PointGraphicData() override;
    PointGraphicData(const PointGraphicData&) = delete;
    PointGraphicData& operator=(const PointGraphicData&) = delete;
    Kind kind() const override { return Kind::Point; }
    // The layer as a point layer, or null when it is another kind of layer.
    static PointGraphicData* cast(GraphicData* layer) {
        return layer && layer->kind() == Kind::Point ? static_cast<PointGraphicData*>(layer) : nullptr;
    }
    static const PointGraphicData* cast(const GraphicData* layer) {
        return layer && layer->kind() == Kind::Point ? static_cast<const PointGraphicData*>(layer) : nullptr;
    }

    BlockID blockid;
    std::vector<std::shared_ptr<TxtGraphicData>> arTxtData;
    int32_t iVertexCnt = 0;       // 4 per part
    int32_t iVertexIndexCnt = 0;  // indices of the current draw
    // Vertex positions are map units from this origin (the first item's anchor), so that
    // they stay exact as floats; the draw loads the view centre relative to it.
    int32_t iOriginLon = 0;
    int32_t iOriginLat = 0;
    std::vector<float> pfVertexData;  // 3 per vertex: longitude, latitude (from the origin), 0
    std::vector<float> pfOffsetData;  // 3 per vertex: pixels from the anchor, y up, 0
    std::vector<uint16_t> psVertexIndex;
    std::vector<float> pfTextureData;  // 2 per vertex
    uint32_t textureIndex = 0;         // GL texture, 0 until uploaded
    int32_t iWidth = 0;                // atlas size in pixels
    int32_t iHeight = 0;
    std::vector<uint16_t> textureData;  // the atlas in RGBA4444 until uploaded
    int32_t iTextureSize = 0;           // bytes of the RGBA4444 atlas
    float fZoomRate = 0.0f;             // the view the road-name offsets were made for
    float fRotateAngle = 0.0f;
    // The atlas, its data and the index list belong to a shared overlay atlas: the layer
    // neither rebuilds its indices nor frees them or the texture data.
    bool bIsUseCacheTexture = false;
    // With bIsUseCacheTexture: the shared atlas's RGBA4444 pixels, from which the layer
    // makes a texture of its own in each GL context; they stay with the atlas.
    std::shared_ptr<const std::vector<uint16_t>> sharedTextureData;

    // Builds the layer from a block's point records (block steps to map units at the
    // layer's block); records without points are skipped.
    void analysis(const std::vector<PointData>& records);
    // Builds the layer from the items already in arTxtData (overlays).
    void analysis();

    // Draws the shown parts with the point program in use, blending with the factors.
    // Main thread.
    void draw_sfactor_dfactor(MapDrawPar& par, uint32_t sfactor, uint32_t dfactor);
    // Moves every part of every item to one anchor (a moving overlay).
    void upDateVerTexData(int32_t lon, int32_t lat);

    // The item's picture: the bundle's background picture for kind 0xD001, the overlay
    // icon of its kind, else the map icon of its kind by day or by night. The second form
    // also gives the icon's x and y offsets: the caps of a stretched frame.
    static pellox::gfx::Image getIconUIImage(const TxtGraphicData& item);
    static pellox::gfx::Image getIconUIImage_OffsetX_OffsetY(const TxtGraphicData& item, int* offsetX, int* offsetY);
    // The icon code of a map label of the kind in the current draw mode.
    static uint32_t mapIconCode(uint32_t kind);
    static bool bIsCanSelectTxt(uint32_t kind);

    void fillArrayByRect_left_right_top_bottom(size_t* index, float left, float right, float top, float bottom);
    void fillArrayByArray_offsets(size_t* index, const std::vector<GeoPoint>& points);

    // The steps of building, also called one by one by the overlay texture managers.
    void calcVertexCnt();
    void calcTextureSize();
    void makeTextureBaseInfo();
    void makeTexture();
    // Between makeTextureBaseInfo and finishAtlas: the atlas bitmap's drawing context
    // (y down from the first row), for atlases whose parts are drawn by their owner; null
    // when there is no bitmap.
    pellox::gfx::GraphicsContext* atlasContext();
    // The drawn bitmap to RGBA4444 texture data; the bitmap and its context are freed.
    void finishAtlas();
    void makeVertexData();
    void makeOffsetData();
    void makeVertexIndex();
    void freeVertexIndexMemory();

    // Overlay hit tests. The index is that of a vertex's first value in pfVertexData.
    GeoPoint getOverlayPointByVertexIndex_WithViewPar(size_t valueIndex, const MapViewDrawPar& view) const;
    RectF getOverlayDispRectSize_WithViewPar(size_t valueIndex, const MapViewDrawPar& view) const;
    RectF getOverlayRectsByGraphicData_WithViewPar(size_t valueIndex, const MapViewDrawPar& view) const;

    // The labels were laid out again: road names take their quads from the next view drawn.
    void markLaidOut() { alongOffsetsStale_ = true; }
    bool isAlongRoadLayer() const { return !arTxtData.empty() && arTxtData.front()->bIsAlongRoadTxt; }
    size_t partCount() const;

    // --- label placement ---
    // Lays out the labels of the layers the frame will draw, against those of the previous
    // placement: afterwards each item's display flags say what its layer draws. A name that
    // would stand under the cursor's mark (view pixels) moves its text beside it where
    // there is room.
    static void typeSet_drawPointDatas_WithViewPar(const PointLayerList& layers, const PointLayerList& previous,
                                                   const MapViewDrawPar& view,
                                                   const std::optional<RectF>& cursorMark = std::nullopt);
    static void filterByTeleScale_scale(PointGraphicData& layer, int zoomStep);
    static bool isPoiInScale_scale(const TxtGraphicData& item, int zoomStep);
    static bool isTxtInScale_scale(const TxtGraphicData& item, int zoomStep);
    // The screen rectangle of every part, in part order. A road name gives the bounds of
    // each character it has; a name that does not fit on its road gives none.
    static std::vector<RectF> getSubRects_WithViewPar_rationX_rationY(const TxtGraphicData& item,
                                                                      const MapViewDrawPar& view, float ratioX,
                                                                      float ratioY);
    static std::vector<TypeSetRect> getTypeSetData_WithViewPar(const PointGraphicData& layer,
                                                               const MapViewDrawPar& view);
    static void seekDrawedPoint_drawPointDatas(std::vector<TypeSetRect>& claims, const PointLayerList& previous);
    static bool isOverLap_canDrawTxtDatas(TypeSetRect& claim);

  private:
    void measureParts();
    void makePointList(const std::vector<PointData>& records);
    void dropItemsPastAtlas();
    void makeAlongRoadOffsets(const MapViewDrawPar& view);
    // Binds the layer's texture, uploading (or first redrawing) the atlas when this GL
    // context has none yet. False when there is nothing to draw with.
    bool bindTexture();
    void releaseTexture();

    std::unique_ptr<AtlasCanvas> canvas_;  // alive only while the atlas is drawn
    uint64_t textureContext_ = 0;  // the GL context the texture was made in
    // A layout happened since the road-name offsets were made for a view.
    bool alongOffsetsStale_ = true;
};
