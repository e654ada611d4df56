// The recorder of the driven track. The guidance thread hands it every accepted fix;
// while a recording runs it keeps a node for every fix more than 30 m from the last
// node, has the main thread draw the live line (overlay type 7, style 9), and saves the
// recording as a stored track ("足迹") on request or when the car jumps more than
// 9999 m. It also draws one stored track (type 0, style 8), with the map fitted to it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/geo/GeoLocation.h"
#include "overlay/facade/RouteFitInfo.h"
#include "overlay/line/RouteNoteLists.h"

inline constexpr uint32_t kTrackNodeMinMetres = 30;   // a fix this near the last node is dropped
inline constexpr uint32_t kTrackJumpMetres = 9999;    // farther than this ends the recording
inline constexpr uint32_t kTrackSaveMinMetres = 51;   // a shorter recording is not stored
inline constexpr const char* kRecordedTrackName = "足迹";

class TrackNodeControl {
  public:
    static TrackNodeControl& Instance();
    TrackNodeControl(const TrackNodeControl&) = delete;
    TrackNodeControl& operator=(const TrackNodeControl&) = delete;

    bool StartRecordTrackNode();
    // One accepted fix (its position); guidance calls it for fixes with both coordinates
    // non-zero. Any thread; never draws, at most posts the live line's redraw.
    void TrackNodeProc(const GeoLocation& fix);
    // Ends the recording; true when a track was stored.
    bool SaveTrackNodeList();
    void PushTrackNodeIcon(const NoteInfo& node);

    // Main thread.
    void drawDayTrackNodeList();
    void removeDayTrackNodeGraphData();
    bool drawHistoryTrackNodeList(const std::string& infoID);
    void removeHistoryTrackNodeGraphData();
    static void makeAllRouteInfo_rect(int32_t longitude, int32_t latitude, GeoRect& rect);
    static std::string GetCurrentTimeStr();

    RouteNoteList getM_stFuTrackNodeList();
    GeoLocation getM_stLastPos();
    std::string getM_acStartTime();
    RouteNoteList getM_trackNodeListDay();
    DriveAllRouteResltInfo getM_allRouteInfo() const { return m_allRouteInfo; }
    bool getM_bIsDrawDayTrackNodeList() const { return m_bIsDrawDayTrackNodeList.load(); }
    void setM_bIsDrawDayTrackNodeList(bool on) { m_bIsDrawDayTrackNodeList.store(on); }
    std::string getM_HasDrawHistoryTrackInfoID() const { return m_HasDrawHistoryTrackInfoID; }
    bool isRecording() const { return m_bIsRecordTrack.load(); }
    uint32_t sumDistance();
    int32_t drawnDayNodeCount() const { return m_iHasDrawDayTrackNodeCnts.load(); }

  private:
    TrackNodeControl() = default;
    // Under trackLock.
    void startLocked();
    bool saveLocked();

    std::mutex trackLock;
    std::atomic<bool> m_bIsRecordTrack{false};
    std::atomic<bool> m_bIsDrawDayTrackNodeList{false};
    RouteNoteList m_stFuTrackNodeList;
    GeoLocation m_stLastPos;
    uint32_t m_ulSumDist = 0;
    std::string m_acStartTime;
    uint32_t m_ulLastTimeCount = 0;
    RouteNoteList m_trackNodeListDay;
    // Main thread only.
    std::string m_HasDrawHistoryTrackInfoID;
    std::atomic<int32_t> m_iHasDrawDayTrackNodeCnts{0};
    DriveAllRouteResltInfo m_allRouteInfo;
    // A redraw of the live line is queued on the main thread and not yet run.
    std::atomic<bool> redrawQueued_{false};
};
