/*
 * Turns the vehicle's matched place on the route into prompts, enlarged maps, warning icons and
 * panel entries, one step per RouteGuideProc call. A step first moves the current guide point on
 * and works out the rest of the route; then each of four windows follows that point, makes its
 * items once and hands them to its timing code. The windows share two templates and differ only in
 * the data they look for and in how they drop passed items. They live from step to step until
 * ResetRouteGuideInfo clears them. Nothing here takes a lock, so steps and resets must not
 * overlap.
 */
#include "guide/guidance/RouteGuide.h"

#include <algorithm>
#include <optional>

#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/SendEvent.h"
#include "guide/guidance/GuideControl.h"
#include "guide/guidance/RouteMatch.h"
#include "guide/mapitems/GuideMapItems.h"
#include "guide/mapitems/JunctionViewTiming.h"
#include "guide/panel/SimpleGuideTiming.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/voice/VoiceGuideTiming.h"

namespace {

void sendGuideEvent(uint16_t id) {
    RGDelegate::Instance().sendEventMessage_type(id, kEventKindGuide);
}

bool listed(const std::vector<uint32_t>& list, uint32_t index) {
    return std::find(list.begin(), list.end(), index) != list.end();
}

// The subtraction is done in 64 bits and the result is signed, because a passed point has a
// negative rest: a point at 1000 m with the vehicle at 1200 m gives -200. The cancel distances are
// compared with such values.
int32_t restOf(uint32_t toStart, const VehicleOnRoutePos& place) {
    return static_cast<int32_t>(static_cast<int64_t>(toStart) - place.ulDist);
}

VehicleOnRoutePos vehiclePlace() {
    return RouteMatch::Instance().getVehicleOnRoutePos();
}

// The window update shared by the four windows: follow the current guide point, open
// when it (or a related point) has the window's data, and refresh the rest distance.
// `dropPassed` drops items once the vehicle passed a point; `opened` prepares a window
// that was just opened.
template <class Window, class HasData, class DropPassed, class Opened>
bool updateWindow(Window& window, bool& makeFlag, DriveRouteControl& control, HasData hasData, DropPassed dropPassed,
                  Opened opened) {
    // Without a current guide point the whole window is emptied, so no item outlives the guide
    // points it came from.
    const std::optional<routeGuideInfo> current = control.GetCurRouteGuidePosInfo(kUseKindAll);
    if (!current) {
        window = Window();
        return false;
    }
    if (window.bValid) {
        // The window only moves forward. Clearing makeFlag makes the next makeWindowItems call add
        // the new point's items to those that dropPassed kept, and related points already passed
        // leave indexList because they cannot come up again.
        if (window.curGuideInfo.ulIndex < current->ulIndex) {
            window.curGuideInfo = *current;
            makeFlag = false;
            dropPassed(current->ulIndex);
            std::erase_if(window.indexList, [&](uint32_t index) { return index < current->ulIndex; });
        }
    } else {
        // A closed window starts from defaults on each step until there is something to follow. It
        // opens for the current point even when only a related point has the data, so that the
        // related point's items are made early.
        window = Window();
        if (!hasData(*current)) {
            bool related = false;
            for (const uint32_t index : current->arRelevancePosIndex) {
                // A related point that cannot be found is passed over here; makeWindowItems is
                // stricter and fails the step for it.
                const std::shared_ptr<const routeGuideInfo> point = control.GetRouteGuideOnePosByUserKind_guideIndex_useKind(
                    DriveRouteControl::kCurrentRouteKey, static_cast<int>(index), kUseKindAll);
                if (point && hasData(*point)) {
                    related = true;
                    break;
                }
            }
            if (!related) return false;
        }
        window.curGuideInfo = *current;
        window.bValid = true;
        makeFlag = false;
        opened();
    }
    // The move or opening above stands even when the vehicle has no valid place; only the rest
    // distance and the work that depends on it wait for a later step.
    const VehicleOnRoutePos place = vehiclePlace();
    if (!place.bVaildFlag) return false;
    window.lRestDist = restOf(window.curGuideInfo.ulToRouteStartDist, place);
    return true;
}

// The item making shared by the four windows. `makeFor(point, isCurrent)` makes the
// point's items and answers false when its payload is missing in a way that fails the
// step.
template <class Window, class HasData, class MakeFor>
bool makeWindowItems(Window& window, bool& makeFlag, DriveRouteControl& control, HasData hasData, MakeFor makeFor) {
    // Items are made once per guide point. The caller sets the flag after success, so a failed
    // making is tried again.
    if (makeFlag) return true;
    const routeGuideInfo& current = window.curGuideInfo;
    // A point taken earlier as a related one is skipped when it becomes current. For example,
    // point 4 with related point 5 makes the items of both and lists 5; when 5 becomes current it
    // is still listed, so its items are not made twice, and only its own related points are added.
    if (hasData(current) && !listed(window.indexList, current.ulIndex) && !makeFor(current, true)) return false;
    for (const uint32_t index : current.arRelevancePosIndex) {
        const std::shared_ptr<const routeGuideInfo> point = control.GetRouteGuideOnePosByUserKind_guideIndex_useKind(
            DriveRouteControl::kCurrentRouteKey, static_cast<int>(index), kUseKindAll);
        if (!point) return false;
        if (!hasData(*point) || listed(window.indexList, index)) continue;
        if (!makeFor(*point, false)) return false;
        // Listed only after its items were made, so a related point that failed stays open for the
        // next try.
        window.indexList.push_back(index);
    }
    return true;
}

bool hasVoice(const routeGuideInfo& point) {
    return (point.usMark & kGuideMarkVoice) != 0;
}
bool hasBroadenMap(const routeGuideInfo& point) {
    return (point.usMark & kGuideMarkBroadenMap) != 0;
}
bool hasWarnIcons(const routeGuideInfo& point) {
    return point.iWarnIconPosCnt > 0;
}
bool hasSimpleGuide(const routeGuideInfo& point) {
    return (point.usMark & kGuideMarkSimpleGuide) != 0;
}

// An item of the point: its guide-point index and its distance from the route start.
template <class Item>
Item itemOf(const routeGuideInfo& point) {
    Item item;
    item.ulIndex = point.ulIndex;
    item.ulToStartDist = point.ulToRouteStartDist;
    item.iStatus = 0;
    return item;
}

}  // namespace

RouteGuide& RouteGuide::Instance() {
    static RouteGuide guide;
    return guide;
}

RouteGuide::RouteGuide() : m_pDataRouteHandle(DriveRouteControl::Instance()) {}

// Sorts a panel code into one of the six panel kinds. Both ends of the range 231 to 246 count as
// speed limits; a code not named here, such as 230 or 249, falls to the manoeuvre kind.
int RouteGuide::MakeSimpleGuideTypeByCode(int code) {
    switch (code) {
        case 253:
            return kPanelExit;
        case 254:
            return kPanelServiceArea;
        case 247:
            return kPanelSecondExit;
        case 248:
            return kPanelSecondServiceArea;
        default:
            return code >= 231 && code <= 246 ? kPanelSpeedLimit : kPanelManoeuvre;
    }
}

// Runs one guidance step. The status is read once so that all parts judge the same one, and each
// part does nothing unless it is kOnRoute, which leaves the windows as they were while the vehicle
// is off the route. The guide point must be moved on first, because the windows read it to decide
// what has been passed.
int RouteGuide::RouteGuideProc(const UFOInfo& ufo) {
    const int status = RouteMatch::Instance().getMatchStatus();
    UpdateGuidePosPassFlag(status);
    UpdateRouteRestInfo(status);
    WarnIconGuide(status);
    VoiceGuide_UFOInf(status, ufo);
    BroadenMapGuide(status);
    SimpleGuide(status);
    return 1;
}

void RouteGuide::UpdateGuidePosPassFlag(int status) {
    if (status != RouteMatch::kOnRoute) return;
    const VehicleOnRoutePos place = vehiclePlace();
    if (!place.bVaildFlag) return;
    // The index is read before and after the update, since an update may succeed without reaching
    // another point, and the bubble should be told only of a real change.
    const int before = m_pDataRouteHandle.GetCurGuidePosIndex(kUseKindAll);
    if (!m_pDataRouteHandle.UpdateCurGuidePosInfo(place.ulDist)) return;
    const int after = m_pDataRouteHandle.GetCurGuidePosIndex(kUseKindAll);
    // The guide-point bubble follows the next point.
    if (after != -1 && after != before) SendEvent::sendEventMassage_data(kUIEventGuidePointBubbleOn, nullptr);
}

void RouteGuide::UpdateRouteRestInfo(int status) {
    if (status != RouteMatch::kOnRoute) return;
    const VehicleOnRoutePos place = vehiclePlace();
    const std::shared_ptr<DriveDataRoute> route = m_pDataRouteHandle.getRouteData();
    if (!place.bVaildFlag || !route) return;
    const allRouteInfo& summary = route->m_AllRouteInfo;
    // Held at 0 once the vehicle's distance passes the route's total, where the unsigned
    // subtraction would wrap.
    const uint32_t restDist = summary.ulTotalLen > place.ulDist ? summary.ulTotalLen - place.ulDist : 0;
    const uint32_t l = place.routeIDInfo.ulGlinkIndex;
    const routeLinkInfo* link = route->m_RouteLinkInfoList.at(l);
    if (!link) return;
    // The link's time and distance from the start are counted to its far end, so this is the time
    // left after the link; the unfinished part of the link is added below.
    int64_t restTime = static_cast<int64_t>(summary.ulCostTime) - link->ulToRouteStartTime;
    if (link->ulLength != 0) {
        const routeLinkInfo* previous = l > 0 ? route->m_RouteLinkInfoList.at(l - 1) : nullptr;
        const uint32_t ownTime = link->ulToRouteStartTime - (previous ? previous->ulToRouteStartTime : 0);
        const uint32_t metresLeft = link->ulToRouteStartDist > place.ulDist ? link->ulToRouteStartDist - place.ulDist : 0;
        // The link's own time is shared out by the metres left on it. With a route of 600 s, link
        // ends at 100 s and 160 s, a length of 300 m and 100 m still to go, the rest is 440 + 100
        // * 60 / 300 = 460 s. The product is taken in 64 bits so that it cannot overflow.
        restTime += static_cast<int64_t>(static_cast<uint64_t>(metresLeft) * ownTime / link->ulLength);
    }
    // A link time beyond the route's total would give a negative rest, which would turn into a
    // huge unsigned number.
    if (restTime < 0) restTime = 1;
    RouteRestInfo rest;
    rest.stDest.ulRestDist = restDist;
    rest.stDest.ulRestTime = static_cast<uint32_t>(std::min<int64_t>(restTime, UINT32_MAX));
    rest.stDest.bValidFlag = true;
    // Stored on every step that gets this far, even when no event follows, so a reader who asks
    // unprompted gets the latest values.
    m_pDataRouteHandle.setRouteRestInfo(rest);
    // The screens read the rest when an event tells them: one goes out whenever the shown
    // distance or the whole minutes change, as the car moves.
    const RestShown now{rest.stDest.ulRestDist, rest.stDest.ulRestTime};
    // The comparison is with the values last announced, not those of the previous step, so small
    // changes add up until one shows. A rest time going from 120 s to 119 s changes the whole
    // minutes from 2 to 1 and sends the event.
    if (m_restShown && !SimpleGuideTiming::IsDistanceTextChanged(m_restShown->dist, now.dist) &&
        m_restShown->time / 60 == now.time / 60)
        return;
    m_restShown = now;
    sendGuideEvent(kRGEventGuideUpdate);
}

// --- voice window ---

bool RouteGuide::UpdateVoice() {
    GuidePosVoiceInfo& w = m_guidePosVoiceInfo;
    return updateWindow(
        w, w.bMakeVoice, m_pDataRouteHandle, hasVoice,
        [&](uint32_t index) {
            // A spoken prompt stays so that it can still be cancelled.
            std::erase_if(w.guideVoiceList, [&](const GuideVoice& v) { return v.iStatus != 1 && v.ulIndex < index; });
            w.lCurGuideTiming = -1;
        },
        [] {});
}

bool RouteGuide::MakeVoice() {
    GuidePosVoiceInfo& w = m_guidePosVoiceInfo;
    const VehicleOnRoutePos place = vehiclePlace();
    const bool made = makeWindowItems(w, w.bMakeVoice, m_pDataRouteHandle, hasVoice,
                                      [&](const routeGuideInfo& point, bool isCurrent) {
                                          const auto prompts = m_pDataRouteHandle.GetVoiceGuideInfo(static_cast<int>(point.ulIndex));
                                          // A current point without prompts counts as made with no
                                          // items, while a related point without them fails the
                                          // step and leaves bMakeVoice false. The enlarged-map and
                                          // panel windows follow the same rule.
                                          if (!prompts) return isCurrent;
                                          for (const voiceInfo& prompt : *prompts) {
                                              GuideVoice item = itemOf<GuideVoice>(point);
                                              item.ulRestDist = static_cast<uint32_t>(restOf(point.ulToRouteStartDist, place));
                                              item.voiceData = prompt;
                                              w.guideVoiceList.push_back(std::move(item));
                                          }
                                          return true;
                                      });
    if (!made) return false;
    // Unlike the other three windows, an empty list is accepted here as made.
    w.bMakeVoice = true;
    return true;
}

void RouteGuide::VoiceGuide_UFOInf(int status, const UFOInfo& ufo) {
    if (status != RouteMatch::kOnRoute) return;
    if (!UpdateVoice() || !MakeVoice()) return;
    const VehicleOnRoutePos place = vehiclePlace();
    // The prompts are timed with the vehicle's speed and road kind as well as its distance, which
    // is why this part alone needs the UFOInfo.
    VoiceGuideTiming::JudgeVoiceGuideTiming(m_guidePosVoiceInfo.guideVoiceList, m_guidePosVoiceInfo.lCurGuideTiming,
                                            place.bVaildFlag, {place.ulDist, ufo.sUFOSpeed, ufo.iRoadKind});
}

// --- enlarged-map window ---

bool RouteGuide::UpdateBroadenMap() {
    GuideMagMapInfo& w = m_guidePosMagMapInfo;
    return updateWindow(
        w, w.bMake, m_pDataRouteHandle, hasBroadenMap,
        [&](uint32_t index) {
            // Passed maps go, except one on display whose stored rest distance has not yet fallen
            // below its cancel distance. With a cancel distance of -30, a shown map at -10 stays
            // and one at -40 goes. The view is closed once, after the list is settled, if a shown
            // map was among those dropped.
            bool shownDropped = false;
            std::erase_if(w.broadenMapInfoList, [&](const BroadenMapGuidePos& m) {
                if (m.ulIndex >= index) return false;
                const bool shown = m.iStatus == 1 || m.iStatus == 5;
                if (shown && m.lRestDist >= m.broadenMapPos.iCancelDist) return false;
                shownDropped = shownDropped || shown;
                return true;
            });
            if (shownDropped) CloseBroadenMapView(GuideControl::Instance());
        },
        [] {});
}

bool RouteGuide::MakeBroadenMap() {
    GuideMagMapInfo& w = m_guidePosMagMapInfo;
    const VehicleOnRoutePos place = vehiclePlace();
    const bool made = makeWindowItems(w, w.bMake, m_pDataRouteHandle, hasBroadenMap,
                                      [&](const routeGuideInfo& point, bool isCurrent) {
                                          const auto map = m_pDataRouteHandle.GetBroadenMapInfo(static_cast<int>(point.ulIndex));
                                          if (!map) return isCurrent;
                                          BroadenMapGuidePos item = itemOf<BroadenMapGuidePos>(point);
                                          item.lRestDist = restOf(point.ulToRouteStartDist, place);
                                          item.broadenMapPos = *map;
                                          w.broadenMapInfoList.push_back(std::move(item));
                                          return true;
                                      });
    // With no map made, bMake stays false, so the making is tried again on the next step and the
    // timing code is not run on an empty list.
    if (!made || w.broadenMapInfoList.empty()) return false;
    w.bMake = true;
    return true;
}

void RouteGuide::BroadenMapGuide(int status) {
    if (status != RouteMatch::kOnRoute) return;
    if (!UpdateBroadenMap() || !MakeBroadenMap()) return;
    const VehicleOnRoutePos place = vehiclePlace();
    JudgeBroadenMapGuideTiming(m_guidePosMagMapInfo.broadenMapInfoList, place.bVaildFlag, place.ulDist,
                               GuideControl::Instance());
}

// --- warning-icon window ---

bool RouteGuide::UpdateWarnIcon() {
    GuideWarIconInfo& w = m_warnIconInfo;
    return updateWindow(
        w, w.bMake, m_pDataRouteHandle, hasWarnIcons,
        [&](uint32_t index) {
            // Passed icons follow the same keep-until-cancelled rule as the enlarged maps, but
            // here the shown ones are counted, because several can be on the map at once.
            int shownDropped = 0;
            std::erase_if(w.warnIconGuideList, [&](const warnIcon& icon) {
                if (icon.ulIndex >= index) return false;
                const bool shown = icon.iStatus == 1;
                if (shown && icon.lRestDist >= icon.warnIconPosInfo.iCancelDist) return false;
                if (shown) ++shownDropped;
                return true;
            });
            // The call does not say which icon to remove, it takes off the first, so it has to run
            // once for every shown icon dropped from the list.
            for (int i = 0; i < shownDropped; ++i) GuideMapItems::Instance().takeOffFirstGuideEEye();
        },
        [] {});
}

bool RouteGuide::MakeWarnIcon() {
    GuideWarIconInfo& w = m_warnIconInfo;
    const VehicleOnRoutePos place = vehiclePlace();
    const bool made = makeWindowItems(w, w.bMake, m_pDataRouteHandle, hasWarnIcons,
                                      [&](const routeGuideInfo& point, bool /*isCurrent*/) {
                                          for (int32_t n = 0; n < point.iWarnIconPosCnt; ++n) {
                                              const auto icon = m_pDataRouteHandle.GetRouteWarnIconInfo(point.lWarnIconPosIndex + n);
                                              // A missing icon fails the step for the current
                                              // point too, where the other windows let the current
                                              // point go without data.
                                              if (!icon) return false;
                                              warnIcon item = itemOf<warnIcon>(point);
                                              item.lRestDist = restOf(point.ulToRouteStartDist, place);
                                              item.warnIconPosInfo = *icon;
                                              w.warnIconGuideList.push_back(std::move(item));
                                          }
                                          return true;
                                      });
    if (!made || w.warnIconGuideList.empty()) return false;
    w.bMake = true;
    return true;
}

void RouteGuide::WarnIconGuide(int status) {
    if (status != RouteMatch::kOnRoute) return;
    if (!UpdateWarnIcon() || !MakeWarnIcon()) return;
    const VehicleOnRoutePos place = vehiclePlace();
    GuideMapItems::Instance().MakeWarnIconTiming(m_warnIconInfo.warnIconGuideList, place.bVaildFlag, place.ulDist);
}

// --- panel window ---

bool RouteGuide::UpdateSimple() {
    GuideSimplePosInfo& w = m_guidePosSimpleInfo;
    return updateWindow(
        w, w.bMake, m_pDataRouteHandle, hasSimpleGuide,
        [&](uint32_t /*index*/) {
            // Panel items are dropped by their status alone, not by their index, so an item of a
            // passed point stays until its status has become 2.
            std::erase_if(w.simpleGuideInfoList, [](const GuideSimplePos& item) { return item.iStatus == 2; });
        },
        [&] { w.curSimpleGuideIndex.fill(-1); });
}

bool RouteGuide::MakeSimple() {
    GuideSimplePosInfo& w = m_guidePosSimpleInfo;
    const VehicleOnRoutePos place = vehiclePlace();
    const bool made = makeWindowItems(w, w.bMake, m_pDataRouteHandle, hasSimpleGuide,
                                      [&](const routeGuideInfo& point, bool isCurrent) {
                                          const auto panel = m_pDataRouteHandle.GetSimpleGuideInfo(static_cast<int>(point.ulIndex));
                                          if (!panel) return isCurrent;
                                          for (const SimpleGuideBaseInfo& entry : panel->arSimpleGuideBaseInfoList) {
                                              // Entries with code 0 are left out before sorting,
                                              // since MakeSimpleGuideTypeByCode would make
                                              // manoeuvres of them.
                                              if (entry.iType == 0) continue;
                                              GuideSimplePos item = itemOf<GuideSimplePos>(point);
                                              item.iType = MakeSimpleGuideTypeByCode(entry.iType);
                                              item.lRestDist = restOf(point.ulToRouteStartDist, place);
                                              item.simpleGuideBaseData = entry;
                                              w.simpleGuideInfoList.push_back(std::move(item));
                                          }
                                          return true;
                                      });
    if (!made || w.simpleGuideInfoList.empty()) return false;
    w.bMake = true;
    return true;
}

void RouteGuide::SimpleGuide(int status) {
    if (status != RouteMatch::kOnRoute) return;
    // The speed-limit points go on the guide control's list, beside the camera warnings' own.
    GuidanceSimpleGuideOutput out(GuideControl::Instance());
    if (UpdateSimple() && MakeSimple()) {
        const VehicleOnRoutePos place = vehiclePlace();
        SimpleGuideTiming::JudgeShowTiming(m_guidePosSimpleInfo.simpleGuideInfoList,
                                           m_guidePosSimpleInfo.curSimpleGuideIndex, place.bVaildFlag, place.ulDist, out);
    }
    // Runs even when the panel window is closed or empty, so the panel still shows the next guide
    // point. It has to come after JudgeShowTiming, because it looks at the item states that call
    // works on and gives way to an active manoeuvre entry.
    ShowNextGuidePoint(vehiclePlace(), out);
}

// A passed manoeuvre must not stay on the panel until the next entry is due: a guide point
// may have no manoeuvre entry (a bridge, a road's new name), or one due only close to it.
// Meanwhile the panel shows the next guide point with its own code and distance.
void RouteGuide::ShowNextGuidePoint(const VehicleOnRoutePos& place, SimpleGuideOutput& out) {
    if (!place.bVaildFlag) return;
    const std::vector<GuideSimplePos>& items = m_guidePosSimpleInfo.simpleGuideInfoList;
    const bool entryActive = std::any_of(items.begin(), items.end(), [](const GuideSimplePos& item) {
        return item.iType == kPanelManoeuvre && item.iStatus == SimpleGuideTiming::kActive;
    });
    // An active manoeuvre entry owns the panel, so no next point is looked up. Forgetting the
    // shown point then makes it count as new once the entry ends, and its code and distance are
    // set again in full.
    const std::optional<routeGuideInfo> next =
        entryActive ? std::nullopt : m_pDataRouteHandle.GetCurRouteGuidePosInfo(kUseKindAll);
    if (!next) {
        m_shownPointIndex = -1;
        return;
    }
    const int32_t rest = restOf(next->ulToRouteStartDist, place);
    if (m_shownPointIndex == next->ulIndex) {
        // The remembered distance moves only when the update reports a change; otherwise it stays,
        // so that short moves add up against the distance last shown.
        if (SimpleGuideTiming::UpdateSimpleGuideDist_lastDist_newDist(out, kPanelManoeuvre, m_shownPointDist, rest))
            m_shownPointDist = rest;
        return;
    }
    m_shownPointIndex = next->ulIndex;
    m_shownPointDist = rest;
    // Records the point as the one behind the panel's manoeuvre, in the same index list the timing
    // code uses.
    m_guidePosSimpleInfo.curSimpleGuideIndex[kPanelManoeuvre] = static_cast<int32_t>(next->ulIndex);
    // State, code and distance are all set before the event goes out, so that a screen reading
    // them on the event finds them belonging to the same point.
    out.setState(kPanelManoeuvre, SimpleGuideTiming::kActive);
    out.setManoeuvreCode(next->usGuideCode);
    out.setRestDist(kPanelManoeuvre, rest);
    out.sendEvent(SimpleGuideTiming::EventOfKind(kPanelManoeuvre));
}

// Brings the four windows and the remembered panel and rest values back to their starting state;
// the kind makes no difference here. What is on display is taken off first, because the item
// states that tell whether something is shown are lost when the windows are replaced.
void RouteGuide::ResetRouteGuideInfo(int /*kind*/) {
    const bool mapShown = std::any_of(m_guidePosMagMapInfo.broadenMapInfoList.begin(),
                                      m_guidePosMagMapInfo.broadenMapInfoList.end(),
                                      [](const BroadenMapGuidePos& m) { return m.iStatus != 0; });
    if (mapShown) CloseBroadenMapView(GuideControl::Instance());
    m_guidePosMagMapInfo = GuideMagMapInfo();
    m_guidePosVoiceInfo = GuidePosVoiceInfo();
    for (const warnIcon& icon : m_warnIconInfo.warnIconGuideList) {
        if (icon.iStatus != 1) continue;
        GuideMapItems::Instance().takeOffFirstGuideEEye();
        sendGuideEvent(kRGEventEyeeChanged);
        break;
    }
    m_warnIconInfo = GuideWarIconInfo();
    // The stored panel state is cleared before the two events, so that screens reading it in
    // answer find it empty.
    m_pDataRouteHandle.ClearSimpleGuideState();
    sendGuideEvent(kRGEventHighRoadICUpdata);
    sendGuideEvent(kRGEventHighRoadSAUpdata);
    m_guidePosSimpleInfo = GuideSimplePosInfo();
    // With the shown point and the announced rest forgotten, the next guidance step announces both
    // again, even if the same point and distance come back.
    m_shownPointIndex = -1;
    m_restShown.reset();
    SendEvent::sendEventMassage_data(kUIEventGuidePointBubbleOff, nullptr);
    // Sent last, when all of the state above has been cleared.
    sendGuideEvent(kRGEventGuideUpdate);
}
