// Route matching of the guidance step: whether the matched position lies on the guided
// route and where (link, segment, foot point, distance from the start), whether the
// vehicle is off the route, whether the route has become invalid so that a reroute is
// wanted, and whether the destination is reached.
//
// Threads: only the guidance thread runs a step; the flags and indexes are read by other
// threads (screens through RGServer), each atomic; the place on the route under a lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "guide/guidance/UFOInfo.h"
#include "guide/records/GuidePointRecords.h"

class DriveDataRoute;
class DriveRouteControl;

class RouteMatch {
  public:
    // m_iMatchStatus values.
    static constexpr int kOnRoute = 0;
    static constexpr int kOffRoute = 1;
    // Tolerances of IsSamePos, per level, in 1/2560 arc-second.
    static constexpr int32_t kSamePosTolerance[3] = {50, 500, 700};
    // Metres.
    static constexpr uint32_t kLeaveDistance = 20;         // off road, from the last fix on a road
    static constexpr uint32_t kFirstInvalidDistance = 40;  // before the vehicle was ever on the route
    static constexpr uint32_t kPreparedInvalidDistance = 30;
    static constexpr int kPreparedInvalidSteps = 4;
    static constexpr uint32_t kNotPreparedInvalidDistance = 56;
    static constexpr int64_t kNotPreparedSeconds = 3;
    static constexpr uint32_t kOffRouteDistance = 10;
    static constexpr int kOffRouteSteps = 2;  // off route above this many steps
    static constexpr uint32_t kSegmentBeside = 6;  // the fix within this of the foot
    static constexpr uint32_t kSegmentBeyond = 2;  // the foot within this beyond an end

    static RouteMatch& Instance();

    RouteMatch();
    RouteMatch(const RouteMatch&) = delete;
    RouteMatch& operator=(const RouteMatch&) = delete;

    // One matching step with the vehicle of the step. Returns 1.
    int RouteMatchProc(UFOInfo ufo);
    // Back to the start state (the kind is not used).
    void ResetRouteGuideInfo(int kind);

    // Both coordinate differences below the level's tolerance (level -1: level 1).
    static bool IsSamePos_pos2_level(const GeoLocation& a, const GeoLocation& b, int level);
    // The foot of P on the segment lies on it (or less than 2 m beyond an end) and P less
    // than 6 m from the foot.
    static bool JudgeTwoLineRelation_line(const GeoLocation& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    VehicleOnRoutePos getVehicleOnRoutePos() const;
    bool getHaveMatchedFlag() const { return m_bHaveMatchedFlag.load(); }
    bool getReRouteFlag() const { return m_bReRouteFlag.load(); }
    bool getRouteValiableFlag() const { return m_bRouteValiableFlag.load(); }
    bool getOffRouteFlag() const { return m_bOffRouteFlag.load(); }
    bool getArriveFlag() const { return m_bArriveFlag.load(); }
    int getMatchStatus() const { return m_iMatchStatus.load(); }
    int getMatchOnCnt() const { return m_iMatchOnCnt.load(); }
    int getMatchOffCnt() const { return m_iMatchOffCnt.load(); }
    int getMatchLinkIndex() const { return m_iMatchLinkIndex.load(); }
    int getMatchNodeIndex() const { return m_iMatchNodeIndex.load(); }
    int getSimpleNodeIndex() const { return m_iSimpleNodeIndex.load(); }
    int getRouteInVaildCount() const { return m_iRouteInVaildCount.load(); }
    UFOInfo getLastOnRouteInfo() const;

  private:
    void RefreshMatchStatus(const DriveDataRoute* route);
    void RefreshRouteValiableFlag(const DriveDataRoute* route);
    void CalcVehiclePosOnRoute(const DriveDataRoute* route);
    void OffRouteJudge();
    void ArriveJudge(const DriveDataRoute* route);
    void SaveMatchInfo();
    // Searches the route from the stored match forward; true with the match stored.
    bool CalcMatchRoute(const DriveDataRoute* route);
    void refreshSimpleNodeMatchIndex(const DriveDataRoute* route);
    // Metres from the route start to the matched node, without the foot point.
    uint32_t distanceToMatchedNode(const DriveDataRoute& route, uint32_t link, uint32_t node) const;
    uint32_t metresToLastOnRoad() const;
    uint32_t metresToLastOnRoute() const;

    DriveRouteControl& m_pDataRouteHandle;
    mutable std::mutex placeLock_;  // m_vehicleOnRoutePos and the last on-route record
    VehicleOnRoutePos m_vehicleOnRoutePos;
    std::atomic<bool> m_bHaveMatchedFlag{false};
    std::atomic<bool> m_bReRouteFlag{false};
    std::atomic<bool> m_bRouteValiableFlag{false};
    std::atomic<bool> m_bOffRouteFlag{false};
    std::atomic<bool> m_bArriveFlag{false};
    std::atomic<int> m_iMatchStatus{kOffRoute};
    std::atomic<int> m_iMatchOnCnt{0};
    std::atomic<int> m_iMatchOffCnt{0};
    std::atomic<int> m_iMatchLinkIndex{0};
    std::atomic<int> m_iMatchNodeIndex{0};
    std::atomic<int> m_iSimpleNodeIndex{0};
    uint32_t m_ulSimpleDistToStart = 0;
    bool m_bIsMMNotPrepare = false;
    int64_t m_lLastMMPrepareTime = 0;
    std::atomic<int> m_iRouteInVaildCount{0};
    UFOInfo m_stInfPosList;
    UFOInfo m_stLastONDBRoadInfoPosList;
    UFOInfo m_stLastOnRouteRoadInfoPosList;
};
