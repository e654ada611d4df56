// Candidate scoring and selection: scores every piece of every route the candidate
// search found for a fix, weighs each candidate with the candidates it continues over
// the last few fixes, chooses the match, decides whether the car is on a road, and keeps
// the short history of matched fixes that those links run through. One model works on
// GPS fixes (location type 0), route matching holds another on route positions (1).
// A model is used by one thread.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "matching/match/Explore.h"
#include "matching/match/MatchRecords.h"
#include "matching/records/NSMap.h"

class DriveStatus;
class ExplorNode;
class MemoryData;
class Road;
class RouteRoadQuery;
struct GeoPoint;

namespace MatchLocationType {
inline constexpr int kGps = 0;
inline constexpr int kRoute = 1;
}  // namespace MatchLocationType

// The scores a state of the model asks for: to be (or stay) on a road, and the lowest a
// candidate may have to be followed.
struct MatchThresholds {
    int8_t onRoad = 0;
    int8_t candidate = 0;
};

class MapMatchModel {
  public:
    // On the process's pool and drive status.
    explicit MapMatchModel(int locationType);
    MapMatchModel(int locationType, MemoryData& pool, DriveStatus& driveStatus);
    ~MapMatchModel();
    MapMatchModel(const MapMatchModel&) = delete;
    MapMatchModel& operator=(const MapMatchModel&) = delete;

    // 1 when the fix is to be searched afresh rather than followed from the history.
    uint8_t needFirstMatch(const LocationInt& fix) const;
    // Scores the routes for the fix: one candidate per route, equal pieces merged.
    std::vector<std::shared_ptr<RoadMatchInfo>> calcMatchDegree_routes_lastGpsMatchInfo_IsFistmatch(
        const LocationInt& fix, const std::vector<ExploreRoute>& routes, const GpsMatchInfo* last, uint8_t firstMatch);
    void clearNodeMatchInfo();
    // The thresholds of the current state: on a road (60, 55), off it (75, 23).
    MatchThresholds getMatchDegree() const;
    // Sorts and screens the fix's candidates and chooses one; the match, or none.
    std::optional<MatchResult> selectBestMatch_GpsMatchInfo_OldMatchInfo_TwoRslt(uint8_t firstMatch, GpsMatchInfo& current,
                                                                                 const GpsMatchInfo* last,
                                                                                 MatchThresholds thresholds);
    uint8_t getCurrentStatus_OnRoadmatchDegree(const GpsMatchInfo& current, int8_t onRoad) const;
    void changeStatus_CurrendStatus(GpsMatchInfo& current, uint8_t state);
    // Keeps the fix in the history (1), or not when it has no candidates (0).
    uint8_t manageOldData(const std::shared_ptr<GpsMatchInfo>& current);
    void clear();
    void cleargpsMatchInfos();
    uint8_t needRgFirstMatch() const { return gpsMatchInfos.empty() ? 1 : 0; }
    void setRGRouteMatch(std::shared_ptr<RouteRoadQuery> routeMatch) { rgRouteMatch = std::move(routeMatch); }
    const std::shared_ptr<RouteRoadQuery>& getRGRouteMatch() const { return rgRouteMatch; }

    // A candidate's own score on a GPS fix: distance (scale 100 m, 300 m from a road of
    // class 0 onto another) and heading, the heading weighted more when it is far off or
    // the car is fast; service roads, minor roads and fast roads adjusted by the speed.
    static int calcGpsMatchDegree_roadMatchInfo_node_locatIon(const RoadMatchInfo& candidate, const Road& road,
                                                              float speed, bool highwayBefore, bool fast);
    // A candidate's own score on a route position (scales 10 m and 30 degrees).
    static int calcRgMatchDegree_node(const RoadMatchInfo& candidate);

    const std::deque<std::shared_ptr<GpsMatchInfo>>& getGpsMatchInfos() const { return gpsMatchInfos; }
    uint8_t getOnRoadFlag() const { return onRoadFlag; }
    uint8_t getCarDir() const { return carDir; }
    int getLocationType() const { return locationType; }
    // Entries the history keeps at most for GPS fixes, and for route positions: far more
    // than the scoring looks back over, so that route matching finds the path back to
    // the roads it listed, yet bounded however long the route.
    static constexpr size_t kGpsHistory = 11;
    static constexpr size_t kRouteHistory = 150;

  private:
    struct FixContext;  // what scoring one fix needs besides the node

    void makeMatchDegree(const FixContext& fix, const ExploreRoute& route,
                         std::vector<std::shared_ptr<RoadMatchInfo>>& out);
    std::shared_ptr<RoadMatchInfo> calcRoadMatchDegree_LocatInt_node(const FixContext& fix,
                                                                     const std::shared_ptr<ExplorNode>& node);
    void calcShpMatchDegree(const FixContext& fix, const ExplorNode& node, int i, const GeoPoint& start,
                            const GeoPoint& end, bool endIsLastPoint, const GeoPoint& at, RoadMatchInfo& out);
    int8_t calcRouteMatchDegree(const FixContext& fix, RoadMatchInfo& candidate, bool onRoute) const;
    int getRetMatchIndex_oldGpsmatchInfo_Degree(const GpsMatchInfo& current, const GpsMatchInfo* last) const;
    static float calcUFOSpeed_lastGpsMatchInfo(RoadMatchInfo& chosen, const GpsMatchInfo& current,
                                               const GpsMatchInfo* last);
    static void cutFromPast(GpsMatchInfo& entry);
    size_t gpsCnt() const;

    std::deque<std::shared_ptr<GpsMatchInfo>> gpsMatchInfos;  // oldest first
    NSMap<std::shared_ptr<ExplorNode>, RoadMatchInfo, ExplorNodeEqual> explorNodeMatchInfo;
    int locationType;
    uint8_t carDir = 0;
    uint8_t onRoadFlag = 0;
    std::shared_ptr<RouteRoadQuery> rgRouteMatch;
    MemoryData& pool_;
    DriveStatus& driveStatus_;
};
