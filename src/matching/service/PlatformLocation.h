// A fix as the platform's location service gives it, WGS-84: what map matching reads of
// it.
#pragma once

struct PlatformLocation {
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    double altitude = 0.0;   // metres
    double horizontalAccuracy = -1.0;  // metres; negative: not valid
    double verticalAccuracy = -1.0;
    double course = -1.0;  // degrees clockwise from north; negative: unknown
    double speed = -1.0;   // m/s; negative: unknown
    double timestamp = 0.0;  // seconds since 1970
};
