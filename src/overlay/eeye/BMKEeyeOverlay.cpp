/*
 * Files guidance cameras as bubble overlays with the overlay manager, and copies a camera field by
 * field.
 */
#include "overlay/eeye/BMKEeyeOverlay.h"

#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"

void BMKEeyeOverlay::makeGuideEeyeOverlay(const GeoLocation& coordinate) {
    auto camera = std::make_shared<BMKEeyeOverlay>();
    camera->setCoor(coordinate);
    camera->setUlIconKind(kOverlayEeyeKind);
    camera->setBCanSelect(0);
    camera->setBDispLeftIcon(0);
    camera->setBDispRightIcon(0);
    // The camera must be filed before the next call, which is given only the group's key and so
    // finds the camera through the manager.
    BMKOverlayMng::Instance().addBubbleData_datas(kOverlayGuideEeye, {camera});
    BMKOverlayBase::makeBubbleGraphicData(kOverlayGuideEeye);
}

// The atomic members leave the class without a copy constructor, so a new field must be added here
// by hand or copies lose it.
std::shared_ptr<BMKOverlayBase> BMKEeyeOverlay::copyWithZone() const {
    auto copy = std::make_shared<BMKEeyeOverlay>();
    copy->strUUID_ = strUUID_;
    copy->setBCanSelect(bCanSelect());
    copy->setICategory(iCategory());
    copy->setIType(iType());
    copy->setUlIconKind(ulIconKind());
    copy->setIIndex(iIndex());
    copy->setIDataSource(iDataSource());
    copy->setStrTitle(strTitle());
    copy->setCoor(coor());
    copy->setBDispLeftIcon(bDispLeftIcon());
    copy->setBDispRightIcon(bDispRightIcon());
    return copy;
}
