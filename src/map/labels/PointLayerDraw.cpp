// Drawing a point layer: the shown parts in one call, with the road names' quads made for
// the view, and the atlas uploaded on first use in each GL context.
#include <algorithm>
#include <cmath>

#include "map/data/TextureDataPool.h"
#include "map/labels/PointGraphicData.h"
#include "map/layers/LayerDraw.h"
#include "platform/gl/GLES2.h"

namespace {

// A turn of the map beyond this (radians) lays road names out again.
constexpr double kAlongRoadTurn = 0.1;

}  // namespace

void PointGraphicData::makeAlongRoadOffsets(const MapViewDrawPar& view) {
    fZoomRate = view.fZoomRate;
    fRotateAngle = static_cast<float>(view.dAngle);
    alongOffsetsStale_ = false;
    pfOffsetData.assign(static_cast<size_t>(iVertexCnt) * 3, 0.0f);
    size_t at = 0;
    for (const auto& item : arTxtData) {
        if (at + item->arSubTxts.size() * 12 > pfOffsetData.size()) break;
        std::optional<std::vector<GeoPoint>> corners;
        if (item->bIsDispText) corners = item->calcVerticePointsOfAlongLine(view);
        fillArrayByArray_offsets(&at, item->calcVerticeOffsets_viewpar(corners, view));
    }
}

bool PointGraphicData::bindTexture() {
    if (textureIndex != 0 && textureContext_ == MapLayer_GLContextGeneration()) {
        glBindTexture(GL_TEXTURE_2D, textureIndex);
        return true;
    }
    // A texture of a context that is gone: its name means nothing here.
    textureIndex = 0;
    if (bIsUseCacheTexture) {
        // The shared atlas keeps its pixels for every layer and context that needs them.
        const std::vector<uint16_t>* shared = sharedTextureData.get();
        if (!shared || iWidth <= 0 || iHeight <= 0 || shared->size() < static_cast<size_t>(iWidth) * iHeight)
            return false;
        textureIndex = MapLayer_UploadTexture4444(shared->data(), iWidth, iHeight, true);
        textureContext_ = MapLayer_GLContextGeneration();
        return textureIndex != 0;
    }
    // The pixels were freed with the upload, so the atlas is drawn again.
    if (textureData.empty()) {
        makeTextureBaseInfo();
        makeTexture();
    }
    if (textureData.size() < static_cast<size_t>(iWidth) * iHeight || iWidth <= 0 || iHeight <= 0) return false;
    textureIndex = MapLayer_UploadTexture4444(textureData.data(), iWidth, iHeight, true);
    textureContext_ = MapLayer_GLContextGeneration();
    textureData.clear();
    textureData.shrink_to_fit();
    return true;
}

// Also on the parse thread, when it drops a block: the pool learns the texture's own
// context, not the one current somewhere else at this moment.
void PointGraphicData::releaseTexture() {
    if (textureIndex != 0) TextureDataPool::Instance()->saveData(textureContext_, textureIndex);
    textureIndex = 0;
}

void PointGraphicData::draw_sfactor_dfactor(MapDrawPar& par, uint32_t sfactor, uint32_t dfactor) {
    makeVertexIndex();
    const size_t vertices = static_cast<size_t>(iVertexCnt);
    // A shared atlas's index list may hold room for more parts than it draws.
    const size_t indices = std::min(psVertexIndex.size(), static_cast<size_t>(std::max(iVertexIndexCnt, 0)));
    if (indices == 0 || pfVertexData.size() < vertices * 3 || pfTextureData.size() < vertices * 2) {
        freeVertexIndexMemory();
        return;
    }
    const MapViewDrawPar& view = par.viewPar;
    if (isAlongRoadLayer() &&
        (alongOffsetsStale_ || pfOffsetData.empty() || std::abs(view.dAngle - fRotateAngle) > kAlongRoadTurn))
        makeAlongRoadOffsets(view);
    if (pfOffsetData.size() < vertices * 3 || !bindTexture()) {
        freeVertexIndexMemory();
        return;
    }
    const ShaderDrawPar& shader = par.shaderPar;
    MapLayer_LoadCentre(par, GeoLocation(iOriginLon, iOriginLat));
    glUniform4f(shader.colorHandle, 0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(sfactor, dfactor);
    for (int32_t handle : {shader.positionhandle, shader.offsetHandle, shader.textureHandle})
        glEnableVertexAttribArray(handle);
    glVertexAttribPointer(shader.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, pfVertexData.data());
    glVertexAttribPointer(shader.offsetHandle, 3, GL_FLOAT, GL_FALSE, 0, pfOffsetData.data());
    glVertexAttribPointer(shader.textureHandle, 2, GL_FLOAT, GL_FALSE, 0, pfTextureData.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT, psVertexIndex.data());
    freeVertexIndexMemory();
    for (int32_t handle : {shader.positionhandle, shader.offsetHandle, shader.textureHandle})
        glDisableVertexAttribArray(handle);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    MapLayer_LoadAbsoluteCentre(par);
}
