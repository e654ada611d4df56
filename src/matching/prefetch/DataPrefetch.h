// The road-network prefetch: it fetches road-network blocks before matching needs them
// and tells its listener (the matching service, which passes it on to the map's prefetch)
// which cells lie ahead. One car state per matched fix comes in (addPos); each run of the
// prefetch thread takes the newest. With a guided route it walks the route's shape ahead
// of the car every so many metres driven; without one, or once the route's end is covered
// and the car has left the covered area, it follows the likely road ahead: at every
// junction the one continuation or the one that turns least, fetching the blocks that
// chain needs one at a time.
//
// Threads: addPos, setResetPrefetch and setRgRouteList from the matching side; the run
// and all the state it works on belong to the prefetch thread (tests call the run
// themselves). m_lock guards the queue, the route handed over, the reset request and the
// block the chain waits for.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"
#include "matching/network/BlockDataID.h"
#include "matching/prefetch/CarInfo.h"
#include "matching/prefetch/PrefetchBlockID.h"
#include "matching/records/LocationInt.h"
#include "matching/route/RGRoute.h"

class DataPrefetchListener;
class MemoryData;
class NetWork;
class Node;

class DataPrefetch {
  public:
    // dataPrefetchType
    static constexpr int kAlongRoute = 0;
    static constexpr int kAlongRoad = 1;
    static constexpr int kIdle = 2;
    // Metres driven on a new route before its first prefetch.
    static constexpr double kRouteStableDistance = 200.0;
    // Rectangles kept behind the one the car is in.
    static constexpr size_t kRectsKeptBehind = 5;
    // Metres the car must have left the chain before it is started afresh, unless the
    // match is fully reliable.
    static constexpr double kLeaveChainDistance = 66.0;
    static constexpr int kFullReliability = 100;
    // Turns above this many degrees are no continuation of the likely road.
    static constexpr int kMaxTurn = 60;

    // Route prefetch distances (ahead, and driven between prefetches) by route length.
    struct RouteDistances {
        int32_t prefetchDis;
        int32_t prefetchStep;
        int32_t mapPrefetchDis;  // for the map's prefetch
        int32_t mapPrefetchStep;
    };
    static RouteDistances routeDistancesFor(double routeLength, int pointCount);

    // The process's prefetch on the process's downloader and pool, made on first use.
    static DataPrefetch* instance();
    // A prefetch of its own (tests); null downloader or pool: the process's, looked up
    // at each use.
    explicit DataPrefetch(NetWork* net = nullptr, MemoryData* pool = nullptr);
    DataPrefetch(const DataPrefetch&) = delete;
    DataPrefetch& operator=(const DataPrefetch&) = delete;

    // --- from the matching side, any thread ---
    // Queues a car state for the next run.
    void addPos(const CarInfo& car);
    // Requests a reset, carried out at the start of the next run.
    void setResetPrefetch();
    // Hands a route shape over (null: no route); the next run takes it into use. A shape
    // of fewer than two points sets the distances of a short route but is no route to
    // walk.
    void setRgRouteList(std::shared_ptr<const RoutePoints> points);
    // Not owned: told of route changes and of the cells ahead.
    void setDataPrefetchDel(DataPrefetchListener* listener) { dele_.store(listener); }

    // --- the prefetch thread ---
    // One run: the route handed over and a reset first, then the newest car state.
    void dataPrefetchRun();

    // Cutting one route segment into rectangles of at most one cell's extent along its
    // steeper axis.
    static std::vector<GeoRect> calcRect(const GeoLocation& a, const GeoLocation& b);
    // The four cells of a road-network block's rectangle.
    static std::vector<GeoRect> getCutBlockRect(const GeoRect& blockRect);

    // --- state, for the prefetch thread (and tests between runs) ---
    int dataPrefetchType() const { return dataPrefetchType_; }
    int32_t hasRoutePrefetchDis() const { return pHasRoutePrefetchDis; }
    int32_t hasRoutePrefetchStep() const { return pHasRoutePrefetchStep; }
    int32_t noRoutePrefetchDis() const { return pNoRoutePrefetchDis; }
    int32_t noRoutePrefetchStep() const { return pNoRoutePrefetchStep; }
    const std::vector<GeoRect>& prefetchRects() const { return prefetchRects_; }
    const std::vector<VectorRoad>& norouteVRoads() const { return norouteVRoads_; }
    uint8_t waitstatus() const { return waitstatus_; }
    int startGeomNum() const { return startGeomNum_; }
    bool lastGeomFlag() const { return lastGeomFlag_ != 0; }
    bool hasRoute() const { return rgRoute_ != nullptr; }
    // The block the chain waits for.
    std::optional<BlockDataID> furBloackID();

  private:
    NetWork& net() const;
    MemoryData& pool() const;

    // The run's steps.
    void updateRgroute();
    void resetPrefetch();
    // Both prefetches start over: no rectangles, counters and distances 0, no chain.
    void clearRouteState();
    void clearLikelyRoad();
    void setPrefetchType(const LocationInt& position);

    // Along the route.
    void hasRoutePrefetch(const CarInfo& car);
    std::vector<GeoRect> makePrefetchData(const LocationInt& position);
    void caclBlockIDsCarInfo_Rects_prefetchBlockIDs(const LocationInt& position,
                                                    const std::vector<GeoRect>& rects,
                                                    std::vector<PrefetchBlockID>& cells);
    static std::vector<GeoRect> makeRects_EndPoint(const GeoLocation& a, const GeoLocation& b);
    static std::vector<GeoRect> getGeomRectLat_startPoint_endPoint(const GeoLocation& a, const GeoLocation& b,
                                                                   double slope);
    static std::vector<GeoRect> getGeomRectLon_startPoint_endPoint(const GeoLocation& a, const GeoLocation& b,
                                                                   double slope);
    static GeoRect getDefineRect(const LocationInt& position);
    void updateData(const LocationInt& position);
    bool exitRect(const LocationInt& position) const;
    double calcGpsDis(const LocationInt& position) const;
    void noticeListener(const std::vector<GeoRect>& rects);
    void noticeRm(const std::vector<GeoRect>& rects);

    // Along the likely road.
    void noRoutePrefetch(const CarInfo& car);
    int32_t calcNoRouteDistance(const LocationInt& position) const;
    void calcNoRouteVRoads_blockID_alreadDis(const LocationInt& position, BlockDataID& wanted,
                                             int32_t distance);
    std::optional<VectorRoad> getNextPrefetchRoad_BlockID(const VectorRoad& end, BlockDataID& wanted);
    std::optional<VectorRoad> calcNextVRoad_inVRoadEndNode_nextRoad_BlockID(const VectorRoad& end,
                                                                            const Node& node,
                                                                            BlockDataID& wanted);
    static std::shared_ptr<Road> branchingCross_node_outRoads_nextVRoad(
        const VectorRoad& end, const Node& node, const std::vector<std::shared_ptr<Road>>& exits);
    static std::shared_ptr<Road> complexCross_node_outRoads_nextVRoad(
        const VectorRoad& end, const Node& node, const std::vector<std::shared_ptr<Road>>& exits);
    static std::shared_ptr<Road> minorRoadCrossInVRoadEndNode_outRoad_netVRoad(
        const std::vector<std::shared_ptr<Road>>& exits);
    static std::vector<BlockDataID> getAllBlockIDs(const Node& node);
    bool localHasAllBlockID_newBlockID(const std::vector<BlockDataID>& blocks, BlockDataID& wanted);
    void norouteVRoadsManage(size_t carIndex);
    bool chainHolds(const VectorRoad& road, size_t* index = nullptr) const;

    NetWork* net_;
    MemoryData* pool_;
    std::atomic<DataPrefetchListener*> dele_{nullptr};

    std::mutex m_lock;  // "datarePrefetch"
    std::vector<CarInfo> gpsQueue;
    std::shared_ptr<const RGRoute> repRgRoute;
    RouteDistances repDistances_{};
    bool IsReset = false;
    std::optional<BlockDataID> furBloackID_;

    // The prefetch thread's.
    std::shared_ptr<const RGRoute> rgRoute_;
    std::vector<GeoRect> prefetchRects_;
    int startGeomNum_ = 0;
    double routeDriveDis = 0.0;
    double routePrefetchDis = 0.0;
    uint8_t firstCalc = 1;
    uint8_t lastGeomFlag_ = 0;
    int dataPrefetchType_ = kIdle;
    double hasRouteStableDis = 0.0;
    int32_t pHasRoutePrefetchDis = 8000;
    int32_t pHasRoutePrefetchStep = 2000;
    int32_t pNoRoutePrefetchDis = 8000;
    int32_t pNoRoutePrefetchStep = 2000;
    std::optional<LocationInt> lastLocation;
    std::vector<VectorRoad> norouteVRoads_;
    VectorRoad curmatchVRoad;
    uint8_t waitstatus_ = 0;
    std::optional<LocationInt> _rerouteStart;
};
