// The process-wide owner of drive routes. It runs a drive request on the route
// calculation thread (queue, send, let the parser build the model while the reply streams
// in), reports the outcome through the guidance events and the fixed prompts, retries
// failed reroutes, and hands the route shape to map matching. It keeps up to three route
// alternatives under route keys 1 to 3, one of them the current route, and answers every
// query about it.
//
// Threads: calculation runs on the route calculation thread (the parser's calls too, as
// the net layer delivers on the requesting thread); cancel comes from the main and the
// guidance thread, queries from the guidance and the main thread. poolLock guards the
// request list, the route map, the current key and the records copied out; it is never
// held while calling out (events, prompts, the queue, matching). Models are shared: a
// query hands out the model, or a part of it, together with ownership of the model, so a
// reader keeps what it holds when the route is replaced; their lists only grow (see
// DriveDataRoute).
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "guide/control/DriveRouteLinks.h"
#include "guide/parse/DriveParseHost.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/records/RouteRecords.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/route/RouteCalcResultInfo.h"

class DriveRouteControlDele;

class DriveRouteControl : public DriveParseHost {
  public:
    // m_eRouteCalcState values.
    static constexpr int kCalcIdle = 0;
    static constexpr int kCalcRunning = 3;
    // m_eRouteCalcType values.
    static constexpr int kCalcTypeQueued = 1;
    static constexpr int kCalcTypeRestFailed = 4;
    // DealCalcResultProc flags.
    static constexpr uint32_t kFirstPartUsable = 0x20000;
    static constexpr uint32_t kRequestReturned = 0x10000;
    // Attempts of one reroute in all.
    static constexpr int kReRouteTries = 3;
    // Seconds before the next attempt after a failed one, and before a new round of
    // attempts after the last one failed, while the car stays off the route.
    static constexpr int64_t kReRouteTryPauseSeconds = 5;
    static constexpr int64_t kReRouteAgainSeconds = 20;
    // Fixed prompts and their function id.
    static constexpr int kPromptNoRoute = 2;
    static constexpr int kPromptRerouted = 3;
    static constexpr int kPromptRerouteFailed = 4;
    static constexpr int kPromptFunction = 2;
    // Route keys.
    static constexpr int kFirstRouteKey = 1;
    static constexpr int kLastRouteKey = 3;
    static constexpr int kCurrentRouteKey = -1;

    static DriveRouteControl& Instance();

    DriveRouteControl();
    DriveRouteControl(const DriveRouteControl&) = delete;
    DriveRouteControl& operator=(const DriveRouteControl&) = delete;

    // --- Calculation (route calculation thread unless stated) ---
    // Runs one drive request to its end.
    void calcDriveRoute(const RouteCalcInfo& request);
    void makeRouteRequestList(const RouteCalcInfo& request);
    void startCalcDriveRoute();
    void calcDriveRouteDatas();
    int DealCalcResultProc(uint32_t flags);
    int RouteEndCalc();
    int DriveRouteEndCalc();
    // True when the list is empty, holds no entry with the id, or only cancelled ones.
    bool RouteCalcIsCancel(uint16_t requestID);
    // Any thread: cancels the newest drive request.
    int CancelRouteCalc();
    bool setDriveRouteData_routeData(int key, std::shared_ptr<DriveDataRoute> route);
    bool SelectDriveRoute(int key);
    int ClearAllRouteInfo();
    void makeAllRouteResultData();
    void setRouteDataToMM();
    // 0 calculation, 1 stop or reroute, 2 arrival, 3 restart of a simulated drive.
    void ResetRouteGuideInfo(int kind);
    // Guidance thread (main thread after a failed rest): asks for a reroute on the route
    // key from the vehicle's position.
    void ReRouteProc(int key);
    void calcReRoute_routeIndex(const RouteCalcInfo& request, int key);
    void startReRoute(const RouteCalcInfo& request);
    bool IsRouteCalcSuccess() const;
    // Guidance goes on through the reroute it is about to ask (before it resets itself for it).
    void rerouteBegins();
    // Drive guidance runs as the user sees it: on its route, or through a reroute (its
    // attempts and the pauses between them) until the reroute's outcome.
    bool guidanceRuns() const { return m_bIsStartGuide.load() || m_bReRouting.load(); }
    // From the reroute's start to its outcome (a new route, the give-up or a stop), through
    // its attempts and the pauses between them: the route guidance had is left behind.
    bool rerouteUnderWay() const { return m_bReRouting.load(); }
    // Guidance was stopped (under guidance's state, so that no reroute is asked across it):
    // a reroute asked before, wherever it is (waiting, sent, answered), changes nothing.
    void endGuidance();
    // The last reroute that gave up failed on the network in every attempt (no answer, a
    // cut, a refused connection or reply, a time-out); false when a reply had no route.
    bool getReRouteFailedOnNet() const { return m_bReRouteFailedOnNet.load(); }
    // A reroute attempt waits after a failed one: whether one waits, and its route key
    // once its pause has passed (taken: it is sent by the caller). Guidance thread.
    bool reroutePending() const;
    std::optional<int> takeDueReroute(int64_t nowSeconds);

    // The request queue that takes reroute requests; the control does not own it.
    void setDriveRoutedele(DriveRouteControlDele* dele);
    void setLinks(DriveRouteLinks links);
    DriveRouteLinks links() const;

    // --- State ---
    bool getIsStartGuide() const { return m_bIsStartGuide.load(); }
    void setIsStartGuide(bool on) { m_bIsStartGuide.store(on); }
    bool getReRouteFlag() const { return m_bReRouteFlag.load(); }
    void setReRouteFlag(bool on) { m_bReRouteFlag.store(on); }
    bool getRouteValiableFlag() const { return m_bRouteValiableFlag.load(); }
    void setRouteValiableFlag(bool on) { m_bRouteValiableFlag.store(on); }
    int getReRouteTryCnt() const { return m_iReRouteTryCnt.load(); }
    void setReRouteTryCnt(int count) { m_iReRouteTryCnt.store(count); }
    int getRouteDownloadStatus() const { return m_iRouteDownloadStatus.load(); }
    int getGuidePosDownState() const { return m_iGuidePosDownState.load(); }
    int getRouteCalcState() const { return m_eRouteCalcState.load(); }
    int getRouteCalcType() const { return m_eRouteCalcType.load(); }
    void setRouteCalcType(int type) { m_eRouteCalcType.store(type); }
    uint16_t getCurRequestID() const { return m_usCurRequestID.load(); }
    size_t requestListSize() const;
    RouteRequest getCalcRequesInfo() const;
    RouteRestInfo getRouteRestInfo() const;
    void setRouteRestInfo(const RouteRestInfo& rest);
    DriveAllRouteResltInfo getAllRouteResultInfo() const;
    bool getIsDrawSimpleRoute() const { return bIsDrawSimpleRoute.load(); }
    void setIsDrawSimpleRoute(bool on) { bIsDrawSimpleRoute.store(on); }
    void addScreenDrawRouteType(int key);
    std::vector<int> getScreenDrawRouteType() const;
    void clearScreenDrawRouteType();
    bool judgeRouteDisp(int key) const;
    std::vector<int> getAllRouteKeys() const;
    size_t getRouteCount() const;

    // --- Queries on the current route (key -1: the current key) ---
    // The model under the key, or null.
    std::shared_ptr<DriveDataRoute> getRouteData(int key = kCurrentRouteKey) const;
    std::shared_ptr<const allRouteInfo> GetAllRouteInfo() const;
    RouteCalcInfo GetRouteCalcInfo() const;
    int GetRouteDetailCnt() const;
    std::vector<DriveRouteDetailInfo> GetRouteDetailInfo() const;
    std::shared_ptr<const std::vector<std::vector<NoteInfo>>> GetSimpleRouteNodeList(int key) const;
    std::shared_ptr<const AppendList<std::vector<NoteInfo>>> getRouteNodeList(int key) const;
    std::optional<NoteInfo> GetRouteOneNodeInfo_linkIndex_nodeIndex(int key, int list, int node) const;
    int getNodeInfoCount() const;
    int GetRouteLinkCnts() const;
    std::shared_ptr<const AppendList<routeLinkInfo>> getRouteLinkInfo() const;
    int GetDriveRouteTypeIndex() const { return m_iRouteTypeIndex.load(); }
    std::shared_ptr<const AppendList<uint32_t>> GetRouteGuidePosByUserKind_useKind(int key, int useKind) const;
    int GetRouteGuidePosCntsByUserKind_useKind(int key, int useKind) const;
    std::shared_ptr<const routeGuideInfo> GetRouteGuideOnePosByUserKind_guideIndex_useKind(int key, int n,
                                                                                          int useKind) const;
    int getNodeIndexByGuidePosIndex(int n) const;
    int GetCurGuidePosIndex(int useKind) const;
    std::optional<routeGuideInfo> GetCurRouteGuidePosInfo(int useKind) const;
    int UpdateCurGuidePosInfo(uint32_t distance);
    std::shared_ptr<const routeGuideInfo> GetRouteDestInfo() const;
    std::shared_ptr<const BroadenMapGuideInfo> GetBroadenMapInfo(int n) const;
    std::vector<broadenMapLinkInfo> getBroadenMapNodeList(int n) const;
    std::shared_ptr<const std::vector<voiceInfo>> GetVoiceGuideInfo(int n) const;
    std::optional<SimpleGuideInfo> GetSimpleGuideInfo(int n) const;
    std::shared_ptr<const WarnIconGuideInfo> GetRouteWarnIconInfo(int n) const;
    std::optional<RouteRoadInfo> getCurRoadInfo() const;
    bool ClearSimpleGuideState();
    bool SetSimpleGuideState_simpleGuideType(int state, int kind);
    int GetSimpleGuideState(int kind) const;
    bool SetSimpleGuideRestDist_simpleType(int distance, int kind);
    int GetSimpleGuideRestDist(int kind) const;  // 0 outside
    int getSimpleGuideRestDist(int kind) const;  // -1 outside
    bool SetNormalSimpleGuideType(int code);
    int getNormalSimpleGuideType() const;
    void ClearRouteGuideInfo();
    // The panel before guidance's first step: what that step will show (-1 without a route).
    int SetFirstSimpleGuideState();
    static bool IsTheSameGeoLocation_locationB(const GeoLocation& a, const GeoLocation& b) {
        return a.compare(b);
    }

    // --- What the reply parser asks and tells (route calculation thread) ---
    RouteCalcResultInfo& currentResult() override { return *m_CurRouteCalcResultInfo; }
    bool RouteCalcIsCancel() override { return RouteCalcIsCancel(m_usCurRequestID.load()); }
    RouteCalcInfo headRequest() override;
    void setCalcReturnCode(uint16_t code) override;
    void routeHandedOver(RouteCalcResultInfo& result) override;
    void firstPartUsable() override;
    void routeCompleted(RouteCalcResultInfo& result) override;

  private:
    std::shared_ptr<DriveDataRoute> routeLocked(int key) const;
    bool headIsCancelledLocked() const;
    // Cancelled, or a reroute for guidance that ended since it was asked.
    bool headDroppedLocked() const;
    bool rerouteLive() const { return m_rerouteFor.load() == m_guidanceEnds.load(); }
    // The outcome of a reroute, applied while its guidance runs; false when dropped.
    bool rerouteFailed(int routeKey, uint16_t code);
    bool rerouteSucceeded();
    void removeHead();
    void sendEvent(uint16_t id, int kind);
    void handRouteToMatching(std::shared_ptr<const RouteShape> shape);
    bool simulatedDriveStopped() const;
    void renewRestInfo(const DriveDataRoute& route);
    void reRouteAfterFailedRest();

    mutable std::mutex poolLock;
    std::list<RouteRequestInfo> m_CalcRequestList;  // head: the request being calculated
    RouteRequest m_calcRequesInfo;
    std::atomic<int> m_eRouteCalcType{0};
    std::atomic<int> m_eRouteCalcState{kCalcIdle};
    std::atomic<uint16_t> m_usCurRequestID{0};
    // Written only on the route calculation thread, before the request is sent.
    std::unique_ptr<RouteCalcResultInfo> m_CurRouteCalcResultInfo;
    std::atomic<int> m_iRouteTypeIndex{0};
    std::map<int, std::shared_ptr<DriveDataRoute>> m_arAllrouteDataList;
    RouteCalcInfo m_routeCalcInfo;
    std::atomic<int> m_iGuidePosDownState{0};
    std::atomic<bool> m_bIsStartGuide{false};
    std::atomic<int> m_iRouteDownloadStatus{0};
    std::atomic<int> m_iReRouteTryCnt{0};
    RouteRestInfo m_routeRestInfo;
    DriveAllRouteResltInfo m_AllRouteResultInfo;
    std::atomic<bool> bIsDrawSimpleRoute{false};
    std::atomic<bool> m_bRouteValiableFlag{false};
    std::atomic<bool> m_bReRouteFlag{false};
    std::vector<int> m_screenDrawRouteIndex;
    DriveRouteControlDele* driveRoutedele = nullptr;
    DriveRouteLinks m_links;
    // The attempt that waits after a failed reroute (under poolLock).
    struct PendingReroute {
        int key = 0;
        int64_t dueSeconds = 0;
    };
    std::optional<PendingReroute> m_pendingReroute;
    void scheduleReroute(int key, int64_t pauseSeconds);
    // Stops of guidance counted, and the count the newest reroute was asked under: its
    // outcome applies only while they agree. outcomeLock_ puts an outcome (the check and
    // what it starts, says or leaves waiting) and a stop one after the other; nothing is
    // called out under it that could wait for the main thread.
    std::mutex outcomeLock_;
    std::atomic<uint32_t> m_guidanceEnds{0};
    std::atomic<uint32_t> m_rerouteFor{0};
    std::atomic<bool> m_bReRouting{false};
    std::atomic<bool> m_bReRouteNoRoute{false};  // an attempt of this reroute was answered without a route
    std::atomic<bool> m_bReRouteFailedOnNet{false};
};
