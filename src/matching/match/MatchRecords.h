// The records of matching one fix: a scored candidate (one road piece near the fix), the
// chosen match, and the fix with its candidates. A candidate's node names, through its
// parent, the candidate of the previous fix it continues; the scoring walks those links
// over the last few fixes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "matching/records/LocationInt.h"

class ExplorNode;
class Road;

class RoadMatchInfo {
  public:
    // Equal when their nodes are.
    bool isEqual(const RoadMatchInfo& other) const;
    // Copies the scores and the foot point of another candidate; the route score starts
    // again at 0 and the node and network distance stay.
    void clone(const RoadMatchInfo& other);
    // Metres along the network from the previous fix's candidate (the node's parent) to
    // this one, stored in disToLast; 0 without a parent. Negative when this foot point
    // lies behind the previous one.
    int32_t calcDisToLast();
    // The candidate of the previous fix, or none.
    const std::shared_ptr<RoadMatchInfo>& parentInfo() const;

    uint8_t delMark = 0;  // 1: the next search does not follow it
    int16_t angle = 0;    // fix bearing to road heading, -180..180
    float distance = 0;   // metres from the fix to the foot point (enlarged beyond the segment)
    int16_t shpIndex = 0;  // segment from point shpIndex on in the node's direction
    float x = 0;           // foot point, unit coordinates of the road's block
    float y = 0;
    int16_t dis = 0;  // metres from shape point shpIndex to the foot point
    int32_t disToLast = 0;
    int8_t matchdegree = 0;       // the candidate's own score
    int8_t routeMatchDegree = 0;  // the score with the history, used for choosing
    std::shared_ptr<ExplorNode> explorNode;
};

struct MatchResult {
    uint8_t firstMatch = 0;  // 1 when the match came from a search afresh
    LocationInt location;    // the foot point as a position, with bearing and match speed
    int8_t reliability = 0;  // percent
    int8_t matchDegree = 0;  // the chosen candidate's route score
    int32_t roadID = 0;
    float speed = 0;  // m/s along the network since the previous match
};

class GpsMatchInfo {
  public:
    // int(100 / n) with n the candidates whose route score reaches the on-road minimum;
    // 0 without any.
    int calcReliability() const;
    // The chosen candidate, or none.
    std::shared_ptr<RoadMatchInfo> chosen() const;
    // The road of the chosen candidate when the fix was matched, else none.
    std::shared_ptr<Road> matchedRoad() const;

    int16_t retMatchIndex = -1;
    LocationInt gpsLocation;
    std::vector<std::shared_ptr<RoadMatchInfo>> roadMatchInfos;
    std::optional<MatchResult> matchResult;
};
