// The line's points, its per-level geometry and its texture.
#include "overlay/line/BMKLineOverlay.h"

#include <cmath>

#include "engine/geo/VecMath.h"
#include "map/data/TextureDataPool.h"
#include "map/grid/ViewLibrary.h"
#include "map/style/DrawParaInterface.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

// The track icon points up in the icon file; turned a quarter clockwise it points along
// the line.
constexpr double kTrackIconTurn = -1.57;

}  // namespace

BMKLineOverlay::BMKLineOverlay() = default;

BMKLineOverlay::~BMKLineOverlay() {
    releaseTexture();
}

// Levels already in graphicMemory_ keep the geometry made from the earlier points, so the points
// belong here before the first frame is drawn.
void BMKLineOverlay::setPstPonints(const GeoLocation& origin, std::vector<LinePoint> points) {
    origin_ = origin;
    pstPonints_ = std::move(points);
}

// Joins the lists in two passes: the first counts the nodes so that the vector allocates once, the
// second converts them. A node that ends one list and starts the next is kept twice. Lists without
// nodes give no points and a default origin.
void BMKLineOverlay::setPointsFromNoteLists(const RouteNoteLists& lists, bool withNormals) {
    size_t count = 0;
    for (const RouteNoteList& list : lists) count += list.size();
    std::vector<LinePoint> points;
    points.reserve(count);
    GeoLocation origin;
    for (const RouteNoteList& list : lists) {
        for (const NoteInfo& node : list) {
            if (points.empty()) origin = node.notePos;
            // The subtraction runs in 64 bits, so it can't overflow, and comes before the
            // conversion to float. A float near 120,000,000 has steps of 8, so 120,000,001 would
            // turn into 120,000,000, while the difference of 1 stays exact.
            points.push_back({static_cast<float>(int64_t{node.notePos.longitude} - origin.longitude),
                              static_cast<float>(int64_t{node.notePos.latitude} - origin.latitude), 0.0f});
        }
    }
    std::vector<LinePoint> normals;
    if (withNormals) {
        normals.resize(points.size());
        // The call below gets both arrays as plain float pointers, which holds only while
        // LinePoint is three packed floats.
        static_assert(sizeof(LinePoint) == 3 * sizeof(float));
        calc_polyline_normals(&points.data()->x, &normals.data()->x, static_cast<int>(points.size()));
    }
    setPstPonints(origin, std::move(points));
    // Without normals this stores an empty vector, which also drops the normals of earlier points;
    // otherwise they would be paired with points they weren't made for.
    setPstOffset(std::move(normals));
}

// Only the walk style depends on drawMode. The day track falls to the default and gets no colour.
std::optional<std::array<float, 4>> BMKLineOverlay::outlineColour(int32_t style, int drawMode) {
    switch (style) {
        case kLineStyleBusRide:
        case kLineStyleDrive1:
            return std::array<float, 4>{0.9f, 0.4f, 0.5f, 1.0f};
        case kLineStyleWalk:
            return drawMode == 0 ? std::array<float, 4>{0.667f, 0.467f, 0.243f, 1.0f}
                                 : std::array<float, 4>{1.0f, 1.0f, 0.0f, 1.0f};
        case kLineStyleDrive2:
            return std::array<float, 4>{0.1f, 0.8f, 0.3f, 1.0f};
        case kLineStyleDrive3:
            return std::array<float, 4>{0.3f, 0.5f, 0.7f, 1.0f};
        case kLineStyleBusLine:
            return std::array<float, 4>{0.725f, 0.314f, 1.0f, 1.0f};
        case kLineStyleHistoryTrack:
            return std::array<float, 4>{0.0f, 0.4f, 1.0f, 1.0f};
        default:
            return std::nullopt;
    }
}

const BMKLineGraphicMemory* BMKLineOverlay::graphicMemory(int level) const {
    const auto found = graphicMemory_.find(level);
    return found == graphicMemory_.end() ? nullptr : found->second.get();
}

// Uses the same key as the outline build, so it gives null until that build has stored the level.
// Looking up with find adds no empty entry, which the build would take for a finished level.
BMKLineGraphicMemory* BMKLineOverlay::levelOf(const MapViewDrawPar& view) {
    const auto found = graphicMemory_.find(DrawParaInterface::getTeleLevelByMapScale(view.iMapScale));
    return found == graphicMemory_.end() ? nullptr : found->second.get();
}

// --- per-level geometry ---------------------------------------------------------------

void BMKLineOverlay::makeOverlayLineBkgDataTest_drawParams(const MapViewDrawPar& view, const ShaderDrawPar&) {
    const int level = DrawParaInterface::getTeleLevelByMapScale(view.iMapScale);
    // A level is built once and then kept, so iLineDispScale_ stays at the scale of the latest
    // build, not of the latest frame.
    if (graphicMemory_.count(level) > 0) return;
    const int32_t scale = view.iMapScale;
    iLineDispScale_ = scale;
    float lon = 0.0f;
    float lat = 0.0f;
    if (!DrawParaInterface::getLonAndLatPerPiexl_lon_lat(scale, &lon, &lat))
        DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(scale, &lon, &lat);
    if (pstPonints_.size() < 2) return;  // nothing to draw at any level
    const float factor = static_cast<float>(LineGeometry::thinningFactor(scale));
    // The thinning steps are map units per pixel times the factor, so they follow the scale on
    // each axis separately.
    LineGeometry::Reduced reduced = LineGeometry::reducePoints(pstPonints_, pstOffset_, lon * factor, lat * factor);

    auto memory = std::make_unique<BMKLineGraphicMemory>();
    // Counted before reduced.points is moved away below, because the count is needed again after
    // the move.
    const size_t n = reduced.points.size();
    if (!reduced.normals.empty()) {
        memory->pfBkgVertexData.resize(n * 6);
        memory->pfBkgOffsetData.resize(n * 6);
        for (size_t i = 0; i < n; ++i) {
            const LinePoint& p = reduced.points[i];
            const LinePoint& q = reduced.normals[i];
            const float v[6] = {p.x, p.y, 0.0f, p.x, p.y, 0.0f};
            // Both vertices of a point share its position and differ only in the sign of the
            // offset, so the line's width can be chosen when drawing without rebuilding the
            // arrays.
            const float o[6] = {-q.x, -q.y, 0.0f, q.x, q.y, 0.0f};
            std::copy(v, v + 6, memory->pfBkgVertexData.begin() + static_cast<ptrdiff_t>(i * 6));
            std::copy(o, o + 6, memory->pfBkgOffsetData.begin() + static_cast<ptrdiff_t>(i * 6));
        }
        memory->iBkgVertexPointCnt = static_cast<int32_t>(n * 6);
        // n is unsigned and must be at least 1 here, or n - 1 would wrap to a huge size.
        memory->psBkgVertexIndex.resize((n - 1) * 6);
        for (size_t k = 0; k + 1 < n; ++k) {
            const auto b = static_cast<uint32_t>(2 * k);
            // Point k owns vertices 2k and 2k + 1. For k = 1 the triangles are 2, 3, 4 and 3, 4,
            // 5, which share the edge 3-4 and fill the segment from point 1 to point 2.
            const uint32_t six[6] = {b, b + 1, b + 2, b + 1, b + 2, b + 3};
            std::copy(six, six + 6, memory->psBkgVertexIndex.begin() + static_cast<ptrdiff_t>(k * 6));
        }
        memory->iBkgVertexIndexcnt = static_cast<int32_t>((n - 1) * 6);
    }
    memory->pstReducePoints = std::move(reduced.points);
    memory->iReducePointCnts = static_cast<int32_t>(n);
    graphicMemory_[level] = std::move(memory);
}

void BMKLineOverlay::makeLineTextureVertexDatasTest_drawParams(const MapViewDrawPar& view) {
    BMKLineGraphicMemory* memory = levelOf(view);
    if (!memory) return;
    memory->iScaleTexture = view.iMapScale;
    // Arrows go only on the runs in drawLineRangList_, so those must already be refreshed for this
    // view.
    const std::vector<LineArrow> arrows =
        LineGeometry::placeArrows(memory->pstReducePoints, drawLineRangList_, view.dLonPerPiex);
    if (arrows.empty()) return;
    const size_t count = arrows.size();
    // The zero fill supplies every z, since the loop writes only x and y.
    memory->pfVertexData.assign(count * 12, 0.0f);
    memory->pfOffsetData.assign(count * 12, 0.0f);
    memory->pfTextureVertexData.resize(count * 8);
    memory->psVertexIndex.resize(count * 6);
    static constexpr float kTexture[8] = {0.0f, 0.0f, 0.0f, 1.0f, 0.9f, 0.0f, 0.9f, 1.0f};
    for (size_t k = 0; k < count; ++k) {
        const LineArrow& a = arrows[k];
        // The direction turned by 45 degrees: the corners lie a quarter turn apart on it.
        const double vx0 = a.dx - a.dy;
        const double vy0 = a.dx + a.dy;
        // The norm is the direction's length times the square root of 2, so the direction needn't
        // be a unit vector, but it must not be zero.
        const double norm = std::hypot(vx0, vy0);
        const auto vx = static_cast<float>(vx0 / norm);
        const auto vy = static_cast<float>(vy0 / norm);
        // The order is rear left, rear right, front left, front right. A direction of (1, 0) gives
        // vx = vy = 0.707 and the corners (-0.707, 0.707), (-0.707, -0.707), (0.707, 0.707),
        // (0.707, -0.707). This must match kTexture, whose first coordinate is 0 at the rear and
        // 0.9 at the front.
        const float corners[4][2] = {{-vy, vx}, {-vx, -vy}, {vx, vy}, {vy, -vx}};
        for (size_t c = 0; c < 4; ++c) {
            float* v = &memory->pfVertexData[k * 12 + c * 3];
            v[0] = a.x;
            v[1] = a.y;
            float* o = &memory->pfOffsetData[k * 12 + c * 3];
            o[0] = corners[c][0];
            o[1] = corners[c][1];
        }
        std::copy(kTexture, kTexture + 8, memory->pfTextureVertexData.begin() + static_cast<ptrdiff_t>(k * 8));
        // Arrows share no vertices, so arrow 2 starts at vertex 8.
        const auto b = static_cast<uint32_t>(4 * k);
        const uint32_t six[6] = {b, b + 1, b + 2, b + 1, b + 2, b + 3};
        std::copy(six, six + 6, memory->psVertexIndex.begin() + static_cast<ptrdiff_t>(k * 6));
    }
    memory->iVertexPointCnt = static_cast<int32_t>(count * 12);
    memory->iTextureVertexDataCnt = static_cast<int32_t>(count * 8);
    memory->iVertexIndexcnt = static_cast<int32_t>(count * 6);
}

// --- texture --------------------------------------------------------------------------

void BMKLineOverlay::makeLineTexture(int32_t style) {
    constexpr int side = kTextureSide;
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4, 0);
    {
        // The context draws straight into pixels and is destroyed at the end of this block, before
        // they are converted. If it can't be made, the earlier texels stay.
        auto gc = pellox::gfx::GraphicsContext::createBitmap(pixels.data(), side, side, side * 4);
        if (!gc) return;
        if (style == kLineStyleHistoryTrack || style == kLineStyleDayTrack) {
            const pellox::gfx::Image icon = ViewLibrary::GetBitmap(kLineTrackIconKind);
            // The two moves make the turn go round the middle of the bitmap; without them it would
            // go round the corner and carry the icon out of the picture.
            gc->translateCTM(side / 2.0, side / 2.0);
            gc->rotateCTM(kTrackIconTurn);
            gc->translateCTM(-side / 2.0, -side / 2.0);
            if (!icon.isNull()) gc->drawImage(pellox::gfx::Rect(0, 0, icon.pixelWidth(), icon.pixelHeight()), icon);
        } else {
            const double h = side;
            gc->beginPath();
            // With a side of 16 the base runs from (0, 0) to (0, 16) and the tip lies at (16, 8),
            // so the triangle points along the first texture coordinate.
            gc->moveToPoint(0, h / 2 - 8);
            gc->addLineToPoint(0, h / 2 + 8);
            gc->addLineToPoint(side, h / 2);
            gc->closePath();
            // Reads iMapDrawMode_, so the mode must be set before the texture is made.
            gc->setFillColor(iMapDrawMode_ == 1 ? pellox::gfx::Color{0, 0, 1, 1} : pellox::gfx::Color{1, 1, 0, 1});
            gc->fillPath();
        }
    }
    texels_ = ViewLibrary::coverRGB8888ToRGB4444_width_height(pixels.data(), side, side);
    textureStale_ = true;
}

void BMKLineOverlay::makeLineTexture() {
    const int mode = DrawParaInterface::getMapViewDrawMode();
    // The test for empty texels lets the first call through even when the map's mode equals the
    // initial one.
    if (mode == iMapDrawMode_ && !texels_.empty()) return;
    iMapDrawMode_ = mode;
    releaseTexture();
    makeLineTexture(iOverlayLineType_);
}

void BMKLineOverlay::releaseTexture() {
    if (textureID_ != 0) TextureDataPool::Instance()->saveData(textureContext_, textureID_);
    // Zeroing the id keeps a second release from handing over the same texture again.
    textureID_ = 0;
}
