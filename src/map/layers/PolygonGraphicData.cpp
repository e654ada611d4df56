/*
 * Turns closed polygon records into one vertex array and one triangle index list. A first pass
 * over the counts sizes both arrays. A second fills them through raw pointers, so both passes must
 * agree on what each polygon adds.
 */
#include "map/layers/PolygonGraphicData.h"

#include "map/layers/BlockGeometry.h"

using namespace pellox::map;

void PolygonGraphicData::analysis(const ShapePoints& polygons) {
    size_t vertices = 0;
    size_t indices = 0;
    for (int32_t m : polygons.counts) {
        // A closed square has m = 5: 4 vertices, since the repeated last point is dropped, and 3 *
        // (5 - 3) = 6 indices, the triangles (0, 1, 2) and (0, 2, 3).
        if (m >= 1) vertices += static_cast<size_t>(m) - 1;
        if (m >= 4) indices += 3 * (static_cast<size_t>(m) - 3);
    }
    pfVertexData.resize(vertices * 3);
    psVertexIndex.resize(indices);

    const StepSpans spans(blockid);
    const GeoLocation corner = blockCorner(blockid);
    iOriginLon = corner.longitude;
    iOriginLat = corner.latitude;
    float* v = pfVertexData.data();
    uint32_t* index = psVertexIndex.data();
    uint32_t base = 0;
    size_t start = 0;
    for (int32_t count : polygons.counts) {
        const size_t m = static_cast<size_t>(count);
        for (size_t k = 0; k + 1 < m; ++k) {
            *v++ = static_cast<float>(spans.lon(polygons.x[start + k]));
            *v++ = static_cast<float>(spans.lat(polygons.y[start + k]));
            *v++ = 0.0f;
        }
        for (uint32_t k = 1; k + 2 < m; ++k) {
            *index++ = base;
            *index++ = base + k;
            *index++ = base + k + 1;
        }
        if (m >= 1) base += static_cast<uint32_t>(m - 1);
        start += m;
    }
    ivertexCnt = static_cast<int32_t>(pfVertexData.size());
    iindexCnt = static_cast<int32_t>(psVertexIndex.size());
}
