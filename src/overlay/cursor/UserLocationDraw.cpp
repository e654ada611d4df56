// Drawing the cursor: the accuracy circle with the line program, the picture with the
// point program, and the pictures' textures.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "map/control/BMKMapControl.h"
#include "map/grid/MapScreen.h"
#include "map/grid/ViewLibrary.h"
#include "map/layers/LayerDraw.h"
#include "overlay/cursor/UserLocation.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/GLES2.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace {

// Pixels of the circle's radius per metre of accuracy at map scale 1.
constexpr double kCircleRadiusFactor = 93.3;
// The circle's fill and outline (straight alpha) and the outline's width.
constexpr float kCircleFill[4] = {0.721f, 0.7803f, 0.8627f, 0.4254f};
constexpr float kCircleOutline[4] = {0.0f, 0.0f, 0.474f, 0.376f};
constexpr float kCircleOutlineWidth = 3.0f;
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

// The circle's unit offsets and indices, made once.
struct CircleGeometry {
    std::vector<float> offsets;  // 361 points on the unit circle, then the centre
    std::vector<uint16_t> triangles;
    std::vector<uint16_t> outline;

    CircleGeometry() {
        offsets.reserve(UserLocation::kCirclePoints * 3);
        for (int i = 0; i <= 360; ++i) {
            const double a = i * std::numbers::pi / 180.0;
            offsets.insert(offsets.end(), {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f});
        }
        offsets.insert(offsets.end(), {0.0f, 0.0f, 0.0f});
        for (uint16_t i = 0; i < 360; ++i) triangles.insert(triangles.end(), {361, i, static_cast<uint16_t>(i + 1)});
        for (uint16_t i = 0; i <= 360; ++i) outline.push_back(i);
    }
};

const CircleGeometry& circle() {
    static const CircleGeometry geometry;
    return geometry;
}

// Every vertex of the quad and of the circle lies on the position itself; the programs
// get the centre's offset from it.
constexpr float kAtPosition[UserLocation::kCirclePoints * 3] = {};

MapDrawPar parFor(const ShaderDrawPar& shader, const CursorFrameView& view) {
    MapDrawPar par;
    par.viewPar.stGeoLocation = view.centre;
    par.shaderPar = shader;
    return par;
}

bool highResolutionScreen() {
    return MapScreen_Get().scale != 1.0f;
}

pellox::gfx::Image loadPicture(const std::string& name) {
    const std::string path = pellox::foundation::pathForResource(name);
    return path.empty() ? pellox::gfx::Image() : pellox::gfx::Image::fromFile(path);
}

}  // namespace

UserLocation::Picture* UserLocation::slotFor(const std::string& pictureName) {
    return const_cast<Picture*>(static_cast<const UserLocation*>(this)->slotFor(pictureName));
}

const UserLocation::Picture* UserLocation::slotFor(const std::string& pictureName) const {
    if (pictureName == kCursorHeadingUpPicture || pictureName == kCursorHeadingUpPicture800) return &top_;
    if (pictureName == kCursorNorthUpPicture || pictureName == kCursorNorthUpPicture800) return &north_;
    return &offRoad_;
}

std::string UserLocation::pictureFor(uint32_t mapViewState) const {
    if (!isOnRoad() && matchLogging()) return kCursorOffRoadPicture;
    const bool large = highResolutionScreen();
    if ((mapViewState & kMapAzimuthMask) == kMapAzimuthHeadingUp)
        return large ? kCursorHeadingUpPicture800 : kCursorHeadingUpPicture;
    // North up, and the picture bound when the state names no azimuth mode.
    return large ? kCursorNorthUpPicture800 : kCursorNorthUpPicture;
}

uint32_t UserLocation::textureOf(const std::string& pictureName) const {
    const Picture* slot = slotFor(pictureName);
    return slot->context == MapLayer_GLContextGeneration() ? slot->texture : 0;
}

float UserLocation::markSide(uint32_t mapViewState) const {
    const std::string name = pictureFor(mapViewState);
    if (const auto known = markSides_.find(name); known != markSides_.end()) return known->second;
    const pellox::gfx::Image picture = loadPicture(name);
    if (picture.isNull()) return 0.0f;  // asked again once the bundle has it
    // The pictures turn with the heading about their centre, inside their square.
    const auto side = static_cast<float>(std::max(picture.size().width, picture.size().height));
    markSides_.emplace(name, side);
    return side;
}

void UserLocation::setTextureIndexData(const std::string& pictureName) {
    Picture& slot = *slotFor(pictureName);
    const pellox::gfx::Image picture = loadPicture(pictureName);
    const double w = picture.isNull() ? 0.0 : picture.size().width;
    const double h = picture.isNull() ? 0.0 : picture.size().height;
    // Tried once per GL context: a missing picture leaves a quad of size 0.
    slot = Picture{};
    slot.context = MapLayer_GLContextGeneration();
    if (w <= 0.0 || h <= 0.0) return;
    const int W = ViewLibrary::Pow2(static_cast<int32_t>(std::ceil(w)));
    const int H = ViewLibrary::Pow2(static_cast<int32_t>(std::ceil(h)));
    std::vector<uint8_t> pixels(static_cast<size_t>(W) * H * 4, 0);
    {
        // Flipped, the picture lands upside down in memory: the texture's first row is its
        // last, as the texture coordinates below expect.
        auto context = pellox::gfx::GraphicsContext::createBitmap(pixels.data(), W, H, static_cast<size_t>(W) * 4);
        if (!context) return;
        context->translateCTM(0, H);
        context->scaleCTM(1, -1);
        context->drawImage(pellox::gfx::Rect(0, 0, w, h), picture);
    }
    const float u = static_cast<float>(w / W), v = static_cast<float>(h / H);
    slot.texCoords = {0, v, u, v, u, 0, 0, 0};
    const float hw = static_cast<float>(w / 2), hh = static_cast<float>(h / 2);
    slot.offsets = {-hw, hh, 0, hw, hh, 0, hw, -hh, 0, -hw, -hh, 0};

    slot.texture = MapLayer_UploadTexture8888(pixels.data(), W, H, true);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void UserLocation::draw_lineDrawPar_mapMode(const ShaderDrawPar& point, const ShaderDrawPar& line,
                                            uint32_t mapViewState, const CursorFrameView& view) {
    if (!isShown()) return;
    if (bIsDrawUFOAccuiacy_) drawAccuracyCircle(line, view);
    drawPicture(point, mapViewState, view);
}

void UserLocation::drawAccuracyCircle(const ShaderDrawPar& line, const CursorFrameView& view) {
    const CircleGeometry& geometry = circle();
    const MapDrawPar par = parFor(line, view);
    glUseProgram(line.programID);
    MapLayer_LoadCentre(par, drawGeoLocation_);
    glEnableVertexAttribArray(line.positionhandle);
    glEnableVertexAttribArray(line.offsetHandle);
    glVertexAttribPointer(line.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, kAtPosition);
    glVertexAttribPointer(line.offsetHandle, 3, GL_FLOAT, GL_FALSE, 0, geometry.offsets.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    iMapScale_ = static_cast<int32_t>(view.drawnScale);
    const double radius = iMapScale_ > 0 ? dAccuracy_ * kCircleRadiusFactor / iMapScale_ : 0.0;
    // The line program takes a width and moves each side by half of it.
    glUniform1f(line.lineWidthHandle, static_cast<float>(2.0 * radius));
    glUniform4fv(line.colorHandle, 1, kCircleFill);
    glDrawElements(GL_TRIANGLES, kCircleTriangleIndices, GL_UNSIGNED_SHORT, geometry.triangles.data());
    glUniform4fv(line.colorHandle, 1, kCircleOutline);
    glLineWidth(kCircleOutlineWidth);
    glDrawElements(GL_LINE_STRIP, kCircleOutlineIndices, GL_UNSIGNED_SHORT, geometry.outline.data());
    glLineWidth(1.0f);
    glDisable(GL_BLEND);
    glDisableVertexAttribArray(line.positionhandle);
    glDisableVertexAttribArray(line.offsetHandle);
    glUniform1f(line.lineWidthHandle, 1.0f);
    glUniform4f(line.colorHandle, 0.0f, 0.0f, 0.0f, 0.0f);
    MapLayer_LoadAbsoluteCentre(par);
}

void UserLocation::drawPicture(const ShaderDrawPar& point, uint32_t mapViewState, const CursorFrameView& view) {
    const std::string name = pictureFor(mapViewState);
    if (textureOf(name) == 0 && slotFor(name)->context != MapLayer_GLContextGeneration()) setTextureIndexData(name);
    const Picture& picture = *slotFor(name);
    const MapDrawPar par = parFor(point, view);
    glUseProgram(point.programID);
    // The program turns the corners by the frame's cursor angle.
    glUniform1i(point.isRollUFO, 1);
    MapLayer_LoadCentre(par, drawGeoLocation_);
    glUniform4f(point.colorHandle, 0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied pictures
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    for (int32_t handle : {point.positionhandle, point.offsetHandle, point.textureHandle})
        glEnableVertexAttribArray(handle);
    glVertexAttribPointer(point.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, kAtPosition);
    glVertexAttribPointer(point.offsetHandle, 3, GL_FLOAT, GL_FALSE, 0, picture.offsets.data());
    glVertexAttribPointer(point.textureHandle, 2, GL_FLOAT, GL_FALSE, 0, picture.texCoords.data());
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kQuadIndices);
    for (int32_t handle : {point.positionhandle, point.offsetHandle, point.textureHandle})
        glDisableVertexAttribArray(handle);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glUniform1i(point.isRollUFO, 0);
    MapLayer_LoadAbsoluteCentre(par);
}
