/*
 * Draws an atlas with one picture per kind, then builds group graphics that take their pictures
 * from it. For a group, each overlay becomes one item, and analysis turns the items into counts,
 * texture coordinates, positions, offsets and indices. rebuildGroup does this for a key's overlays
 * and hands the result to the overlay manager.
 */
#include "overlay/texture/StandingBubbleAtlas.h"

#include "map/labels/PointGraphicData.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/base/BMKPoiOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"

std::shared_ptr<PointGraphicData> StandingBubbleAtlas::drawAtlas(const std::vector<uint32_t>& kinds,
                                                                 bool (*composed)(uint32_t kind)) {
    std::vector<std::shared_ptr<TxtGraphicData>> items;
    items.reserve(kinds.size());
    for (const uint32_t kind : kinds) {
        const bool inside = composed(kind);
        BMKOverlayBase scratch;
        // A composed kind is drawn as the common bubble, with the kind itself set as the inner
        // picture below; other kinds are drawn as their own icon.
        scratch.setUlIconKind(inside ? kOverlayBubbleKind : kind);
        std::shared_ptr<TxtGraphicData> item = BMKPoiOverlay::makeOneBubbleTxtData_animated(scratch, false);
        if (inside) item->sGraphicKind = kind;
        items.push_back(std::move(item));
    }
    return makeAtlas(std::move(items));
}

void StandingBubbleAtlas::analysis(PointGraphicData& group) const {
    // Null items go first, because the offset step dereferences the item of each quad. The vertex
    // count must also be known before the buffers are sized from it.
    std::erase(group.arTxtData, nullptr);
    group.bIsUseCacheTexture = true;
    calcVertexCnt(group);
    makeTextureVertex_textureData_vertexIndex(group, *atlas_, table_);
    makeVertexData(group);
    makeOffsetData(group);
    makeVertexIndex(group);
}

void StandingBubbleAtlas::makeOffsetData(PointGraphicData& group) const {
    const size_t quads = quadCount(group);
    group.pfOffsetData.assign(quads * 12, 0.0f);
    size_t at = 0;
    for (size_t i = 0; i < quads; ++i) {
        TxtGraphicData& item = *group.arTxtData[i];
        const std::shared_ptr<const SubTxtData> entry =
            getTextureSubDataByKind_textureData_vertexIndex(item.sKind, *atlas_, table_);
        // Copied before itemQuad runs, so that the quad is worked out with the size of the atlas
        // picture.
        if (entry && !item.arSubTxts.empty() && item.arSubTxts.front())
            item.arSubTxts.front()->subTxtSize = entry->subTxtSize;
        const RectF r = itemQuad(item);
        // The atlas holds each picture with its first row at the quad's lower edge.
        group.fillArrayByRect_left_right_top_bottom(&at, r.left, r.right, r.bottom, r.top);
    }
}

std::shared_ptr<PointGraphicData> StandingBubbleAtlas::makeGroupGraphic(
    const std::vector<std::shared_ptr<BMKOverlayBase>>& overlays, GraphicKindOf graphicKind) const {
    auto graphic = std::make_shared<PointGraphicData>();
    for (const auto& overlay : overlays) {
        // Null overlays are skipped, so an item's index can be lower than its overlay's index in
        // the list.
        if (!overlay) continue;
        std::shared_ptr<TxtGraphicData> item = BMKPoiOverlay::makeOneBubbleTxtData_animated(*overlay, false);
        item->sGraphicKind = graphicKind(*overlay);
        graphic->arTxtData.push_back(std::move(item));
    }
    graphic->bIsUseCacheTexture = true;
    analysis(*graphic);
    return graphic;
}

void StandingBubbleAtlas::rebuildGroup(int32_t key, GraphicKindOf graphicKind) const {
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    const OverlayList* group = manager.getBubbleOverlayData(key);
    // A key without a group still gets a graphic, one with no items.
    manager.setBubbleGraphicData(key, {makeGroupGraphic(group ? *group : OverlayList{}, graphicKind)});
}

RectF StandingBubbleAtlas::itemQuad(TxtGraphicData& item) const {
    // An item that yields no offset gets a default rectangle, so the quads after it keep their
    // places.
    return item.calcOffset5_rationX_rationY(0, 1.0f, 1.0f).value_or(RectF{});
}
