#include "overlay/line/BMKSingleLineOverlay.h"

#include <algorithm>
#include <cmath>

#include "map/layers/LayerDraw.h"
#include "map/layers/Triangularization.h"
#include "platform/gl/GLES2.h"

namespace {

// Map units per pixel across and along: the directions of the points are worked in a
// plane where both axes count pixels, at every scale alike.
constexpr double kLonUnitsRatio = 10779.0;
constexpr double kLatUnitsRatio = 8301.0;

}  // namespace

GeoLocation BMKSingleLineOverlay::pointAt(size_t index) const {
    if (index >= static_cast<size_t>(iPositionCnt_) || index * 3 + 1 >= pfPositionDatas_.size()) return {};
    return GeoLocation(static_cast<int32_t>(std::llround(origin_.longitude + double(pfPositionDatas_[index * 3]))),
                       static_cast<int32_t>(std::llround(origin_.latitude + double(pfPositionDatas_[index * 3 + 1]))));
}

void BMKSingleLineOverlay::setPositionData(const std::vector<GeoLocation>& points) {
    pfPositionDatas_.clear();
    iPositionCnt_ = 0;
    origin_ = points.empty() ? GeoLocation() : points.front();
    pfPositionDatas_.reserve(points.size() * 3);
    for (const GeoLocation& p : points) {
        pfPositionDatas_.insert(pfPositionDatas_.end(),
                                {static_cast<float>(int64_t{p.longitude} - origin_.longitude),
                                 static_cast<float>(int64_t{p.latitude} - origin_.latitude), 0.0f});
    }
    iPositionCnt_ = static_cast<int32_t>(points.size());
    ribbonStale_ = true;
}

void BMKSingleLineOverlay::addSingleLinePoint(const GeoLocation& coordinate) {
    const auto n = static_cast<size_t>(iPositionCnt_);
    if (n > 0 && pointAt(n - 1) == coordinate) return;  // a point given twice in a row
    if (n == 0) origin_ = coordinate;
    if (n % kPointsPerStep == 0 || pfPositionDatas_.size() < (n + 1) * 3)
        pfPositionDatas_.resize((n + kPointsPerStep) * 3, 0.0f);
    pfPositionDatas_[n * 3] = static_cast<float>(int64_t{coordinate.longitude} - origin_.longitude);
    pfPositionDatas_[n * 3 + 1] = static_cast<float>(int64_t{coordinate.latitude} - origin_.latitude);
    pfPositionDatas_[n * 3 + 2] = 0.0f;
    ++iPositionCnt_;
    ribbonStale_ = true;
}

void BMKSingleLineOverlay::deleteLastSingleLinePoint() {
    if (iPositionCnt_ <= 0) return;
    --iPositionCnt_;
    const auto n = static_cast<size_t>(iPositionCnt_);
    for (size_t k = 0; k < 3 && n * 3 + k < pfPositionDatas_.size(); ++k) pfPositionDatas_[n * 3 + k] = 0.0f;
    ribbonStale_ = true;
}

void BMKSingleLineOverlay::makeRibbon() {
    ribbonStale_ = false;
    const auto n = static_cast<size_t>(iPositionCnt_);
    std::vector<double> xs(n), ys(n);
    for (size_t i = 0; i < n; ++i) {
        xs[i] = pfPositionDatas_[i * 3] / kLonUnitsRatio;
        ys[i] = pfPositionDatas_[i * 3 + 1] / kLatUnitsRatio;
    }
    std::vector<float> dx(n), dy(n);
    Triangularization::getLineOffsets(xs.data(), ys.data(), n, dx.data(), dy.data());
    ribbonVertices_.resize(n * 6);
    ribbonOffsets_.resize(n * 6);
    for (size_t i = 0; i < n; ++i) {
        const float x = pfPositionDatas_[i * 3], y = pfPositionDatas_[i * 3 + 1];
        const float v[6] = {x, y, 0.0f, x, y, 0.0f};
        const float o[6] = {-dx[i], -dy[i], 0.0f, dx[i], dy[i], 0.0f};
        std::copy(v, v + 6, ribbonVertices_.begin() + static_cast<ptrdiff_t>(i * 6));
        std::copy(o, o + 6, ribbonOffsets_.begin() + static_cast<ptrdiff_t>(i * 6));
    }
}

void BMKSingleLineOverlay::drawSingleLine(const MapDrawPar& par, float width) {
    if (iPositionCnt_ < 2) return;
    if (ribbonStale_) makeRibbon();
    const ShaderDrawPar& shader = par.shaderPar;
    MapLayer_LoadCentre(par, origin_);
    glUniform1f(shader.lineWidthHandle, width);
    glEnableVertexAttribArray(shader.positionhandle);
    glEnableVertexAttribArray(shader.offsetHandle);
    glVertexAttribPointer(shader.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, ribbonVertices_.data());
    glVertexAttribPointer(shader.offsetHandle, 3, GL_FLOAT, GL_FALSE, 0, ribbonOffsets_.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, iPositionCnt_ * 2);
    glDisableVertexAttribArray(shader.positionhandle);
    glDisableVertexAttribArray(shader.offsetHandle);
    MapLayer_LoadAbsoluteCentre(par);
}
