// One calculated drive route: summary, shape, links, guide points and the lists of data
// the guide points refer to by index, with guidance's per-route bookkeeping.
//
// The reply parser fills the model on the thread that receives the reply and may append
// the rest of a long route while guidance and the screens read it: every list that grows
// is an AppendList, whose elements never move or change once added, and what the parser
// sets before handing the route over is not changed afterwards (ulLinkCnt excepted, which
// is atomic). The bookkeeping fields are written by guidance and read by the screens, one
// atomic number each.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geo/NoteInfo.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/records/RouteRecords.h"
#include "guide/route/AppendList.h"
#include "guide/route/RouteModelRecords.h"

class DriveDataRoute {
  public:
    static constexpr int kSimpleGuideKinds = 6;
    static constexpr int kNoCurrentEntry = -2;  // a use kind without a current entry yet

    // A new, empty model owned by the caller.
    static std::shared_ptr<DriveDataRoute> Instance();

    DriveDataRoute();
    DriveDataRoute(const DriveDataRoute&) = delete;
    DriveDataRoute& operator=(const DriveDataRoute&) = delete;

    allRouteInfo m_AllRouteInfo;
    AppendList<std::vector<NoteInfo>> m_RouteNodeInfoList;  // one node list per link
    std::vector<std::vector<NoteInfo>> m_RouteSimpleNodeInfoList;
    std::vector<allRouteNodeInfo> m_RouteSimpleNodeListRecordInfo;
    AppendList<routeLinkInfo> m_RouteLinkInfoList;
    AppendList<routeGuideInfo> m_RouteGuideInfoList;
    AppendList<DriveRouteDetailInfo> m_RouteDetailInfoList;
    std::array<AppendList<uint32_t>, kUseKindCount> m_RouteGuidePosIndexList;
    AppendList<std::vector<voiceInfo>> m_VoiceGuideInfoList;
    AppendList<BroadenMapGuideInfo> m_BroadenMapInfoList;
    AppendList<broadenMapLinkInfo> m_BroadenMapLinkInfoList;
    AppendList<SimpleGuideInfo> m_SimleGuideInfoList;
    AppendList<RouteRoadInfo> m_RouteRoadInfoList;
    AppendList<WarnIconGuideInfo> m_WarnIconGuideInfoList;
    std::array<std::atomic<int32_t>, kUseKindCount> m_curGuidePosIndexList;
    std::array<std::atomic<int32_t>, kSimpleGuideKinds> m_SimpleGuideState;
    std::array<std::atomic<int32_t>, kSimpleGuideKinds> m_SimpleGuideRestLenList;
    std::atomic<int32_t> m_NormalSimpleGuideType{0};

    // The writing thread: classifies the guide points from index first on into the
    // use-kind lists (0x80 → kind 0, 0x40 → kind 1, every point → kind 2). The lists only
    // grow: points already classified are not listed again, so classifying from 0 after
    // more points were appended gives the lists a rebuild from 0 would give.
    void MakeGuideInfoByUseKind(uint32_t first);
    static bool IsGuidePosSameKind_routGuideInfo(int kind, const routeGuideInfo& guide);
    // Whether the use kind has a list (it is made with its first index).
    bool hasUseKindList(int kind) const;

    // Copies of the detail steps of the use-kind-1 points, with the point's position and
    // guide code; the walk stops at the first point without a valid step.
    std::vector<DriveRouteDetailInfo> GetRouteDetailInfo() const;
    // With list -1 the node index runs over all node lists in order; otherwise the node of
    // the given list. Null when out of range.
    const NoteInfo* GetRouteOneNodeInfo_nodeIndex(int list, int node) const;
    // Number of shape nodes over all node lists.
    size_t nodeCount() const;

    // Guidance thread: advances the current guide point of each use kind against the
    // vehicle's distance d from the route start. Returns 1.
    int UpDateCurGuidePosInfo(uint32_t d);
    // The current position in the use kind's list; kNoCurrentEntry before the first
    // update, -1 after the last point.
    int32_t curGuidePos(int kind) const;
    void ClearRouteGuideInfo();
    // The road names that apply at the current guide point, or null.
    const RouteRoadInfo* getCurRoadInfo() const;

  private:
    uint32_t m_classifiedGuideCnt = 0;
};
