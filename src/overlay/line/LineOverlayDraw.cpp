// The line's two GL passes: the outline with the line program, the arrows (or track
// icons) with the point program. Only the runs of points on screen are drawn, with
// 32-bit indices into the level's one array: a long route passes 65,535 vertices.
#include <algorithm>

#include "engine/geo/SysFlags.h"
#include "map/layers/LayerDraw.h"
#include "map/style/DrawParaInterface.h"
#include "overlay/line/BMKLineOverlay.h"
#include "platform/gl/GLES2.h"

namespace {

// Systems before this version draw the whole outline as one strip.
constexpr float kIndexedOutlineVersion = 5.0f;

}  // namespace

void BMKLineOverlay::drawOverlaylineBkgTest_roadWidth(const MapViewDrawPar& view, const ShaderDrawPar& line,
                                                      float width) {
    const BMKLineGraphicMemory* memory = levelOf(view);
    if (!memory) return;
    refreshDrawRanges(view);
    if (memory->pfBkgVertexData.empty()) return;
    drawOverlaylineBkg_graphicMemory(*memory, MapDrawPar{view, line}, width);
}

// Keeps the ranges of the last call while the rectangle and the scale stay the same; the points
// themselves are not compared. Without a rectangle the test fails, so the ranges are made anew on
// each call.
void BMKLineOverlay::refreshDrawRanges(const MapViewDrawPar& view) {
    const BMKLineGraphicMemory* memory = levelOf(view);
    if (!memory) return;
    if (view.rect && view.rect->isSame(&drawRect_) && view.iMapScale == iMapScale_) return;
    iMapScale_ = view.iMapScale;
    if (view.rect) drawRect_ = *view.rect;
    drawLineRangList_ = LineGeometry::drawRanges(memory->pstReducePoints, origin_, view.rect);
}

void BMKLineOverlay::drawOverlaylineBkg_graphicMemory(const BMKLineGraphicMemory& memory, const MapDrawPar& par,
                                                      float width) {
    if (iOverlayLineType_ == kLineStyleDayTrack) return;
    const ShaderDrawPar& shader = par.shaderPar;
    glEnable(GL_BLEND);
    // The uniform colour is blended with straight alpha, unlike the premultiplied texels of the
    // arrow pass.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The colour follows the map's draw mode at once, not the texture's.
    if (const auto colour = outlineColour(iOverlayLineType_, DrawParaInterface::getMapViewDrawMode()))
        glUniform4f(shader.colorHandle, (*colour)[0], (*colour)[1], (*colour)[2], (*colour)[3]);
    // The line program spreads each side by half the uniform.
    glUniform1f(shader.lineWidthHandle, width);
    // The positions count from origin_, so the centre has to be loaded relative to it; the
    // absolute centre goes back at the end for what is drawn next.
    MapLayer_LoadCentre(par, origin_);
    glEnableVertexAttribArray(shader.positionhandle);
    glEnableVertexAttribArray(shader.offsetHandle);
    // These are pointers into client memory, which GL reads at the draw call: the level's vectors
    // must not change before it, and no array buffer may be bound.
    glVertexAttribPointer(shader.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, memory.pfBkgVertexData.data());
    glVertexAttribPointer(shader.offsetHandle, 3, GL_FLOAT, GL_FALSE, 0, memory.pfBkgOffsetData.data());
    if (Sys_GetOSVersion() >= kIndexedOutlineVersion) {
        // The smaller of the count on record and the indices really there, so that a range can't
        // read past the vector.
        const int64_t available =
            std::min<int64_t>(memory.iBkgVertexIndexcnt, static_cast<int64_t>(memory.psBkgVertexIndex.size()));
        for (const LineRange& range : drawLineRangList_) {
            if (range.length < 2) continue;
            // Each segment takes six indices, and n points have n - 1 segments; the test above
            // keeps an empty range from giving -6. Range {10, 4} starts at index 60 and takes 18,
            // so it needs 78; with fewer available it is skipped whole.
            const int64_t count = 6 * int64_t{range.length} - 6;
            const int64_t first = 6 * int64_t{range.location};
            if (available < count + first) continue;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           memory.psBkgVertexIndex.data() + first);
        }
    } else {
        // Three floats make one vertex, and glDrawArrays counts vertices.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, memory.iBkgVertexPointCnt / 3);
    }
    glDisableVertexAttribArray(shader.positionhandle);
    glDisableVertexAttribArray(shader.offsetHandle);
    glUniform4f(shader.colorHandle, 0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_BLEND);
    MapLayer_LoadAbsoluteCentre(par);
}

// Draws the level's arrows whatever the draw ranges say; drawLineRangList_ is not used here.
void BMKLineOverlay::drawOverlayLineTest_roadWidth(const MapViewDrawPar& view, const ShaderDrawPar& point,
                                                   float width) {
    makeLineTexture();
    const BMKLineGraphicMemory* memory = levelOf(view);
    if (!memory || memory->pfVertexData.empty() || memory->pfOffsetData.empty() ||
        memory->pfTextureVertexData.empty())
        return;
    drawOverlayLine_graphicMemory(*memory, MapDrawPar{view, point}, width);
}

void BMKLineOverlay::drawOverlayLine_graphicMemory(const BMKLineGraphicMemory& memory, const MapDrawPar& par,
                                                   float width) {
    // An arrow is a quad: six indices, four vertices of three floats for position and for offset,
    // and four texture pairs. A count of 18 means 3 arrows and needs 36, 36 and 24 floats; when an
    // array is shorter, nothing is drawn.
    const size_t arrows = static_cast<size_t>(std::max(memory.iVertexIndexcnt, 0)) / 6;
    if (memory.psVertexIndex.size() < arrows * 6 || memory.pfVertexData.size() < arrows * 12 ||
        memory.pfOffsetData.size() < arrows * 12 || memory.pfTextureVertexData.size() < arrows * 8 || arrows == 0)
        return;
    // Comes before any blend or uniform setting, so that a failure here leaves none of them to
    // undo.
    if (!bindTexture()) return;
    const ShaderDrawPar& shader = par.shaderPar;
    // The point program scales the unit corner offsets by the uniform: half the width.
    glUniform1f(shader.lineWidthHandle, width / 2);
    glEnable(GL_BLEND);
    // The texels are premultiplied.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniform4f(shader.colorHandle, 0.0f, 0.0f, 0.0f, 0.0f);
    MapLayer_LoadCentre(par, origin_);
    for (int32_t handle : {shader.positionhandle, shader.offsetHandle, shader.textureHandle})
        glEnableVertexAttribArray(handle);
    glVertexAttribPointer(shader.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, memory.pfVertexData.data());
    glVertexAttribPointer(shader.offsetHandle, 3, GL_FLOAT, GL_FALSE, 0, memory.pfOffsetData.data());
    glVertexAttribPointer(shader.textureHandle, 2, GL_FLOAT, GL_FALSE, 0, memory.pfTextureVertexData.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(arrows * 6), GL_UNSIGNED_INT, memory.psVertexIndex.data());
    for (int32_t handle : {shader.positionhandle, shader.offsetHandle, shader.textureHandle})
        glDisableVertexAttribArray(handle);
    glUniform1f(shader.lineWidthHandle, 1.0f);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    MapLayer_LoadAbsoluteCentre(par);
}

// A texture name belongs to the GL context it was made in, so it is reused only while the context
// generation is the same and the texels aren't marked stale. After a failed upload the name is 0,
// and the next call tries again.
bool BMKLineOverlay::bindTexture() {
    const uint64_t context = MapLayer_GLContextGeneration();
    if (textureID_ != 0 && textureContext_ == context && !textureStale_) {
        glBindTexture(GL_TEXTURE_2D, textureID_);
        return true;
    }
    // Old texels: their texture goes with the next frame (a gone context's is dropped).
    releaseTexture();
    // The upload reads a full square of texels, so a shorter buffer ends here without a texture.
    if (texels_.size() < static_cast<size_t>(kTextureSide) * kTextureSide) return false;
    textureID_ = MapLayer_UploadTexture4444(texels_.data(), kTextureSide, kTextureSide, true);
    textureContext_ = context;
    textureStale_ = false;
    return textureID_ != 0;
}
