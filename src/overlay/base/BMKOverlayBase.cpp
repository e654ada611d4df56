/*
 * Copies overlays, adds rounded rectangles to a drawing path and turns a bubble group into its
 * drawable graphic. A copy starts from the virtual makeEmpty, so a subclass that overrides it gets
 * an object of its own class before the base fields are filled in. A rebuild reads the key's group
 * from the manager, makes an item for each overlay in it and hands the finished graphic back to
 * the manager under the same key.
 */
#include "overlay/base/BMKOverlayBase.h"

#include <cmath>

#include "map/labels/PointGraphicData.h"
#include "overlay/base/BMKPoiOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "platform/graphics/GraphicsContext.h"

BMKOverlayBase::BMKOverlayBase() = default;
BMKOverlayBase::~BMKOverlayBase() = default;

std::shared_ptr<BMKOverlayBase> BMKOverlayBase::makeEmpty() const {
    return std::make_shared<BMKOverlayBase>();
}

std::shared_ptr<BMKOverlayBase> BMKOverlayBase::copyWithZone() const {
    std::shared_ptr<BMKOverlayBase> copy = makeEmpty();
    copyBaseFieldsTo(*copy);
    return copy;
}

// The atomic fields go through their getters and setters because std::atomic cannot be
// copy-assigned. A field added to the class must be added here too, or copies keep its default
// value.
void BMKOverlayBase::copyBaseFieldsTo(BMKOverlayBase& to) const {
    to.setUlIconKind(ulIconKind());
    to.strTitle_ = strTitle_;
    to.setCoor(coor());
    to.setBCanSelect(bCanSelect());
    to.setBDispLeftIcon(bDispLeftIcon());
    to.setBDispRightIcon(bDispRightIcon());
    to.setILeftIconType(iLeftIconType());
    to.setIRightIconType(iRightIconType());
    to.strLeftIcon_ = strLeftIcon_;
    to.strRightIcon_ = strRightIcon_;
    to.iOverlayDispScale_ = iOverlayDispScale_;
    to.popupDelegate_ = popupDelegate_;
    to.overlayBubblePosition_ = overlayBubblePosition_;
    to.overlayBubbleType_ = overlayBubbleType_;
    to.overlayInfoClass_ = overlayInfoClass_;
    to.poiid_ = poiid_;
    to.ulClassCode_ = ulClassCode_;
    to.lAddrCode_ = lAddrCode_;
    to.addrName_ = addrName_;
    to.postName_ = postName_;
    to.telNum_ = telNum_;
    to.detail_ = detail_;
    to.dist_ = dist_;
    to.distPlayDir_ = distPlayDir_;
    to.detailName_ = detailName_;
}

void BMKOverlayBase::addRoundedRectToPath_rect_width_height(pellox::gfx::GraphicsContext& context,
                                                            const pellox::gfx::Rect& rect, float cornerWidth,
                                                            float cornerHeight) {
    // A zero radius must leave here, because the radii are divisors below.
    if (cornerWidth == 0.0f || cornerHeight == 0.0f) {
        context.addRect(rect);
        return;
    }
    // In a space where the corners are unit circles.
    context.saveGState();
    // The translation comes before the scale so that it is measured in the caller's units. For a
    // 100 by 40 rectangle with corners 10 and 5, w is 10 and h is 8, and an arc of radius 1 covers
    // 10 by 5 in the caller's space.
    context.translateCTM(rect.minX(), rect.minY());
    context.scaleCTM(cornerWidth, cornerHeight);
    const double w = std::abs(rect.size.width) / cornerWidth;
    const double h = std::abs(rect.size.height) / cornerHeight;
    context.moveToPoint(w, h / 2);
    context.addArcToPoint(w, h, w / 2, h, 1);
    context.addArcToPoint(0, h, 0, h / 2, 1);
    context.addArcToPoint(0, 0, w / 2, 0, 1);
    context.addArcToPoint(w, 0, w, h / 2, 1);
    context.closePath();
    context.restoreGState();
}

void BMKOverlayBase::makeBubbleGraphicData(int32_t key) {
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    // A key without a group still gets a graphic, one with no items. The conditional yields a
    // temporary copy of the list, which keeps its overlays alive until the call ends.
    const OverlayList* group = manager.getBubbleOverlayData(key);
    manager.setBubbleGraphicData(key, {makeOverlayGraphicData_animated(group ? *group : OverlayList{}, false)});
}

std::shared_ptr<PointGraphicData> BMKOverlayBase::makeOverlayGraphicData_animated(const OverlayList& overlays,
                                                                                  bool animated) {
    auto graphic = std::make_shared<PointGraphicData>();
    for (const auto& overlay : overlays) {
        // Null entries are skipped, so an item's index can differ from its overlay's: A, null, B
        // gives B index 1.
        if (overlay) graphic->arTxtData.push_back(BMKPoiOverlay::makeOneBubbleTxtData_animated(*overlay, animated));
    }
    graphic->bIsUseCacheTexture = false;
    // The items and the texture flag are set before analysis runs on the graphic.
    graphic->analysis();
    return graphic;
}
