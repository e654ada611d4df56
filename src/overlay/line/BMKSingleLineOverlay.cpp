/*
 * Keeps a line as float offsets from its first point and draws it as a ribbon of triangles,
 * leaving out the parts that lie under views over the map. Edits change the point array and its
 * count and mark the ribbon stale; the next draw that needs it rebuilds it and later draws reuse
 * it. The count, not the array's size, says how many points there are, since adding points makes
 * room ahead. When there are covering views, the draw places the points in view pixels, finds the
 * stretches left visible and draws those.
 */
#include "overlay/line/BMKSingleLineOverlay.h"

#include <algorithm>
#include <cmath>

#include "map/layers/LayerDraw.h"
#include "map/layers/Triangularization.h"
#include "overlay/line/LineGeometry.h"
#include "platform/gl/GLES2.h"

namespace {

// Map units per pixel across and along: the directions of the points are worked in a
// plane where both axes count pixels, at every scale alike.
constexpr double kLonUnitsRatio = 10779.0;
constexpr double kLatUnitsRatio = 8301.0;
// Pixels a line keeps from a view over the map, for the smoothing of its edge.
constexpr float kCoverMargin = 1.0f;

}  // namespace

GeoLocation BMKSingleLineOverlay::pointAt(size_t index) const {
    // The count is tested as well as the array, because slots past the last point exist and hold
    // zeros.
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
    // This also applies after every point was deleted: the next one starts a new origin.
    if (n == 0) origin_ = coordinate;
    // The array grows by whole steps. The second test is for arrays from setPositionData, which
    // have no spare slots: if the step were 4, five points would fill 15 floats, 5 % 4 is not 0,
    // yet the sixth point needs 18.
    if (n % kPointsPerStep == 0 || pfPositionDatas_.size() < (n + 1) * 3)
        pfPositionDatas_.resize((n + kPointsPerStep) * 3, 0.0f);
    pfPositionDatas_[n * 3] = static_cast<float>(int64_t{coordinate.longitude} - origin_.longitude);
    pfPositionDatas_[n * 3 + 1] = static_cast<float>(int64_t{coordinate.latitude} - origin_.latitude);
    pfPositionDatas_[n * 3 + 2] = 0.0f;
    ++iPositionCnt_;
    ribbonStale_ = true;
}

// The array keeps its size, so the freed slot serves the next point added. On an empty line
// nothing happens.
void BMKSingleLineOverlay::deleteLastSingleLinePoint() {
    if (iPositionCnt_ <= 0) return;
    --iPositionCnt_;
    const auto n = static_cast<size_t>(iPositionCnt_);
    for (size_t k = 0; k < 3 && n * 3 + k < pfPositionDatas_.size(); ++k) pfPositionDatas_[n * 3 + k] = 0.0f;
    ribbonStale_ = true;
}

namespace {

// The ribbon along points of three floats each (map units from the line's origin).
BMKSingleLineOverlay::Ribbon ribbonOf(const float* points, size_t n) {
    std::vector<double> xs(n), ys(n);
    for (size_t i = 0; i < n; ++i) {
        // The division makes directions true on screen: 10779 units across and 8301 along become
        // (1, 1), a 45 degree slope. Only directions are taken from these values; the vertices
        // stay in map units.
        xs[i] = points[i * 3] / kLonUnitsRatio;
        ys[i] = points[i * 3 + 1] / kLatUnitsRatio;
    }
    std::vector<float> dx(n), dy(n);
    Triangularization::getLineOffsets(xs.data(), ys.data(), n, dx.data(), dy.data());
    BMKSingleLineOverlay::Ribbon ribbon;
    ribbon.vertices.resize(n * 6);
    ribbon.offsets.resize(n * 6);
    for (size_t i = 0; i < n; ++i) {
        const float x = points[i * 3], y = points[i * 3 + 1];
        const float v[6] = {x, y, 0.0f, x, y, 0.0f};
        // Opposite offsets put a point's two vertices on either side of the line, in the order a
        // triangle strip needs: three points give six vertices and four triangles.
        const float o[6] = {-dx[i], -dy[i], 0.0f, dx[i], dy[i], 0.0f};
        std::copy(v, v + 6, ribbon.vertices.begin() + static_cast<ptrdiff_t>(i * 6));
        std::copy(o, o + 6, ribbon.offsets.begin() + static_cast<ptrdiff_t>(i * 6));
    }
    return ribbon;
}

void drawRibbon(const ShaderDrawPar& shader, const BMKSingleLineOverlay::Ribbon& ribbon) {
    // The pointers lead to the ribbon's own memory, so no array buffer may be bound, and the
    // ribbon must live until glDrawArrays returns.
    glVertexAttribPointer(shader.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, ribbon.vertices.data());
    glVertexAttribPointer(shader.offsetHandle, 3, GL_FLOAT, GL_FALSE, 0, ribbon.offsets.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(ribbon.vertices.size() / 3));
}

// The points (map units from origin) where the view draws them: pixels from the middle of
// the view, y upward, as the polyline program places them.
std::vector<LinePoint> viewPixels(const float* points, size_t n, const GeoLocation& origin,
                                  const MapViewDrawPar& view) {
    std::vector<LinePoint> pixels(n);
    const double lon = double(origin.longitude) - view.stGeoLocation.longitude;
    const double lat = double(origin.latitude) - view.stGeoLocation.latitude;
    for (size_t i = 0; i < n; ++i) {
        const double e = (lon + points[i * 3]) / view.dLonPerPiex, f = (lat + points[i * 3 + 1]) / view.dLatPerPiex;
        // Turns the point by the view's angle, then lowers it by fHeadUpViewHeight. With no turn
        // and 2 units per pixel, a point 200 units east of the view's location gets x = 100.
        pixels[i] = {static_cast<float>(e * view.anglecos - f * view.anglesin),
                     static_cast<float>(e * view.anglesin + f * view.anglecos - view.fHeadUpViewHeight), 0.0f};
    }
    return pixels;
}

}  // namespace

// The line program must be in use, since the width is set as a uniform of the current program.
void BMKSingleLineOverlay::drawSingleLine(const MapDrawPar& par, float width, float clearWidth) {
    if (iPositionCnt_ < 2) return;
    const auto n = static_cast<size_t>(iPositionCnt_);
    // The ribbon holds no width or scale, so only a change of the points makes it stale.
    if (ribbonStale_) {
        ribbon_ = ribbonOf(pfPositionDatas_.data(), n);
        ribbonStale_ = false;
    }
    const std::vector<RectF>* covered = par.viewPar.covered;
    std::vector<LineStretch> stretches;
    if (covered && !covered->empty()) {
        // The cuts depend on clearWidth, not width, so calls with the same clearWidth are cut at
        // the same places whatever width they draw.
        stretches = LineGeometry::uncoveredStretches(viewPixels(pfPositionDatas_.data(), n, origin_, par.viewPar),
                                                     *covered, clearWidth / 2, kCoverMargin);
        // No stretch means the line is wholly covered. It must end here, because further down an
        // empty list stands for a line without covering views.
        if (stretches.empty()) return;
    }
    const ShaderDrawPar& shader = par.shaderPar;
    // The vertices count from origin_, so the centre is loaded relative to it; the last call puts
    // the absolute centre back for what is drawn next.
    MapLayer_LoadCentre(par, origin_);
    glUniform1f(shader.lineWidthHandle, width);
    glEnableVertexAttribArray(shader.positionhandle);
    glEnableVertexAttribArray(shader.offsetHandle);
    // Segments are numbered by their first point, so five points have segments 0 to 3 and the last
    // is n - 2.
    const LineStretch whole{0, 0.0, n - 2, 1.0};
    if (stretches.empty() || (stretches.size() == 1 && stretches.front() == whole)) {
        drawRibbon(shader, ribbon_);
    } else {
        // Each stretch its own ribbon, from where it leaves a view to where it meets one.
        const auto along = [this](size_t segment, double t, std::vector<float>& out) {
            for (size_t k = 0; k < 2; ++k) {
                const double a = pfPositionDatas_[segment * 3 + k], b = pfPositionDatas_[(segment + 1) * 3 + k];
                out.push_back(static_cast<float>(a + (b - a) * t));
            }
            out.push_back(0.0f);
        };
        std::vector<float> points;
        for (const LineStretch& s : stretches) {
            points.clear();
            // A stretch from 0.5 on segment 1 to 0.25 on segment 3 becomes the middle of points 1
            // and 2, points 2 and 3, then a quarter of the way from 3 to 4. Within a single
            // segment the loop adds nothing and two points remain.
            along(s.first, s.from, points);
            for (size_t i = s.first + 1; i <= s.last; ++i)
                points.insert(points.end(), pfPositionDatas_.begin() + static_cast<ptrdiff_t>(i * 3),
                              pfPositionDatas_.begin() + static_cast<ptrdiff_t>(i * 3 + 3));
            along(s.last, s.to, points);
            drawRibbon(shader, ribbonOf(points.data(), points.size() / 3));
        }
    }
    glDisableVertexAttribArray(shader.positionhandle);
    glDisableVertexAttribArray(shader.offsetHandle);
    MapLayer_LoadAbsoluteCentre(par);
}
