// What the tests of the matching service share: a road network of the test's own in a
// pool, a downloader whose thread never runs, a settings store in a temporary folder and
// a drive status of the test's own; a listener that keeps every position it is told; and
// matched fixes made by hand on a road of a drawn network.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "edbfixture/TempFolder.h"
#include "engine/settings/EDBManger.h"
#include "matching/match/DriveStatus.h"
#include "matching/match/MatchRecords.h"
#include "matching/records/LocationInt.h"
#include "matching/service/LocationChangeListener.h"
#include "matching/service/RoadMatching.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"
#include "matching/store/SqlitePool.h"
#include "roadnet/TextNetwork.h"

class Road;

namespace servicetest {

// Every position it is told, in order; safe from any thread.
class Recorder : public LocationChangeListener {
  public:
    void onLocationChanged(const LocationOut& location) override;
    std::vector<LocationOut> all() const;
    size_t size() const;
    // Waits (bounded) until it holds at least n positions.
    bool waitFor(size_t n) const;

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable grew_;
    std::vector<LocationOut> seen_;
};

// The roads of a drawn network, the stores around them, and the engine's environment.
class NetworkEnv {
  public:
    explicit NetworkEnv(const roadnettest::TextNetwork& network);
    RoadMatchingEnv env(bool threads) const;
    std::shared_ptr<Road> road(std::string_view name) const;

    const roadnettest::TextNetwork& network;
    edbfixture::TempFolder folder;
    mutable MemoryData pool;
    SqlitePool cache{""};
    mutable NetWork net{pool, cache, false};
    mutable EDBManger settings{folder.file("setting")};
    mutable DriveStatus driveStatus;
};

// A fix matched to the road `along` metres from its first point, driven forward (or
// backward), as the matching step would hand it on: one candidate, chosen, continuing
// the chosen candidate of `previous` when given.
std::shared_ptr<GpsMatchInfo> matchedOn(const std::shared_ptr<Road>& road, double along, float speed,
                                        const GpsMatchInfo* previous = nullptr, bool forward = true);

// Threads of the process now (after its first thread was made and ended).
size_t threadCount();

}  // namespace servicetest
