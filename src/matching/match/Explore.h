// The candidate search: for a fix, the routes (short chains of road pieces) along which
// the car may have come from the candidates of the previous matched fix, or, when
// matching starts afresh, every road near the fix. The scoring then scores each piece of
// each route. One search at a time; the routes stay until the next clear().
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "matching/records/NSMap.h"

class ExplorNode;
class GpsMatchInfo;
class MemoryData;
class Road;
class RoadMatchInfo;
struct LocationInt;

// Node keys of the search's bookkeeping: equal when the nodes are.
struct ExplorNodeEqual {
    bool operator()(const std::shared_ptr<ExplorNode>& a, const std::shared_ptr<ExplorNode>& b) const;
};

using ExploreRoute = std::vector<std::shared_ptr<ExplorNode>>;

class Explore {
  public:
    // On the process's pool.
    Explore();
    explicit Explore(MemoryData& pool);

    void clear();
    void clearRoot();
    const std::vector<ExploreRoute>& getRoutes() const { return routes; }
    MemoryData& pool() const { return pool_; }

    // With firstMatch 1 every road near the fix; otherwise the routes from the previous
    // fix's candidates, with connector pieces put in where roads do not meet exactly.
    void exploreRoutes_Pos_GpsMatchInfo(uint8_t firstMatch, const LocationInt& fix, const GpsMatchInfo* last);

    // Metres the car may have driven since the previous fix, with the fixes' errors.
    static int calcExplorDisLastPos_Pos(const GpsMatchInfo& last, const LocationInt& fix);

    NSMap<std::shared_ptr<ExplorNode>, bool, ExplorNodeEqual> roots;       // start nodes explored
    NSMap<std::shared_ptr<ExplorNode>, bool, ExplorNodeEqual> routeNodes;  // reached by this walk
    std::vector<ExploreRoute> routes;

  private:
    void getFirstExplorNodes(const LocationInt& fix);
    void getExplorNodes_LastGpsMatchInfo(const LocationInt& fix, const GpsMatchInfo& last);
    void routes_RoadMatchInfo(int distance, const std::shared_ptr<RoadMatchInfo>& candidate);
    void depthFirstSearch_RoadmatchInfo_ExplorNode(int distance, const std::shared_ptr<RoadMatchInfo>& candidate,
                                                   const std::shared_ptr<ExplorNode>& root);
    void addRouteToRoutes_RoadMatchInf(const ExploreRoute& nodes, const std::shared_ptr<RoadMatchInfo>& candidate);
    static int32_t interceptRoadOrPart_lastExpNode_Road_GeoDir_ExpNode(int distance, const ExplorNode& last,
                                                                       const std::shared_ptr<Road>& road,
                                                                       uint8_t forward, ExplorNode& node);
    int getRouteIndex(const ExplorNode& first) const;
    void routeAddDummyExpNode();

    MemoryData& pool_;
};
