// NMEA text for tests: one time of day as a receiver writes it (RMC, GGA and GST), with
// the checksums, so that a case shows the fixes it replays.
#pragma once

#include <string>

namespace nmeatest {

struct Epoch {
    double time = 1378022400;  // seconds since 1970 (2013-09-01 08:00:00 UTC)
    double lat = 39.9;         // degrees
    double lon = 116.4;
    double speed = 10.0;   // m/s
    double course = 90.0;  // degrees
    // Stated deviation of each axis; the fix's accuracy is sigma x sqrt(2).
    double sigma = 8.0;
    bool valid = true;
};

// "$body*hh\r\n".
std::string sentence(const std::string& body);
// RMC, GGA and GST of one time of day (RMC and GGA without a fix when not valid).
std::string epoch(const Epoch& e);
// The deviation that gives a fix of this accuracy.
inline double sigmaFor(double accuracy) { return accuracy / 1.4142135623730951; }
// A point the given metres north and east of another (small distances).
void offsetMetres(double lat, double lon, double north, double east, double* outLat, double* outLon);

}  // namespace nmeatest
