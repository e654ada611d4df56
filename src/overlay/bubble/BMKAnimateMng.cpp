/*
 * Decides when and where a bubble is shown while the map moves to its subject. A tap, a lookup or
 * a long press first stores the subject and its kind, and usually starts a scroll; the map's hooks
 * then call paopaoAnimating during the move and paopaoAnimateFinish at its end, which picks the
 * delegate call by that kind. The delegate does the drawing, and without one nothing is shown. A
 * small description of the subject is kept apart from it, so the bubble can be placed again after
 * the subject itself is dropped; deleteAnimate clears both.
 */
#include "overlay/bubble/BMKAnimateMng.h"

#include <algorithm>
#include <cmath>

#include "map/control/BMKMapControl.h"
#include "map/grid/ViewLibrary.h"
#include "overlay/bubble/Actor_HubbleBase.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayType.h"
#include "platform/ui/Application.h"

using namespace pellox;

namespace {

// A bubble that moves less than this many points on both axes is not moved.
constexpr double kStillPoints = 0.1;

bool samePlace(ui::Point a, ui::Point b) {
    // Both axes must be still: from (100, 200) a step to (100.05, 200.08) counts as the same
    // place, one to (100.05, 200.2) does not.
    return std::fabs(a.x - b.x) < kStillPoints && std::fabs(a.y - b.y) < kStillPoints;
}

// Whether another overlay of the key's group on the same point is drawn above it.
bool coveredAtItsPoint(const BMKOverlayMng& overlays, int32_t key, const std::shared_ptr<BMKOverlayBase>& overlay) {
    const OverlayList* group = overlays.getBubbleOverlayData(key);
    if (!group) return false;
    const auto at = std::find(group->begin(), group->end(), overlay);
    if (at == group->end()) return false;
    const GeoLocation point = overlay->coor();
    // The search starts behind the overlay itself, because later entries are drawn above earlier
    // ones. In a group A, B, C where A and C share a point, A is covered and C is not. Null
    // entries are skipped.
    return std::any_of(std::next(at), group->end(), [&](const auto& other) { return other && other->coor() == point; });
}

}  // namespace

// --- screen points ----------------------------------------------------------------------

ui::Point BMKAnimateDataMng::accountCenterPoint() {
    return Actor_HubbleBase::accountCenterPoint();
}

// The input is an offset from the map's centre in device pixels with y pointing up, hence the
// division by the scale and the minus sign. Fractions are cut off first. In portrait on the tall
// screen at scale 2, (31.7, 40.2) becomes (31, 40) and then (175.5, 254).
ui::Point BMKAnimateDataMng::screenPointOfPixels(GeoPoint pixels) {
    const double s = ui::Screen::scale();
    const double X = std::trunc(pixels.fX), Y = std::trunc(pixels.fY);
    const ui::Point centre = accountCenterPoint();
    if (ui::isLandscape(ui::Application::shared().statusBarOrientation()))
        return {centre.x + X / s, centre.y - Y / s};
    // Portrait and any other orientation: the portrait centres.
    const bool tall = ui::Screen::currentModeSize().height == 1136;
    return {160 + X / s, (tall ? 274 : 230) - Y / s};
}

ui::Point BMKAnimateDataMng::screenPointOfCoordinate(const GeoLocation& coordinate) {
    return screenPointOfPixels(MapInterface::convertPointFromCoordinate(coordinate));
}

// The point is worked out from the centre of the map area, not from the overlay's coordinate, so
// it is right only once the map is centred on the overlay. The bubble is lifted by a quarter of
// the icon's height for position 4 and by three quarters for position 2: an icon 80 pixels high at
// scale 2 gives 10 or 30 points. Other positions give (0, 0).
ui::Point BMKAnimateDataMng::getBubbleCoordinate(const BMKOverlayBase& overlay) {
    const int position = overlay.overlayBubblePosition();
    if (position != 4 && position != 2) return {0, 0};
    const ui::Point centre = accountCenterPoint();
    const double h = ViewLibrary::GetBitmap(overlay.ulIconKind()).pixelHeight();
    const double e = position == 4 ? h / 4 : 3 * h / 4;
    return {centre.x, centre.y - e / ui::Screen::scale()};
}

ui::Point BMKAnimateDataMng::getLongPressBubbleCoordinate(const BMKOverlayBase&) {
    // The overlay is not looked at, since the long-press result is scrolled to the centre.
    return accountCenterPoint();
}

// --- the manager ------------------------------------------------------------------------

BMKAnimateMng& BMKAnimateMng::Instance() {
    // The instance is never deleted, so the pointer that the constructor hands to the overlay
    // manager stays valid.
    static BMKAnimateMng* instance = new BMKAnimateMng();
    return *instance;
}

BMKAnimateMng::BMKAnimateMng() {
    // This runs while the static in Instance() is still being initialised, so nothing called from
    // here may ask for Instance() again.
    BMKOverlayMng::Instance().setOverlayMngDelegate(this);
}

void BMKAnimateMng::saveBaseInfo(const BMKOverlayBase& subject, size_t hits) {
    // A new object takes only what placing and styling a bubble needs, without coordinate or
    // title. It outlives animateData_, which is dropped once the bubble is shown. With more than
    // one hit the list type replaces the type of the first overlay.
    auto info = std::make_shared<BMKOverlayBase>();
    info->setUlIconKind(subject.ulIconKind());
    info->setOverlayBubblePosition(subject.overlayBubblePosition());
    info->setOverlayBubbleType(hits > 1 ? kBubbleList : subject.overlayBubbleType());
    info->setOverlayInfoClass(subject.overlayInfoClass());
    animateInfo_ = std::move(info);
}

void BMKAnimateMng::selectOverlayData_data(int32_t key, const OverlayList& overlays) {
    // An unusable selection leaves the previous subject untouched.
    if (overlays.empty() || !overlays.front()) return;
    srcOverlayDatas = overlays;
    animateData_ = overlays.front();
    animateType_ = kAnimateOverlay;
    saveBaseInfo(*animateData_, overlays.size());
    iOverlayKey = key;
    // No bubble is requested here: the end of the scroll brings it, through paopaoAnimateFinish.
    scrollMap_overlayGeo_mapScale(true, animateData_->coor(), -1);
}

void BMKAnimateMng::selectPoiData(const std::shared_ptr<BMKOverlayBase>& overlay) {
    // A null overlay still replaces the subject, which leaves nothing to show and no reason to
    // scroll.
    setAnimateDatabyPOIData(overlay);
    if (animateData_) scrollMap_overlayGeo_mapScale(true, animateData_->coor(), -1);
}

void BMKAnimateMng::deleteAnimateByScale(int32_t key) {
    // A bubble that belongs to another key stays open.
    if (key == iOverlayKey) deleteAnimate();
}

void BMKAnimateMng::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(int32_t type,
                                                                                  const GeoLocation& coordinate,
                                                                                  bool animated, int32_t scale,
                                                                                  int32_t step) {
    // The reset comes first because it also clears the key and the subject that the next lines
    // set.
    deleteAnimate();
    iOverlayKey = type;
    BMKOverlayMng& overlays = BMKOverlayMng::Instance();
    setAnimateDataByOverlay(overlays.getOverlayByOverlayGeo_overlayGeo(type, coordinate, step));
    // Without a matching overlay, or with a negative step, the highlight is requested by
    // coordinate. An overlay that was found needs it only when another one on the same point hides
    // it. The map scrolls in every case.
    if (step < 0 || !animateData_) {
        MapInterface::highLightedDispOverlay_overlayGeo(type, coordinate);
    } else if (coveredAtItsPoint(overlays, type, animateData_)) {
        overlays.highlightedDisp_overlayType(animateData_, type);
    }
    scrollMap_overlayGeo_mapScale(animated, coordinate, scale);
}

void BMKAnimateMng::setAnimateDataByOverlayGeo_overlayGeo(int32_t type, const GeoLocation& coordinate) {
    setAnimateDataByOverlay(BMKOverlayMng::Instance().getOverlayByOverlayGeo_overlayGeo(type, coordinate));
}

void BMKAnimateMng::setAnimateDataByOverlay(const std::shared_ptr<BMKOverlayBase>& overlay) {
    animateData_ = overlay;
    animateType_ = kAnimateOverlay;
    // With null the subject is cleared, but animateInfo_ keeps the previous description. The two
    // setters below work the same way and differ only in the kind they store.
    if (overlay) saveBaseInfo(*overlay, 1);
}

void BMKAnimateMng::setAnimateDatabyPOIData(const std::shared_ptr<BMKOverlayBase>& label) {
    animateData_ = label;
    animateType_ = kAnimateLabel;
    if (label) saveBaseInfo(*label, 1);
}

void BMKAnimateMng::setAnimateDataByLongPressSrc(const std::shared_ptr<BMKOverlayBase>& overlay) {
    animateData_ = overlay;
    animateType_ = kAnimateLongPress;
    if (overlay) saveBaseInfo(*overlay, 1);
}

void BMKAnimateMng::scrollMap_overlayGeo_mapScale(bool animated, const GeoLocation& coordinate, int32_t scale) {
    // The scale is used only without animation; an animated scroll passes on just the coordinate.
    if (animated) {
        MapInterface::scrollViewToPos(coordinate);
    } else {
        MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(coordinate, scale, -1, false);
    }
}

void BMKAnimateMng::deleteAnimate() {
    animateData_.reset();
    animateInfo_.reset();
    srcOverlayDatas.clear();
    bDispUFOOverlay = false;
    iOverlayKey = -1;
    // The delegate is told last, when the state is already empty, so a new subject it sets during
    // the call is not wiped.
    if (paopaoDelegte) paopaoDelegte->deletePaopaoAnimate();
}

void BMKAnimateMng::paopaoAnimating() {
    if (!animateData_) return;
    const GeoLocation at = animateData_->coor();
    // A subject still at the default coordinate is taken as having no place.
    if (at == GeoLocation()) return;
    const ui::Point p = BMKAnimateDataMng::screenPointOfCoordinate(at);
    // The comparison is with the point last reported, not the last one computed, so slow movement
    // adds up: two steps of 0.06 make 0.12 and are reported.
    if (samePlace(p, _point)) return;
    // Only a long-press bubble follows the map while it moves; the other kinds wait for the end.
    if (animateType_ != kAnimateLongPress) return;
    if (paopaoDelegte)
        paopaoDelegte->paopaoShow_overlayBubbleType_overlayInfoClass(p, animateData_->overlayBubbleType(),
                                                                     animateData_->overlayInfoClass());
    _point = p;
}

void BMKAnimateMng::paopaoAnimateFinish() {
    if (!animateData_) return;
    if (animateType_ == kAnimateOverlay && iOverlayKey == kOverlayOwnPosition) {
        showUFO();
    } else if (animateType_ == kAnimateLongPress) {
        if (paopaoDelegte)
            paopaoDelegte->paopaoShow_overlayBubbleType_overlayInfoClass(
                BMKAnimateDataMng::screenPointOfCoordinate(animateData_->coor()), animateData_->overlayBubbleType(),
                animateData_->overlayInfoClass());
        // Forgetting the reported point lets the next move report its first step, even one that
        // ends where this one did, unless it lies next to (0, 0).
        _point = {0, 0};
    } else if (animateType_ == kAnimateLabel) {
        // The label is shown once: with the subject cleared, the next finish returns early. The
        // local copy keeps the label alive for the call, and clearing first means a subject set by
        // the delegate survives.
        const std::shared_ptr<BMKOverlayBase> label = animateData_;
        animateData_.reset();
        if (paopaoDelegte)
            paopaoDelegte->paopaoTapPOISucess_animateData(BMKAnimateDataMng::getBubbleCoordinate(*label), label);
    } else {
        showOverlay();
    }
}

// The subject is kept, so each finished move places the bubble again, at the location from
// getUFOUserLocation rather than the stored coordinate. The overlay data goes out only the first
// time, until deleteAnimate clears the flag.
void BMKAnimateMng::showUFO() {
    if (!animateInfo_) return;
    if (paopaoDelegte)
        paopaoDelegte->paopaoShow_overlayBubbleType_overlayInfoClass(
            BMKAnimateDataMng::screenPointOfCoordinate(MapInterface::getUFOUserLocation()),
            animateInfo_->overlayBubbleType(), animateInfo_->overlayInfoClass());
    if (!bDispUFOOverlay) {
        showPaoPao();
        bDispUFOOverlay = true;
    }
}

void BMKAnimateMng::showOverlay() {
    showPaoPao();
    // The subject goes once it is shown, so later map moves do not open the bubble again.
    // animateInfo_ stays for fressPaopao.
    srcOverlayDatas.clear();
    animateData_.reset();
}

void BMKAnimateMng::showPaoPao() {
    // The list is a copy, because the delegate may cause deleteAnimate during the call and that
    // clears srcOverlayDatas. A single subject is wrapped into a list of one, and the first entry
    // decides the place.
    const OverlayList list = srcOverlayDatas.empty() ? OverlayList{animateData_} : srcOverlayDatas;
    if (!list.front() || !paopaoDelegte) return;
    paopaoDelegte->paopaoSrcShow_datas(BMKAnimateDataMng::getBubbleCoordinate(*list.front()), list);
}

void BMKAnimateMng::fressPaopao() {
    // Only the kept description is needed, so this works after showOverlay has dropped the subject
    // and does nothing after deleteAnimate.
    if (!animateInfo_ || !paopaoDelegte) return;
    paopaoDelegte->paopaoShow_overlayBubbleType_overlayInfoClass(BMKAnimateDataMng::getBubbleCoordinate(*animateInfo_),
                                                                 animateInfo_->overlayBubbleType(),
                                                                 animateInfo_->overlayInfoClass());
}

void BMKAnimateMng::paopaoLongPress(ui::Point point) {
    if (paopaoDelegte) paopaoDelegte->paopaolongPressage(point);
}

void BMKAnimateMng::longPressOverlaySuccess(const std::shared_ptr<BMKOverlayBase>& result) {
    // Without a result the provisional pin remains the subject.
    if (!result) return;
    // The result replaces the provisional pin before the scroll starts, so the hooks called during
    // the move already work with its coordinate.
    setAnimateDataByLongPressSrc(result);
    scrollMap_overlayGeo_mapScale(true, result->coor(), -1);
    if (paopaoDelegte)
        paopaoDelegte->paopaolongPressageSucess_animateData(BMKAnimateDataMng::getLongPressBubbleCoordinate(*result),
                                                            result);
}

// --- the map's hooks ------------------------------------------------------------------

void BubbleMng_Attach(BMKMapControl& control) {
    // Made now, so that it is the overlay manager's delegate before the first tap.
    BMKAnimateMng::Instance();
    MapControlHooks& hooks = control.hooks();
    // The hooks capture nothing and look up the instance on each call, so they hold no pointer
    // that could go stale.
    hooks.closeBubble = [] { BMKAnimateMng::Instance().deleteAnimate(); };
    // True arrives while the map moves and false when it has stopped; the bubble of an overlay or
    // a label depends on that last call.
    hooks.bubbleFollowMove = [](bool moving) {
        if (moving) {
            BMKAnimateMng::Instance().paopaoAnimating();
        } else {
            BMKAnimateMng::Instance().paopaoAnimateFinish();
        }
    };
    hooks.bubbleLongPress = [](GeoPoint viewPoint) {
        BMKAnimateMng::Instance().paopaoLongPress(ui::Point{viewPoint.fX, viewPoint.fY});
    };
    // The provisional subject of the long-press lookup: the pin with the usual buttons.
    hooks.showLongPressPin = [](const GeoLocation& at) {
        // The pin becomes a long-press subject without a scroll, so its bubble follows the map
        // until a result takes its place.
        auto pin = std::make_shared<BMKOverlayBase>();
        pin->setCoor(at);
        pin->setOverlayBubbleType(kBubblePin);
        pin->setStrLeftIcon(kBubbleLeftButtonImage);
        pin->setStrRightIcon(kBubbleRightButtonImage);
        BMKAnimateMng::Instance().setAnimateDataByLongPressSrc(pin);
    };
    hooks.refreshBubble = [] { BMKAnimateMng::Instance().fressPaopao(); };
    // The lookup's result reaches longPressOverlaySuccess through showLongPressResult,
    // which the long-press lookup sets when it is attached.
}

void BubbleMng_Detach(BMKMapControl& control) {
    // These are the five hooks that attaching sets, so a hook added there must be cleared here
    // too. The manager itself lives on and remains the overlay manager's delegate.
    MapControlHooks& hooks = control.hooks();
    hooks.closeBubble = nullptr;
    hooks.bubbleFollowMove = nullptr;
    hooks.bubbleLongPress = nullptr;
    hooks.showLongPressPin = nullptr;
    hooks.refreshBubble = nullptr;
}
