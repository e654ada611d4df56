/*
 * Copies a long-press overlay by letting the base class make the copy, then adding post code and
 * telephone number.
 */
#include "search/longpress/BMKLongPressSRCOverlay.h"

std::shared_ptr<BMKOverlayBase> BMKLongPressSRCOverlay::copyWithZone() const {
    std::shared_ptr<BMKOverlayBase> copy = BMKOverlayBase::copyWithZone();
    auto& own = static_cast<BMKLongPressSRCOverlay&>(*copy);
    own.setStrPostCode(strPostCode_);
    own.setStrTel(strTel_);
    return copy;
}
