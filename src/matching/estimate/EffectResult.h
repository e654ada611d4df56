// One position of the estimate between fixes: a point on a road piece with the heading
// and the geometry to advance it, and the record given out for it. The walks along a
// piece, the choice of the next piece at a junction and the run through a tunnel make
// new positions from a base one; none is made where the road gives no way on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "matching/records/LocationInt.h"

class ExplorNode;
class GpsMatchInfo;
class MemoryData;
class Road;
class RouteRoadQuery;

// One way out of a junction: the piece oriented away from it, and how far it turns from
// the way in (absolute degrees).
struct RetSelectExpNodes {
    std::shared_ptr<ExplorNode> expNode;
    int16_t angle = 0;
};

class EffectResult {
  public:
    // The match of a fix as a position: its foot point on a copy of the chosen piece
    // (running to the road's end, unlinked from the history), its heading, and the
    // record with the fix's speed.
    static EffectResult fromMatch(const GpsMatchInfo& fix, int matchMode);
    void setResultLocation_matchMode(const GpsMatchInfo& fix, int matchMode);

    // Advances along this position's own piece; none beyond its end.
    std::optional<EffectResult> makeEffectNoPassCross_distance(int32_t metres) const;
    // Past the end of the piece (a metres away) onto the next piece, b metres on in all;
    // at the far end of the next road when b reaches beyond it.
    std::optional<EffectResult> makeEffectPassCross_toRoadEndNodeDis_distance_routeMatch(
        int32_t a, int32_t b, RouteRoadQuery* route, MemoryData& pool) const;
    // b metres on through a tunnel: along the roads that continue it without a branch.
    std::optional<EffectResult> makeEffectTunnel_toRoadEndNodeDis_presumptionDistance(int32_t a, int32_t b,
                                                                                      MemoryData& pool) const;
    // The record given out: this position with the road's attributes, and the match's
    // values from the base.
    void makeResultLocation_lastEffectResult(int matchMode, const EffectResult& base);

    // Positions on a piece: at its first point in its direction, and at its far end.
    static EffectResult atPieceStart(std::shared_ptr<ExplorNode> piece);
    static EffectResult pushToLstRoadEnd(std::shared_ptr<ExplorNode> piece);
    // The walks from a base: forward over segments i0 up to point i1, backward over
    // segments i0 down to segment i1.
    static std::optional<EffectResult> calcPositivePosition_distance_startIndex_endIndex(const EffectResult& base,
                                                                                       int32_t metres, int i0, int i1);
    static std::optional<EffectResult> calcReversePosition_distance_startIndex_endIndex(const EffectResult& base,
                                                                                      int32_t metres, int i0, int i1);
    // The piece the car takes at the end of `in`: the one way on, or the route's, or the
    // straightest; a connector piece where the roads do not meet exactly.
    static std::shared_ptr<ExplorNode> calcBestExplorNode_routeMatch(const ExplorNode& in, RouteRoadQuery* route,
                                                                     MemoryData& pool);
    static std::shared_ptr<ExplorNode> TwoBranceCross_inRoadDTF_outRoads(const ExplorNode& in,
                                                                         const std::shared_ptr<Road>& out);
    static std::shared_ptr<ExplorNode> ComplexCross_lastEffectResult_inRoad_inRoadDTF_outRoads(
        const ExplorNode& in, const std::vector<std::shared_ptr<Road>>& outs, RouteRoadQuery* route);
    static std::vector<RetSelectExpNodes> calcSelectedExpNodes_inRoad_inRoadDTF_outRoads_retSelectExpNodes(
        const ExplorNode& in, const std::vector<std::shared_ptr<Road>>& outs);
    // The roads one may drive into at the end of the piece, the way back excluded.
    static std::vector<std::shared_ptr<Road>> waysOn(const ExplorNode& in, MemoryData& pool);

    std::shared_ptr<ExplorNode> explorNode;
    LocationOut resultLocation;
    int16_t angle = 0;
    int16_t shpIndex = 0;  // segment start in the direction of travel
    float x = 0;           // unit coordinates of the road's block
    float y = 0;
    int32_t dis = 0;  // metres from point shpIndex to the position
};
