// The car path of the matching step for tests and benchmarks of the matching core: each
// fix is measured against the previous matched fix, passes the drive status and, while
// the car moves and the fix is good enough, is matched to the road network. Car mode,
// no position estimate, no service thread.
#pragma once

#include <memory>
#include <unordered_map>

#include "matching/match/DriveStatus.h"
#include "matching/match/Explore.h"
#include "matching/match/MapMatchModel.h"
#include "matching/match/MatchRecords.h"
#include "roadnet/Traces.h"

class MemoryData;

namespace roadnettest {

class MatchDrive {
  public:
    explicit MatchDrive(MemoryData& pool);

    struct Step {
        bool qualifying = false;  // the car moved and the fix was matched
        int status = 0;           // DriveState after the fix
        std::shared_ptr<GpsMatchInfo> info;

        bool matched() const { return info && info->matchResult.has_value(); }
    };
    Step feed(LocationInt fix);

    DriveStatus driveStatus;
    Explore explore;
    MapMatchModel model;
    std::shared_ptr<GpsMatchInfo> last;
};

// How a trace was matched: the first match among the qualifying fixes, and from there on
// how many qualifying fixes were matched to the true road (and in its direction); the
// same for the fixes whose true road is a minor road (class 7 and beyond), which the
// scoring discounts for a car.
struct TraceQuality {
    int fixes = 0;
    int qualifying = 0;
    int acquiredAt = -1;  // index among the qualifying fixes of the first match
    int afterAcquisition = 0;
    int onTrueRoad = 0;
    int onTrueWay = 0;
    int onMinorRoads = 0;
    int onTrueMinorRoad = 0;

    double share() const { return ratio(onTrueRoad, afterAcquisition); }
    double wayShare() const { return ratio(onTrueWay, afterAcquisition); }
    double shareOffMinorRoads() const {
        return ratio(onTrueRoad - onTrueMinorRoad, afterAcquisition - onMinorRoads);
    }
    static double ratio(int n, int of) { return of ? static_cast<double>(n) / of : 0.0; }
};

// Feeds every fix of the trace that has one; the class of each world link tells the
// minor roads.
TraceQuality matchTrace(MatchDrive& drive, const Trace& trace, const std::unordered_map<int32_t, int32_t>& linkOf,
                        const std::unordered_map<int32_t, int>& classOf = {});

}  // namespace roadnettest
