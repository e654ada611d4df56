/*
 * Keeps the nodes of a measuring line in one growing graphic, four vertices and six indices to a
 * node, textured from a small atlas of three pictures. The first node added sets up the buffers
 * and the origin; later ones are written behind it, and the buffers grow in steps of 30 nodes.
 * Adding or deleting at the end also changes the picture of a neighbouring node, so that the
 * middle and last pictures stay in place. The graphic belongs to the caller and is changed in
 * place.
 */
#include "overlay/texture/BMKOverlayTextureMng.h"

#include <algorithm>

#include "map/labels/PointGraphicData.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/base/BMKPoiOverlay.h"

namespace {

// The atlas and its kind table are both built from this list, so their entries stay in the same
// order.
constexpr uint32_t kNodeKinds[] = {kMeasureFirstNodeKind, kMeasureMiddleNodeKind, kMeasureLastNodeKind};

}  // namespace

BMKOverlayTextureMng& BMKOverlayTextureMng::Instance() {
    static BMKOverlayTextureMng instance;
    return instance;
}

BMKOverlayTextureMng::BMKOverlayTextureMng()
    : overlayTexture_(makeAllKindEeyeTexture()), dicOverlayVertexIndex_(makeVertexIndexByAllKind()) {}

std::shared_ptr<PointGraphicData> BMKOverlayTextureMng::makeAllKindEeyeTexture() {
    std::vector<std::shared_ptr<TxtGraphicData>> items;
    for (const uint32_t kind : kNodeKinds) {
        BMKOverlayBase overlay;
        overlay.setUlIconKind(kind);
        items.push_back(BMKPoiOverlay::makeOneBubbleTxtData_animated(overlay, false));
    }
    return TextureMngBase::makeAtlas(std::move(items));
}

OverlayKindTable BMKOverlayTextureMng::makeVertexIndexByAllKind() {
    return TextureMngBase::makeKindTable({std::begin(kNodeKinds), std::end(kNodeKinds)});
}

void BMKOverlayTextureMng::initGraphicData(PointGraphicData& graphic) const {
    graphic.bIsUseCacheTexture = true;
    graphic.arTxtData.assign(1, std::make_shared<TxtGraphicData>());
    graphic.iVertexCnt = 0;
    graphic.iVertexIndexCnt = 0;
    // Each node takes 4 corners of 3 floats for position and for offset, 4 corners of 2 floats for
    // texture, and 6 indices for two triangles.
    graphic.pfVertexData.assign(kNodesPerStep * 12, 0.0f);
    graphic.pfOffsetData.assign(kNodesPerStep * 12, 0.0f);
    graphic.pfTextureData.assign(kNodesPerStep * 8, 0.0f);
    graphic.psVertexIndex.assign(kNodesPerStep * 6, 0);
    graphic.iWidth = overlayTexture_->iWidth;
    graphic.iHeight = overlayTexture_->iHeight;
    graphic.sharedTextureData = overlayTexture_->sharedTextureData;
    graphic.iTextureSize = graphic.iWidth * graphic.iHeight * 2;
}

void BMKOverlayTextureMng::mallocGraphicDataMemory(PointGraphicData& graphic) const {
    // Growing keeps what is there and zero-fills the rest.
    const size_t room = nodeCount(graphic) + kNodesPerStep;
    graphic.pfVertexData.resize(room * 12, 0.0f);
    graphic.pfOffsetData.resize(room * 12, 0.0f);
    graphic.pfTextureData.resize(room * 8, 0.0f);
    graphic.psVertexIndex.resize(room * 6, 0);
}

void BMKOverlayTextureMng::fillTextureData_textureDataIndex_staticTextureIndex(PointGraphicData& graphic,
                                                                               size_t graphicOffset,
                                                                               int32_t atlasOffset) const {
    const std::vector<float>& from = overlayTexture_->pfTextureData;
    // The sign is tested before the cast: -1 would become the largest size_t, and adding 8 would
    // wrap it to 7 and pass the size test.
    if (atlasOffset < 0 || static_cast<size_t>(atlasOffset) + 8 > from.size()) return;
    if (graphicOffset + 8 > graphic.pfTextureData.size()) return;
    std::copy_n(from.begin() + atlasOffset, 8, graphic.pfTextureData.begin() + static_cast<ptrdiff_t>(graphicOffset));
}

void BMKOverlayTextureMng::giveKind(PointGraphicData& graphic, size_t node, uint32_t kind) const {
    fillTextureData_textureDataIndex_staticTextureIndex(
        graphic, node * 8, TextureMngBase::getTextureDataIndex_dicOverlayVertexIndex(kind, dicOverlayVertexIndex_));
}

void BMKOverlayTextureMng::addOneOverlay_overlayData(const BMKOverlayBase& overlay, PointGraphicData& graphic) const {
    const size_t n = nodeCount(graphic);
    if (n >= PointGraphicData::kMaxParts) return;  // as far as 16-bit indices reach
    const GeoLocation at = overlay.coor();
    if (n == 0) {
        initGraphicData(graphic);
        // Positions count from the first node, so that they stay exact as floats.
        graphic.iOriginLon = at.longitude;
        graphic.iOriginLat = at.latitude;
    } else if (n % kNodesPerStep == 0 || graphic.pfVertexData.size() < (n + 1) * 12) {
        mallocGraphicDataMemory(graphic);
    }
    // Widened to 64 bits so that the difference of two distant coordinates cannot overflow.
    const float x = static_cast<float>(int64_t{at.longitude} - graphic.iOriginLon);
    const float y = static_cast<float>(int64_t{at.latitude} - graphic.iOriginLat);
    for (size_t v = 0; v < 4; ++v) {
        graphic.pfVertexData[n * 12 + v * 3] = x;
        graphic.pfVertexData[n * 12 + v * 3 + 1] = y;
        graphic.pfVertexData[n * 12 + v * 3 + 2] = 0.0f;
    }
    const std::shared_ptr<const SubTxtData> entry = TextureMngBase::getTextureSubDataByKind_textureData_vertexIndex(
        overlay.ulIconKind(), *overlayTexture_, dicOverlayVertexIndex_);
    // Without an atlas entry the node still counts, but its quad has no area.
    const float w = entry ? entry->subTxtSize.width : 0.0f;
    const float h = entry ? entry->subTxtSize.height : 0.0f;
    size_t at12 = n * 12;
    // Upright: the atlas holds the picture with its first row at the quad's lower edge.
    graphic.fillArrayByRect_left_right_top_bottom(&at12, -w / 2, w / 2, -h / 2, h / 2);
    // Starts at the third node, so node 0 keeps its own picture: at n = 2, node 1 turns into a
    // middle node. Only texture coordinates change; the quad keeps the size it was added with.
    if (n >= 2) giveKind(graphic, n - 1, kMeasureMiddleNodeKind);
    giveKind(graphic, n, overlay.ulIconKind());
    const auto b = static_cast<uint16_t>(n * 4);
    // Two triangles sharing the edge from b + 1 to b + 2; for n = 1 the indices are 4, 5, 6 and 5,
    // 6, 7.
    const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3)};
    std::copy(six, six + 6, graphic.psVertexIndex.begin() + static_cast<ptrdiff_t>(n * 6));
    graphic.iVertexIndexCnt = static_cast<int32_t>((n + 1) * 6);
    graphic.iVertexCnt = static_cast<int32_t>((n + 1) * 4);
}

void BMKOverlayTextureMng::deleteLastOverlayData(PointGraphicData& graphic) const {
    const size_t n = nodeCount(graphic);
    if (n == 0) return;
    // Only the counts shrink. The buffers keep their room and old values, which the next node
    // added overwrites.
    graphic.iVertexCnt = static_cast<int32_t>((n - 1) * 4);
    graphic.iVertexIndexCnt = std::max(graphic.iVertexIndexCnt - 6, 0);
    // With three nodes, node 1 becomes the last; with two, node 0 remains and keeps its first-node
    // picture.
    if (n - 1 >= 2) giveKind(graphic, n - 2, kMeasureLastNodeKind);
}
