// The facade of route calculation and guidance for screens, the screen-side wrappers,
// map drawing and user-data code: class-level operations that forward to the request
// queue and the route controllers. Route keys are 1 to 3; -1 names the current route.
//
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/records/HistoryDest.h"
#include "guide/records/RouteRecords.h"
#include "guide/route/AppendList.h"
#include "guide/route/RouteModelRecords.h"
#include "guide/walkbus/WalkBusRecords.h"

class RGServer {
  public:
    // --- Requests and the request queue ---
    // Queues a request from the screens: never a reroute, no vehicle direction.
    static void RG_StartCalcRoute(RouteCalcInfo request);
    static void CancelCalcRoute();
    static void setGuideRouteModle(int model);
    static int getGuideRouteModle();
    static void setRouteStartLocation(const GeoLocation& location);
    static void setRouteDestLocation(const GeoLocation& location);
    static GeoLocation getRouteStartPoint();
    static GeoLocation getRouteDestPoint();

    // --- Walk route results (nothing, null or 0 where the route or step does not exist) ---
    static std::shared_ptr<const WalkData> getWalkRouteData();
    static int getWalkDetailCnt();
    static std::optional<RouteDetailInfo> getWalkRouteDetailInfo(int n);
    static std::shared_ptr<const std::vector<std::vector<NoteInfo>>> getWalkRouteNoteDatas(int n);
    static std::shared_ptr<const std::vector<RouteDetailInfo>> getWalkRouteDetailInfoList();
    static void clearWalkData();
    static RouteCalcInfo getWalkCalcInfo();

    // --- Bus route results, alternative n ---
    static int getBusRouteCount();
    static int getBusRouteDetailCnt(int n);
    static std::shared_ptr<const std::vector<RouteDetailInfo>> getBusRouteDetailInfoList(int n);
    static std::shared_ptr<const std::map<int, std::vector<BusStopInfo>>> getBusRouteStopDatas(int n);
    // Always null: route drawing reads the bus node lists from its route source.
    static std::shared_ptr<const std::map<int, std::vector<std::vector<NoteInfo>>>> getBusRouteNoteDatas(int n);
    static void setCurBusRouteSelectIndex(int index);
    static int getCurBusRouteSelectIndex();
    static void setCurBusStopSelectIndex(int index);
    static int getCurBusStopSelectIndex();
    static std::shared_ptr<const BusData> getBusData(int n);
    static std::optional<RouteDetailInfo> getBusRouteDetailInfo_detailIndex(int n, int m);
    static void clearBusData();
    static RouteCalcInfo getBusCalcInfo();

    // --- Drive route results ---
    static int getDriveRouteDetailCount();
    static std::vector<DriveRouteDetailInfo> getDriveRouteDetailInfo();
    static std::shared_ptr<const allRouteInfo> getDriveAllRouteInfo();
    static RouteCalcInfo getDriveRouteCalcInfo();
    static std::shared_ptr<const std::vector<std::vector<NoteInfo>>> getDriveRouteSimpleNodeList(int key);
    static std::shared_ptr<const AppendList<std::vector<NoteInfo>>> getDriveRouteNodeList(int key);
    static int selectDriveRoute(int key);
    static std::vector<int> getDriveRouteAllKeys();
    static int getDriveRouteCnts();
    static int getDriveRouteTypeIndex();
    static DriveAllRouteResltInfo getDriveAllRouteResultData();
    static void clearDriveAllRouteInfo();
    static void setDriveIsSimpleRoute(bool simple);
    static bool getDriveIsSimpleRoute();
    static void setDriveScreenDrawRouteType(int key);
    static std::vector<int> getDriveScreenDrawRouteType();
    static void clearDriveScreenDrawRouteType();
    static std::vector<broadenMapLinkInfo> getDriveBroadenMapNodeList(int guideIndex);
    static std::shared_ptr<const BroadenMapGuideInfo> getBroadenMapInfo(int guideIndex);
    static RouteRestInfo getDriveRouteResetInfo();
    static int getDriveRouteGuidePosCnt(int useKind);
    static std::shared_ptr<const routeGuideInfo> getDriveGuideInfoByIndex_useKind(int index, int useKind);
    static std::optional<routeGuideInfo> getDriveCurGuidePosIndexByUseKind(int useKind);
    static bool getDriveIsStartGuide();
    // Drive guidance runs: on its route, or through a reroute until its outcome (while
    // getDriveIsStartGuide is false, no route being valid).
    static bool getDriveGuidanceRuns();
    // A reroute is under way, between its attempts too: the route shown is left behind.
    static bool getDriveRerouteUnderWay();
    // The last reroute that gave up failed on the network in every attempt.
    static bool getDriveReRouteFailedOnNet();
    static std::optional<RouteRoadInfo> getDriveCurRoadInfo();
    static int getDriveNodeIndexByGuidePosIndex(int guideIndex);
    static int getDriveNodeInfoCount();
    static std::optional<NoteInfo> GetDriveRouteOneNodeInfo_linkIndex_nodeIndex(int key, int list, int node);
    static bool IsDriveRouteCalcSuccess();
    static int getDriveSimpleGuideCode();
    static int getDriveSimpleGuideRestDist(int kind);
    // 1 when the panel state of the kind is 1, else 0 (also without a route).
    static int getDriveSimpleGuideState(int kind);

    // --- Guidance ---
    // 0 without a route, else 1.
    static int startGudie();
    // Stops guidance (a pending calculation is cancelled, matching loses the route) and
    // takes the guide line off.
    static void stopGuide();
    // 0 starts the demo drive, 1 stops it: the simulated drive at once, guidance on its own
    // thread; never waits for guidance.
    static void changeDSState(int state);
    static int manualVoice(int kind);
    // True while no demo drive runs.
    static bool getDriveGuideState();
    static uint32_t getDriveGuideUFOPosOnRoute();
    static int getDriveGuideBroadenMapRestLen();
    static int getGuideBoradenMapGuideIndex();
    static void getUfoInfo_angle(GeoLocation* position, float* angle);
    // The guide line from the cursor to the destination: drawn on the main thread (any
    // thread), drawn at once and taken off with its flag cleared (main thread).
    static void drawDriveRouteGuideLine();
    static void makeDriveRouteGuideLine();
    static void deleDriveRouteGuideLine();
    static void setDriveRouteGuideLineDrawFlag(bool on);
    static bool getDriveGuideLineDrawFlag();
    // Works out the thumbnail of the route ahead, which getThumbnailInfo then gives.
    static void doThumbnail();
    static std::optional<DriveAllRouteResltInfo> getThumbnailInfo();

    // --- Route drawing (main thread) ---
    // Registers route calculation (drive, walk and bus) as the source that route drawing
    // reads, and the simulated drive with the location provider; done at start-up and
    // again by RG_StartCalcRoute.
    static void attachRouteDrawing();
    // Shows or hides a route overlay kind (route drawing's setRouteDispState_state).
    static void setRouteDispState_state(int32_t kind, bool state);
    // The rest of a long drive route arrived: route drawing redraws from the whole shape.
    static void DealDownLoadFinishLowDataOfLongRoute();

    // --- Cameras ---
    // The user's own cameras changed: guidance reads them again at its next step.
    static void updataUserEeyeData();
    static void upDataUserEEyeData() { updataUserEeyeData(); }
    // Ends a camera warning at once, without sound (guidance screens stopping).
    static void eraseGuideEeye();
    // Deletes every cached camera block (new camera data on the server).
    static void clearDownRGEyeeData();

    // --- Track recording (the recorder of the user data) ---
    static bool trcakStartRecordTrackNode();
    static bool trackSaveTrackNodeList();
    // Main thread.
    static void drawTrackDayNodeList();
    static void deleTrackDayNodeListGraphData();
    static bool drawTrackHistoryNodeList(const std::string& infoID);
    static void deleTrackHistoryNodeListGraphData();
    static void setTrackDaySaveFlag(bool flag);

    // --- The older store of route destinations ---
    static int getRouteHistoryDestCnt();
    static std::vector<HistoryDest> getRouteHistoryDestData();
};
