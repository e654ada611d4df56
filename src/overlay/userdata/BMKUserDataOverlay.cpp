/*
 * Connects the user-data overlays to their atlas manager, with each overlay's own icon kind as the
 * picture in its bubble, and copies overlays field by field, each class adding its fields to the
 * copy made by its base.
 */
#include "overlay/userdata/BMKUserDataOverlay.h"

#include "overlay/userdata/UserDataTextureManager.h"

namespace {

uint32_t ownIcon(const BMKOverlayBase& overlay) {
    return overlay.ulIconKind();
}

}  // namespace

void BMKUserDataOverlay::makeBubbleGraphicData(int32_t key) {
    UserDataTextureManager::Instance().rebuildGroup(key, &ownIcon);
}

std::shared_ptr<PointGraphicData> BMKUserDataOverlay::makeSrcGraphicData(const OverlayList& overlays) {
    return UserDataTextureManager::Instance().makeGroupGraphic(overlays, &ownIcon);
}

std::shared_ptr<BMKOverlayBase> BMKUserDataOverlay::copyWithZone() const {
    std::shared_ptr<BMKOverlayBase> copy = BMKOverlayBase::copyWithZone();
    // The cast relies on the base copy having this class's type or a derived one; makeEmpty is
    // overridden in both classes to create the matching type.
    auto& result = static_cast<BMKUserDataOverlay&>(*copy);
    result.setInfoID(infoID());
    result.setTime(time());
    result.setDataIndex(dataIndex());
    return copy;
}

std::shared_ptr<BMKOverlayBase> BMKUserDataEyeeOverlay::copyWithZone() const {
    std::shared_ptr<BMKOverlayBase> copy = BMKUserDataOverlay::copyWithZone();
    auto& result = static_cast<BMKUserDataEyeeOverlay&>(*copy);
    result.setCategory(category());
    result.setEyeeCode(eyeeCode());
    result.setSpeed(speed());
    result.setDir(dir());
    return copy;
}
