// One speed-limit or camera point announced ahead of the vehicle.
#pragma once

#include <cstdint>

#include "engine/geo/GeoLocation.h"

struct LimitSpeedPosInfo {
    uint16_t usType = 0;   // camera type code; 0 for a camera of the user's own
    uint16_t usLimit = 0;  // km/h, 0 none
    GeoLocation pos;
};
