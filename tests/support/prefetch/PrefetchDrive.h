// A drive for the prefetch's tests and benchmark: fixes handed along a route shape to the
// road-network prefetch and the map block prefetch the way map matching hands them over,
// beside matching's own downloads and (optionally) a map view that follows the car. The
// downloads and the block supply's passes run on the caller's thread right after the step
// that asked for them, so that the reference server's journal tells what each part
// fetched at which point of the drive. Road-network and map caches live in a folder of
// the caller's; the socket channel must be up.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "engine/geo/GeoLocation.h"
#include "roadnet/Drives.h"

class BMKMapDataMng;
class DataPrefetch;
class MapDataPrefetchMng;
class MapViewDataParseControl;
class MemoryData;
class MemoryDataPool;
class NetDataControl;
class NetWork;
class SqliteDataPool;
class SqlitePool;

namespace prefetchdrive {

struct Options {
    bool prefetch = true;     // the road-network and map prefetches run
    bool followView = false;  // a map view at the car asks for its blocks every step
    int32_t mapScale = 200;
    double secondsPerStep = 1.0;  // the map prefetch's clock
};

// What the server delivered for one part of the drive.
struct Fetched {
    size_t requests = 0;
    size_t blocks = 0;
    size_t bytes = 0;
};

class Drive {
  public:
    Drive(const std::string& folder, const RefServerControl& server, Options options);
    ~Drive();
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;

    // Hands the route to the road-network prefetch, as matching does with a new route.
    void setRoute(const roadnettest::ShapePoints& shape);
    // One fix: the prefetch run and its downloads, matching's blocks round the fix and
    // theirs, the map prefetch and the view with the block supply's passes.
    void step(const GeoLocation& at, double along);

    // The road-network requests made for matching (each its "x.y" blocks) with the metres
    // driven when each was made.
    struct MatchingFetch {
        double along;
        std::vector<std::string> blocks;
    };
    const std::vector<MatchingFetch>& matchingFetches() const { return matchingFetches_; }
    const Fetched& matchingFetched() const { return matching_; }
    // Metres driven at each prefetch along the route, and the route changes told.
    const std::vector<double>& prefetchedAt() const { return prefetchedAt_; }
    const std::vector<uint8_t>& routeChanges() const { return routeChanges_; }

    DataPrefetch& prefetch() { return *prefetch_; }
    MapDataPrefetchMng& mapPrefetch() { return *mapPrefetch_; }
    SqliteDataPool& mapStores() { return *mapStores_; }

  private:
    class Relay;
    struct RoadFetch {
        std::vector<std::string> blocks;
        size_t bytes;
    };
    // The server's road-network requests so far.
    std::vector<RoadFetch> roadFetches() const;
    void viewPasses();

    const RefServerControl& server_;
    Options options_;
    double clock_ = 1.0e9;
    double along_ = 0.0;
    std::vector<MatchingFetch> matchingFetches_;
    Fetched matching_;
    std::vector<double> prefetchedAt_;
    std::vector<uint8_t> routeChanges_;

    std::unique_ptr<MemoryData> roadPool_;
    std::unique_ptr<SqlitePool> roadCache_;
    std::unique_ptr<NetWork> roadNet_;
    std::unique_ptr<SqliteDataPool> mapStores_;
    std::unique_ptr<MemoryDataPool> mapMemory_;
    std::unique_ptr<NetDataControl> mapDownload_;
    std::unique_ptr<MapViewDataParseControl> mapParse_;
    std::unique_ptr<BMKMapDataMng> mapBlocks_;
    std::unique_ptr<MapDataPrefetchMng> mapPrefetch_;
    std::unique_ptr<Relay> relay_;
    std::unique_ptr<DataPrefetch> prefetch_;
};

// What the server's journal holds of a kind.
Fetched fetchedOf(const RefServerControl& server, const std::string& kind);

}  // namespace prefetchdrive
