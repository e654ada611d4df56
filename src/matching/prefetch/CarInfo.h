// One car state for the prefetch, made by the matching step for each fix it matched to
// a road, and a road with the direction in which it is travelled.
#pragma once

#include <cstdint>
#include <memory>

#include "matching/records/LocationInt.h"

class ExplorNode;
class Road;

struct CarInfo {
    int reliability = 0;                     // of the match, percent; 100 fully reliable
    uint8_t onRoute = 0;                     // the matched road, in its direction, lies on the guided route
    LocationInt location;                    // the fix
    std::shared_ptr<ExplorNode> explorNode;  // the chosen match: road and direction of travel
};

// A road driven one way: direction 1 from its start node to its end node, 0 the other way.
struct VectorRoad {
    uint8_t direction = 0;
    std::shared_ptr<Road> road;

    // Equal roads (by id) driven the same way.
    bool isEqual(const VectorRoad& other) const;
    int32_t hash() const;
};
