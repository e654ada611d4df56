// One frame of the map, in its fixed order, and when the labels are laid out again.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/geo/Geodesy.h"
#include "map/control/BMKMapControl.h"
#include "map/data/BMKMapDataMng.h"
#include "map/data/MapDataHooks.h"
#include "map/data/TextureDataPool.h"
#include "map/grid/ViewLibrary.h"
#include "map/shader/ProgramShaderBase.h"
#include "platform/gl/GLES2.h"

int BMKMapControl::DrawScreen_polylinePar_polygonPar_pointPar_lineTexture(float width, float height,
                                                                          ShaderDrawPar line, ShaderDrawPar area,
                                                                          ShaderDrawPar point,
                                                                          ShaderDrawPar lineTexture) {
    const pellox::gfx::Size search = publishSearchSize(width, height);
    // Texture clean-up: GL names queued by other threads go on the drawing thread only.
    TextureDataPool* textures = TextureDataPool::Instance();
    if (textures->getTextureIndexCnt() > 0) textures->deleteData();
    // Fling: one step of a running fling.
    if (const std::optional<BMKGeoCoor> next = scroll_.getScrollCenterPoint()) {
        const GeoLocation centre(static_cast<int32_t>(next->ulLongitude), static_cast<int32_t>(next->ulLatitude));
        setMapCenterPoint(centre);
        setDestMapCenterPoint(centre);
    }
    // View: one for the whole frame.
    const MapViewDrawPar view = getMapViewDrawPar();
    const std::vector<BlockID> blocks = blocksOnScreen(search, &rect);
    // View data: fetched only when the loaded ones are not exactly these blocks.
    bool viewDataChanged = false;
    if (!isBlockDataExistAll_type(blocks, 0) || IsClearData) {
        screenBlockID = blocks;
        MapBlocks found = BMKMapDataMng::Instance()->getData(screenBlockID);
        if (isBlockDataChange_type(found, 0)) {
            blockDatas = std::move(found);
            makeDisplayDatas();
            viewDataChanged = true;
        }
    }

    MapDrawPar par{view, point};
    // The program in use, with the view's uniforms, for the next group of layers.
    auto use = [&](const ShaderDrawPar& program) {
        glUseProgram(program.programID);
        ProgramShaderBase::setShaderDrawPar_drawPar(program, view);
        par.shaderPar = program;
    };
    // Placeholders: tiles over the blocks still missing.
    use(point);
    drawBackground(par);
    // Areas.
    use(area);
    drawPolygon(par);
    // Lines: borders before faces.
    use(line);
    drawPolyline_polylinePar_lineTexture(par, line, lineTexture);
    // Line overlays (routes): while zooming they draw from earlier geometry.
    if (hooks_.drawLineOverlay) {
        const bool zooming = view.iMapScale != iDestZoomScale || iStartZoomFlag != kZoomIdle;
        hooks_.drawLineOverlay(zooming, point, line, view);
    }
    // Text data of the same blocks.
    bool textFetched = false;
    bool textChanged = false;
    if (!isBlockDataExistAll_type(blocks, 1) || IsClearData) {
        textFetched = true;
        MapBlocks found = BMKMapDataMng::Instance()->getTextData(screenBlockID);
        if (isBlockDataChange_type(found, 1)) {
            blockPointDatas = std::move(found);
            textChanged = true;
        }
    }
    // Label layout: again when the view or the data asked for it.
    if (layoutScale_ == 0) layoutScale_ = iMapScale;
    const bool dataChanged = textFetched ? textChanged : viewDataChanged;
    const bool needed = isNeedTypeset();
    if (needed || IsClearData || dataChanged || labelsStale_) layOutLabels(view);
    // Guidance centre: the view passes the centre on to its delegate.
    if (mainView) mainView->RGUpdataMapCenter(MapCenterPoint);
    // Clear done: both kinds of data were fetched again.
    if (IsClearData) IsClearData = false;
    // Labels and icons: stretched with the zoom since their layout.
    use(point);
    glUniform1f(point.lineWidthHandle, static_cast<float>(layoutScale_ / fDrawMapScale));
    drawPoint(par);
    glUniform1f(point.lineWidthHandle, 1.0f);
    // Top overlays: cursor data, single lines, bubble overlays, the cursor, diagnostics.
    if (hooks_.updateCursorDrawData) hooks_.updateCursorDrawData();
    if (hooks_.drawSingleLineOverlay) {
        glUseProgram(line.programID);
        hooks_.drawSingleLineOverlay(line);
    }
    if (hooks_.drawOverlay) {
        glUseProgram(point.programID);
        MapDrawPar overlay{view, point};
        hooks_.drawOverlay(overlay, point);
    }
    if (hooks_.drawCursor) hooks_.drawCursor(point, line, iMapViewState);
    if (hooks_.drawDebugInfo) {
        glUseProgram(line.programID);
        hooks_.drawDebugInfo(line, MapCenterPoint, iMapScale, static_cast<float>(search.width),
                             static_cast<float>(search.height));
    }
    // Bubble: it follows or hides while the map moves.
    if (hooks_.bubbleFollowMove) hooks_.bubbleFollowMove(isCentreMoving());
    // Centre notice: the view hears the centre and the turn (while browsing, once the own
    // position is known).
    dealUpdataCenterActor();
    return 0;
}

pellox::gfx::Size BMKMapControl::publishSearchSize(float width, float height) {
    // Search area: it covers the screen also when heading up turns the map.
    const pellox::gfx::Size search = blockSearchSize(width, height);
    // The block supply judges its queued requests by the same area.
    publishedWidth = static_cast<int32_t>(search.width);
    publishedHeight = static_cast<int32_t>(search.height);
    return search;
}

std::vector<BlockID> BMKMapControl::blocksOnScreen(const pellox::gfx::Size& search, GeoRect* area) const {
    return ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(
               MapCenterPoint.longitude, MapCenterPoint.latitude, iMapScale, static_cast<int32_t>(search.width),
               static_cast<int32_t>(search.height), area)
        .value_or(std::vector<BlockID>{});
}

namespace {

void askAhead(const std::vector<BlockID>& blocks) {
    BMKMapDataMng* data = BMKMapDataMng::Instance();
    data->getData(blocks);
    data->getTextData(blocks);
    // No frame asks again before the GL is up: the labels follow the view data by themselves.
    data->askTextOnceViewIn(blocks);
}

bool sameBlocks(const std::vector<BlockID>& a, const std::vector<BlockID>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const BlockID& x, const BlockID& y) { return x.isEqual(y); });
}

}  // namespace

void BMKMapControl::requestFirstScreen(float width, float height) {
    GeoRect area;
    firstScreenSize_ = pellox::gfx::Size(width, height);
    firstScreen_ = blocksOnScreen(publishSearchSize(width, height), &area);
    askAhead(firstScreen_);
}

bool BMKMapControl::firstScreenIn() {
    // Asked as a frame asks, so that a block still missing is queued again. Text data too
    // where it is made from the view data, so that the first frame has its labels (the
    // next frame would otherwise be the whole one).
    if (firstScreen_.empty()) return true;
    // The view moved since (the main map goes to the own position as it comes up): the
    // first frame waits for the blocks it will draw. Those of the former view still unread
    // are dropped as out of view, and waiting for them kept the map blank the whole wait.
    GeoRect area;
    std::vector<BlockID> now = blocksOnScreen(
        publishSearchSize(static_cast<float>(firstScreenSize_.width), static_cast<float>(firstScreenSize_.height)),
        &area);
    if (!now.empty() && !sameBlocks(now, firstScreen_)) {
        firstScreen_ = std::move(now);
        askAhead(firstScreen_);
    }
    BMKMapDataMng* data = BMKMapDataMng::Instance();
    if (data->getData(firstScreen_).size() != firstScreen_.size()) return false;
    return !MapData_MakesPointData() || data->getTextData(firstScreen_).size() == firstScreen_.size();
}

void BMKMapControl::layOutLabels(const MapViewDrawPar& view) {
    stLastTypeSetViewPar.iMapScale = iMapScale;
    stLastTypeSetViewPar.dAngle = dRotateAngle;
    stLastTypeSetViewPar.fZoomRate = view.fZoomRate;
    stLastTypeSetViewPar.stGeoLocation = MapCenterPoint;
    layoutScale_ = iMapScale;
    labelsStale_ = false;
    const MapPointLayers previous = pointDatas;
    makeDisplayPointDatas();
    layoutMark_ = hooks_.cursorMark ? hooks_.cursorMark() : std::nullopt;
    std::optional<RectF> mark;
    if (layoutMark_ && layoutMark_->side > 0.0f) {
        const GeoPoint at = ViewLibrary::convertPointFromCoordinate_withDrawPar(layoutMark_->at.longitude,
                                                                                layoutMark_->at.latitude, view);
        const float half = layoutMark_->side / 2.0f;
        mark = RectF{at.fX - half, at.fY - half, at.fX + half, at.fY + half};
    }
    if (hooks_.typeSetLabels) hooks_.typeSetLabels(pointDatas, previous, view, mark);
    ++typeSetCount_;
}

bool BMKMapControl::cursorMarkMoved() {
    const std::optional<CursorMark> now = hooks_.cursorMark ? hooks_.cursorMark() : std::nullopt;
    if (now.has_value() != layoutMark_.has_value()) return true;
    if (!now) return false;
    if (now->side != layoutMark_->side) return true;
    // Names stand a few pixels clear of the mark: a move of an eighth of its side brings
    // it at most that far onto one.
    const MapViewDrawPar view = getMapViewDrawPar();
    const GeoPoint a = ViewLibrary::convertPointFromCoordinate_withDrawPar(now->at.longitude, now->at.latitude, view);
    const GeoPoint b = ViewLibrary::convertPointFromCoordinate_withDrawPar(layoutMark_->at.longitude,
                                                                           layoutMark_->at.latitude, view);
    return std::hypot(a.fX - b.fX, a.fY - b.fY) >= now->side / 8.0f;
}

bool BMKMapControl::isNeedTypeset() {
    // Radians compared by their whole part: only a turn of 6 radians or more fires here.
    if (std::abs(static_cast<int>(stLastTypeSetViewPar.dAngle - dRotateAngle)) > 5) return true;
    if (bIsAnimated) {
        if (isCentreMoving() || !scroll_.bIsFinishScroll() || fDrawMapScale != iDestZoomScale) return false;
        bIsAnimated = false;  // one layout at the end of each animation
        return true;
    }
    if (iMapViewState & kMapViewDragging) return false;
    if (cursorMarkMoved()) return true;
    uint32_t metres = 0;
    if (CalcDistanceMeters(&metres, stLastTypeSetViewPar.stGeoLocation, MapCenterPoint) != 0) return true;
    return metres > static_cast<uint32_t>(iMapScale);
}
