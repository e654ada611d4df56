/*
 * Lays bubble icons out as an atlas and lays groups of overlays out on it. makeAtlas fixes the
 * vertex count, then the size, then draws the icons and records eight texture coordinates for an
 * entry. analysis runs the same count step on a group, copies coordinates from the atlas by kind,
 * and fills anchors, corner offsets and indices. The steps share iVertexCnt, through quadCount, as
 * their loop bound, so the count has to come first. A group points at the pixels of its atlas and
 * does not copy them.
 */
#include "overlay/texture/TextureMngBase.h"

#include <algorithm>
#include <cmath>

#include "map/labels/PointAtlas.h"
#include "map/labels/PointGraphicData.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

// The first part's size at the item's font size, stored in the part.
SizeF measureFirstPart(TxtGraphicData& item) {
    return item.calcTextSize_outputSize_WithFontSize(0, static_cast<float>(item.stFontInf.iFontW));
}

}  // namespace

// A negative count gives 0 quads. The loops index arTxtData up to this number, so calcVertexCnt
// must run again whenever the item list gets shorter.
size_t TextureMngBase::quadCount(const PointGraphicData& graphic) {
    return static_cast<size_t>(std::max(graphic.iVertexCnt, 0)) / 4;
}

// Items past kMaxParts stay in the list but get no quad. Ten items give 40 vertices.
void TextureMngBase::calcVertexCnt(PointGraphicData& graphic) {
    graphic.iVertexCnt = static_cast<int32_t>(std::min(graphic.arTxtData.size(), PointGraphicData::kMaxParts) * 4);
}

// Packs the same sizes in the same order as makeTexture does later. The two passes must stay
// alike, or the slots drawn to would not fit the size computed here.
void TextureMngBase::calcTextureSize(PointGraphicData& atlas) {
    AtlasPacking packing;
    for (size_t i = 0; i < quadCount(atlas); ++i) packing.add(measureFirstPart(*atlas.arTxtData[i]));
    atlas.iWidth = packing.atlasWidth();
    atlas.iHeight = packing.atlasHeight();
}

void TextureMngBase::makeTexture(PointGraphicData& atlas) {
    atlas.makeTextureBaseInfo();
    pellox::gfx::GraphicsContext* gc = atlas.atlasContext();
    // Without a context nothing is drawn, and neither the texture coordinates nor the shared
    // pixels are set here.
    if (!gc) return;
    const float width = static_cast<float>(atlas.iWidth);
    const float height = static_cast<float>(atlas.iHeight);
    AtlasPacking packing;
    for (size_t i = 0; i < quadCount(atlas); ++i) {
        TxtGraphicData& item = *atlas.arTxtData[i];
        const SizeF size = measureFirstPart(item);
        const AtlasSlot at = packing.add(size);
        // The slot is packed with the measured size, but picture and coordinates use whole pixels:
        // a width of 30.6 draws and maps 30.
        const double w = std::trunc(size.width), h = std::trunc(size.height);
        if (!item.arSubTxts.empty() && item.arSubTxts.front() && item.arSubTxts.front()->txtType == kSubTxtIcon) {
            gc->drawImage(pellox::gfx::Rect(at.x, at.y, w, h), PointGraphicData::getIconUIImage(item));
        }
        if (item.sGraphicKind != 0) {
            TxtGraphicData inner;
            inner.sKind = item.sGraphicKind;
            inner.bIsOverlay = 1;
            const pellox::gfx::Image icon = PointGraphicData::getIconUIImage(inner);
            const double iw = icon.pixelWidth(), ih = icon.pixelHeight();
            // Centred across and lifted from the lower edge: in a 40 x 50 slot, a 20 x 20 inner
            // icon starts at x + 10 and y + 27, and so ends at y + 47, 3 above the edge.
            gc->drawImage(pellox::gfx::Rect(at.x + (w - iw) / 2, at.y + h - ih - kInnerIconLift, iw, ih), icon);
        }
        // Coordinates are fractions of the atlas size: a slot at x 64, 32 wide, in an atlas 256
        // wide runs from 0.25 to 0.375.
        const float u0 = at.x / width, u1 = static_cast<float>(at.x + w) / width;
        const float v0 = at.y / height, v1 = static_cast<float>(at.y + h) / height;
        // Corner order is upper left, upper right, lower left, lower right in the atlas. The
        // offsets and the indices count on the same order.
        const float uv[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
        std::copy(uv, uv + 8, atlas.pfTextureData.begin() + static_cast<ptrdiff_t>(i * 8));
    }
    atlas.finishAtlas();
    // The pixels move into a constant shared buffer that groups can point to. The clear afterwards
    // gives the moved-from vector a known empty state.
    atlas.sharedTextureData = std::make_shared<const std::vector<uint16_t>>(std::move(atlas.textureData));
    atlas.textureData.clear();
}

void TextureMngBase::makeVertexData(PointGraphicData& graphic) {
    const size_t quads = quadCount(graphic);
    // Twelve floats are four vertices of x, y and z; z keeps its 0.
    graphic.pfVertexData.assign(quads * 12, 0.0f);
    if (quads == 0) return;
    // Positions are stored relative to the first item, which keeps the numbers small enough for a
    // float to hold them finely. The origin is kept in the graphic so that the absolute place can
    // be recovered.
    const GeoLocation origin = graphic.arTxtData.front()->getPOIGeoPoint();
    graphic.iOriginLon = origin.longitude;
    graphic.iOriginLat = origin.latitude;
    for (size_t i = 0; i < quads; ++i) {
        const TxtGraphicData& item = *graphic.arTxtData[i];
        // An item without parts stays at the origin: nothing of it shows.
        const GeoLocation at = item.arSubTxts.empty() ? origin : item.getPOIGeoPoint();
        // Widened to 64 bits before subtracting, so that two far apart coordinates cannot
        // overflow.
        const float x = static_cast<float>(int64_t{at.longitude} - origin.longitude);
        const float y = static_cast<float>(int64_t{at.latitude} - origin.latitude);
        // All four corners get the same anchor; only the offsets from makeOffsetData give the quad
        // its extent.
        for (int v = 0; v < 4; ++v) {
            graphic.pfVertexData[i * 12 + v * 3] = x;
            graphic.pfVertexData[i * 12 + v * 3 + 1] = y;
        }
    }
}

void TextureMngBase::makeOffsetData(PointGraphicData& graphic) {
    const size_t quads = quadCount(graphic);
    graphic.pfOffsetData.assign(quads * 12, 0.0f);
    size_t at = 0;
    for (size_t i = 0; i < quads; ++i) {
        TxtGraphicData& item = *graphic.arTxtData[i];
        // The returned size is dropped on purpose: the call is made for the size it stores in the
        // part, which has to be there before the corners are worked out.
        measureFirstPart(item);
        const RectF r = item.calcOffset4_rationX_rationY(0, 1.0f, 1.0f).value_or(RectF{});
        // The icon is stored in the atlas with its first row at the quad's lower edge.
        graphic.fillArrayByRect_left_right_top_bottom(&at, r.left, r.right, r.bottom, r.top);
    }
}

void TextureMngBase::makeVertexIndex(PointGraphicData& graphic) {
    const size_t quads = quadCount(graphic);
    graphic.psVertexIndex.resize(quads * 6);
    for (size_t i = 0; i < quads; ++i) {
        const auto b = static_cast<uint16_t>(i * 4);
        // Two triangles share the middle edge: quad 2 gives 8, 9, 10 and 9, 10, 11. The cast to 16
        // bits would wrap at quad 16384, hence the cap in calcVertexCnt.
        const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3)};
        std::copy(six, six + 6, graphic.psVertexIndex.begin() + static_cast<ptrdiff_t>(i * 6));
    }
    graphic.iVertexIndexCnt = static_cast<int32_t>(quads * 6);
}

// A missing kind and the first entry both give 0, so a caller cannot tell them apart from the
// result.
int32_t TextureMngBase::getTextureDataIndex_dicOverlayVertexIndex(uint32_t kind, const OverlayKindTable& table) {
    const auto found = table.find(kind);
    return found == table.end() ? 0 : found->second;
}

void TextureMngBase::makeTextureVertex_textureData_vertexIndex(PointGraphicData& graphic,
                                                               const PointGraphicData& atlas,
                                                               const OverlayKindTable& table) {
    graphic.iWidth = atlas.iWidth;
    graphic.iHeight = atlas.iHeight;
    const size_t quads = quadCount(graphic);
    graphic.pfTextureData.assign(quads * 8, 0.0f);
    for (size_t i = 0; i < quads; ++i) {
        const TxtGraphicData& item = *graphic.arTxtData[i];
        const uint32_t kind = item.sGraphicKind != 0 ? item.sGraphicKind : item.sKind;
        const auto offset = static_cast<size_t>(std::max(getTextureDataIndex_dicOverlayVertexIndex(kind, table), 0));
        // An entry needs all its eight floats: offset 24 needs at least 32 in the atlas. Otherwise
        // the quad keeps the zeros assigned above.
        if (offset + 8 > atlas.pfTextureData.size()) continue;
        std::copy_n(atlas.pfTextureData.begin() + static_cast<ptrdiff_t>(offset), 8,
                    graphic.pfTextureData.begin() + static_cast<ptrdiff_t>(i * 8));
    }
    graphic.sharedTextureData = atlas.sharedTextureData;
    // Two bytes a pixel: 256 x 128 gives 65536.
    graphic.iTextureSize = graphic.iWidth * graphic.iHeight * 2;
}

std::shared_ptr<const SubTxtData> TextureMngBase::getTextureSubDataByKind_textureData_vertexIndex(
    uint32_t kind, const PointGraphicData& atlas, const OverlayKindTable& table) {
    // Turns the float offset back into an item index, 24 / 8 = 3. This holds only while the atlas
    // items stand in the order of the kinds given to makeKindTable.
    const auto index = static_cast<size_t>(std::max(getTextureDataIndex_dicOverlayVertexIndex(kind, table), 0)) / 8;
    if (index >= atlas.arTxtData.size() || atlas.arTxtData[index]->arSubTxts.empty()) return nullptr;
    return atlas.arTxtData[index]->arSubTxts.front();
}

std::shared_ptr<PointGraphicData> TextureMngBase::makeAtlas(std::vector<std::shared_ptr<TxtGraphicData>> items) {
    auto atlas = std::make_shared<PointGraphicData>();
    std::erase(items, nullptr);
    atlas->arTxtData = std::move(items);
    atlas->bIsUseCacheTexture = true;
    calcVertexCnt(*atlas);
    calcTextureSize(*atlas);
    makeTexture(*atlas);
    return atlas;
}

// The kinds 7, 9, 7 give 7 -> 16 and 9 -> 8.
OverlayKindTable TextureMngBase::makeKindTable(const std::vector<uint32_t>& kinds) {
    OverlayKindTable table;
    // A kind listed twice keeps its later entry.
    for (size_t i = 0; i < kinds.size(); ++i) table.insert_or_assign(kinds[i], static_cast<int32_t>(i * 8));
    return table;
}

void TextureMngBase::analysis(PointGraphicData& group, const PointGraphicData& atlas, const OverlayKindTable& table) {
    // Nulls go before the count is taken, since the later steps dereference the items without a
    // check.
    std::erase(group.arTxtData, nullptr);
    group.bIsUseCacheTexture = true;
    calcVertexCnt(group);
    makeTextureVertex_textureData_vertexIndex(group, atlas, table);
    makeVertexData(group);
    makeOffsetData(group);
    makeVertexIndex(group);
}
