// One matching step: one fix in, zero or one position out.
#include <cstdlib>

#include "matching/location/GyroManage.h"
#include "matching/match/ExplorNode.h"
#include "matching/match/FixMatching.h"
#include "matching/match/MatchRecords.h"
#include "matching/network/Road.h"
#include "matching/prefetch/CarInfo.h"
#include "matching/prefetch/DataPrefetchService.h"
#include "matching/records/ConfigureAttri.h"
#include "matching/records/GEOHelper.h"
#include "matching/route/RGRouteMatching.h"
#include "matching/service/RoadMatching.h"
#include "matching/store/NetWork.h"

// Measures from the fix of the last match kept, which need not be the fix just before: a step that
// skips car matching leaves that match in place, so distance and interval can span several fixes.
// With no last match both fields stay as they came.
void RoadMatching::measureFromLast(LocationInt& fix, const GpsMatchInfo* last) {
    if (!last) return;
    const LocationInt& before = last->gpsLocation;
    fix.distance = static_cast<int32_t>(static_cast<uint32_t>(GEOHelper::calcDistanceOnEarth(
        GeoPoint{static_cast<float>(before.longitude), static_cast<float>(before.latitude)},
        GeoPoint{static_cast<float>(fix.longitude), static_cast<float>(fix.latitude)})));
    fix.timeInterval = static_cast<int32_t>((fix.time - before.time) * 1000);
}

// An accuracy equal to MaxAccuary already fails, and so does a speed or bearing of -1. A fix that
// fails here is still offered for output by correcting(), but is not matched to a road.
bool RoadMatching::isEffectiveGps(const LocationInt& fix) {
    return fix.provider == PositionProvider::kGpsFine && fix.accuracy < ConfigureAttri::instance().MaxAccuary &&
           fix.speed != -1 && fix.bearing != -1;
}

// The order matters: the match type feeds the drive status, and the status decides whether the fix
// is matched at all. The route is held in a local pointer, so the whole step works on the same one
// even if another is set meanwhile.
void RoadMatching::correcting() {
    resetstatus();
    std::shared_ptr<RGRouteMatching> route = routeMatching();
    matchdegreemodel.setRGRouteMatch(route);

    auto q = std::make_shared<GpsMatchInfo>();
    LocationInt fix;
    {
        std::lock_guard<std::mutex> guard(m_RoadmatchLock);
        if (gpsQueue.empty()) return;
        fix = gpsQueue.back();
        // Only the newest fix counts: with three queued, the third is processed and the first two
        // are dropped. The lock covers just this copy, so fixes can be queued while matching runs.
        gpsQueue.clear();
    }
    const int provider = fix.provider;
    measureFromLast(fix, lastGpsMatchInfo_.get());
    // Stored after measuring, so that the copy in q, which may become the next step's starting
    // point, carries the distance and interval too.
    q->gpsLocation = fix;

    getMatchingType(fix);
    driveStatus_.setLastStatus(driveStatus_.status());
    driveStatus_.dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(fix, matchType, lastGpsMatchInfo_.get());
    driveStatus_.decideDriveStatus_MatchingModleEnum_lastGpsMatch(fix, matchType, lastGpsMatchInfo_.get());

    if (matchType == MatchType::kCar) {
        const int status = driveStatus_.status();
        if (status == DriveState::kMoving || status == DriveState::kFast) carCorrecting_GPSPos_GpsMatchInfo(fix, q);
    }
    // Walking positions are not matched to roads.

    const std::shared_ptr<RoadMatchInfo> chosen = q->matchResult ? q->chosen() : nullptr;
    // From here on a null node means that no road was matched, whether matching was skipped or
    // found nothing.
    const std::shared_ptr<ExplorNode> node = chosen ? chosen->explorNode : nullptr;
    if (route && node) route->setUseIndex_dtf(*node->road, node->isForward() ? 1 : 0);

    if (!needDraw(*q)) {
        // The car stopped: the drive's last position is kept whole.
        if (driveStatus_.status() == DriveState::kStopped) endOfDrive();
        return;
    }
    // A nonzero pause_ lets the position out. At zero nothing is sent to effect_, but the prefetch
    // and the save below still run.
    if (pause_.load() != 0) {
        if (node) {
            effect_->addPos_matchType_explore(*q, matchType);
        } else {
            const LocationOut out = makeResultLocationInfo_LocatInt_curGpsMatchInfo(provider, fix, *q);
            effect_->updateLocation(out);
            setLastOutLocation(out);
        }
    }
    if (node) {
        const bool onRoute =
            route && route->isAtRgRoute_dtf_isManageResult(node->road, node->isForward(), false) == 1;
        if (feedsPrefetch_) {
            CarInfo car;
            car.reliability = q->matchResult ? q->matchResult->reliability : 0;
            car.onRoute = onRoute ? 1 : 0;
            car.location = fix;
            car.explorNode = node;
            if (DataPrefetchService* prefetch = DataPrefetchService::Instance()) prefetch->setGPSInfo(car);
        }
    }
    // Simulated positions are kept out of the save, so they do not replace the saved state of a
    // real drive.
    if (provider != PositionProvider::kSimulated) saveAfterStep(fix.time);
}

// Switches between walking and car when the type is automatic. The checks run in sequence on one
// fix: kAuto first becomes walking, and the same fix can then lift it to car if it is faster than
// walkToCarSpeed.
void RoadMatching::getMatchingType(const LocationInt& fix) {
    if (!isAutoMatchType_) return;
    if (matchType == MatchType::kAuto) {
        matchType = MatchType::kWalk;
        GyroManage::Instance().setCarModel(MatchType::kWalk);
    }
    if (walkCnt_ >= kWalkFixes && matchType == MatchType::kCar) {
        // The matching history of the car goes with the switch, so a later return to car does not
        // continue from a road left before the walk.
        matchdegreemodel.clear();
        lastGpsMatchInfo_.reset();
        matchType = MatchType::kWalk;
        GyroManage::Instance().setCarModel(MatchType::kWalk);
    }
    if (fix.speed > ConfigureAttri::instance().walkToCarSpeed && matchType == MatchType::kWalk) {
        matchType = MatchType::kCar;
        walkCnt_ = 0;
        GyroManage::Instance().setCarModel(MatchType::kCar);
        return;
    }
    // Counts slow fixes off the road in a row; one fix that is fast enough or on a road sets it
    // back to 0. The count is tested above before it is updated, so the switch to walking comes on
    // the fix after the one that reaches kWalkFixes.
    walkCnt_ = matchdegreemodel.getOnRoadFlag() != 1 && fix.speed < kWalkSpeed ? walkCnt_ + 1 : 0;
}

// A fix that is not effective returns before lastGpsMatchInfo_ is touched, so the older match
// stays. Otherwise it is replaced by this one, or cleared when manageOldData() refuses it, and the
// next fix is then matched without a predecessor.
void RoadMatching::carCorrecting_GPSPos_GpsMatchInfo(const LocationInt& fix, const std::shared_ptr<GpsMatchInfo>& info) {
    if (!isEffectiveGps(fix)) return;
    net().make(fix);
    FixMatching::correctingToRoad(explore, matchdegreemodel, fix, *info, lastGpsMatchInfo_.get(),
                                  FixMatching::kGpsSearchAfreshAt);
    lastGpsMatchInfo_ = matchdegreemodel.manageOldData(info) ? info : nullptr;
}

// Judges the matched location if there is a match, else the raw fix. False ends the step in
// correcting() before output, prefetch and save.
bool RoadMatching::needDraw(const GpsMatchInfo& info) {
    const LocationInt& at = info.matchResult ? info.matchResult->location : info.gpsLocation;
    if (matchType == MatchType::kCar && driveStatus_.status() == DriveState::kStopped) return false;
    if (lastGpsMatchInfo_ && (at.speed == -1 || at.bearing == -1)) return false;
    // The first fine fix after another provider passes even with poor accuracy, so the display
    // changes over at once; the next fine one must be good. A fix from another provider re-arms
    // this.
    if (isGpsLocation == 0 && at.provider == PositionProvider::kGpsFine) {
        isGpsLocation = 1;
        return true;
    }
    if (at.provider != PositionProvider::kGpsFine) isGpsLocation = 0;
    const bool good = at.accuracy <= kGoodAccuracy && at.speed >= 0 && at.bearing >= 0;
    if (at.provider == PositionProvider::kGpsFine && !good) return false;
    if (at.longitude != 0 && at.latitude != 0) return true;
    // With a zero longitude or latitude, only a coarse fix is held back.
    return at.provider != PositionProvider::kGpsCoarse;
}

// A simulated fix is copied as it is, without toLocationOut(); only the LocationInt part is filled
// and the other output fields keep their defaults.
LocationOut RoadMatching::makeResultLocationInfo_LocatInt_curGpsMatchInfo(int provider, const LocationInt& fix,
                                                                           const GpsMatchInfo& info) {
    if (provider == PositionProvider::kSimulated) {
        LocationOut copy;
        static_cast<LocationInt&>(copy) = fix;
        return copy;
    }
    LocationOut out = LocationOut::toLocationOut(fix);
    out.modle = provider;
    out.provider = provider;
    const std::shared_ptr<RoadMatchInfo> chosen = info.matchResult ? info.chosen() : nullptr;
    // Road attributes need a matched node; without one they stay as toLocationOut() left them.
    if (chosen && chosen->explorNode) {
        const Road& road = *chosen->explorNode->road;
        out.fow = road.getFow();
        out.nrc = road.getNRC();
        out.construct = road.getConstructType();
        out.routeprepared = 0;
        out.onRoad = 1;
    }
    return out;
}
