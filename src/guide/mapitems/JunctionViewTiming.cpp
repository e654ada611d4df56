#include "guide/mapitems/JunctionViewTiming.h"

#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/records/RouteRecords.h"
#include "overlay/facade/MapInterface.h"

namespace {

constexpr int32_t kMapFollowsVehicle = 0x1;

}  // namespace

bool JunctionViewHost::mapFollowsVehicle() const {
    return (MapInterface::getMapViewState() & kMapFollowsVehicle) != 0;
}

void JunctionViewHost::sendGuideEvent(uint16_t id) {
    RGDelegate::Instance().sendEventMessage_type(id, kEventKindGuide);
}

void CloseBroadenMapView(JunctionViewHost& host) {
    if (host.getBordenMapGuideIndex() == -1) return;
    host.sendGuideEvent(kRGEventBroadenClose);
    host.setBordenMapGuideIndex(-1);
}

bool JudgeBroadenMapItem(int& status, int32_t rest, uint32_t guideIndex, const BroadenMapGuideInfo& map,
                         JunctionViewHost& host) {
    switch (status) {
        case kJunctionNew:
            // Announced for at least one step before it may open; a junction already
            // behind the vehicle never is.
            if (rest >= 0) status = kJunctionAnnounced;
            return true;
        case kJunctionAnnounced:
            if (static_cast<int64_t>(rest) >= static_cast<int64_t>(map.ulGuideDist)) return true;
            status = kJunctionOpening;
            if (rest > 0) host.setBroadenMapRestlen(rest);
            break;
        case kJunctionOpening:
        case kJunctionOpen:
            if (rest < map.iCancelDist) {
                status = kJunctionClosed;
            } else {
                // Past the junction the bar counts down to where the view closes.
                host.setBroadenMapRestlen(rest > 0 ? rest : rest - map.iCancelDist);
                status = kJunctionOpen;
            }
            break;
        default:
            return true;
    }
    switch (status) {
        case kJunctionOpening:
            // In browse mode the junction gets no view at all: it goes on to open without
            // one at the next step.
            if (host.mapFollowsVehicle()) {
                host.setBordenMapGuideIndex(static_cast<int>(guideIndex));
                host.sendGuideEvent(kRGEventBroadenShow);
            }
            return true;
        case kJunctionOpen:
            if (host.getBordenMapGuideIndex() != -1) host.sendGuideEvent(kRGEventBroadenDraw);
            return true;
        default:  // closed
            CloseBroadenMapView(host);
            return false;
    }
}
