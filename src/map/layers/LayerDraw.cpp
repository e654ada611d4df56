/*
 * Draws polygon and line layers with OpenGL ES, and provides the centre loading, texture upload
 * and context numbering that layer drawing shares. A draw loads the view centre relative to the
 * layer's origin, points the attributes at the layer's own arrays and issues one indexed call. The
 * arrays are passed as plain memory addresses, so no GL buffer may be bound meanwhile. Patterned
 * lines also fetch a texture cached by context generation, so the generation must be set before
 * drawing whenever the context changes.
 */
#include "map/layers/LayerDraw.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <unordered_map>

#include "map/layers/PolygonGraphicData.h"
#include "map/layers/PolylineGraphicData.h"
#include "map/shader/LineTextureMng.h"
#include "map/style/DrawParaInterface.h"
#include "platform/gl/GLES2.h"

namespace {

// One counts the contexts made, the other names the one drawn in; they differ when drawing goes
// back to an older context.
std::atomic<uint64_t> g_madeContexts{0};
std::atomic<uint64_t> g_drawingContext{0};

// The line textures live for the process and are shared by every line layer of their
// kind; each is uploaded once per GL context.
struct Upload {
    // A fresh entry has name 0, so it fails the check in lineTextureName even before any context
    // has been made.
    uint64_t context = 0;
    GLuint name = 0;
};
// Keyed by address, so a texture record must stay where it is. The table has no lock, which leaves
// it to the drawing thread.
std::unordered_map<const TextureData*, Upload>& uploads() {
    static std::unordered_map<const TextureData*, Upload> table;
    return table;
}

// A difference of two 32-bit coordinates can need 33 bits: 2000000000 less -2000000000 is held at
// 2147483647 instead of wrapping to a negative value.
GLint clampToGLint(int64_t v) {
    return static_cast<GLint>(
        std::clamp<int64_t>(v, std::numeric_limits<GLint>::min(), std::numeric_limits<GLint>::max()));
}

// Takes red from the high byte of 24 bits: 0xFF8000 becomes 1.0, 0.502, 0.0, with full alpha.
void setColour(const ShaderDrawPar& shader, uint32_t rgb) {
    glUniform4f(shader.colorHandle, ((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f,
                (rgb & 0xFF) / 255.0f, 1.0f);
}

// The texture of the kind in this context, uploaded on first use. The pixels stay with
// the texture record: a later context (the map's view set up again) uploads them anew.
GLuint lineTextureName(TextureData* texture) {
    Upload& upload = uploads()[texture];
    const uint64_t context = MapLayer_GLContextGeneration();
    if (upload.context == context && upload.name != 0) return upload.name;
    // The entry stays unchanged here, so the next draw tries again.
    if (texture->textureData.empty() || texture->iWidth <= 0 || texture->iHeight <= 0) return 0;
    const GLuint name = MapLayer_UploadTexture4444(texture->textureData.data(), texture->iWidth, texture->iHeight, true);
    upload = {context, name};
    texture->textureIndex = name;
    return name;
}

}  // namespace

void MapLayer_LoadCentre(const MapDrawPar& par, const GeoLocation& origin) {
    const GeoLocation& centre = par.viewPar.stGeoLocation;
    glUniform1i(par.shaderPar.mapCenterPointx, clampToGLint(int64_t{centre.longitude} - origin.longitude));
    glUniform1i(par.shaderPar.mapCenterPointy, clampToGLint(int64_t{centre.latitude} - origin.latitude));
}

void MapLayer_LoadAbsoluteCentre(const MapDrawPar& par) {
    MapLayer_LoadCentre(par, GeoLocation());
}

uint64_t MapLayer_NewGLContext() {
    // The increment's own result is kept, so two contexts made at the same moment still get
    // different numbers.
    const uint64_t generation = ++g_madeContexts;
    MapLayer_UseGLContext(generation);
    return generation;
}

void MapLayer_UseGLContext(uint64_t generation) {
    g_drawingContext.store(generation);
}

uint64_t MapLayer_GLContextGeneration() {
    return g_drawingContext.load();
}

namespace {

GLuint uploadTexture(const void* texels, int width, int height, bool repeat, GLenum type) {
    if (!texels || width <= 0 || height <= 0) return 0;
    // OpenGL ES 2.0 without an extension repeats only textures whose sides are powers of two;
    // others sample as black.
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter expects mipmaps, and only level 0 is uploaded, so the texture
    // would be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, type, texels);
    return name;
}

}  // namespace

uint32_t MapLayer_UploadTexture4444(const uint16_t* texels, int width, int height, bool repeat) {
    return uploadTexture(texels, width, height, repeat, GL_UNSIGNED_SHORT_4_4_4_4);
}

uint32_t MapLayer_UploadTexture8888(const uint8_t* texels, int width, int height, bool repeat) {
    return uploadTexture(texels, width, height, repeat, GL_UNSIGNED_BYTE);
}

void PolygonGraphicData::drawByHandle(MapDrawPar par) const {
    if (psVertexIndex.empty() || pfVertexData.empty()) return;
    PolylineDrawInfo style;
    // Looked up at each draw because the scale is an input, so a zoom needs no rebuilt vertices.
    DrawParaInterface::getPolygonPara_mapScale_drawPara(iLayerCode, par.viewPar.iMapScale, &style);
    MapLayer_LoadCentre(par, GeoLocation(iOriginLon, iOriginLat));
    setColour(par.shaderPar, style.stDrawInfo[1].iColor);
    glVertexAttribPointer(par.shaderPar.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, pfVertexData.data());
    // 32-bit indices are an extension in OpenGL ES 2.0 (OES_element_index_uint), which the context
    // has to offer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(psVertexIndex.size()), GL_UNSIGNED_INT, psVertexIndex.data());
}

void PolylineGraphicData::draw_roadWidth(const MapDrawPar& par, float width) {
    if (psVertexIndex.empty() || pfVertexData.empty()) return;
    if (!DrawParaInterface::bPolylineIsSolid(iLayerCode)) {
        drawLineTexture(par, width);
        return;
    }
    const ShaderDrawPar& shader = par.shaderPar;
    MapLayer_LoadCentre(par, GeoLocation(iOriginLon, iOriginLat));
    // No colour is set on this path: the line takes what colorHandle already holds, so the caller
    // loads it beforehand.
    glUniform1f(shader.lineWidthHandle, width);
    glVertexAttribPointer(shader.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, pfVertexData.data());
    glVertexAttribPointer(shader.offsetHandle, 3, GL_FLOAT, GL_FALSE, 0, pfOffsetData.data());
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    const size_t count = std::min(psVertexIndex.size(), static_cast<size_t>(std::max(iVertexIndexcnt, 0)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, psVertexIndex.data());
}

// Positions have three floats a vertex and texture coordinates two, so the check multiplies
// across: 4 vertices give 12 and 8 values, and 8 * 3 equals 12 * 2.
void PolylineGraphicData::drawLineTexture(const MapDrawPar& par, float width) {
    // Each vertex needs its texture coordinate; a layer short of them draws nothing.
    if (pfTextureData.size() * 3 < pfVertexData.size() * 2 || pfOffsetData.size() < pfVertexData.size()) return;
    TextureData* texture = LineTextureMng::instance().getLineTextureData(iLayerCode);
    if (!texture) return;  // the style has no pattern for this kind
    const GLuint name = lineTextureName(texture);
    if (name == 0) return;
    const ShaderDrawPar& shader = par.shaderPar;
    MapLayer_LoadCentre(par, GeoLocation(iOriginLon, iOriginLat));
    glUniform1f(shader.lineWidthHandle, width);
    glEnable(GL_BLEND);
    // This blend suits texels whose colour is already multiplied by their alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, name);
    // Replaces the colour of earlier draws, so a solid line drawn afterwards needs its colour
    // loaded again.
    glUniform4f(shader.colorHandle, 0.0f, 0.0f, 0.0f, 0.0f);
    glEnableVertexAttribArray(shader.textureHandle);
    glVertexAttribPointer(shader.textureHandle, 2, GL_FLOAT, GL_FALSE, 0, pfTextureData.data());
    glVertexAttribPointer(shader.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, pfVertexData.data());
    glVertexAttribPointer(shader.offsetHandle, 3, GL_FLOAT, GL_FALSE, 0, pfOffsetData.data());
    const size_t count = std::min(psVertexIndex.size(), static_cast<size_t>(std::max(iVertexIndexcnt, 0)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, psVertexIndex.data());
    // Left enabled, the array would have later draws without texture coordinates read this layer's
    // memory, perhaps after it was freed.
    glDisableVertexAttribArray(shader.textureHandle);
    glUniform1f(shader.lineWidthHandle, 1.0f);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
}
