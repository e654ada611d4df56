/*
 * Takes one fix through search, scoring, choice and state change, and goes round once more when
 * the car has just left its road.
 */
#include "matching/match/FixMatching.h"

#include "matching/match/Explore.h"
#include "matching/match/MapMatchModel.h"
#include "matching/match/MatchRecords.h"

namespace FixMatching {

void correctingToRoad(Explore& explore, MapMatchModel& model, const LocationInt& fix, GpsMatchInfo& current,
                      const GpsMatchInfo* last, size_t searchAfreshAt) {
    // The second pass reads `last` again after the model has emptied its history, so the caller
    // must hold that record itself.
    for (int pass = 0; pass < 2; ++pass) {
        uint8_t first = model.needFirstMatch(fix);
        explore.exploreRoutes_Pos_GpsMatchInfo(first, fix, last);
        if (!first && explore.getRoutes().size() >= searchAfreshAt) {
            // Too many ways from the previous fix: bounded work by searching round the fix.
            explore.exploreRoutes_Pos_GpsMatchInfo(1, fix, last);
            first = 1;
        }
        current.roadMatchInfos =
            model.calcMatchDegree_routes_lastGpsMatchInfo_IsFistmatch(fix, explore.getRoutes(), last, first);
        // The candidates hold their own references to their nodes, so the cache and the routes can
        // go.
        model.clearNodeMatchInfo();
        explore.clear();
        const MatchThresholds thresholds = model.getMatchDegree();
        current.matchResult = model.selectBestMatch_GpsMatchInfo_OldMatchInfo_TwoRslt(first, current, last, thresholds);
        const uint8_t now = model.getCurrentStatus_OnRoadmatchDegree(current, thresholds.onRoad);
        // Read before the change below overwrites it.
        const uint8_t before = model.getOnRoadFlag();
        model.changeStatus_CurrendStatus(current, now);
        if (!(before == 1 && now == 0)) return;
    }
}

}  // namespace FixMatching
