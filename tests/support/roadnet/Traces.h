// The sample city's GPS traces as matching takes them: each second's fix (in map units,
// with the speed and course its RMC sentence carries) beside the truth of that second.
// Read from NAME.truth.jsonl; the NMEA reader of the location input is not needed here.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "matching/records/LocationInt.h"

namespace roadnettest {

struct TraceFix {
    bool hasFix = false;  // no fix in a tunnel
    LocationInt fix;      // provider 1, accuracy the trace's sigma, 1 Hz
    GeoLocation truth;
    int32_t link = 0;  // world link
    int dir = 0;       // 1 along the link, -1 against it
    int32_t road = 0;  // road-network road id of the truth
    bool tunnel = false;
    bool standing = false;
    double speed = 0;  // true speed, m/s
};

struct Trace {
    std::string name;
    double sigma = 0;
    std::vector<TraceFix> fixes;
};

// Empty fixes when the trace is not there.
Trace readTrace(const std::string& name);

// The world link of every road-network road id (roadnet.json's pieces).
std::unordered_map<int32_t, int32_t> linkOfRoad();
// The road class of every world link (world.json).
std::unordered_map<int32_t, int> classOfLink();

}  // namespace roadnettest
