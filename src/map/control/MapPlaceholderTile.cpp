/*
 * Turns a bundled picture into 4-4-4-4 texels once and draws it as one blended quad over a map
 * block. Both public methods go through load(), which does the work on the first call and
 * afterwards reports only whether texels exist. Drawing uploads those texels when there is no
 * texture for the current GL context, sets the quad out from the block's south-west corner and
 * hands it to the point program. The texels stay in memory so that a new context can be served
 * without reading the picture again.
 */
#include "map/control/MapPlaceholderTile.h"

#include "engine/os/UPF.h"
#include "map/grid/ViewLibrary.h"
#include "map/layers/LayerDraw.h"
#include "map/style/DrawParaInterface.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/GLES2.h"
#include "platform/graphics/Image.h"

namespace {

// The four corners south-west, south-east, north-west, north-east with the picture
// upright on them (its first row at the north edge).
constexpr float kTexture[8] = {0, 1, 1, 1, 0, 0, 1, 0};
constexpr float kOffsets[12] = {};
// Both triangles share the diagonal from south-east to north-west. They wind in opposite
// directions, so with face culling on one half of the tile would disappear.
constexpr uint16_t kIndices[6] = {0, 1, 2, 1, 2, 3};

}  // namespace

bool MapPlaceholderTile::load() {
    if (loaded_) return !texels_.empty();
    // Set before the attempt, so a missing picture is looked for and logged once rather than on
    // every draw.
    loaded_ = true;
    const std::string path = pellox::foundation::pathForResource(kPictureName);
    const pellox::gfx::Image picture = path.empty() ? pellox::gfx::Image() : pellox::gfx::Image::fromFile(path);
    if (picture.isNull()) {
        UPF_DebugLog("placeholder picture %s missing\n", kPictureName);
        return false;
    }
    // Sampled to the tile size, whatever size the picture has.
    std::vector<uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4);
    const int w = picture.pixelWidth(), h = picture.pixelHeight();
    const uint8_t* src = picture.pixels();
    for (int y = 0; y < kSize; ++y) {
        // Nearest sample by integer division: in a picture 100 rows high, y = 255 reads row 25500
        // / 256 = 99, the last one, so the index stays below h. The columns work the same way.
        const int sy = y * h / kSize;
        for (int x = 0; x < kSize; ++x) {
            const int sx = x * w / kSize;
            // Counts on four bytes per pixel and rows of exactly w pixels with no padding between
            // them.
            const uint8_t* p = src + (static_cast<size_t>(sy) * w + sx) * 4;
            std::copy(p, p + 4, rgba.begin() + (static_cast<ptrdiff_t>(y) * kSize + x) * 4);
        }
    }
    texels_ = ViewLibrary::coverRGB8888ToRGB4444_width_height(rgba.data(), kSize, kSize);
    return !texels_.empty();
}

bool MapPlaceholderTile::hasPicture() {
    return load();
}

bool MapPlaceholderTile::draw(const MapDrawPar& par, const BlockID& block) {
    if (!load()) return false;
    // A texture name means something only in the context that made it. When the generation has
    // moved on, the old name is overwritten, not deleted, since in the new context it could belong
    // to another texture.
    if (textureName_ == 0 || textureContext_ != MapLayer_GLContextGeneration()) {
        textureName_ = MapLayer_UploadTexture4444(texels_.data(), kSize, kSize, false);
        textureContext_ = MapLayer_GLContextGeneration();
    }
    BlockInf corner;
    corner.x = block.iNo_x();
    corner.y = block.iNo_y();
    corner.level = block.iLevel();
    GeoLocation south_west;
    ViewLibrary::MakePointByBlockInfo_lvl_BlockInf(&south_west.longitude, &south_west.latitude, block.iLevel(),
                                                   corner);
    const float w = static_cast<float>(DrawParaInterface::getParceWidthByTeleLevel(block.iLevel()));
    const float h = static_cast<float>(DrawParaInterface::getParceHightByTeleLevel(block.iLevel()));
    const float vertices[12] = {0, 0, 0, w, 0, 0, 0, h, 0, w, h, 0};

    const ShaderDrawPar& shader = par.shaderPar;
    // The vertices start at 0, 0 in the block's south-west corner, so the centre has to be
    // relative to that same corner or the tile would land elsewhere.
    MapLayer_LoadCentre(par, south_west);
    glUniform1i(shader.typeHandle, 2);
    glUniform4f(shader.colorHandle, 0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    // The source factor of one takes the colours as already multiplied by alpha: red 0.5 at alpha
    // 0.5 over red 1.0 gives 0.5 + 0.5 = 1.0.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, textureName_);
    for (int32_t handle : {shader.positionhandle, shader.offsetHandle, shader.textureHandle})
        glEnableVertexAttribArray(handle);
    // These are client-side arrays, so no buffer may be bound to GL_ARRAY_BUFFER here. The local
    // vertices need only live until glDrawElements returns.
    glVertexAttribPointer(shader.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(shader.offsetHandle, 3, GL_FLOAT, GL_FALSE, 0, kOffsets);
    glVertexAttribPointer(shader.textureHandle, 2, GL_FLOAT, GL_FALSE, 0, kTexture);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kIndices);
    for (int32_t handle : {shader.positionhandle, shader.offsetHandle, shader.textureHandle})
        glDisableVertexAttribArray(handle);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}
