/*
 * Builds the vertex, offset, texture and index arrays of a wide-line layer from its point records.
 * The analysis first drops lines too short to have a direction, then works out one direction per
 * point, and only then builds the solid or the patterned form, since both read the kept points and
 * their directions. Positions and sideways directions stay in separate arrays, so no line width
 * enters the geometry here. Solid lines share vertices between neighbouring segments; patterned
 * ones give each segment its own four.
 */
#include "map/layers/PolylineGraphicData.h"

#include <cmath>

#include "map/layers/BlockGeometry.h"
#include "map/layers/Triangularization.h"
#include "map/style/DrawParaInterface.h"
#include "map/style/LinePattern.h"

using namespace pellox::map;

void PolylineGraphicData::analysis(ShapePoints lines) {
    size_t total = 0;
    bool allHaveDirections = true;
    for (int32_t n : lines.counts) {
        if (n >= 2) {
            total += static_cast<size_t>(n);
        } else {
            allHaveDirections = false;
        }
    }
    // With no line dropped the arrays can be taken over whole, because lines is this method's own
    // copy. Otherwise the kept lines are copied together without gaps, so that the counts and the
    // points still match.
    if (allHaveDirections) {
        arLinePointCnt = std::move(lines.counts);
        pPointx = std::move(lines.x);
        pPointy = std::move(lines.y);
    } else {
        arLinePointCnt.clear();
        pPointx.clear();
        pPointy.clear();
        size_t start = 0;
        for (int32_t n : lines.counts) {
            if (n >= 2) {
                arLinePointCnt.push_back(n);
                pPointx.insert(pPointx.end(), lines.x.begin() + start, lines.x.begin() + start + n);
                pPointy.insert(pPointy.end(), lines.y.begin() + start, lines.y.begin() + start + n);
            }
            // Moves past dropped lines too: a one-point record still takes up one place in x and
            // y.
            start += static_cast<size_t>(n);
        }
    }
    iPointSize = static_cast<int32_t>(total);

    pOffsetX.resize(total);
    pOffsetY.resize(total);
    size_t start = 0;
    // Each line is handed over on its own, so its first and last points count as ends and never
    // bend toward a neighbouring line. A layer without usable lines skips the loop and so never
    // indexes the empty arrays.
    for (int32_t n : arLinePointCnt) {
        const size_t count = static_cast<size_t>(n);
        Triangularization::getLineOffsets(&pPointx[start], &pPointy[start], count, &pOffsetX[start],
                                          &pOffsetY[start]);
        start += count;
    }

    const GeoLocation corner = blockCorner(blockid);
    iOriginLon = corner.longitude;
    iOriginLat = corner.latitude;
    if (DrawParaInterface::bPolylineIsSolid(iLayerCode)) {
        makeSolid();
    } else {
        makePatterned();
    }
    IsMakeOffset = true;
}

// Point i of the layer owns vertices 2i and 2i + 1, at the same position but with opposite
// offsets. The segments on both sides of a point use the same pair, which leaves no gap at the
// corner.
void PolylineGraphicData::makeSolid() {
    const size_t points = pPointx.size();
    const StepSpans spans(blockid);
    pfVertexData.resize(points * 6);
    pfOffsetData.resize(points * 6);
    float* v = pfVertexData.data();
    float* o = pfOffsetData.data();
    for (size_t i = 0; i < points; ++i) {
        const float lon = static_cast<float>(spans.lon(pPointx[i]));
        const float lat = static_cast<float>(spans.lat(pPointy[i]));
        v[0] = lon, v[1] = lat, v[2] = 0.0f, v[3] = lon, v[4] = lat, v[5] = 0.0f;
        o[0] = -pOffsetX[i], o[1] = -pOffsetY[i], o[2] = 0.0f;
        o[3] = pOffsetX[i], o[4] = pOffsetY[i], o[5] = 0.0f;
        v += 6;
        o += 6;
    }
    // A line of n points has n - 1 segments, so the layer has points minus lines. Lines of 3 and 2
    // points give 5 - 2 = 3 segments and 18 indices.
    psVertexIndex.resize((points - arLinePointCnt.size()) * 6);
    uint32_t* index = psVertexIndex.data();
    uint32_t lineStart = 0;
    for (int32_t n : arLinePointCnt) {
        for (uint32_t k = 0; k + 1 < static_cast<uint32_t>(n); ++k) {
            const uint32_t b = lineStart + 2 * k;
            // The two triangles share the edge from b + 1 to b + 2 and wind in opposite
            // directions, so culling by facing would lose one of them.
            index[0] = b, index[1] = b + 1, index[2] = b + 2;
            index[3] = b + 1, index[4] = b + 2, index[5] = b + 3;
            index += 6;
        }
        // Starts the next line at its own first vertex, so no quad joins two lines.
        lineStart += 2 * static_cast<uint32_t>(n);
    }
    iVertexIndexcnt = static_cast<int32_t>(psVertexIndex.size());
}

void PolylineGraphicData::makePatterned() {
    const size_t segments = pPointx.size() - arLinePointCnt.size();
    const StepSpans spans(blockid);

    // Texture coordinates advance by pixel length at the block level's reference scale.
    const int level = blockid.iLevel();
    const int32_t refScale = DrawParaInterface::getMapScaleByTeleScale_zoomScale(level, level == 0 ? 1 : 0);
    float lonPerPixel = 0.0f;
    float latPerPixel = 0.0f;
    DrawParaInterface::getLonAndLatPerPiexl_lon_lat(refScale, &lonPerPixel, &latPerPixel);
    const double textureWidth = LinePattern_GetTextureWidth(iLayerCode);
    // Without a pattern or scale there is nothing to repeat: coordinates stay at 0.
    const bool repeat = textureWidth > 0.0 && lonPerPixel > 0.0f && latPerPixel > 0.0f;

    pfVertexData.resize(segments * 12);
    pfOffsetData.resize(segments * 12);
    pfTextureData.resize(segments * 8);
    psVertexIndex.resize(segments * 6);
    float* v = pfVertexData.data();
    float* o = pfOffsetData.data();
    float* t = pfTextureData.data();
    uint32_t* index = psVertexIndex.data();
    uint32_t b = 0;
    size_t start = 0;
    for (int32_t n : arLinePointCnt) {
        double s = 0.0;  // running length of the line in texture widths
        for (size_t k = start; k + 1 < start + static_cast<size_t>(n); ++k) {
            const double lon0 = spans.lon(pPointx[k]);
            const double lat0 = spans.lat(pPointy[k]);
            const double lon1 = spans.lon(pPointx[k + 1]);
            const double lat1 = spans.lat(pPointy[k + 1]);
            const float p0[2] = {static_cast<float>(lon0), static_cast<float>(lat0)};
            const float p1[2] = {static_cast<float>(lon1), static_cast<float>(lat1)};
            const float* corners[4] = {p0, p0, p1, p1};
            const float signs[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
            // Both ends take the direction of their point, not of the segment, so neighbouring
            // quads meet along the same edge although they share no vertices.
            const size_t owner[4] = {k, k, k + 1, k + 1};
            for (int c = 0; c < 4; ++c) {
                v[0] = corners[c][0], v[1] = corners[c][1], v[2] = 0.0f;
                o[0] = signs[c] * pOffsetX[owner[c]], o[1] = signs[c] * pOffsetY[owner[c]], o[2] = 0.0f;
                v += 3;
                o += 3;
            }
            double u = 0.0;
            double du = 0.0;
            if (repeat) {
                // The segment's pixel length between its first and third vertex.
                const double dx = (lon1 - lon0) / lonPerPixel;
                const double dy = (lat1 - lat0) / latPerPixel;
                du = std::sqrt(dx * dx + dy * dy) / textureWidth;
                // Only the fraction of the running length is kept, so coordinates stay small on
                // long lines while the pattern runs on unbroken. With a 32 pixel texture, segments
                // of 40 and 24 pixels get u from 0 to 1.25, then from 0.25 to 1. Values above 1
                // rely on the texture repeating.
                u = s - std::floor(s);
                s += du;
            }
            const float u0 = static_cast<float>(u);
            const float u1 = static_cast<float>(u + du);
            t[0] = u0, t[1] = 0.0f, t[2] = u0, t[3] = 1.0f;
            t[4] = u1, t[5] = 0.0f, t[6] = u1, t[7] = 1.0f;
            t += 8;
            index[0] = b, index[1] = b + 1, index[2] = b + 2;
            index[3] = b + 1, index[4] = b + 2, index[5] = b + 3;
            index += 6;
            b += 4;
        }
        start += static_cast<size_t>(n);
    }
    iVertexIndexcnt = static_cast<int32_t>(psVertexIndex.size());
    iEndVertexIndex = static_cast<int32_t>(b);
    iVertexDataCnt = static_cast<int32_t>(pfVertexData.size());
    iTextureDataCnt = static_cast<int32_t>(pfTextureData.size());
}
