// One fix matched to the road network: the candidate search (from the previous matched
// fix, or afresh), the scoring, the choice and the new on-road state. When the fix takes
// a car that was on a road off it, the model has dropped its history and a second pass
// searches afresh with the off-road thresholds. The matching engine runs it for GPS
// fixes, route matching for the positions along a route, each with its own search and
// model. The caller asks for the road network round the fix first.
#pragma once

#include <cstddef>

class Explore;
class GpsMatchInfo;
class MapMatchModel;
struct LocationInt;

namespace FixMatching {

// Routes of a follow-on search from which the matching engine searches afresh instead.
inline constexpr size_t kGpsSearchAfreshAt = 251;

// Fills the record's candidates, chosen index and match result and moves the model's
// on-road state. `last` is the previous matched fix or none.
void correctingToRoad(Explore& explore, MapMatchModel& model, const LocationInt& fix, GpsMatchInfo& current,
                      const GpsMatchInfo* last, size_t searchAfreshAt);

}  // namespace FixMatching
