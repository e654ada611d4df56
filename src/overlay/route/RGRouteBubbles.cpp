// Route drawing: the bubbles of the start, the destination, the steps of walk and bus
// routes, the bus stops and the drive guide points, and the guide icons.
#include "map/labels/PointGraphicData.h"
#include "overlay/base/BMKOverlayDelegate.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/manager/OverlayThread.h"
#include "overlay/popup/BMKPopupOverlay.h"
#include "overlay/route/BMKRGOverlay.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "overlay/route/RGRouteSource.h"
#include "overlay/texture/StandingBubbleAtlas.h"

namespace {

constexpr uint32_t kStartPinKind = 0xC0100000;
constexpr uint32_t kDestPinKind = 0xC0100001;
constexpr uint32_t kArrivedDestPinKind = 0xC0100002;
constexpr uint32_t kWalkBadgeKind = 0xC0100005;
constexpr uint32_t kRideBadgeKind = 0xC0100006;
constexpr uint32_t kDefaultGuideIcon = 0xC010020C;
// The largest map scale at which guide points show.
constexpr int32_t kGuidePointDispScale = 500;
// Bubble view forms and the bubble's place by its icon, as the bubble manager reads them.
constexpr int32_t kBubbleTypePlain = 0;
constexpr int32_t kBubbleTypeGuide = 2;
constexpr int32_t kBubblePositionAbove = 2;
// The information kind of the destination bubble.
constexpr int32_t kDestInfoClass = 3;

// Sets what the bubbles here share. Both side icons start off, and the arrival form of the
// destination turns them on afterwards. The bubble view form is left unset, so whoever calls this
// directly has to choose it, as guidePoint and the two pin methods do.
std::shared_ptr<BMKRGOverlay> bubble(const GeoLocation& at, uint32_t icon, std::string title, bool selectable) {
    auto overlay = std::make_shared<BMKRGOverlay>();
    overlay->setCoor(at);
    overlay->setUlIconKind(icon);
    overlay->setStrTitle(std::move(title));
    overlay->setBCanSelect(selectable ? 1 : 0);
    overlay->setBDispLeftIcon(0);
    overlay->setBDispRightIcon(0);
    overlay->setOverlayBubblePosition(kBubblePositionAbove);
    return overlay;
}

// A guide point: shown up to scale 500, in the guide form of the bubble view.
std::shared_ptr<BMKRGOverlay> guidePoint(const GeoLocation& at, uint32_t icon, uint32_t inside, int32_t type,
                                         std::string title, bool selectable) {
    auto overlay = bubble(at, icon, std::move(title), selectable);
    overlay->setIInsideIconCode(inside);
    overlay->setIType(type);
    overlay->setIOverlayDispScale(kGuidePointDispScale);
    overlay->setOverlayBubbleType(kBubbleTypeGuide);
    return overlay;
}

// The guide point of the route's step `index`, which it keeps: steps may share a point.
std::shared_ptr<BMKRGOverlay> stepPoint(size_t index, const GeoLocation& at, uint32_t icon, uint32_t inside,
                                        int32_t type, std::string title) {
    auto overlay = guidePoint(at, icon, inside, type, std::move(title), true);
    overlay->setDataIndex(static_cast<int32_t>(index));
    return overlay;
}

// Files the overlays first and draws second: makeBubbleGraphicData gets only the key, so the group
// has to be in the manager by then. An empty list returns before both calls, so a route without
// steps leaves whatever the key already holds as it was.
void fileBubbles(int32_t key, const OverlayList& overlays) {
    if (overlays.empty()) return;
    BMKOverlayMng::Instance().addBubbleData_datas(key, overlays);
    BMKRGOverlay::makeBubbleGraphicData(key);
}

// Link types are letters held as integers. A letter not listed here, such as 'W', 'V' or the
// closing 'E', counts as walking and gets the walk badge.
bool isRideStep(int32_t linkType) {
    return linkType == 'B' || linkType == 'M' || linkType == 'U';
}

}  // namespace

// Several guide codes share one arrow: 39, 41 and 46 all give 0xC0100204. A code without a case,
// say 100, falls back to 0xC010020C. A result outside the range tested by IsDrivePupop needs
// adding there too, or deleteGuideNotePopup will not recognise its popup.
uint32_t RGGraphicDataControl::makeGuiedIconCodeIndex(uint16_t guideCode) {
    switch (guideCode) {
        case 24: case 34: case 37: return 0xC0100206;
        case 25: case 35: case 38: return 0xC0100202;
        case 39: case 41: case 46: return 0xC0100204;
        case 40: case 42: case 47: return 0xC0100200;
        case 43: return 0xC0100205;
        case 44: return 0xC0100201;
        case 45: case 53: return 0xC0100203;
        case 52: return 0xC0100207;
        case 249: return 0xC010020B;
        case 250: return 0xC0100209;
        case 252: return 0xC0100013;
        case 254: return 0xC0100208;
        case 255: return 0xC010020A;
        default: return kDefaultGuideIcon;
    }
}

// Covers each value makeGuiedIconCodeIndex can return: the run 0xC0100200 to 0xC010020C, and
// 0xC0100013, which guide code 252 gives and which lies outside that run.
bool RGGraphicDataControl::IsDrivePupop(uint32_t kind) {
    return (kind >= 0xC0100200 && kind <= 0xC010020C) || kind == 0xC0100013;
}

void RGGraphicDataControl::makeWalkRouteGuidePointData() {
    if (!source_) return;
    OverlayList steps;
    // The list's size is read before the push, so it is the zero-based index of the step being
    // added: the third step gets 2.
    for (const RGRouteStep& step : source_->getWalkRouteDetailInfoList())
        steps.push_back(stepPoint(steps.size(), step.routePos, kOverlayBubbleKind, kWalkBadgeKind, kRGTypeWalkStep,
                                  step.strDetail));
    fileBubbles(kOverlayWalkRoute, steps);
}

void RGGraphicDataControl::makeBusRouteGuidePointData() {
    if (!source_) return;
    // Read once, so that the steps and the stops below come from the same alternative.
    const int32_t route = source_->getCurBusRouteSelectIndex();
    OverlayList bubbles;
    for (const RGRouteStep& step : source_->getBusRouteDetailInfoList(route)) {
        const bool ride = isRideStep(step.iRouteType);
        // Steps go in before any stop, so a step's data index equals both its place in this list
        // and its place in the source's step list.
        bubbles.push_back(stepPoint(bubbles.size(), step.routePos, kOverlayBubbleKind,
                                    ride ? kRideBadgeKind : kWalkBadgeKind, ride ? kRGTypeBusRide : kRGTypeWalkStep,
                                    step.strDetail));
    }
    // Stops follow the steps in the same list. They are built by guidePoint rather than stepPoint,
    // so they get no data index, and they cannot be selected.
    for (const auto& [firstStep, stops] : source_->getBusRouteStopDatas(route)) {
        for (const RGBusStop& stop : stops)
            bubbles.push_back(guidePoint(stop.stopPos, kRGBusStopKind, 0, kRGTypeBusRide, stop.strStopName, false));
    }
    // Steps and stops share one key, so they are filed in a single call and drawn as one group.
    fileBubbles(kOverlayBusRoute, bubbles);
}

void RGGraphicDataControl::makeDriveRouteGuidePointData() {
    if (!source_) return;
    OverlayList points;
    // The guide code is turned into the arrow inside the bubble, while the outer icon is the same
    // for all guide points. The data index is the point's place in the source's list.
    for (const RGDriveGuidePoint& point : source_->getDriveRouteDetailInfo())
        points.push_back(stepPoint(points.size(), point.stPos, kOverlayBubbleKind,
                                   makeGuiedIconCodeIndex(point.usGuideCode), kRGTypeDriveGuide, point.acDetailStr));
    fileBubbles(kOverlayDriveGuidePoints, points);
}

void RGGraphicDataControl::makeRouteStartPointGraphicData() {
    if (!source_) return;
    auto start = bubble(source_->getRouteStartPoint(), kStartPinKind, "起点", false);
    start->setOverlayBubbleType(kBubbleTypePlain);
    fileBubbles(kOverlayRouteStart, {start});
}

// Before arrival the destination is a plain pin with a fixed title that cannot be selected. On
// arrival it takes another pin, the destination name of the drive request and both side icons, and
// can be selected. Both forms are filed under the same key.
void RGGraphicDataControl::makeRouteDestPointGraphicData(bool arrival) {
    if (!source_) return;
    const GeoLocation at = source_->getRouteDestPoint();
    auto dest = arrival ? bubble(at, kArrivedDestPinKind, source_->getDriveRouteDestName(), true)
                        : bubble(at, kDestPinKind, "终点", false);
    if (arrival) {
        dest->setBDispLeftIcon(1);
        dest->setILeftIconType(static_cast<int32_t>(kRideBadgeKind));
        dest->setStrLeftIcon("trash.png");
        dest->setBDispRightIcon(1);
        dest->setIRightIconType(static_cast<int32_t>(kWalkBadgeKind));
        dest->setStrRightIcon("button_bleb_right.png");
    }
    dest->setOverlayBubbleType(kBubbleTypePlain);
    dest->setOverlayInfoClass(kDestInfoClass);
    BMKOverlayDelegate& delegate = BMKOverlayDelegate::Instance();
    // The delegate is one shared object that the bubble only points to, so the type set here
    // applies to the delegate as a whole until it is set again.
    delegate.setType(kOverlayPopupRouteDest);
    dest->setPopupDelegate(&delegate);
    fileBubbles(kOverlayRouteDest, {dest});
}

void RGGraphicDataControl::makeRouteArriveDestPointGraphicData() {
    Overlay_CheckMainThread("makeRouteArriveDestPointGraphicData");
    setRouteDispState_state(kOverlayRouteDest, false);
    // Set after the call above, so the flag ends up true whatever that call does with it.
    destDisp_ = true;
    makeRouteDestPointGraphicData(true);
}

void RGGraphicDataControl::deleteGuideNotePopup() {
    BMKPopupOverlay& popup = BMKOverlayMng::Instance().popupOverlay();
    const auto& data = popup.popupData();
    // Only the popup's first item decides, so a popup without data, without items or with a null
    // first item is left alone.
    if (!data || data->arTxtData.empty() || !data->arTxtData.front()) return;
    const TxtGraphicData& item = *data->arTxtData.front();
    const uint32_t kind = item.sGraphicKind;
    // Clearing the data may free the item referred to above, so nothing may read it after this
    // call.
    if (kind == kRideBadgeKind || kind == kWalkBadgeKind || item.sKind == kRGBusStopKind || IsDrivePupop(kind))
        popup.setPopupData(nullptr);
}
