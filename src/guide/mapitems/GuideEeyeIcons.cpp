// The camera icons of drive guidance: the route's warning icons by distance to their guide
// point, and the icons of the camera warnings, all drawn as one camera overlay group.
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/SendEvent.h"
#include "guide/mapitems/GuideMapItems.h"
#include "guide/records/GuidePointRecords.h"
#include "overlay/eeye/BMKEeyeOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/manager/OverlayThread.h"
#include "platform/foundation/RunLoop.h"

namespace {

// An empty list is left alone, because erasing begin() of an empty vector is undefined behaviour.
void dropFirst(std::vector<GeoLocation>& list) {
    if (!list.empty()) list.erase(list.begin());
}

}  // namespace

GuideMapItems& GuideMapItems::Instance() {
    static GuideMapItems items;
    return items;
}

// Makes at most one transition per call. With iGuideDist 300 and iCancelDist -20, a waiting icon
// is shown at rest 299 but not at 300, and a shown one is done at -21 but not at -20. A point
// already reached or passed while waiting is not shown, and a done icon matches neither branch.
void GuideMapItems::judgeWarnIcon(int& status, int32_t rest, const WarnIconGuideInfo& icon) {
    if (status == kIconShown && rest < icon.iCancelDist) {
        status = kIconDone;
        // The list entry carries no link to its item, so dropping the oldest is right only while
        // icons end in the order in which they were shown.
        takeOffFirstGuideEEye();
    } else if (status == kIconWaiting && rest > 0 && rest < icon.iGuideDist) {
        // Every kind of warning icon is drawn as the same camera.
        status = kIconShown;
        drawGuideEeyeOverlay(icon.stPos);
    }
}

void GuideMapItems::drawGuideEeyeOverlay(const GeoLocation& position) {
    // The position is captured by value, since the caller's reference may be gone by the time the
    // main thread runs this.
    pellox::foundation::performOnMainThread([this, position] { makeGuideEEyeOverLayData(position); });
}

void GuideMapItems::makeGuideEEyeOverLayData(const GeoLocation& position) {
    Overlay_CheckMainThread("makeGuideEEyeOverLayData");
    BMKEeyeOverlay::makeGuideEeyeOverlay(position);
    // The lock is taken only after the drawing, so no overlay code runs under it; appending keeps
    // the oldest icon at the front.
    std::lock_guard<std::mutex> lock(itemsLock_);
    m_arDrawGuideEEyeData.push_back(position);
}

void GuideMapItems::showGuideEeyeOverlay() {
    Overlay_CheckMainThread("showGuideEeyeOverlay");
    // The speed-limit list belongs to the camera warnings' side of guidance control.
    LastSpeedLimitPos reader;
    {
        std::lock_guard<std::mutex> lock(itemsLock_);
        // The reader is copied out and called after the lock is released. itemsLock_ is not
        // recursive, so a reader that came back into this class while it was held would deadlock.
        reader = lastSpeedLimitPos_;
    }
    const std::optional<GeoLocation> at = reader ? reader() : std::nullopt;
    if (!at) return;
    BMKEeyeOverlay::makeGuideEeyeOverlay(*at);
    std::lock_guard<std::mutex> lock(itemsLock_);
    m_arDrawEEyeData.push_back(*at);
}

void GuideMapItems::removeGuideEeyeOverlay() {
    Overlay_CheckMainThread("removeGuideEeyeOverlay");
    // Removal goes by overlay type and both lists share that type, so taking off one camera clears
    // them all. The caller must already have dropped the departing entry from its list, or the
    // redraw brings it back.
    BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayGuideEeye);
    makeAllRestEEyeData();
}

void GuideMapItems::makeAllRestEEyeData() {
    // Outside guidance nothing is redrawn, but the lists keep their entries.
    if (!DriveRouteControl::Instance().getIsStartGuide()) return;
    std::vector<GeoLocation> rest;
    {
        std::lock_guard<std::mutex> lock(itemsLock_);
        rest = m_arDrawEEyeData;
        rest.insert(rest.end(), m_arDrawGuideEEyeData.begin(), m_arDrawGuideEEyeData.end());
    }
    // The overlays are made directly rather than through makeGuideEEyeOverLayData, which would
    // append each position to its list a second time. Working on the copy keeps the lock free
    // meanwhile.
    for (const GeoLocation& at : rest) BMKEeyeOverlay::makeGuideEeyeOverlay(at);
    if (!rest.empty()) RGDelegate::Instance().sendEventMessage_type(kRGEventEyeeChanged, kEventKindGuide);
}

void GuideMapItems::removeFirstDrawGuideEEye() {
    std::lock_guard<std::mutex> lock(itemsLock_);
    dropFirst(m_arDrawGuideEEyeData);
}

void GuideMapItems::removeFirstDrawEEyeData() {
    std::lock_guard<std::mutex> lock(itemsLock_);
    dropFirst(m_arDrawEEyeData);
}

void GuideMapItems::takeOffFirstGuideEEye() {
    // The entry goes before the event, because the handler of kUIEventCameraIconOff redraws
    // whatever the lists still hold.
    removeFirstDrawGuideEEye();
    SendEvent::sendEventMassage_data(kUIEventCameraIconOff, nullptr);
}

std::vector<GeoLocation> GuideMapItems::getDrawEEyeData() const {
    std::lock_guard<std::mutex> lock(itemsLock_);
    return m_arDrawEEyeData;
}

void GuideMapItems::setDrawEEyeData(std::vector<GeoLocation> positions) {
    std::lock_guard<std::mutex> lock(itemsLock_);
    m_arDrawEEyeData = std::move(positions);
}

std::vector<GeoLocation> GuideMapItems::getDrawGuideEEyeData() const {
    std::lock_guard<std::mutex> lock(itemsLock_);
    return m_arDrawGuideEEyeData;
}

void GuideMapItems::setDrawGuideEEyeData(std::vector<GeoLocation> positions) {
    std::lock_guard<std::mutex> lock(itemsLock_);
    m_arDrawGuideEEyeData = std::move(positions);
}

void GuideMapItems::setLastSpeedLimitPosReader(LastSpeedLimitPos reader) {
    std::lock_guard<std::mutex> lock(itemsLock_);
    lastSpeedLimitPos_ = std::move(reader);
}

void GuideMapItems::resetGuideItems() {
    {
        // The lists are emptied before the icons are taken off, so a redraw that comes in between
        // finds no old cameras. The speed-limit reader is kept across resets.
        std::lock_guard<std::mutex> lock(itemsLock_);
        m_arDrawEEyeData.clear();
        m_arDrawGuideEEyeData.clear();
        m_ufoToEndAllRouteInfo.reset();
    }
    // The icons go with their lists: left on the map, nothing would ever take them off
    // (each lap of the demo drive added its cameras again).
    const auto takeOff = [] { BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayGuideEeye); };
    if (pellox::foundation::isMainThread())
        takeOff();
    else
        pellox::foundation::performOnMainThread(takeOff);
}

bool GuideMapItems::dealUIEvent(uint16_t id) {
    switch (id) {
        case kUIEventCameraIconOn:
            showGuideEeyeOverlay();
            return true;
        case kUIEventCameraIconOff:
            removeGuideEeyeOverlay();
            return true;
        case kUIEventGuidePointBubbleOn:
            makeGuideGraphData();
            return true;
        case kUIEventGuidePointBubbleOff:
            removeGuideGraphData();
            return true;
        default:
            return false;
    }
}
