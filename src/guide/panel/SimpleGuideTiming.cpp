/*
 * Moves panel entries from waiting through active to ended by the distance left to their guide
 * point, and reports the changes to an output object. TimeItem makes the transitions, with small
 * lookup functions turning an entry's code into a limit type and speed and a panel kind into its
 * event. State and distance are handed over before the event is sent, because listeners read the
 * stored values once it arrives.
 */
#include "guide/panel/SimpleGuideTiming.h"

#include "guide/control/DriveRouteControl.h"
#include "guide/eeye/EeyeGuideHost.h"
#include "guide/eeye/EeyeRecords.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/records/GuidePointRecords.h"

namespace {

constexpr int kManoeuvre = 0;
constexpr int kSpeedLimit = 5;

}  // namespace

void GuidanceSimpleGuideOutput::setState(int kind, int state) {
    // The control takes the value first and the kind second. Both are integers, so the compiler
    // would not notice a swap.
    DriveRouteControl::Instance().SetSimpleGuideState_simpleGuideType(state, kind);
}

void GuidanceSimpleGuideOutput::setRestDist(int kind, int32_t distance) {
    DriveRouteControl::Instance().SetSimpleGuideRestDist_simpleType(distance, kind);
}

void GuidanceSimpleGuideOutput::setManoeuvreCode(int code) {
    DriveRouteControl::Instance().SetNormalSimpleGuideType(code);
}

void GuidanceSimpleGuideOutput::addLimit(uint16_t type, uint16_t limit) {
    LimitSpeedPosInfo point;
    point.usType = type;
    point.usLimit = limit;
    limits_.AddListSpeedPos(point);
}

void GuidanceSimpleGuideOutput::deleteLimit(uint16_t type) {
    LimitSpeedPosInfo point;
    point.usType = type;
    limits_.DeleteLimitSpeedPos(point);
}

void GuidanceSimpleGuideOutput::sendEvent(uint16_t id) {
    RGDelegate::Instance().sendEventMessage_type(id, kEventKindGuide);
}

uint16_t SimpleGuideTiming::EventOfKind(int kind) {
    switch (kind) {
        case 1:
        case 3:
            return kRGEventHighRoadICUpdata;
        case 2:
        case 4:
            return kRGEventHighRoadSAUpdata;
        case kSpeedLimit:
            return kRGEventEyeeChanged;
        default:
            return kRGEventGuideUpdate;
    }
}

uint16_t SimpleGuideTiming::LimitTypeOfSimpleCode(int code) {
    switch (code) {
        case 231:
            return 8;
        case 232:
            return 11;
        case 233:
            return 1;
        default:
            return code >= 234 && code <= 246 ? 4 : 0;
    }
}

uint16_t SimpleGuideTiming::SpeedLimitOfSimpleCode(int code) {
    // The formula below would give 0 for 234, hence its own line.
    if (code == 234) return 5;
    if (code == 235) return 10;
    // 236 to 246: 20 to 120 km/h in steps of 10.
    if (code >= 236 && code <= 246) return static_cast<uint16_t>((code - 234) * 10);
    // Codes 231 to 233 have a limit type but no speed, and end here.
    return 0;
}

bool SimpleGuideTiming::IsDistanceTextChanged(uint32_t a, uint32_t b) {
    // The steps in which the panel shows a distance, from the largest.
    struct Step {
        uint32_t above;
        uint32_t unit;
    };
    // Must stay sorted from the largest, since the first step that both distances exceed decides.
    // 690 and 610 both give 6 hundreds, so nothing changes; 520 and 480 fall to the 50 step,
    // giving 10 and 9, a change.
    static constexpr Step kSteps[] = {{10000, 1000}, {500, 100}, {300, 50}, {100, 20}, {10, 10}, {5, 5}};
    for (const Step& s : kSteps) {
        if (a > s.above && b > s.above) return a / s.unit != b / s.unit;
    }
    return false;
}

bool SimpleGuideTiming::UpdateSimpleGuideDist_lastDist_newDist(SimpleGuideOutput& out, int kind, int32_t last,
                                                               int32_t now) {
    if (!IsDistanceTextChanged(static_cast<uint32_t>(last), static_cast<uint32_t>(now))) return false;
    if (kind < 0 || kind > 2) return false;
    out.setRestDist(kind, now);
    out.sendEvent(EventOfKind(kind));
    return true;
}

void SimpleGuideTiming::TimeItem(int& status, int kind, int32_t& restDist, const SimpleGuideBaseInfo& entry,
                                 uint32_t pointIndex, uint32_t toStartDist, uint32_t vehicleDist,
                                 int32_t& curIndexOfKind, SimpleGuideOutput& out) {
    // Subtracting in 64 bits makes a passed point negative instead of wrapping: start 1000 and
    // vehicle 1030 give -30.
    const int32_t e = static_cast<int32_t>(static_cast<int64_t>(toStartDist) - vehicleDist);
    if (status == kWaiting) {
        // With ulGuideDist 2000 an entry opens at 1999, not at 2000. One first met at 0 or less
        // stays waiting.
        if (!(e > 0 && static_cast<int64_t>(e) < int64_t{entry.ulGuideDist})) return;
        status = kActive;
        restDist = e;
        out.setState(kind, kActive);
        if (kind == kManoeuvre) out.setManoeuvreCode(entry.iType);
        if (kind == kSpeedLimit) {
            out.addLimit(LimitTypeOfSimpleCode(entry.iType), SpeedLimitOfSimpleCode(entry.iType));
        }
        out.setRestDist(kind, restDist);
        curIndexOfKind = static_cast<int32_t>(pointIndex);
        out.sendEvent(EventOfKind(kind));
        return;
    }
    if (status != kActive) return;
    // With iCancelDist -10 the entry is still active at -10 and ends at -11.
    if (e >= entry.iCancelDist) {
        out.setState(kind, kActive);
        // restDist moves only when the new value was sent, so the comparison is with the distance
        // last given to the screens.
        if (UpdateSimpleGuideDist_lastDist_newDist(out, kind, restDist, e)) restDist = e;
        return;
    }
    status = kEnded;
    out.setState(kind, kEnded);
    // The type must come from the same code as in addLimit, or the point would stay listed.
    if (kind == kSpeedLimit) out.deleteLimit(LimitTypeOfSimpleCode(entry.iType));
    out.sendEvent(EventOfKind(kind));
}
