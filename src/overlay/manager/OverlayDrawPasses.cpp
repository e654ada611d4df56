// The three draw passes of the overlay manager, in the frame pipeline's order: route and
// track lines after the map's lines, single lines after the map's labels, then bubbles.
#include "map/labels/PointGraphicData.h"
#include "map/shader/ProgramShaderBase.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/line/BMKSingleLineOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/manager/OverlayThread.h"
#include "platform/gl/GLES2.h"

namespace {

// Point program drawing types.
constexpr int kPointTypeUpright = 2;
constexpr int kPointTypeAlongLine = 3;

constexpr float kLineOutlineWidth = 10.0f;
constexpr float kLineTextureWidth = 12.0f;
constexpr float kDayTrackTextureWidth = 18.0f;
constexpr float kMeasureLineWidth = 20.0f;
// A light edge each side of the measure line: its dark blue alone sinks into the night map.
constexpr float kMeasureLineEdge = 3.0f;
constexpr float kSingleLineWidth = 2.0f;

}  // namespace

void BMKOverlayMng::drawLineOverlay_pointPar_linePar_viewPar(bool zooming, const ShaderDrawPar& point,
                                                             const ShaderDrawPar& line, const MapViewDrawPar& view) {
    Overlay_CheckMainThread("drawLineOverlay_pointPar_linePar_viewPar");
    frameView_ = view;
    for (const auto& [key, group] : graphicLineData_) {
        for (const auto& overlay : group) {
            if (!zooming) overlay->makeOverlayLineBkgDataTest_drawParams(view, line);
            glUseProgram(line.programID);
            ProgramShaderBase::setShaderDrawPar_drawPar(line, view);
            overlay->drawOverlaylineBkgTest_roadWidth(view, line, kLineOutlineWidth);
            if (!zooming) overlay->makeLineTextureVertexDatasTest_drawParams(view);
            glUseProgram(point.programID);
            glUniform1i(point.typeHandle, kPointTypeAlongLine);
            ProgramShaderBase::setShaderDrawPar_drawPar(point, view);
            // A stored track shows its outline only.
            if (key == kOverlaySearchOther) continue;
            overlay->drawOverlayLineTest_roadWidth(view, point,
                                                   key == kOverlayDayTrack ? kDayTrackTextureWidth : kLineTextureWidth);
        }
    }
}

void BMKOverlayMng::drawSingleLineOverlay(const ShaderDrawPar& line) {
    Overlay_CheckMainThread("drawSingleLineOverlay");
    if (!frameView_ || graphicSigleLineData_.empty()) return;
    const MapDrawPar par{*frameView_, line};
    ProgramShaderBase::setShaderDrawPar_drawPar(line, *frameView_);
    for (const auto& [key, group] : graphicSigleLineData_) {
        float width = kSingleLineWidth;
        float widest = width;
        if (key == kOverlayMeasureLine) {
            width = kMeasureLineWidth;
            widest = width + 2 * kMeasureLineEdge;
            glUniform4f(line.colorHandle, 1.0f, 1.0f, 1.0f, 1.0f);
            for (const auto& single : group) single->drawSingleLine(par, widest, widest);
            glUniform4f(line.colorHandle, 0.11f, 0.11f, 0.522f, 1.0f);
        } else {
            glUniform4f(line.colorHandle, 0.0f, 0.0f, 0.0f, 1.0f);
        }
        for (const auto& single : group) single->drawSingleLine(par, width, widest);
    }
}

bool BMKOverlayMng::isHiddenByScale(int32_t key, int32_t mapScale) const {
    const auto found = poiOverlayDatas_.find(key);
    // Only the first overlay's limit counts.
    return found != poiOverlayDatas_.end() && !found->second.empty() &&
           found->second.front()->iOverlayDispScale() < mapScale;
}

void BMKOverlayMng::drawOverlay(MapDrawPar& par) {
    Overlay_CheckMainThread("drawOverlay");
    frameView_ = par.viewPar;
    const ShaderDrawPar& point = par.shaderPar;
    glUniform1i(point.typeHandle, kPointTypeUpright);
    glUniform4f(point.colorHandle, 0.0f, 0.0f, 0.0f, 0.0f);
    // Keys ascending: a higher key is drawn over a lower one. A delegate told of a hidden
    // group may change the groups, so the keys are taken first.
    std::vector<int32_t> keys;
    keys.reserve(graphicBubbleDatas_.size());
    for (const auto& entry : graphicBubbleDatas_) keys.push_back(entry.first);
    for (const int32_t key : keys) {
        if (isHiddenByScale(key, par.viewPar.iMapScale)) {
            if (overlayDelegate_) overlayDelegate_->deleteAnimateByScale(key);
            continue;
        }
        drawOverlayBase_drawParams(key, par);
    }
}

void BMKOverlayMng::drawOverlayBase_drawParams(int32_t key, MapDrawPar& par) {
    Overlay_CheckMainThread("drawOverlayBase_drawParams");
    const auto found = graphicBubbleDatas_.find(key);
    if (found == graphicBubbleDatas_.end()) return;
    // The atlases hold premultiplied pixels, as the map's labels do.
    for (const auto& graphic : BubbleGraphicList(found->second)) {
        if (graphic) graphic->draw_sfactor_dfactor(par, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDisableVertexAttribArray(par.shaderPar.textureHandle);
}
