/*
 * Builds the graphics of the guidance bubbles and finds the bubble whose popup is to open. Both
 * builders leave the drawing to the texture manager and pass innerIcon, through which it learns an
 * overlay's inner icon. Opening a popup searches the graphics already filed for the key, so they
 * have to be built first.
 */
#include "overlay/route/BMKRGOverlay.h"

#include "map/labels/PointGraphicData.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "overlay/route/RGRouteSource.h"
#include "overlay/texture/RGTextureMng.h"

namespace {

// An overlay of another class gives 0, the same as a guide bubble with a plain icon.
uint32_t innerIcon(const BMKOverlayBase& overlay) {
    const auto* guide = dynamic_cast<const BMKRGOverlay*>(&overlay);
    return guide ? guide->iInsideIconCode() : 0;
}

}  // namespace

void BMKRGOverlay::makeBubbleGraphicData(int32_t key) {
    RGTextureMng::Instance().rebuildGroup(key, &innerIcon);
}

std::shared_ptr<PointGraphicData> BMKRGOverlay::makeGuidePointGraphicData_guideType(const OverlayList& overlays,
                                                                                    int32_t /*key*/) {
    return RGTextureMng::Instance().makeGroupGraphic(overlays, &innerIcon);
}

std::shared_ptr<TxtGraphicData> BMKRGOverlay::makeCurrentShowGuidePopup_bubbleDatas(
    const GeoLocation& position, const BubbleGraphicList& graphics) {
    const RGRouteSource* source = RGGraphicDataControl::Instance().routeSource();
    // An index of -1 means no stop is chosen. Without a route source nothing is filtered either.
    const bool stopChosen = source && source->getCurBusStopSelectIndex() != -1;
    for (const auto& graphic : graphics) {
        if (!graphic) continue;
        for (const auto& item : graphic->arTxtData) {
            if (!item || (stopChosen && item->sKind != kRGBusStopKind)) continue;
            // The first match wins: of two bubbles on one point, the earlier in the list is
            // returned.
            if (item->getPOIGeoPoint() == position) return item;
        }
    }
    return nullptr;
}

void BMKRGOverlay::makeGuideNotePopup_category(const GeoLocation& position, int32_t key) {
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    manager.setOverlayOfPopup(manager.getOverlayByPopup(key));
    const BubbleGraphicList* graphics = manager.getBubbleGraphicData(key);
    if (!graphics) return;
    if (const auto item = makeCurrentShowGuidePopup_bubbleDatas(position, *graphics))
        manager.makeOverlayPopup_bLines(*item, true);
}

std::shared_ptr<BMKOverlayBase> BMKRGOverlay::copyWithZone() const {
    std::shared_ptr<BMKOverlayBase> copy = BMKOverlayBase::copyWithZone();
    // The cast relies on the base copy being a BMKRGOverlay, which is what makeEmpty makes here. A
    // field added to this class has to be copied below too.
    auto& guide = static_cast<BMKRGOverlay&>(*copy);
    guide.setIType(iType());
    guide.setIInsideIconCode(iInsideIconCode());
    guide.setDataIndex(dataIndex());
    return copy;
}
