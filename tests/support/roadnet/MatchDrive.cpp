/*
 * Runs fixes one by one through the drive status and the road matching, and scores a whole trace
 * against the links it records as true. Each feed() builds on the earlier ones through
 * driveStatus, model and last, so fixes go in by time, and a drive used for a second trace starts
 * it with the state of the first.
 */
#include "roadnet/MatchDrive.h"

#include "matching/match/ExplorNode.h"
#include "matching/match/FixMatching.h"
#include "matching/service/RoadMatching.h"

namespace roadnettest {

// The class declares driveStatus before model, so it is already built when model is given it.
MatchDrive::MatchDrive(MemoryData& pool) : explore(pool), model(MatchLocationType::kGps, pool, driveStatus) {}

MatchDrive::Step MatchDrive::feed(LocationInt fix) {
    constexpr int kCar = 0;
    Step step;
    auto current = std::make_shared<GpsMatchInfo>();
    RoadMatching::measureFromLast(fix, last.get());
    current->gpsLocation = fix;
    // Saved before the two calls below, which settle the status for this fix.
    driveStatus.setLastStatus(driveStatus.status());
    driveStatus.dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(fix, kCar, last.get());
    driveStatus.decideDriveStatus_MatchingModleEnum_lastGpsMatch(fix, kCar, last.get());
    step.status = driveStatus.status();
    const bool moving = step.status == DriveState::kMoving || step.status == DriveState::kFast;
    if (moving && RoadMatching::isEffectiveGps(fix)) {
        step.qualifying = true;
        FixMatching::correctingToRoad(explore, model, fix, *current, last.get(), FixMatching::kGpsSearchAfreshAt);
        // When manageOldData() returns false the next fix has no previous one to be measured
        // against. A fix that is not matched at all leaves last as it was.
        last = model.manageOldData(current) ? current : nullptr;
    }
    step.info = std::move(current);
    return step;
}

TraceQuality matchTrace(MatchDrive& drive, const Trace& trace, const std::unordered_map<int32_t, int32_t>& linkOf,
                        const std::unordered_map<int32_t, int>& classOf) {
    constexpr int kMinorClass = 7;
    TraceQuality q;
    for (const TraceFix& f : trace.fixes) {
        if (!f.hasFix) continue;
        ++q.fixes;
        const MatchDrive::Step step = drive.feed(f.fix);
        if (!step.qualifying) continue;
        ++q.qualifying;
        // Counts from 0, and the acquiring fix is itself scored: a first match on the third of ten
        // qualifying fixes gives acquiredAt 2 and afterAcquisition 8.
        if (q.acquiredAt < 0 && step.matched()) q.acquiredAt = q.qualifying - 1;
        if (q.acquiredAt < 0) continue;
        ++q.afterAcquisition;
        const auto truthClass = classOf.find(f.link);
        const bool minor = truthClass != classOf.end() && truthClass->second >= kMinorClass;
        // Taken from the true road before the match is looked at, so that unmatched fixes count in
        // the total too.
        q.onMinorRoads += minor ? 1 : 0;
        if (!step.matched()) continue;
        const auto link = linkOf.find(step.info->matchResult->roadID);
        // A matched road that belongs to no world link counts as a miss.
        if (link == linkOf.end() || link->second != f.link) continue;
        ++q.onTrueRoad;
        q.onTrueMinorRoad += minor ? 1 : 0;
        const bool forward = step.info->chosen()->explorNode->isForward();
        if (forward == (f.dir > 0)) ++q.onTrueWay;
    }
    return q;
}

}  // namespace roadnettest
