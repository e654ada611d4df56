/*
 * Walks through a route by the index m_iGuidePostion. Each press fetches the steps anew, moves the
 * index, opens the bubble where a position is known, and ends in updataActor, which passes the
 * button word and the enabled states to the hooks of the derived screen. Scale changes reach the
 * same update through doBWGuidePaoPaoShowState. The constructor and destructor count the living
 * screens, so that walk matching ends with the last one.
 */
#include "screens/map/Cell_Map_BW_Base.h"

#include "engine/events/EventIds.h"
#include "engine/geo/GeoRect.h"
#include "guide/server/RGServer.h"
#include "overlay/facade/MapInterface.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UIRoutRGMethod.h"

namespace {

// Walk mode belongs to all such screens together: one replaced by another must not end
// it for the new one.
int g_walkModeHolders = 0;

}  // namespace

Cell_Map_BW_Base::Cell_Map_BW_Base() { ++g_walkModeHolders; }

// When a new screen is built before the old one goes, the count runs 1, 2, 1 and walk mode stays.
// Only reaching 0 switches back to automatic matching.
Cell_Map_BW_Base::~Cell_Map_BW_Base() {
    if (--g_walkModeHolders == 0) UILib_RM::Instance().UILib_MM_SetUFORunningMode(kMatchingAuto);
}

int Cell_Map_BW_Base::walkModeHolders() { return g_walkModeHolders; }

// --- life cycle --------------------------------------------------------------------------

void Cell_Map_BW_Base::viewDidLoad() {
    Cell_MapBase::viewDidLoad();
    UILib_RM::Instance().UILib_MM_SetUFORunningMode(kMatchingWalk);
}

void Cell_Map_BW_Base::initMemberVal() {
    Cell_MapBase::initMemberVal();
    m_isNotShowGiudPaoPao = false;
}

void Cell_Map_BW_Base::bindME() {
    Cell_MapBase::bindME();
    // The call goes to the virtual method, so a derived screen receives the event by overriding
    // it, without subscribing itself.
    SubscribeEvent_usEventID(EVENT_ID_ROUTE_CALC_FINISH, [this](const auto& note) { dealCalcRouteFinish(note); });
}

void Cell_Map_BW_Base::viewWillAppear(bool animated) {
    Cell_MapBase::viewWillAppear(animated);
    // Starting from 0 keeps the bubbles on offer if the call leaves the value unset.
    int32_t scale = 0;
    MapInterface::getScaleLevel_scaleLevel(3, &scale);
    doBWGuidePaoPaoShowState(scale);
}

void Cell_Map_BW_Base::willJustAppear() { loadMainMapInfo(); }

void Cell_Map_BW_Base::fristInCell() {
    Cell_MapBase::fristInCell();
    // Set before drawGuidPoint, so that an override of the hook already finds the starting scale
    // and mode.
    m_iViewScale = kStepScale;
    m_iMapMode = 0;
    drawGuidPoint();
}

void Cell_Map_BW_Base::notFirstInCell() {
    Cell_MapBase::notFirstInCell();
    restoreMapView();
}

void Cell_Map_BW_Base::viewDidAppear(bool animated) {
    Cell_MapBase::viewDidAppear(animated);
    // The rectangle is a one-time request in shared storage. It is overwritten with a default one
    // after use, so that coming back to the screen does not move the map again.
    SrchAreaRect* area = UILib_UIDef::getSrchAreaRect();
    if (!area || !area->isSet) return;
    GeoRect rect;
    rect.setLocationA(GeoLocation(area->minLongitude, area->minLatitude));
    rect.setLocationB(GeoLocation(area->maxLongitude, area->maxLatitude));
    MapInterface::openMapByRect_mapAzimuth_animated(rect, kNorthUp, false);
    *area = SrchAreaRect();
}

void Cell_Map_BW_Base::viewWillDisappear(bool animated) {
    Cell_MapBase::viewWillDisappear(animated);
    // The counterpart of loadMainMapInfo in willJustAppear: what is saved on leaving is what the
    // next appearance loads.
    saveMainMapInfo();
}

// --- the route's steps -------------------------------------------------------------------

bool Cell_Map_BW_Base::isWalkRoute() { return RGServer::getGuideRouteModle() == kModelWalk; }

Cell_Map_BW_Base::RouteSteps Cell_Map_BW_Base::routeSteps() const {
    RouteSteps steps;
    if (isWalkRoute()) {
        if (auto walk = RGServer::getWalkRouteData()) {
            // This shared pointer points at the list but owns the whole record, so the list stays
            // alive as long as the steps do, without a copy.
            steps.list = std::shared_ptr<const std::vector<RouteDetailInfo>>(walk, &walk->walkRouteDetailList);
            steps.count = walk->iChildCnt;
        }
        return steps;
    }
    // Set even when no plan is found; callers then see a bus route with a count of 0 and no list.
    steps.bus = true;
    if (auto plan = RGServer::getBusData(m_iRouteIndex)) {
        steps.list = std::shared_ptr<const std::vector<RouteDetailInfo>>(plan, &plan->routeAllDetailInfos);
        steps.count = plan->iChildCnt;
    }
    return steps;
}

// Checks the index against both the stated count and the real list size, as the two come from
// separate fields. With a count of 5 and 3 entries, index 3 gives no position.
std::optional<GeoLocation> Cell_Map_BW_Base::stepPosition(const RouteSteps& steps, int index) {
    if (!steps.list || index < 0 || index >= steps.count || static_cast<size_t>(index) >= steps.list->size())
        return std::nullopt;
    return (*steps.list)[static_cast<size_t>(index)].routePos;
}

void Cell_Map_BW_Base::showStepBubble(int overlayType, int step, const GeoLocation& at, bool animated) {
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(overlayType, at, animated,
                                                                               kStepScale, step);
}

void Cell_Map_BW_Base::showStep(const RouteSteps& steps) {
    // A step without a position opens no bubble, but the index has already moved and the buttons
    // still follow it.
    if (auto at = stepPosition(steps, m_iGuidePostion))
        showStepBubble(steps.bus ? kOverlayBus : kOverlayWalk, m_iGuidePostion, *at, true);
}

// --- stepping ----------------------------------------------------------------------------

void Cell_Map_BW_Base::doNextBtn() {
    const RouteSteps steps = routeSteps();
    // Drops the chosen bus stop even when there is no further step to go to.
    if (steps.bus) RGServer::setCurBusStopSelectIndex(-1);
    // With 5 steps the index stops at 4. The second test is needed for an empty route, where count
    // - 1 is -1 and never equals index 0.
    if (m_iGuidePostion == steps.count - 1 || steps.count < 1) return;
    ++m_iGuidePostion;
    showStep(steps);
    updataActor();
}

void Cell_Map_BW_Base::doLastBtn() {
    // At the first step nothing happens at all, so a chosen bus stop stays chosen, unlike in
    // doNextBtn.
    if (m_iGuidePostion == 0) return;
    const RouteSteps steps = routeSteps();
    if (steps.bus) RGServer::setCurBusStopSelectIndex(-1);
    if (steps.count < 1) return;
    --m_iGuidePostion;
    showStep(steps);
    updataActor();
}

void Cell_Map_BW_Base::updataActor() {
    updataActorIsShow(getFUState());
    updataActorContain();
}

int Cell_Map_BW_Base::getFUState() {
    // The simple map hides every route button; otherwise the word is 0x3E, all five bits together.
    m_iActorState = m_bIsSimple ? 0 : kShowAll;
    return m_iActorState;
}

void Cell_Map_BW_Base::updataActorContain() {
    const int p = m_iGuidePostion;
    int n = 0;
    if (isWalkRoute()) {
        n = RGServer::getWalkDetailCnt();
    } else if (auto plan = RGServer::getBusData(m_iRouteIndex)) {
        n = plan->iChildCnt;
    }
    // Beyond the bubble scale both directions are disabled, whatever the step.
    if (m_isNotShowGiudPaoPao) {
        setPreEnable(false);
        setNextEnable(false);
        return;
    }
    if (p >= 1 && p < n - 1) {
        setPreEnable(true);
        setNextEnable(true);
        return;
    }
    // The two tests below can both hold. With one step, index 0 is first and last, so both buttons
    // end up disabled; with two, index 0 leaves only next enabled and index 1 only previous.
    if (p == 0) {
        setPreEnable(false);
        if (n >= 2) setNextEnable(true);
    }
    if (p == n - 1) {
        setNextEnable(false);
        if (n >= 2) setPreEnable(true);
    }
}

void Cell_Map_BW_Base::doBWGuidePaoPaoShowState(int32_t scale) {
    // A scale of exactly 500 still offers the bubbles; 501 does not.
    m_isNotShowGiudPaoPao = scale > kBubbleScaleLimit;
    updataActor();
}

void Cell_Map_BW_Base::sdkMapScalChange(int32_t scale) { doBWGuidePaoPaoShowState(scale); }

void Cell_Map_BW_Base::doClearRouteBtn() {
    UILib_UIDef::clearBusWalkInfo();
    UICalcMethod::Instance().releaseEndPointInfo();
    UILib_UIDef::setAllStateNone();
    UIRoutRGMethod::Instance().clearBusDetailData();
}
