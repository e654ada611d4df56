// One administrative area: its code, the vehicle position at which it was asked for, and
// its names (UTF-8).
#pragma once

#include <cstdint>
#include <string>

struct stAreaInfo_t {
    struct Position {
        int32_t Longitude = 0;
        int32_t Latitude = 0;
    };

    int iClassCode = 0;
    Position stUFOAbsPos;
    std::string acProvince;
    std::string acCity;
    std::string acDownTown;  // never filled
};
