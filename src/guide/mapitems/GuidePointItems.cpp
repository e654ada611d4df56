// The guide-point bubble, the guide line to the destination and the thumbnail of the
// route still ahead.
#include "guide/control/DriveRouteControl.h"
#include "guide/mapitems/GuideMapItems.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/server/RGServer.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/manager/OverlayThread.h"
#include "overlay/route/BMKRGOverlay.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/foundation/RunLoop.h"

namespace {

// The voice point to mark: the current one, or when it has no manoeuvre prompt the next
// one that has; with its place in the voice points' list.
struct VoicePoint {
    // A copy, so it stays valid after the route's shared point is released.
    routeGuideInfo info;
    int position = 0;
};

// A current point at index 0 is returned even without a prompt, so the caller has to test the
// prompt again. Otherwise the search runs forward: with the current point at 2 and the next prompt
// at 4, the result has position 4. It is empty when there is no current point or no later prompt.
std::optional<VoicePoint> nextManoeuvreVoicePoint() {
    const std::optional<routeGuideInfo> current = DriveRouteControl::Instance().GetCurRouteGuidePosInfo(kUseKindVoice);
    const int position = DriveRouteControl::Instance().GetCurGuidePosIndex(kUseKindVoice);
    if (!current || position < 0) return std::nullopt;
    if (current->usHasNormalVoice != 0 || position == 0) return VoicePoint{*current, position};
    const int count = DriveRouteControl::Instance().GetRouteGuidePosCntsByUserKind_useKind(DriveRouteControl::kCurrentRouteKey, kUseKindVoice);
    for (int n = position; n < count; ++n) {
        const std::shared_ptr<const routeGuideInfo> point = DriveRouteControl::Instance().GetRouteGuideOnePosByUserKind_guideIndex_useKind(
            DriveRouteControl::kCurrentRouteKey, n, kUseKindVoice);
        if (point && point->usHasNormalVoice == 1) return VoicePoint{*point, n};
    }
    return std::nullopt;
}

// A zero in either coordinate counts as "not set", so a point exactly on the equator or the zero
// meridian is refused too.
bool validPosition(const GeoLocation& at) {
    return at.longitude != 0 && at.latitude != 0;
}

// Both corners lie on the point, which gives a box of no size that is then widened node by node.
// Starting from a default rectangle could pull its own corners into the result.
GeoRect rectAt(const GeoLocation& at) {
    return GeoRect{at, at};
}

}  // namespace

void GuideMapItems::makeGuideGraphData() {
    Overlay_CheckMainThread("makeGuideGraphData");
    // The old bubble goes first, so each early return below leaves the map without one.
    removeGuideGraphData();
    const std::optional<VoicePoint> point = nextManoeuvreVoicePoint();
    // The second test catches the point at index 0, which the search hands back even without a
    // prompt.
    if (!point || point->info.usHasNormalVoice == 0) return;
    // With 5 voice points, index 3 can still get a bubble and index 4, the last, cannot.
    const int count = DriveRouteControl::Instance().GetRouteGuidePosCntsByUserKind_useKind(DriveRouteControl::kCurrentRouteKey, kUseKindVoice);
    // The destination's voice point gets the destination pin instead.
    if (point->position >= count - 1) return;
    auto bubble = std::make_shared<BMKRGOverlay>();
    bubble->setCoor(point->info.stPos);
    bubble->setUlIconKind(kGuidePointIconKind);
    bubble->setIInsideIconCode(RGGraphicDataControl::makeGuiedIconCodeIndex(point->info.usGuideCode));
    bubble->setIType(kRGTypeDriveGuide);
    bubble->setBCanSelect(0);
    bubble->setBDispLeftIcon(0);
    bubble->setBDispRightIcon(0);
    BMKOverlayMng::Instance().addBubbleData_datas(kOverlayNextGuidePoint, {bubble});
    bubble->makeClassBubbleGraphicData(kOverlayNextGuidePoint);
}

void GuideMapItems::removeGuideGraphData() {
    Overlay_CheckMainThread("removeGuideGraphData");
    BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayNextGuidePoint);
}

void GuideMapItems::drawDriveRouteGuideLine() {
    // Only the request is passed on: destination and cursor are read when the task runs, so the
    // line starts from the cursor's place at that moment.
    pellox::foundation::performOnMainThread([this] { makeDriveRouteGuideLine(); });
}

void GuideMapItems::makeDriveRouteGuideLine() {
    Overlay_CheckMainThread("makeDriveRouteGuideLine");
    // The old line is removed before any check, so a request made with the flag off, or without a
    // valid destination or cursor, clears the line.
    deleDirveRouteGuideLine();
    // The flag is read here, so that a line cleared after the request stays off.
    if (!m_bIsDrawGuideLine.load()) return;
    const GeoLocation destination = RGServer::getRouteDestPoint();
    if (!validPosition(destination)) return;
    const GeoLocation cursor = MapInterface::getUFOLocation();
    if (!validPosition(cursor)) return;
    MapInterface::makeSignleLineDrawData_category({cursor, destination}, kGuideLineCategory);
}

void GuideMapItems::deleDirveRouteGuideLine() {
    MapInterface::removeSingleLineDataByType(kGuideLineCategory);
}

// Takes the stored record or builds one for the whole route, narrows it to the part ahead of the
// vehicle, then stores it. The simplified nodes are preferred; the full node lists serve only when
// the first simplified list is missing or empty.
void GuideMapItems::thumbnailGuide(const RouteShapePlace& place) {
    // This is a copy, so the lock is not held while the route is walked.
    std::optional<DriveAllRouteResltInfo> record = getUfoToEndAllRouteInfo();
    if (!record) {
        // The whole route with the vehicle; a vehicle not placed yet would stretch it to
        // the zero meridian.
        record = DriveRouteControl::Instance().getAllRouteResultInfo();
        GeoRect rect = record->rect;
        if (validPosition(place.vehicle)) MapInterface::refreshRectByGeo_geoLocation(&rect, &place.vehicle);
        MapInterface::makeAllRouteShowInfo_result(rect, *record);
    }
    // The shared pointer keeps the route alive during the walk, even if guidance switches to
    // another one.
    const std::shared_ptr<DriveDataRoute> route = DriveRouteControl::Instance().getRouteData();
    if (route && !route->m_RouteSimpleNodeInfoList.empty() && !route->m_RouteSimpleNodeInfoList.front().empty()) {
        const std::vector<NoteInfo>& simple = route->m_RouteSimpleNodeInfoList.front();
        // A negative index turns into a huge value here; the signed test below rules it out before
        // the value is used.
        const size_t first = static_cast<size_t>(place.iSimpleNodeIndex);
        // At the route start the record keeps the whole route.
        if (place.iSimpleNodeIndex > 0 && first < simple.size()) {
            // The box is built afresh instead of shrinking the old one, so the part already driven
            // drops out. With 10 nodes and index 6 it spans nodes 6 to 9.
            GeoRect rect = rectAt(simple[first].notePos);
            for (size_t i = first + 1; i < simple.size(); ++i)
                MapInterface::refreshRectByGeo_geoLocation(&rect, &simple[i].notePos);
            MapInterface::makeAllRouteShowInfo_result(rect, *record);
        }
    } else if (route) {
        const int link = place.iMatchLinkIndex;
        const int node = place.iMatchNodeIndex;
        const std::optional<NoteInfo> start =
            DriveRouteControl::Instance().GetRouteOneNodeInfo_linkIndex_nodeIndex(DriveRouteControl::kCurrentRouteKey, link, node);
        const size_t links = route->m_RouteNodeInfoList.size();
        // On link 0, or at node 0 of a later link, the record keeps the extent it had. A negative
        // link becomes huge in the cast and fails the size test, which also keeps the at() calls
        // in range.
        if (start && link != 0 && node != 0 && static_cast<size_t>(link) < links) {
            GeoRect rect = rectAt(start->notePos);
            const std::vector<NoteInfo>* own = route->m_RouteNodeInfoList.at(static_cast<size_t>(link));
            // The vehicle's own link counts from the node after the start: at node 3 of 8, nodes 4
            // to 7 are added. A null node list adds nothing.
            for (size_t i = static_cast<size_t>(node) + 1; own && i < own->size(); ++i)
                MapInterface::refreshRectByGeo_geoLocation(&rect, &(*own)[i].notePos);
            for (size_t l = static_cast<size_t>(link) + 1; l < links; ++l) {
                const std::vector<NoteInfo>* nodes = route->m_RouteNodeInfoList.at(l);
                // A link's first node is the end of the link before it.
                for (size_t i = 1; nodes && i < nodes->size(); ++i)
                    MapInterface::refreshRectByGeo_geoLocation(&rect, &(*nodes)[i].notePos);
            }
            MapInterface::makeAllRouteShowInfo_result(rect, *record);
        }
    }
    std::lock_guard<std::mutex> lock(itemsLock_);
    // Stored even when nothing was narrowed, so later calls skip building the whole route until
    // the record is reset.
    m_ufoToEndAllRouteInfo = record;
}

std::optional<DriveAllRouteResltInfo> GuideMapItems::getUfoToEndAllRouteInfo() const {
    std::lock_guard<std::mutex> lock(itemsLock_);
    return m_ufoToEndAllRouteInfo;
}

// Passing nullopt makes the next thumbnailGuide start again from the whole route.
void GuideMapItems::setUfoToEndAllRouteInfo(std::optional<DriveAllRouteResltInfo> info) {
    std::lock_guard<std::mutex> lock(itemsLock_);
    m_ufoToEndAllRouteInfo = std::move(info);
}
