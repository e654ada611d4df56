// What the road-network prefetch tests share: a listener that records what the prefetch
// tells, car states, routes and drives along polylines, and small road networks built by
// hand (a junction, a strip of blocks) loaded into a pool.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"
#include "matching/network/BlockDataID.h"
#include "matching/prefetch/CarInfo.h"
#include "matching/prefetch/DataPrefetchListener.h"
#include "matching/route/RGRoute.h"
#include "roadnet/CityNetwork.h"
#include "roadnet/Drives.h"

class MemoryData;
class Road;

namespace prefetchtest {

// The map's default centre.
inline constexpr int32_t kCentreLon = 1072721447;
inline constexpr int32_t kCentreLat = 367777468;

class Recorder : public DataPrefetchListener {
  public:
    void routeChange(uint8_t hasRoute) override;
    void receiveRect(const std::vector<GeoRect>& rects) override;

    std::vector<uint8_t> routeChanges();
    std::vector<std::vector<GeoRect>> rects();
    void clear();

  private:
    std::mutex lock_;
    std::vector<uint8_t> routeChanges_;
    std::vector<std::vector<GeoRect>> rects_;
};

using roadnettest::driveAlong;
using roadnettest::DrivePoint;
inline GeoLocation offset(const GeoLocation& from, double north, double east) {
    return roadnettest::offsetBy(from, north, east);
}
LocationInt fixAt(const GeoLocation& at);
CarInfo carAt(const GeoLocation& at, bool onRoute = true, int reliability = 100);

// A route from `start` due north over `metres`, a shape point every `spacing` metres.
std::shared_ptr<RoutePoints> northRoute(const GeoLocation& start, double metres, double spacing = 500.0);

// The distance in metres from a position to a rectangle's centre.
double toCentre(const GeoLocation& from, const GeoRect& rect);

// Hand-built networks. Raw unit points of a block: x 0-255 from the west edge, y 0-255
// from the south edge (the model keeps y * 0.846).
struct RoadSpec {
    int nrc = 4;
    int fow = 3;
    bool oneWay = false;
    bool tunnel = false;
};

// One block round the centre: a road coming from the south into a junction in the
// block's middle, and exits from it, each turning by its angle (degrees, positive to the
// right) off the incoming road and ending in a dead end.
struct JunctionExit {
    int turn = 0;
    RoadSpec spec;
    bool drawnTowardJunction = false;  // the road's points run to the junction, not from it
};
struct JunctionNetwork {
    BlockDataID block;
    int32_t incomingId = 0;
    std::vector<int32_t> exitIds;  // in the order given
    GeoLocation nearStart;         // a position on the incoming road
    std::vector<uint8_t> body;
};
JunctionNetwork junctionNetwork(const std::vector<JunctionExit>& exits, const RoadSpec& incoming = {});

// A strip of blocks eastward from the block round the centre, one road across each from
// its west edge to its east edge, joined at the borders. Blocks listed in `tunnels` hold
// tunnels, and `fow8` (when not -1) a road of form of way 8.
struct StripNetwork {
    std::vector<BlockDataID> blocks;
    std::vector<std::vector<uint8_t>> bodies;
    std::vector<int32_t> roadIds;  // one per block
    GeoLocation start;             // on the first road, near its west end
};
StripNetwork stripNetwork(int count, const std::vector<int>& tunnels = {}, int fow8 = -1);

// A loop in one block: three roads A to B to C and back to A, every node joining two.
struct LoopNetwork {
    BlockDataID block;
    std::vector<int32_t> roadIds;
    GeoLocation nearStart;  // on the first road
    std::vector<uint8_t> body;
};
LoopNetwork loopNetwork();

// Parses a body into the pool as the block's entry (its clock stopped); false when it is
// refused.
inline bool loadBody(MemoryData& pool, const BlockDataID& block, const std::vector<uint8_t>& body) {
    return roadnettest::loadBlock(pool, block.m_iIndexX, block.m_iIndexY, body);
}
// The road of that id in the pool's block.
std::shared_ptr<Road> roadOf(MemoryData& pool, const BlockDataID& block, int32_t roadId);

}  // namespace prefetchtest
