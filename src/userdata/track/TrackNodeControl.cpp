/*
 * Turns the stream of position fixes into a recorded track and draws the live line and one stored
 * track on the map. StartRecordTrackNode resets the recording, TrackNodeProc adds nodes to it, and
 * SaveTrackNodeList hands the result to the track store and ends it. The node lists, the distance
 * and the last position are shared between threads under trackLock, while drawing is left to the
 * main thread. trackLock is not recursive, so a method that takes it must be called with it
 * released.
 */
#include "userdata/track/TrackNodeControl.h"

#include "engine/geo/Geodesy.h"
#include "engine/os/UPF.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/foundation/RunLoop.h"
#include "platform/life/WayOut.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/track/TrackPoints.h"
#include "userdata/track/UserDataTrackManger.h"

namespace {

constexpr int32_t kMapAzimuthKept = -1;

}  // namespace

TrackNodeControl& TrackNodeControl::Instance() {
    static TrackNodeControl instance;
    return instance;
}

// The hook looks at isRecording when it runs, so a recording already saved is not saved twice. It
// takes trackLock through SaveTrackNodeList, and the registration is made before this method locks
// it.
bool TrackNodeControl::StartRecordTrackNode() {
    // A recording under way when the app ends is kept, as its stop keeps it: once guidance
    // hands it no more fixes, before the stores close.
    pellox::life::atWayOut(pellox::life::Stage::kTrackRecording, "track recording", [] {
        TrackNodeControl& recorder = Instance();
        if (recorder.isRecording()) recorder.SaveTrackNodeList();
    });
    std::lock_guard<std::mutex> guard(trackLock);
    startLocked();
    return true;
}

// The caller holds trackLock. Nodes of a recording still under way are dropped, not stored, so
// save first to keep them. The default position in m_stLastPos means that there is no node yet,
// and the next fix becomes the first one.
void TrackNodeControl::startLocked() {
    m_stFuTrackNodeList.clear();
    m_bIsRecordTrack = true;
    m_bIsDrawDayTrackNodeList = true;
    m_ulLastTimeCount = UPF_GetTickCount();
    m_acStartTime = GetCurrentTimeStr();
    m_stLastPos = GeoLocation();
    m_ulSumDist = 0;
    m_trackNodeListDay.clear();
}

void TrackNodeControl::TrackNodeProc(const GeoLocation& fix) {
    if (m_bIsRecordTrack.load()) {
        NoteInfo node;
        node.setNotePos(fix);
        // Stays true in two cases: there is no last node yet, or a jump has just started a new
        // recording. Either way the fix becomes a first node and adds no distance.
        bool first = true;
        GeoLocation last;
        {
            std::lock_guard<std::mutex> guard(trackLock);
            last = m_stLastPos;
        }
        if (!last.compare(GeoLocation())) {
            uint32_t d = 0;
            // A distance that cannot be computed counts as 0, so the fix is dropped as too near
            // and cannot be mistaken for a jump.
            if (CalcDistanceMeters(&d, fix, last) != 0) d = 0;
            if (d <= kTrackJumpMetres) {
                first = false;
                // The distance runs from the last kept node, not from the last fix, so slow
                // driving still adds up. Fixes 20 m and then 40 m from the node give one new node
                // with d = 40. Exactly 30 m is still dropped, and exactly 9999 m is still no jump.
                if (d > kTrackNodeMinMetres) {
                    {
                        std::lock_guard<std::mutex> guard(trackLock);
                        m_stFuTrackNodeList.push_back(node);
                        m_ulSumDist += d;
                        m_stLastPos = fix;
                    }
                    // Called after the block above has released trackLock, because
                    // PushTrackNodeIcon locks it again.
                    PushTrackNodeIcon(node);
                }
            } else {
                // A jump: what was driven before it is one track, and a new one starts here.
                SaveTrackNodeList();
                StartRecordTrackNode();
            }
        }
        if (first) {
            std::lock_guard<std::mutex> guard(trackLock);
            m_stFuTrackNodeList.push_back(node);
            m_stLastPos = fix;
        }
    }
    if (!m_bIsDrawDayTrackNodeList.load()) return;
    size_t live = 0;
    {
        std::lock_guard<std::mutex> guard(trackLock);
        live = m_trackNodeListDay.size();
    }
    // The drawn count equals the list size when no node was added since the last redraw, so
    // nothing is queued.
    if (static_cast<int32_t>(live) == m_iHasDrawDayTrackNodeCnts.load()) return;
    // The guidance thread never draws; one queued redraw draws every node so far.
    if (redrawQueued_.exchange(true)) return;
    pellox::foundation::performOnMainThread([] {
        TrackNodeControl& self = TrackNodeControl::Instance();
        // Cleared before drawing: a node added while the line is being drawn can then queue
        // another redraw. Cleared afterwards, that node could stay undrawn until the next one
        // came.
        self.redrawQueued_ = false;
        self.drawDayTrackNodeList();
    });
}

// The recording ends whether or not it is stored, so false can mean too short as well as a failed
// insert. The line is removed after trackLock is released.
bool TrackNodeControl::SaveTrackNodeList() {
    bool stored = false;
    {
        std::lock_guard<std::mutex> guard(trackLock);
        stored = saveLocked();
    }
    removeDayTrackNodeGraphData();
    return stored;
}

// The caller holds trackLock. Two nodes 45 m apart are below the 51 m limit and are discarded; a
// third node 40 m on makes 85 m and the track is stored.
bool TrackNodeControl::saveLocked() {
    bool stored = false;
    if (m_stFuTrackNodeList.size() >= 2 && m_ulSumDist >= kTrackSaveMinMetres) {
        userTrackInfo track;
        track.name = kRecordedTrackName;
        track.start_time = m_acStartTime;
        track.posCnt = static_cast<int32_t>(m_stFuTrackNodeList.size());
        track.distince = m_ulSumDist;
        // Counted from startLocked, not from the first fix, so waiting time before the first node
        // is included.
        track.travel_time = UPF_GetTickCount() - m_ulLastTimeCount;
        track.state = UserDataSyncState::New;
        std::vector<GeoLocation> points;
        points.reserve(m_stFuTrackNodeList.size());
        for (const NoteInfo& n : m_stFuTrackNodeList) points.push_back(n.notePos);
        track.points = trackpoints::format(points);
        // The record carries no infoID, so the store first looks for a track with the same points.
        // trackLock stays held during the insert, and a fix that arrives meanwhile waits.
        stored = UserDataTrackIF::InsertUserData(track);
    }
    m_bIsRecordTrack = false;
    m_bIsDrawDayTrackNodeList = false;
    m_ulSumDist = 0;
    m_stFuTrackNodeList = {};
    m_trackNodeListDay = {};
    return stored;
}

void TrackNodeControl::PushTrackNodeIcon(const NoteInfo& node) {
    std::lock_guard<std::mutex> guard(trackLock);
    m_trackNodeListDay.push_back(node);
}

// The removal sets the drawn count to 0, so the copy below starts at node 0 and the whole line is
// drawn anew as one piece. This holds only on the main thread, where the removal is done at once
// and not posted.
void TrackNodeControl::drawDayTrackNodeList() {
    removeDayTrackNodeGraphData();
    RouteNoteList nodes;
    {
        std::lock_guard<std::mutex> guard(trackLock);
        const size_t from = static_cast<size_t>(m_iHasDrawDayTrackNodeCnts.load());
        if (from < m_trackNodeListDay.size()) nodes.assign(m_trackNodeListDay.begin() + from, m_trackNodeListDay.end());
    }
    if (!nodes.empty())
        RGGraphicDataControl::makeOverlinedata_type_iOverlayLineType({nodes}, kOverlayDayTrack, kLineStyleDayTrack);
    m_iHasDrawDayTrackNodeCnts = static_cast<int32_t>(nodes.size());
}

void TrackNodeControl::removeDayTrackNodeGraphData() {
    // The guidance thread saves after a jump: the overlays are the main thread's.
    if (!pellox::foundation::isMainThread()) {
        pellox::foundation::performOnMainThread([] { TrackNodeControl::Instance().removeDayTrackNodeGraphData(); });
        return;
    }
    BMKOverlayMng::Instance().removeLineDataByType(kOverlayDayTrack);
    m_iHasDrawDayTrackNodeCnts = 0;
}

// The track already on the map returns true at once, without moving the map. Otherwise the old
// line goes first, so a failed lookup leaves no stored track drawn. The lookup also fails for
// tracks in the states that the store hides.
bool TrackNodeControl::drawHistoryTrackNodeList(const std::string& infoID) {
    if (!m_HasDrawHistoryTrackInfoID.empty() && infoID == m_HasDrawHistoryTrackInfoID) return true;
    removeHistoryTrackNodeGraphData();
    userTrackInfo track;
    if (!UserDataTrackIF::GetUserDataByUUID_uuid(track, infoID)) return false;
    RouteNoteList nodes;
    GeoRect rect;
    for (const GeoLocation& p : trackpoints::parse(track.points)) {
        NoteInfo node;
        node.setNotePos(p);
        nodes.push_back(node);
        makeAllRouteInfo_rect(p.longitude, p.latitude, rect);
    }
    bool result = false;
    if (!nodes.empty()) {
        MapInterface::makeAllRouteShowInfo_result(rect, m_allRouteInfo);
        RGGraphicDataControl::makeOverlinedata_type_iOverlayLineType({nodes}, kOverlaySearchOther,
                                                                     kLineStyleHistoryTrack);
        m_HasDrawHistoryTrackInfoID = infoID;
        result = true;
    }
    MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(m_allRouteInfo.routeCenterGeo,
                                                                   m_allRouteInfo.iScaleErect, kMapAzimuthKept, false);
    return result;
}

// Clearing the ID matters as much as removing the line: with the old ID kept, drawing the same
// track again would return early and show nothing.
void TrackNodeControl::removeHistoryTrackNodeGraphData() {
    BMKOverlayMng::Instance().removeLineDataByType(kOverlaySearchOther);
    m_HasDrawHistoryTrackInfoID.clear();
    m_allRouteInfo = DriveAllRouteResltInfo();
}

// Grows rect by one point, with the minima in LocationA and the maxima in LocationB. Two default
// corners mean an empty rect, so start with a fresh one. Points (10, 50) and (30, 20) give A =
// (10, 50) = B, then A = (10, 20) and B = (30, 50).
void TrackNodeControl::makeAllRouteInfo_rect(int32_t longitude, int32_t latitude, GeoRect& rect) {
    const GeoLocation origin;
    if (rect.LocationA.compare(origin) && rect.LocationB.compare(origin)) {
        rect.LocationA = GeoLocation(longitude, latitude);
        rect.LocationB = rect.LocationA;
        return;
    }
    rect.LocationA.longitude = std::min(rect.LocationA.longitude, longitude);
    rect.LocationA.latitude = std::min(rect.LocationA.latitude, latitude);
    rect.LocationB.longitude = std::max(rect.LocationB.longitude, longitude);
    rect.LocationB.latitude = std::max(rect.LocationB.latitude, latitude);
}

std::string TrackNodeControl::GetCurrentTimeStr() {
    return userstore::secondsText(userstore::nowSeconds());
}

// Returns a copy made under trackLock, so the caller can walk it while new fixes add nodes.
RouteNoteList TrackNodeControl::getM_stFuTrackNodeList() {
    std::lock_guard<std::mutex> guard(trackLock);
    return m_stFuTrackNodeList;
}

GeoLocation TrackNodeControl::getM_stLastPos() {
    std::lock_guard<std::mutex> guard(trackLock);
    return m_stLastPos;
}

std::string TrackNodeControl::getM_acStartTime() {
    std::lock_guard<std::mutex> guard(trackLock);
    return m_acStartTime;
}

RouteNoteList TrackNodeControl::getM_trackNodeListDay() {
    std::lock_guard<std::mutex> guard(trackLock);
    return m_trackNodeListDay;
}

// The sum of the steps between kept nodes: the stretch since the last node is not in it yet, and
// saving sets it back to 0.
uint32_t TrackNodeControl::sumDistance() {
    std::lock_guard<std::mutex> guard(trackLock);
    return m_ulSumDist;
}
