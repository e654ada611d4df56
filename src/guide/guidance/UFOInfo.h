// The vehicle as one guidance step sees it: the matched position reduced to the values
// guidance reads, made once per wake-up from the last accepted position.
#pragma once

#include <cstdint>

#include "engine/geo/GeoLocation.h"

struct LocationOut;

struct UFOInfo {
    // iMMStatus values.
    static constexpr int kStopped = 0;       // off road, not moving
    static constexpr int kOnRoad = 1;        // matching put the fix on a road
    static constexpr int kMovingOffRoad = 2;

    int iMMStatus = kStopped;
    GeoLocation stUFOAbsPos;
    int16_t sUFODirection = 0;  // counter-clockwise from east in 1/65536 of a turn
    float sUFOSpeed = 0.0f;     // m/s
    int iRoadType = 0;          // form of way of the matched road
    int iRoadKind = 0;          // road class of the matched road
    int construct = 0;
    uint8_t onRoad = 0;
    uint8_t routeprepared = 0;
};

// The record of a matched position; all zero without one.
UFOInfo LocationTOUFOInfo(const LocationOut* location);
