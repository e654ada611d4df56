/*
 * Connects search bubbles to the shared search atlas by naming the POI class code as the picture
 * inside each bubble, and carries the search fields over when an overlay is copied.
 */
#include "overlay/search/BMKSrcOverlay.h"

#include "overlay/texture/SrcTextureMng.h"

namespace {

uint32_t classIcon(const BMKOverlayBase& overlay) {
    return overlay.ulClassCode();
}

}  // namespace

void BMKSrcOverlay::makeBubbleGraphicData(int32_t key) {
    SrcTextureMng::Instance().rebuildGroup(key, &classIcon);
}

std::shared_ptr<PointGraphicData> BMKSrcOverlay::makeSrcGraphicData(const OverlayList& overlays) {
    return SrcTextureMng::Instance().makeGroupGraphic(overlays, &classIcon);
}

std::shared_ptr<BMKOverlayBase> BMKSrcOverlay::copyWithZone() const {
    std::shared_ptr<BMKOverlayBase> copy = BMKOverlayBase::copyWithZone();
    // The cast relies on the base building its copy through makeEmpty, which this class overrides.
    auto& result = static_cast<BMKSrcOverlay&>(*copy);
    result.setIType(iType());
    result.setDataIndex(dataIndex());
    return copy;
}
